#pragma once
// The loading cover of the level scene: shown while the map is set up, for one second of game time,
// then hidden before its completion runs once. The cover stands outside the scene root and its wait runs
// on the routine host, because the root is still hidden while the cover shows (a wait on the root
// would never end).
#include <functional>

#include "platform/engine/Routine.h"
#include "shell/DisplayComponent.h"

namespace mw {

class GameLoading : public DisplayComponent {
public:
    static constexpr float SHOW_SECONDS = 1.0f;

    // Shows the cover and keeps the action; a second Show while waiting starts the wait afresh and
    // runs only the newest action.
    void Show(std::function<void()> onComplete);
    void Hide() override;
    bool isWaiting() const { return _routine.running(); }

private:
    using DisplayComponent::Show;
    static Routine ShowRoutine(Ref<GameLoading> self);

    std::function<void()> _onComplete;
    RoutineHandle _routine;
};

}  // namespace mw
