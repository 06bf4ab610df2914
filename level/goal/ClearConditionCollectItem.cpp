/*
 * Keeps two counts for one goal. Take lowers the count still to collect when a piece is counted,
 * and Display lowers the shown count when its piece lands, so the shown one never falls below the
 * other. SetData comes first: it starts both at the same number and makes the icon.
 */
#include "level/goal/ClearConditionCollectItem.h"

#include <string>

#include "board/BoardServices.h"
#include "level/goal/BlockUI.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mw {

void ClearConditionCollectItem::SetData(E_MapData code, int32_t count, float y) {
    if (!_blockUI) _blockUI = BlockUI::Create(gameObject());
    _eMapData = IBoardGoals::GetMapDataForClearCondition(code);
    _nTotalCount = _nCurrentCount = _nCurrentDisplayCount = count;
    ui::RectTransform* rect = ui::RectOf(gameObject());
    rect->SetAnchoredPosition({rect->anchoredPosition().x, y});
    if (textCount) textCount->gameObject()->SetActive(true);
    if (goCheck) goCheck->SetActive(false);
    WriteCount();
    _blockUI->SetCollectImage(code);
}

void ClearConditionCollectItem::WriteCount() {
    if (_nCurrentDisplayCount > 0) {
        if (textCount) {
            textCount->gameObject()->SetActive(true);
            textCount->SetText(std::to_string(_nCurrentDisplayCount));
        }
        if (goCheck) goCheck->SetActive(false);
        return;
    }
    // A goal set with zero or a negative count also ends here, met from the start with both counts
    // at 0.
    _nCurrentCount = 0;
    _nCurrentDisplayCount = 0;
    if (goCheck) goCheck->SetActive(true);
    if (textCount) textCount->gameObject()->SetActive(false);
}

bool ClearConditionCollectItem::Take() {
    if (_nCurrentCount <= 0) return false;
    --_nCurrentCount;
    return true;
}

bool ClearConditionCollectItem::Display() {
    // From 5, two Takes leave 3 against 5 shown: two Displays succeed, a third returns false.
    if (_nCurrentDisplayCount <= _nCurrentCount) return false;
    --_nCurrentDisplayCount;
    if (_blockUI) _blockUI->PlayCollectAni();
    WriteCount();
    return true;
}

void ClearConditionCollectItem::ResetData() {
    _nCurrentCount = _nCurrentDisplayCount = _nTotalCount;
    WriteCount();
}

}  // namespace mw
