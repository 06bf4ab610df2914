#pragma once
// The continue offer, 1 s after the moves or the time ran out: continue for coins, once per level for a
// rewarded advert, or give up (the level popup's fail form follows). The back key gives up.
//
//   PopupManager::Instance()->Show<PopupFailContinue>(E_Resource::PopupFailContinue)->SetData(onContinue, onEnd);
#include <cstdint>
#include <functional>

#include "ui/popup/AnimatorPopup.h"

namespace mw {
namespace ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace ui

class PopupFailContinue : public AnimatorPopup {
public:
    using DelegateContinue = std::function<void(int32_t nAddMove)>;

    // Config rows: the coin continue's moves, the seconds of either continue on a timed level, the
    // advert continue's moves. The seconds unit is string 6.
    static constexpr int32_t CONFIG_CONTINUE_MOVE = 3;
    static constexpr int32_t CONFIG_CONTINUE_TIME = 4;
    static constexpr int32_t CONFIG_CONTINUE_MOVE_AD = 32;
    static constexpr int32_t STRING_SECONDS = 6;
    static constexpr const char* PREF_USE_CONTINUE_AD = "use_continue_ad";
    static constexpr float AD_USED_ALPHA = 0.5f;

    Ref<ui::Button> buttonX, buttonContinueCoin, buttonContinueAD;
    Ref<ui::CanvasGroup> canvasGroup;  // the advert button's
    Ref<GameObject> goTimeMode, goMoveMode;
    Ref<ui::Text> textPlusMove, textPlusMoveAD, textPlusTime, textContinueCoin;

    // Binds the buttons, reads the coin price (goods row 0) and writes the fixed labels.
    void PellmoorAwake() override;
    // Called right after the registry's Show.
    void SetData(DelegateContinue onContinue, std::function<void()> onEnd);
    void OnClickX();
    void OnClickContinueCoin();
    void OnClickContinueAD();
    void OnRewardedAD();
    // The animated close; the top bar detaches.
    void Hide() override;
    void OnHide() override;
    void AndroidBackButton() override { OnClickX(); }

    // The coin price; -1 when the goods table has no continue row (the coin continue is then refused).
    int32_t continueCostCoin() const { return _nContinueCostCoin; }

private:
    // Closes the offer and runs the continue callback once with the moves granted.
    void Continue(int32_t nAddMove);

    int32_t _nContinueCostCoin = -1;
    DelegateContinue _delegateContinue;
    std::function<void()> _onEnd;
};

}  // namespace mw
