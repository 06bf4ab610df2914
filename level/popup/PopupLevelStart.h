#pragma once
// The short level-start banner the board shows once the level's map stands: the ready jingle and the
// cat's animation, then it closes by itself and its one-shot close callback lets the board slide in.
// The back key does not close it.
#include "ui/popup/AbstractPopup.h"

namespace mw {
namespace anim {
class Animator;
}

class PopupLevelStart : public AbstractPopup {
public:
    static constexpr const char* ANIMATION_NAME = "levelstart_cat";
    Ref<anim::Animator> animatorRoot;

    void PellmoorAwake() override;
    void Show() override;
};

}  // namespace mw
