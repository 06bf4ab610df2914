/*
 * Reads tile sets from JSON and keeps one per entry of kTileSetNames. ReadJson builds the tiles
 * with their boolean properties and stops at the first malformed one. LoadAll fills the slots in
 * name order, so the index passed to Get is the position in that list.
 */
#include "board/map/TileSetManager.h"

#include "data/asset/JsonRead.h"

namespace mw {

bool ReadJson(const nlohmann::json& j, TileSetData& out, JsonReadReport& report) {
    if (!j.is_object()) {
        report.error = "the tile set is not one JSON object";
        return false;
    }
    auto tiles = j.find("tiles");
    if (tiles == j.end() || tiles->is_null()) return true;
    if (!tiles->is_array()) {
        report.error = "\"tiles\" is not a list";
        return false;
    }
    // Tiles are appended in file order and ids are not checked for duplicates.
    for (const auto& t : *tiles) {
        if (!t.is_object()) {
            report.error = "a tile is not an object";
            return false;
        }
        TileSetTiles tile;
        if (!jsonread::ReadField(t, "id", tile.id, report.error)) return false;
        auto props = t.find("properties");
        if (props != t.end() && !props->is_null()) {
            if (!props->is_array()) {
                report.error = "tile " + std::to_string(tile.id) + ": \"properties\" is not a list";
                return false;
            }
            for (const auto& p : *props) {
                TileSetProperties prop;
                std::string err;
                // The reader's detail in err is dropped: a non-object, a bad name and a bad value
                // share one message.
                if (!p.is_object() || !jsonread::ReadField(p, "name", prop.name, err) ||
                    !jsonread::ReadField(p, "value", prop.value, err)) {
                    report.error = "tile " + std::to_string(tile.id) + ": a property is not {name, boolean value}";
                    return false;
                }
                tile.properties.push_back(std::move(prop));
            }
        }
        out.tiles.push_back(std::move(tile));
    }
    return true;
}

void TileSetManager::LoadAll() {
    // Slot 0 stands for the whole array: once it is filled, further calls return at once.
    if (tileSets_[0]) return;
    for (size_t i = 0; i < kTileSetNames.size(); ++i) {
        tileSets_[i] = JsonManager::Instance()->Load<TileSetData>(kTileSetNames[i]);
    }
}

// Gives null for an index past the end and for an empty slot, as before LoadAll. The slot keeps
// ownership.
const TileSetData* TileSetManager::Get(size_t index) const {
    return index < tileSets_.size() ? tileSets_[index].get() : nullptr;
}

}  // namespace mw
