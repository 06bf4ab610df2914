#pragma once
// The nine tile-set descriptions of the map editor, loaded once per run. Nothing in the game reads them
// after loading; a tile set that fails to load stays empty.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/table/JsonManager.h"
#include "shell/Singleton.h"

namespace mw {

struct TileSetProperties {
    std::string name;
    bool value = false;
};

struct TileSetTiles {
    int32_t id = 0;
    std::vector<TileSetProperties> properties;
};

struct TileSetData {
    std::vector<TileSetTiles> tiles;
};

bool ReadJson(const nlohmann::json& j, TileSetData& out, JsonReadReport& report);

class TileSetManager : public Singleton<TileSetManager> {
public:
    static constexpr std::string_view TILE_SET_DECO_TILES = "0001_Deco_Tiles";
    static constexpr std::string_view TILE_SET_BASE_TILES = "1001_Base_Tiles";
    static constexpr std::string_view TILE_SET_HIDDEN_TILES = "2001_Hidden_Tiles";
    static constexpr std::string_view TILE_SET_COVER_TILES = "3001_Cover_Tiles";
    static constexpr std::string_view TILE_SET_BASE_BLOCKS_ELEMENT = "4001_Base_Blocks(Element)";
    static constexpr std::string_view TILE_SET_BASE_BLOCKS_OBSTACLE = "5001_Base_Blocks(Obstacle)";
    static constexpr std::string_view TILE_SET_BASE_BLOCKS_BRINGDOWN = "6001_Base_Blocks(BringDown)";
    static constexpr std::string_view TILE_SET_SPECIAL_BLOCKS = "7001_Special_Blocks";
    static constexpr std::string_view TILE_SET_LAYERED_BLOCKS = "8001_Layered_Blocks";
    static constexpr std::array<std::string_view, 9> kTileSetNames = {
        TILE_SET_DECO_TILES,           TILE_SET_BASE_TILES,           TILE_SET_HIDDEN_TILES,
        TILE_SET_COVER_TILES,          TILE_SET_BASE_BLOCKS_ELEMENT,  TILE_SET_BASE_BLOCKS_OBSTACLE,
        TILE_SET_BASE_BLOCKS_BRINGDOWN, TILE_SET_SPECIAL_BLOCKS,      TILE_SET_LAYERED_BLOCKS,
    };

    // Loads all nine when the deco tile set is not loaded yet; otherwise does nothing.
    void LoadAll();
    // The tile set at a position of kTileSetNames, or nothing when it is not loaded.
    const TileSetData* Get(size_t index) const;

private:
    std::array<std::unique_ptr<TileSetData>, 9> tileSets_;
};

}  // namespace mw
