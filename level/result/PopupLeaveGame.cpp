/*
 * Asks whether to leave, restart or play on, and carries the answer out once the dialog has
 * closed. A click handler stores the choice in _eType and then calls Hide, which reads it to
 * decide whether an interstitial may come first. OnHide reads it again to act on the game, so the
 * choice must be set before Hide and left alone until then.
 */
#include "level/result/PopupLeaveGame.h"

#include "board/Board.h"
#include "level/Game.h"
#include "level/result/ResultRules.h"
#include "platform/ui/Button.h"
#include "ui/popup/PopupManager.h"

namespace mw {

namespace {


}  // namespace

void PopupLeaveGame::PellmoorAwake() {
    AnimatorPopup::PellmoorAwake();
    Bind(buttonX, this, &PopupLeaveGame::OnClickX);
    Bind(buttonLeave, this, &PopupLeaveGame::OnClickLeave);
    Bind(buttonContinue, this, &PopupLeaveGame::OnClickContinue);
    Bind(buttonRestart, this, &PopupLeaveGame::OnClickRestart);
}

void PopupLeaveGame::Show() {
    AnimatorPopup::Show();
    // Reset on each show, so an earlier choice cannot carry over.
    _eType = E_Type::CONTINUE;
    _bClosing = false;
}

void PopupLeaveGame::OnClickX() {
    if (_bClosing) return;
    _eType = E_Type::CONTINUE;
    result::Tap();
    Hide();
}

void PopupLeaveGame::OnClickContinue() { OnClickX(); }

void PopupLeaveGame::OnClickLeave() {
    if (_bClosing) return;
    result::Tap();
    HideOptions();
    _eType = E_Type::LEAVE;
    Hide();
}

void PopupLeaveGame::OnClickRestart() {
    if (_bClosing) return;
    result::Tap();
    HideOptions();
    _eType = E_Type::RESTART;
    // The fail form opens before this quit's fail count is raised (at the close), so its skip offer
    // reflects the earlier failures only.
    if (Game* game = Game::TryGet()) game->OnFailedLevel();
    Hide();
}

void PopupLeaveGame::Hide() {
    // IsHide alone is not enough: while an interstitial delays the base close, _bClosing is what
    // stops a second tap from counting the level twice.
    if (IsHide() || _bClosing) return;
    _bClosing = true;
    Ref<PopupLeaveGame> self(this);
    auto close = [self] {
        // The base version is named outright, since the override would return at its own _bClosing
        // test.
        if (PopupLeaveGame* p = self.get()) p->AnimatorPopup::Hide();
    };
    if (_eType == E_Type::CONTINUE) {
        close();
        return;
    }
    // Counted before the interstitial step, so the rule sees this level too.
    if (GamePlayState* record = result::PlayRecord()) record->AddProgressLevel();
    result::CloseAfterInterstitial(close);
}

void PopupLeaveGame::OnHide() {
    _bClosing = false;
    Game* game = Game::TryGet();
    switch (_eType) {
        case E_Type::CONTINUE:
            // Of the three choices, only playing on hands touches back to the board here.
            if (game && game->board) game->board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, true);
            break;
        case E_Type::RESTART:
            if (game) game->SendFailAppEvent();
            break;
        case E_Type::LEAVE:
            if (game) {
                game->SendFailAppEvent();
                game->LeaveGame(false, false, false);
            }
            break;
    }
    // Whatever closes it next without a choice plays on.
    _eType = E_Type::CONTINUE;
    AnimatorPopup::OnHide();
}

void PopupLeaveGame::HideOptions() {
    if (PopupManager* popups = PopupManager::TryGet()) popups->Hide(E_Resource::PopupOption);
}

}  // namespace mw
