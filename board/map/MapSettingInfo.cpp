#include "board/map/MapSettingInfo.h"

#include "data/GameConfig.h"

namespace mw {

int32_t MapSettingInfo::GetBlockType(E_MapData code) {
    const int32_t c = ToInt(code);
    if (c <= ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MIN) || c > ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MAX)) return -1;
    const int32_t colorIndex = c - ToInt(E_MapData::BASE_BLOCKS_ELEMENT_CABBAGE);
    // Past the last colour there is nothing to draw or tint: not a food.
    return IsValidColorIndex(colorIndex) ? colorIndex : -1;
}

E_MapData MapSettingInfo::GetMapData(int32_t colorIndex) {
    return static_cast<E_MapData>(colorIndex + ToInt(E_MapData::BASE_BLOCKS_ELEMENT_CABBAGE));
}

bool MapSettingInfo::IsValidColorIndex(int32_t colorIndex) {
    return colorIndex >= 0 && colorIndex < GameConfig::BLOCK_COLOR_COUNT;
}

}  // namespace mw
