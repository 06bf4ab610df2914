#include "level/result/PopupClearFinale.h"

#include <utility>

#include "shell/WaitCache.h"

namespace mw {

void PopupClearFinale::PellmoorAwake() {
    AnimatorPopup::PellmoorAwake();
    _bApplyAndroidBackButton = false;
}

void PopupClearFinale::SetData(Board::E_Mode eMode, std::function<void()> onComplete) {
    const auto show = [](const Ref<GameObject>& banner, bool on) {
        if (GameObject* go = banner.get()) go->SetActive(on);
    };
    switch (eMode) {
        case Board::E_Mode::INGREDIENTS_PREPARATION:
        case Board::E_Mode::DAILY_CHALLENGE:
            show(goIngredientsPreparation, true);
            show(goCooking, false);
            show(goPlating, false);
            break;
        case Board::E_Mode::COOKING:
            show(goIngredientsPreparation, false);
            show(goCooking, true);
            show(goPlating, false);
            break;
        case Board::E_Mode::PLATING:
            show(goIngredientsPreparation, false);
            show(goCooking, false);
            show(goPlating, true);
            break;
        default:
            break;
    }
    _onComplete = std::move(onComplete);
    _bTimeUp = false;
    // A second show starts the wait afresh; only the newest completion is kept.
    StopRoutine(_routine);
    if (isActiveAndEnabled()) _routine = StartRoutine(ShowRoutine());
}

Routine PopupClearFinale::ShowRoutine() {
    co_await WaitCache::WaitForSeconds(SHOW_SECONDS);
    _bTimeUp = true;
    Hide();
}

void PopupClearFinale::OnHide() {
    // Closed by anything but its own wait (a level torn down, every popup closed at a restart), it
    // leaves the bonus alone.
    std::function<void()> complete = _bTimeUp ? std::move(_onComplete) : nullptr;
    _onComplete = nullptr;
    _bTimeUp = false;
    AnimatorPopup::OnHide();
    if (complete) complete();
}

}  // namespace mw
