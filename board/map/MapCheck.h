#pragma once
// Checks of a level map. The structure check is what the board needs to lay a map out safely; a map that
// fails it is refused. The content check adds the rules a shipped level must keep to be playable as
// designed (the content checker runs both on every map).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/map/MapLevelData.h"

namespace mw {

struct MapProblem {
    std::string where;  // "Blocks layer 1, cell (3, 5)", "Drops property 2", or empty for the whole map
    std::string message;
    std::string ToString() const { return where.empty() ? message : where + ": " + message; }
};

// Grid size 1..9 by 1..9; the "Tiles" group with four layers, "Blocks" with three, each of width x height
// codes; "Level Settings" with "Missions", "Drops" and "Mode & Limit".
std::vector<MapProblem> CheckMapStructure(const MapLevelData& map);

// The structure, then every code in its place, colours 0..41, goals, drops (enough entries for every
// magic bottle), special drops, exactly one limit, portals paired, rectangular trays under covers, whole
// platters, and no block on a hole.
std::vector<MapProblem> CheckMapContent(const MapLevelData& map);

// The limit: exactly one of the moves and the seconds above 0 (the level plays with one or the other).
// Empty when the map keeps to it, else the reason, naming both values.
std::string CheckMapLimit(const MapLevelData& map);

// The level's map by number ("1", "2", ...), or nothing, logged, when it is missing, unreadable, fails
// the structure check or has not exactly one limit.
std::unique_ptr<MapLevelData> LoadLevelMap(int32_t nLevel);

}  // namespace mw
