#pragma once
// What the game adds to the headless runner: where a board cell is on the screen (for "tap cell X Y")
// and the game's own members of a scene dump (the board). Installed by the game for as long as it runs;
// without them "tap cell" fails its line and dumps hold the scene tree only.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Scoped.h"
#include "platform/engine/Vector.h"

namespace mw::runner {

struct GameHooks {
    // The screen point (pixels, origin bottom left) to tap for the cell at x from the left and y from the
    // bottom; false with the reason when the cell cannot be tapped (no board showing, no block there).
    std::function<bool(int x, int y, Vector2& screen, std::string& why)> cellScreenPoint;
    // Adds the game's members to a dump's top level.
    std::function<void(nlohmann::ordered_json& dump)> addToDump;
};

[[nodiscard]] Scoped<GameHooks> InstallGameHooks(GameHooks hooks);
const GameHooks& GetGameHooks();

}  // namespace mw::runner
