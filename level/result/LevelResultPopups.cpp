/*
 * Opens the level's four outcome popups through the popup registry and gives three of them their
 * data. Each method calls ShowPopup first and then SetData on the popup it returns. When that
 * result is null, the same arguments go to ILevelOutcomePopups::Quiet() instead, so a callback is
 * moved into one receiver or the other, never both.
 */
#include "level/result/LevelResultPopups.h"

#include <string>
#include <utility>

#include "board/Board.h"
#include "level/result/PopupClearFinale.h"
#include "level/result/PopupFailContinue.h"
#include "level/result/PopupLeaveGame.h"
#include "level/result/PopupLevelClear.h"
#include "platform/core/Log.h"
#include "platform/engine/Templates.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/ResourceManager.h"

namespace mw {

namespace {

// The popup shown on top, or null (logged) when this build has no template for it.
template <class T>
T* ShowPopup(E_Resource value) {
    if (!Templates::Has(ResourceManager::Instance()->Get(value))) {
        log::Warning("LevelResultPopups: no template for " + std::string(E_ResourceName(value)) +
                     "; the level goes on without it");
        return nullptr;
    }
    PopupManager* registry = PopupManager::Instance();
    // A missing manager gives null as well, but without a warning; callers treat both cases alike.
    return registry ? registry->Show<T>(value) : nullptr;
}

}  // namespace

void LevelResultPopups::ShowClearFinale(int32_t eMode, std::function<void()> onComplete) {
    PopupClearFinale* popup = ShowPopup<PopupClearFinale>(E_Resource::PopupClearFinale);
    if (!popup) {
        ILevelOutcomePopups::Quiet().ShowClearFinale(eMode, std::move(onComplete));
        return;
    }
    // The cast is unchecked. A number outside the banner's switch changes no banner, yet the wait
    // and the completion still follow.
    popup->SetData(static_cast<Board::E_Mode>(eMode), std::move(onComplete));
}

void LevelResultPopups::ShowLevelClear(int32_t nEarnedTotalCredit) {
    PopupLevelClear* popup = ShowPopup<PopupLevelClear>(E_Resource::PopupLevelClear);
    if (!popup) {
        ILevelOutcomePopups::Quiet().ShowLevelClear(nEarnedTotalCredit);
        return;
    }
    popup->SetData(nEarnedTotalCredit);
}

void LevelResultPopups::ShowFailContinue(std::function<void(int32_t)> onContinue, std::function<void()> onEnd) {
    PopupFailContinue* popup = ShowPopup<PopupFailContinue>(E_Resource::PopupFailContinue);
    if (!popup) {
        ILevelOutcomePopups::Quiet().ShowFailContinue(std::move(onContinue), std::move(onEnd));
        return;
    }
    popup->SetData(std::move(onContinue), std::move(onEnd));
}

void LevelResultPopups::ShowLeaveGame() {
    // No SetData follows, because the dialog's own Show sets its starting choice.
    if (!ShowPopup<PopupLeaveGame>(E_Resource::PopupLeaveGame)) ILevelOutcomePopups::Quiet().ShowLeaveGame();
}

}  // namespace mw
