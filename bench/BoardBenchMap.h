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

// The same board dense with obstacles: about a third of the cells carry a piece of one of the block
// kinds (countdowns, covers over foods, turn-end kinds, boxes, bring-down items over goal tiles, a
// platter), half the floor is under flour and a 2 x 2 tray lies buried in one corner.
inline std::unique_ptr<mw::MapLevelData> ObstacleDenseMap(int colours) {
    using namespace mw;
    std::unique_ptr<MapLevelData> map = FullBoardMap(colours);
    MapLevelLayer& tiles = map->layers[0];
    MapLevelLayer& blocks = map->layers[1];
    auto cell = [](int x, int y) { return static_cast<size_t>((8 - y) * 9 + x); };
    // Pieces that stand in the food's place, and covers that keep it.
    const int32_t obstacles[] = {5003, 5063, 5123, 5102, 5011, 5031, 5081, 5131, 5012, 5093, 5002, 5062};
    const int32_t covers[] = {8003, 8013, 8002, 8012};
    int n = 0;
    for (int y = 2; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            if ((x + 2 * y) % 3 != 0) continue;
            if (n % 4 == 3) {
                blocks.layers[1].data[cell(x, y)] = static_cast<E_MapData>(covers[(n / 4) % 4]);
            } else {
                blocks.layers[0].data[cell(x, y)] = static_cast<E_MapData>(obstacles[n % 12]);
            }
            ++n;
        }
    }
    // A platter in the top-left corner, bring-down items falling onto goal tiles on the bottom line.
    for (int x : {0, 1})
        for (int y : {7, 8}) {
            blocks.layers[0].data[cell(x, y)] = static_cast<E_MapData>(5111);
            blocks.layers[1].data[cell(x, y)] = E_MapData::NONE;
        }
    for (int x : {3, 6}) {
        blocks.layers[0].data[cell(x, 8)] = static_cast<E_MapData>(6001);
        blocks.layers[1].data[cell(x, 8)] = E_MapData::NONE;
        tiles.layers[1].data[cell(x, 0)] = static_cast<E_MapData>(1002);
    }
    // Flour over the lower half, two layers on every other cell, over a buried tray.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) tiles.layers[3].data[cell(x, y)] = static_cast<E_MapData>((x + y) % 2 ? 3002 : 3001);
    for (int x : {7, 8})
        for (int y : {0, 1}) tiles.layers[2].data[cell(x, y)] = static_cast<E_MapData>(2001);
    return map;
}

}  // namespace benchmaps
