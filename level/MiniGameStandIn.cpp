#include "level/MiniGameStandIn.h"

#include <string>

#include "level/Game.h"
#include "platform/ui/Text.h"
#include "shell/app/Container.h"

namespace mw {

void MiniGameStandIn::SetMode(int32_t eMode) {
    _eMode = eMode;
    if (textMode) textMode->SetText("Mini-game " + std::to_string(eMode));
    // The host has the in-level background for its own time.
    if (Container* c = Container::TryGet())
        if (GameObject* bg = c->goInGameBackground.get()) bg->SetActive(true);
    Show();
}

void MiniGameStandIn::OnClickDone() {
    Hide();
    if (Game* game = Game::TryGet()) game->LeaveGame(true, false, false);
}

}  // namespace mw
