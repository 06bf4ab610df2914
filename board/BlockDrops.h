#pragma once
// The level's drop table: a weighted list of food colours read from the map's "Drops" layer. Every new
// block that enters the board takes its colour from it, and so do the random food cells of a map.
#include <cstdint>
#include <vector>

#include "board/map/MapLevelData.h"

namespace mw {

struct DropData {
    int32_t blockType = -1;   // colour index (food code - 4002)
    float percentage = 0.0f;  // weight
};

class BlockDrops {
public:
    // Rebuilds the table from the "Drops" layer: cell i is a fixed food code, property i its weight.
    // Cells that are not a fixed food (the random food included) and weights below 1 are skipped; cells
    // beyond the properties are ignored. No layer gives an empty table.
    void SetData(const MapLevelLayerLayer* drops);

    // One weighted draw: r uniform in [0, total weight], both ends included.
    int32_t GetRandomBlockType();
    // The entry that a draw of r selects: the first with sum <= r <= sum + weight, so a value on a
    // boundary goes to the earlier entry; entry 0 when none does.
    int32_t GetBlockTypeAt(float r) const;

    const std::vector<DropData>& dropDataList() const { return _listDropData; }
    int32_t dropDataCount() const { return _nDropDataCount; }
    float totalPercentage() const { return _nTotalPercentage; }
    bool IsEmpty() const { return _listDropData.empty(); }

private:
    std::vector<DropData> _listDropData;
    int32_t _nDropDataCount = 0;
    float _nTotalPercentage = 0.0f;
    bool _bLoggedEmpty = false;
};

}  // namespace mw
