#pragma once
// The templates the effect kinds are copied from, registered under the manager's template ids, and
// the manager's object itself. The looks are named sprites (a missing picture draws flat) and timing
// data of the animators and particles; only the state names and the timings the board relies on are
// fixed.
namespace mw {

class GameObject;
class GameEffectManager;

void RegisterGameEffectTemplates();
// Registers the templates, then makes the manager on a new object under `parent` (the main scene's
// root, outside the level root), at the world origin.
GameEffectManager* BuildGameEffectManager(GameObject* parent);

}  // namespace mw
