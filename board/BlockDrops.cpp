#include "board/BlockDrops.h"

#include "board/map/MapSettingInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace mw {

void BlockDrops::SetData(const MapLevelLayerLayer* drops) {
    _listDropData.clear();
    _nTotalPercentage = 0.0f;
    _bLoggedEmpty = false;
    if (drops) {
        // The properties bound the table; GetData reads NONE past the end of a short data list.
        for (int32_t i = 0; i < drops->propertyCount(); ++i) {
            const int32_t blockType = MapSettingInfo::GetBlockType(drops->GetData(i));
            if (blockType < 0) continue;
            const int32_t weight = drops->GetPropertyValue(i);
            if (weight < 1) continue;
            _nTotalPercentage += static_cast<float>(weight);
            _listDropData.push_back(DropData{blockType, static_cast<float>(weight)});
        }
    }
    _nDropDataCount = static_cast<int32_t>(_listDropData.size());
}

int32_t BlockDrops::GetRandomBlockType() {
    if (_listDropData.empty()) {
        // The board refuses a level without drops; this only guards other callers.
        if (!_bLoggedEmpty) {
            log::Error("BlockDrops: the drop table is empty, colour 0 is used");
            _bLoggedEmpty = true;
        }
        return 0;
    }
    return GetBlockTypeAt(random::Range(0.0f, _nTotalPercentage));
}

int32_t BlockDrops::GetBlockTypeAt(float r) const {
    if (_listDropData.empty()) return 0;
    float sum = 0.0f;
    for (const DropData& d : _listDropData) {
        if (sum <= r && r <= sum + d.percentage) return d.blockType;
        sum += d.percentage;
    }
    return _listDropData.front().blockType;
}

}  // namespace mw
