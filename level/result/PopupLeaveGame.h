#pragma once
// The quit dialog of the in-level options' give-up: leave the level, restart it through the level
// popup's fail form, or play on. Leaving and restarting count as a failed level and towards the
// interstitial rule; any other close (its close button, the back key) plays on.
//
//   PopupManager::Instance()->Show<PopupLeaveGame>(E_Resource::PopupLeaveGame);
#include <cstdint>

#include "ui/popup/AnimatorPopup.h"

namespace mw {
namespace ui {
class Button;
}

class PopupLeaveGame : public AnimatorPopup {
public:
    enum class E_Type : int32_t { LEAVE = 0, RESTART = 1, CONTINUE = 2 };

    Ref<ui::Button> buttonX, buttonLeave, buttonContinue, buttonRestart;

    void PellmoorAwake() override;
    // The animated open; the dialog starts as CONTINUE.
    void Show() override;
    void OnClickX();
    void OnClickLeave();
    void OnClickContinue();
    void OnClickRestart();
    // Unless playing on: the count towards the interstitial, which shows first when its rule holds.
    void Hide() override;
    // Plays on, restarts or leaves, then the base close work.
    void OnHide() override;

    E_Type eType() const { return _eType; }

private:
    void HideOptions();

    E_Type _eType = E_Type::CONTINUE;
    bool _bClosing = false;  // the close has begun (an interstitial may stand in front of it)
};

}  // namespace mw
