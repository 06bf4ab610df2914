#pragma once
// The pieces' own art until the content brings templates: every piece object gets a flat sprite named
// after its kind and an animator whose controller knows every state name the kinds play, each with its
// length (finishing states 0.3 s, the rolling pin's roll 0.6 s, idle poses looping). Sounds of the
// pieces go through PieceSFX, which a listener may watch.
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "shell/sound/E_SFX.h"

namespace mw {

namespace anim {
class Animator;
class ParticleSystem;
}  // namespace anim
namespace render {
class SpriteRenderer;
}

namespace pieceart {

// A sprite part named `name` under `parent`, drawing the flat sprite `sprite`.
render::SpriteRenderer* AddSprite(GameObject* parent, const std::string& name, const std::string& sprite);
// The shared piece controller on `go`, switched off until a state plays.
anim::Animator* AddAnimator(GameObject* go);
// A particle burst part under `parent`, switched off.
anim::ParticleSystem* AddBurst(GameObject* parent);

// The length of a state of the piece controller (0 when it has none).
float StateLength(const std::string& state);

}  // namespace pieceart

// Plays a piece's sound effect.
void PieceSFX(E_SFX id);
// Every piece sound is also handed to the listener while one is set (nothing: none).
void SetPieceSoundListener(std::function<void(E_SFX)> listener);

}  // namespace mw
