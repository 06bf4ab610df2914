#pragma once
// The level as a headless script reads it: the board's state and every block (cell, colour, special, map
// code and pieces), the goals and the limit; and where to tap a board cell.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Vector.h"
#include "platform/runner/GameHooks.h"

namespace mw {

// {"shown", "level", "mode", "state", "width", "height", "blocks": [{"x", "y", "colour", "special",
// "code", "pieces"}], "goals": [{"code", "total", "left"}], "limit": {"kind", "left"}}; "shown" false and
// nothing else while no level scene stands.
nlohmann::ordered_json DumpBoard();

// The screen point of the block at a cell of the board on screen; false with the reason otherwise.
bool CellScreenPoint(int x, int y, Vector2& screen, std::string& why);

// Both, for the headless runner: the dump under "board".
runner::GameHooks MakeLevelScriptHooks();

}  // namespace mw
