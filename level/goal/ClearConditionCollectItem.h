#pragma once
// One goal of the goal panel: its icon, the count label and the check mark once it is met. The count the
// label shows lags behind what is still to collect until each flown piece lands.
//
//   Item{j}
//     BlockUI   the icon, made on first use
//     Count     the number still to collect
//     Check     the check mark
#include <cstdint>

#include "board/map/E_MapData.h"
#include "shell/DisplayComponent.h"

namespace mw {

class BlockUI;
namespace ui {
class Text;
}

class ClearConditionCollectItem : public DisplayComponent {
public:
    // A goal of the raw code with that count, at local y (x kept).
    void SetData(E_MapData code, int32_t count, float y);
    // The label, or the check mark once nothing is left to show.
    void WriteCount();
    // One piece counted: true when the goal still wanted one.
    bool Take();
    // One flown piece landed: the shown count follows, the icon pops. False when nothing lagged.
    bool Display();
    void ResetData();

    E_MapData eMapData() const { return _eMapData; }
    int32_t totalCount() const { return _nTotalCount; }
    int32_t currentCount() const { return _nCurrentCount; }
    int32_t currentDisplayCount() const { return _nCurrentDisplayCount; }
    BlockUI* blockUI() const { return _blockUI; }

    ui::Text* textCount = nullptr;
    GameObject* goCheck = nullptr;

private:
    int32_t _nTotalCount = 0;
    int32_t _nCurrentCount = 0;
    int32_t _nCurrentDisplayCount = 0;
    E_MapData _eMapData = E_MapData::NONE;
    BlockUI* _blockUI = nullptr;
};

}  // namespace mw
