#pragma once
// A popup with an opening and a closing animation state. While either plays the input cover is
// held under POPUP_ANIMATION, so nothing can be tapped. Without an animator each takes one frame.
#include <string>

#include "ui/popup/AbstractPopup.h"

namespace mw {
namespace anim {
class Animator;
}

class AnimatorPopup : public AbstractPopup {
public:
    static constexpr const char* POPUP_SHOW_ANIMATION_NAME = "Popupstart";
    static constexpr const char* POPUP_HIDE_ANIMATION_NAME = "Popupout";
    // The icon-less cover of an opening shows the icon after this delay only if asked; it never is.
    static constexpr float COVER_DELAY = 0.5f;

    // May stay empty.
    Ref<anim::Animator> animatorRoot;

    void Show() override;
    void OnShow() override;
    void Hide() override;
    void OnHide() override;

private:
    enum class Ending { Show, Hide };
    void PlayThen(const char* state, Ending ending);
    Routine DelayRoutine(Ending ending);
};

}  // namespace mw
