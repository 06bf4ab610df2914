#pragma once
// The finale banner after a won level: one banner for the board's cooking mode, shown for 3 s; then it
// closes itself and hands over to the bonus. The back key does nothing on it.
//
//   PopupManager::Instance()->Show<PopupClearFinale>(E_Resource::PopupClearFinale)->SetData(mode, onComplete);
#include <functional>

#include "board/Board.h"
#include "platform/engine/Routine.h"
#include "ui/popup/AnimatorPopup.h"

namespace mw {

class PopupClearFinale : public AnimatorPopup {
public:
    static constexpr float SHOW_SECONDS = 3.0f;

    Ref<GameObject> goIngredientsPreparation, goCooking, goPlating;

    void PellmoorAwake() override;
    // Shows the mode's banner (preparation for INGREDIENTS_PREPARATION and DAILY_CHALLENGE; any other
    // value leaves the banners as they are) and starts the 3 s wait; onComplete runs once, after the
    // popup has closed at the end of the wait.
    void SetData(Board::E_Mode eMode, std::function<void()> onComplete);
    void OnHide() override;

private:
    Routine ShowRoutine();

    std::function<void()> _onComplete;
    RoutineHandle _routine;
    bool _bTimeUp = false;  // the wait closed it: only then does the completion run
};

}  // namespace mw
