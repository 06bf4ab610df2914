#include "level/GameUI.h"

#include "board/Board.h"
#include "level/Game.h"
#include "platform/core/Log.h"
#include "ui/option/PopupOption.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/ResourceManager.h"

namespace mw {

void GameUI::OnClickOption() {
    Game* game = Game::TryGet();
    Board* board = game ? game->board : nullptr;
    if (!board || !board->buttonEnabled()) return;
    if (ResourceManager::Instance()->Get(E_Resource::PopupOption).empty()) {
        // No options popup in this build: switching input off would leave the level without a way back.
        log::Warning("GameUI: no in-level options to open");
        return;
    }
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    PopupOption* option = PopupManager::Instance()->Show<PopupOption>(E_Resource::PopupOption);
    if (!option) {
        board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, true);
        return;
    }
    // The in-level form: its give-up leads to the quit dialog (a fresh popup would show the lobby form).
    option->SetData(PopupOption::E_Type::INGAME);
}

}  // namespace mw
