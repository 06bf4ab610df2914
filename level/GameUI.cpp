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
    // The registry keeps one options popup: the form it was last shown in (the lobby's) must not stay.
    PopupOption* option = PopupManager::Instance()->Show<PopupOption>(E_Resource::PopupOption);
    if (!option) {
        board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, true);
        return;
    }
    option->SetData(PopupOption::E_Type::INGAME);
}

}  // namespace mw
