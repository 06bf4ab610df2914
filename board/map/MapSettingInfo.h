#pragma once
// Names of the map's groups and layers, and the two conversions between food codes and colour indices.
#include <cstdint>
#include <string_view>

#include "board/map/E_MapData.h"

namespace mw {

class MapSettingInfo {
public:
    MapSettingInfo() = delete;

    static constexpr std::string_view TILES = "Tiles";
    static constexpr std::string_view BLOCKS = "Blocks";
    static constexpr std::string_view LEVEL_SETTINGS = "Level Settings";
    static constexpr std::string_view DROPS = "Drops";
    static constexpr std::string_view SPECIAL_DROPS = "Special Drops";
    static constexpr std::string_view MISSIONS = "Missions";
    static constexpr std::string_view MODE_LIMIT = "Mode & Limit";

    // The colour index of a fixed food code (code - 4002), or -1: for codes outside 4001..5000, for the
    // random food 4001, and for codes past the last colour (4044 on), which have no colour to show.
    static int32_t GetBlockType(E_MapData code);
    // The food code of a colour index: colour index + 4002.
    static E_MapData GetMapData(int32_t colorIndex);
    static bool IsValidColorIndex(int32_t colorIndex);
};

}  // namespace mw
