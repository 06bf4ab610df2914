#include "level/popup/PopupLevelStart.h"

#include "platform/anim/Animator.h"
#include "shell/anim/AnimationPlayer.h"
#include "shell/sound/JinglePlayer.h"
#include "shell/sound/SoundManager.h"

namespace mw {

void PopupLevelStart::PellmoorAwake() { _bApplyAndroidBackButton = false; }

void PopupLevelStart::Show() {
    if (SoundManager* sound = SoundManager::TryGet()) sound->jingle()->Play(E_Jingle::zib_jingle_ingame_ready);
    // On first: an animator on an inactive object plays nothing, and the close would never come.
    ShowState();
    Ref<PopupLevelStart> self(this);
    anim::Animator* animator = animatorRoot.get();
    if (animator && animator->gameObject()->activeInHierarchy()) {
        AnimationPlayer::PlayAnimator(animator, ANIMATION_NAME, [self] {
            if (self) self->Hide();
        });
        OnShow();
    } else {
        OnShow();
        Hide();
    }
}

}  // namespace mw
