#include "ui/popup/AnimatorPopup.h"

#include "platform/anim/Animator.h"
#include "shell/anim/AnimationPlayer.h"
#include "ui/cover/CoverManager.h"

namespace mw {

namespace {
void ReleaseCover() {
    // Releasing on a cover that is gone (scene teardown) must not make a new one.
    if (CoverManager* cover = CoverManager::TryGet()) cover->Hide(CoverManager::E_Type::POPUP_ANIMATION);
}
}  // namespace

void AnimatorPopup::Show() {
    ShowState();
    CoverManager::Instance()->ShowDelay(CoverManager::E_Type::POPUP_ANIMATION, false, COVER_DELAY);
    PlayThen(POPUP_SHOW_ANIMATION_NAME, Ending::Show);
}

void AnimatorPopup::OnShow() {
    ReleaseCover();
    AbstractPopup::OnShow();
}

void AnimatorPopup::Hide() {
    if (IsHide()) return;
    SetAtHide();
    bNowShow = false;
    CoverManager::Instance()->ShowImmediately(CoverManager::E_Type::POPUP_ANIMATION, false);
    PlayThen(POPUP_HIDE_ANIMATION_NAME, Ending::Hide);
}

void AnimatorPopup::OnHide() {
    ReleaseCover();
    AbstractPopup::OnHide();
}

void AnimatorPopup::PlayThen(const char* state, Ending ending) {
    Ref<AnimatorPopup> self(this);
    auto done = [self, ending] {
        if (!self) return;
        if (ending == Ending::Show)
            self->OnShow();
        else
            self->OnHide();
    };
    if (anim::Animator* animator = animatorRoot.get()) {
        // The completion comes once the state has played to its end, or when the animator stops.
        AnimationPlayer::PlayAnimator(animator, state, std::move(done));
        return;
    }
    if (isActiveAndEnabled()) StartRoutine(DelayRoutine(ending));
}

Routine AnimatorPopup::DelayRoutine(Ending ending) {
    co_await WaitForNextFrame{};
    if (ending == Ending::Show)
        OnShow();
    else
        OnHide();
}

}  // namespace mw
