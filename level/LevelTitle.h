#pragma once
// The level's title in the HUD: the level label and the dish (or challenge) name.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "board/BoardServices.h"
#include "shell/DisplayComponent.h"

namespace mw {

namespace ui {
class Text;
}

class LevelTitle : public DisplayComponent {
public:
    using E_GameMode = IBoardLevel::E_GameMode;
    static constexpr int32_t STRING_CHALLENGE_TITLE = 190001;

    // Writes the title of the level in the current game mode (Game.eGameMode): "Lv.{n}" and the dish
    // name in LEVEL and REPLAY, "({step})" and the challenge title in CHALLENGE; nothing in NONE.
    void SetData(int32_t nLevel);
    void SetData(int32_t nLevel, E_GameMode eMode);

    // The localised name of a dish by its index; nothing when the tables have no such dish. Reads the
    // food table unless replaced.
    std::function<std::optional<std::string>(int32_t nDishIndex)> dishName;

    ui::Text* textTitle = nullptr;
    ui::Text* textLevel = nullptr;
};

}  // namespace mw
