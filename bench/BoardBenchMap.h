#pragma once
// The 9 x 9 level the board benchmarks play: random foods in `colours` colours on plain floor.
#include <memory>

#include "board/map/MapLevelData.h"

namespace benchmaps {

inline std::unique_ptr<mw::MapLevelData> FullBoardMap(int colours) {
    using namespace mw;
    auto map = std::make_unique<MapLevelData>();
    map->width = 9;
    map->height = 9;
    auto layer = [](const char* name, int32_t code) {
        MapLevelLayerLayer l;
        l.name = name;
        l.data.assign(81, static_cast<E_MapData>(code));
        return l;
    };
    MapLevelLayer tiles{"Tiles", {layer("Deco", 0), layer("Base", 1001), layer("Hidden", 0), layer("Cover", 0)}};
    MapLevelLayer blocks{"Blocks", {layer("Block", 4001), layer("Piece", 0), layer("Piece 2", 0)}};
    MapLevelLayerLayer drops = layer("Drops", 0);
    for (int i = 0; i < colours; ++i) {
        drops.data[static_cast<size_t>(i)] = static_cast<E_MapData>(4002 + i);
        drops.properties.push_back({"", "int", 1});
    }
    MapLevelLayerLayer limit = layer("Mode & Limit", 0);
    for (int32_t v : {0, 1000000, 0, 0}) limit.properties.push_back({"", "int", v});
    MapLevelLayer settings{"Level Settings", {layer("Missions", 0), drops, limit}};
    map->layers = {tiles, blocks, settings};
    return map;
}

}  // namespace benchmaps
