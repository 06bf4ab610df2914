/*
 * Fills the two HUD labels from the level number and the game mode. The one-argument SetData takes
 * the mode from the running Game and passes it on; the other builds both strings and writes them
 * at the end.
 */
#include "level/LevelTitle.h"

#include "data/table/TableManager.h"
#include "level/Game.h"
#include "platform/ui/Text.h"
#include "shell/services/StartupServices.h"

namespace mw {

namespace {

// Empty while the tables are still loading, when the row is unknown or when there is no string
// service; the caller then shows an empty name.
std::optional<std::string> FoodName(int32_t nDishIndex) {
    TableManager* tables = TableManager::TryGet();
    if (!tables || !tables->isLoadComplete()) return std::nullopt;
    const Table_foodRow* row = tables->GetfoodRow(nDishIndex);
    if (!row) return std::nullopt;
    services::Tables* strings = services::StartupServices::Get().tables.get();
    return strings ? strings->LocalString(row->name) : std::nullopt;
}

}  // namespace

void LevelTitle::SetData(int32_t nLevel) {
    const Game* game = Game::TryGet();
    SetData(nLevel, game ? game->eGameMode() : E_GameMode::NONE);
}

void LevelTitle::SetData(int32_t nLevel, E_GameMode eMode) {
    services::StartupServices& s = services::StartupServices::Get();
    std::string level, title;
    switch (eMode) {
        case E_GameMode::LEVEL:
        case E_GameMode::REPLAY: {
            level = "Lv." + std::to_string(nLevel);
            // The level number is first mapped to a dish index, 0 without a player, and that index
            // is what dishName receives.
            const int32_t dish = s.player ? s.player->GetLevelIndex(nLevel) : 0;
            const std::optional<std::string> name = dishName ? dishName(dish) : FoodName(dish);
            title = name.value_or("");
            break;
        }
        case E_GameMode::CHALLENGE: {
            level = "(" + std::to_string(s.player ? s.player->challengeStep() : 1) + ")";
            std::optional<std::string> text = s.tables ? s.tables->LocalString(STRING_CHALLENGE_TITLE) : std::nullopt;
            title = text.value_or("");
            break;
        }
        case E_GameMode::NONE:
            // Returns before the labels are written, so they keep their previous text.
            return;
    }
    if (textLevel) textLevel->SetText(level);
    if (textTitle) textTitle->SetText(title);
}

}  // namespace mw
