/*
 * Runs the cover's wait as a single routine: Show replaces both the pending action and the
 * routine, and Hide drops both without running the action.
 */
#include "level/GameLoading.h"

#include "shell/WaitCache.h"
#include "shell/anim/RoutineHost.h"

namespace mw {

void GameLoading::Show(std::function<void()> onComplete) {
    DisplayComponent::Show();
    _onComplete = std::move(onComplete);
    if (_routine.running()) RoutineHost::Stop(_routine);
    _routine = RoutineHost::Start(ShowRoutine(Ref<GameLoading>(this)));
}

void GameLoading::Hide() {
    if (_routine.running()) RoutineHost::Stop(_routine);
    _routine.reset();
    _onComplete = nullptr;
    DisplayComponent::Hide();
}

Routine GameLoading::ShowRoutine(Ref<GameLoading> self) {
    co_await WaitCache::WaitForSeconds(SHOW_SECONDS);
    GameLoading* loading = self.get();
    if (!loading) co_return;
    // The action is taken out and the handle cleared before the call, so an action that calls Show
    // again begins a new wait.
    std::function<void()> action = std::move(loading->_onComplete);
    loading->_onComplete = nullptr;
    loading->_routine.reset();
    loading->DisplayComponent::Hide();
    if (action) action();
}

}  // namespace mw
