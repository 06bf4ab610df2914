// Tile sets, read through the data source as the game loads them.
#include <string>

#include "board/map/TileSetManager.h"
#include "../data/table/TableTestSupport.h"
#include "FuzzSupport.h"

// Serves the same fuzz input under each name in kTileSetNames, loads the sets through the manager
// and walks the tiles of set 0.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    testing::ScopedAssetSource source;
    const std::string text(fuzz::Text(data, size));
    for (auto name : TileSetManager::kTileSetNames) source->assets[std::string(name)] = text;
    TileSetManager manager;
    manager.LoadAll();
    // Get may return null, and input that gives no set 0 simply ends the run.
    if (const TileSetData* set = manager.Get(0)) {
        for (const TileSetTiles& tile : set->tiles) (void)tile.properties.size();
    }
    return 0;
}
