#pragma once
// The templates and scene parts the interface framework itself owns: the common message box, and
// the input cover's canvas. The other popups' templates are registered by their owners.
#include <memory>
#include <string>

#include "platform/anim/AnimData.h"

namespace mw {

class CoverManager;
class GameObject;

// Registers every template of this folder (the message box "PopupCommon").
void RegisterFrameworkTemplates();

// Builds the message box under `parent`, switched off (the "PopupCommon" template's factory).
GameObject* BuildPopupCommon(GameObject* parent);

// The opening and closing states every framework popup plays.
std::shared_ptr<const anim::AnimatorController> PopupAnimatorController();
// The states a popup's animator needs: an idle state and the opening and closing states of these lengths.
std::shared_ptr<const anim::AnimatorController> MakePopupAnimatorController(std::string name, float openSeconds,
                                                                             float closeSeconds);

// The input cover on its own overlay canvas, drawn above every popup: a full-screen blocker and a
// loading icon. Starts hidden.
CoverManager* BuildCoverCanvas(int sortingOrder = 1000);

}  // namespace mw
