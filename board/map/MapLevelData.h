#pragma once
// One level map as written with the Tiled map editor: a grid of cell codes in named layers, grouped into
// "Tiles", "Blocks" and "Level Settings", plus integer properties. Fields the file lacks keep their
// defaults and members the game does not use are ignored. Every reader here is bounds-checked: a missing
// entry or property reads as 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/map/E_MapData.h"
#include "data/table/JsonManager.h"

namespace mw {

struct MapLevelProperties {
    std::string name;  // not read by the game
    std::string type;  // not read by the game
    int32_t value = 0;
};

// A cell of the grid: x counts across from the left, y up from the bottom line.
struct MapCell {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const MapCell&, const MapCell&) = default;
};

struct MapLevelLayerLayer {
    std::string name;
    std::vector<E_MapData> data;  // width x height codes, the top line first
    std::vector<MapLevelProperties> properties;

    // Entry i of data; NONE past the end.
    E_MapData GetData(int32_t i) const;
    // The value of property n; 0 past the end.
    int32_t GetPropertyValue(int32_t n) const;
    int32_t propertyCount() const { return static_cast<int32_t>(properties.size()); }
};

struct MapLevelLayer {
    std::string name;
    std::vector<MapLevelLayerLayer> layers;
};

class MapLevelData {
public:
    int32_t width = 0;   // cells across (the board's row count)
    int32_t height = 0;  // cells up (the board's column count)
    std::vector<MapLevelLayer> layers;

    // The first group of that name, or nothing.
    const MapLevelLayer* GetLayer(std::string_view name) const;
    // The layers of the "Tiles" / "Blocks" group; nothing when the group is missing.
    const std::vector<MapLevelLayerLayer>* GetTilesData() const;
    const std::vector<MapLevelLayerLayer>* GetBlocksData() const;
    // The first layer of "Level Settings" with that name; nothing when the group or layer is missing.
    const MapLevelLayerLayer* GetMission() const;
    const MapLevelLayerLayer* GetDrops() const;
    const MapLevelLayerLayer* GetSpecialDrops() const;
    const MapLevelLayerLayer* GetSettingsLayer(std::string_view name) const;

    // Property n of "Mode & Limit": -1 without that layer, 0 when it has n properties or fewer.
    int32_t GetModeAndLimit(int32_t n) const;
    int32_t GetMode() const { return GetModeAndLimit(0); }
    int32_t GetMove() const { return GetModeAndLimit(1); }
    int32_t GetTime() const { return GetModeAndLimit(2); }
    int32_t GetCollect() const { return GetModeAndLimit(3); }

    // Cell order of every data array: entry i is x = i mod width, y = height - 1 - i / width.
    MapCell GetCell(int32_t i) const;
    // The entry of a cell, or -1 outside the grid.
    int32_t GetIndex(int32_t x, int32_t y) const;
    // The code of a cell in a layer; NONE outside the grid or past the layer's data.
    E_MapData GetCode(const MapLevelLayerLayer& layer, int32_t x, int32_t y) const;
    int32_t cellCount() const { return width > 0 && height > 0 ? width * height : 0; }
};

bool ReadJson(const nlohmann::json& j, MapLevelData& out, JsonReadReport& report);

}  // namespace mw
