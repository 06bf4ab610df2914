#include "shell/anim/AnimationPlayer.h"

#include <utility>

#include "platform/engine/GameObject.h"
#include "shell/anim/RoutineHost.h"

namespace mw {

namespace {

// Still worth waiting for: alive, on an active object, and switched on (a switched-off animator
// does not advance and would hold its completion for ever).
bool StillPlaying(const Ref<anim::Animator>& animator) {
    anim::Animator* a = animator.get();
    return a && a->gameObject()->activeInHierarchy() && a->enabled();
}

void RunOnce(AnimationPlayer::Completion& completion) {
    AnimationPlayer::Completion run = std::move(completion);
    completion = nullptr;
    if (run) run();
}

}  // namespace

void AnimationPlayer::PlayAnimator(anim::Animator* animator, const std::string& state) {
    if (!animator || !animator->gameObject()->activeInHierarchy()) return;
    animator->SetEnabled(true);
    animator->Play(state, -1, 0);
}

RoutineHandle AnimationPlayer::PlayAnimator(anim::Animator* animator, const std::string& state, Completion completion) {
    return RoutineHost::Start(PlayAnimatorRoutine(Ref<anim::Animator>(animator), state, std::move(completion)));
}

Routine AnimationPlayer::PlayAnimatorRoutine(Ref<anim::Animator> animator, std::string state, Completion completion) {
    PlayAnimator(animator.get(), state);
    co_await WaitForNextFrame{};
    while (StillPlaying(animator) && animator->GetCurrentAnimatorStateInfo(0).normalizedTime <= 1)
        co_await WaitForNextFrame{};
    RunOnce(completion);
}

void AnimationPlayer::StopAnimator(anim::Animator* animator) {
    if (animator) animator->SetEnabled(false);
}

void AnimationPlayer::StopAnimator(anim::Animator* animator, const std::string& state) {
    if (!animator) return;
    // Not Play: it refuses an animator on an inactive object, which would then show its default
    // state when shown again.
    animator->RebindTo(state);
    animator->SetEnabled(false);
}

RoutineHandle AnimationPlayer::PlayParticleSystem(anim::ParticleSystem* system, Completion completion) {
    if (system) {
        system->gameObject()->SetActive(true);
        system->Play(true);
    }
    return RoutineHost::Start(PlayParticleSystemRoutine(Ref<anim::ParticleSystem>(system), std::move(completion)));
}

Routine AnimationPlayer::PlayParticleSystemRoutine(Ref<anim::ParticleSystem> system, Completion completion) {
    while (system && system->IsAlive(true)) co_await WaitForNextFrame{};
    RunOnce(completion);
}

}  // namespace mw
