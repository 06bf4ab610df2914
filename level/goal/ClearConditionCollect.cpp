/*
 * Tracks a level's goals in two steps: Check counts a piece when it is collected and sends it
 * flying, and Display updates the panel when it lands. Counting ahead of the landing lets the
 * clear test and the choice of goal ignore pieces still in the air. The sequence variant also
 * queues what each counted piece meant, because its current goal may have moved on by the time the
 * piece arrives. SetData starts each level afresh and must come before the other calls.
 */
#include "level/goal/ClearConditionCollect.h"

#include <algorithm>
#include <string>

#include "level/ClearCondition.h"
#include "level/goal/ClearConditionCollectItem.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenTargets.h"
#include "shell/WaitCache.h"

namespace mw {

namespace {

// Local y of the items by number of goals.
constexpr float kCollectY[4][4] = {
    {20, 0, 0, 0},
    {67, -40, 0, 0},
    {112, 13, -95, 0},
    {137, 48, -39, -124},
};
constexpr float kSequenceY[4] = {2, -86, -174, -259};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Collect goals

void ClearConditionCollect::SetData(const MapLevelLayerLayer& missions) {
    // Every slot is hidden first, because the new level may use fewer of them than the last one
    // did.
    for (ClearConditionCollectItem* item : arrClearConditionCollectItem)
        if (item) item->Hide();
    _listGoal.clear();
    // The number of goals is needed before any item is placed, as it selects the layout row: two
    // goals sit at y 67 and -40, three at 112, 13 and -95.
    int32_t codes = 0;
    for (E_MapData code : missions.data)
        if (code != E_MapData::NONE) ++codes;
    if (codes > MAX_GOALS) {
        log::Error("ClearCondition: the level has " + std::to_string(codes) + " goals; the panel shows the first " +
                   std::to_string(MAX_GOALS));
        codes = MAX_GOALS;
    }
    for (int32_t j = 0; j < codes; ++j) {
        const E_MapData code = missions.GetData(j);
        ClearConditionCollectItem* item = arrClearConditionCollectItem[static_cast<size_t>(j)];
        if (code == E_MapData::NONE || !item) continue;
        item->Show();
        item->SetData(code, missions.GetPropertyValue(j), SetPositionY(j, codes));
        _listGoal.push_back(item);
    }
}

float ClearConditionCollect::SetPositionY(int32_t j, int32_t nCount) const {
    if (nCount < 1 || nCount > MAX_GOALS || j < 0 || j >= nCount) return 0;
    return kCollectY[nCount - 1][j];
}

// With no goals in the list this returns true.
bool ClearConditionCollect::IsClearAll() const {
    for (const ClearConditionCollectItem* item : _listGoal)
        if (item->currentCount() > 0) return false;
    return true;
}

IClearCondition::E_CheckKind ClearConditionCollect::Check(E_MapData code, E_MapData eMapData,
                                                           const Vector3& position, float fDelay) {
    // Take can refuse, and the search then goes on, so with two goals of the same code the second
    // gets the pieces the first no longer accepts.
    for (ClearConditionCollectItem* item : _listGoal) {
        if (item->eMapData() != eMapData || !item->Take()) continue;
        Fly(item, code, eMapData, position, fDelay);
        return E_CheckKind::COLLECT;
    }
    return E_CheckKind::NONE;
}

void ClearConditionCollect::Fly(ClearConditionCollectItem* item, E_MapData code, E_MapData eMapData,
                                const Vector3& position, float fDelay) {
    // Without an owner the piece stays counted but no flight starts.
    if (owner) owner->Fly(position, item->transform()->position(), code, eMapData, fDelay);
}

void ClearConditionCollect::Display(E_MapData eMapData) {
    // Stops at the first item that accepts the landing, so one piece updates one item even when
    // two goals share a code.
    for (ClearConditionCollectItem* item : _listGoal)
        if (item->eMapData() == eMapData && item->Display()) return;
}

void ClearConditionCollect::ResetData() {
    for (ClearConditionCollectItem* item : _listGoal) item->ResetData();
}

// ---------------------------------------------------------------------------------------------------
// Sequence goals

void ClearConditionSequenceCollect::SetData(const MapLevelLayerLayer& missions) {
    _nCurrentIndex = 0;
    if (transConditions) {
        // A scroll still running from the previous level would pull the container away from its
        // start position again.
        tween::Kill(transConditions);
        transConditions->SetLocalPosition(0, ORIGINAL_Y, 0);
    }
    _nMoveCount = 0;
    // Pieces of the last level still in flight land on nothing.
    _listDisplay.clear();
    // A stopped routine never reaches its own decrement, which is why the move count is set to 0
    // here as well.
    StopAllRoutines();
    // The base class places the items through the virtual SetPositionY, so they get this class's
    // fixed column whatever the number of goals.
    ClearConditionCollect::SetData(missions);
}

float ClearConditionSequenceCollect::SetPositionY(int32_t j, int32_t) const {
    return j >= 0 && j < MAX_GOALS ? kSequenceY[j] : 0;
}

IClearCondition::E_CheckKind ClearConditionSequenceCollect::Check(E_MapData code, E_MapData eMapData,
                                                                   const Vector3& position, float fDelay) {
    if (_nCurrentIndex >= clearConditionCount()) return E_CheckKind::NONE;
    ClearConditionCollectItem* item = goal(_nCurrentIndex);
    if (item->eMapData() != eMapData) return E_CheckKind::NONE;
    item->Take();
    E_CheckKind kind = E_CheckKind::COLLECT;
    const int32_t index = _nCurrentIndex;
    // The index advances at the count, not at the landing. With three goals, finishing index 0
    // gives CLEAR_SEQUENCE (1 < 3) and finishing index 2 gives CLEAR_ALL (3 < 3 fails).
    if (item->currentCount() == 0) {
        kind = index + 1 < clearConditionCount() ? E_CheckKind::CLEAR_SEQUENCE : E_CheckKind::CLEAR_ALL;
        ++_nCurrentIndex;
    }
    // Queued before the flight: a flight may land at once.
    _listDisplay.push_back({kind, index, eMapData});
    Fly(item, code, eMapData, position, fDelay);
    return kind;
}

void ClearConditionSequenceCollect::Display(E_MapData eMapData) {
    // Raised before the routine starts, so IsMoving holds from the landing on; each way out of the
    // routine lowers it once.
    ++_nMoveCount;
    StartRoutine(DisplayRoutine(eMapData));
}

Routine ClearConditionSequenceCollect::DisplayRoutine(E_MapData eMapData) {
    // The oldest entry of the code is taken. If two like pieces finish a goal, the first landing
    // uses the COLLECT entry and the scroll waits for the second.
    auto it = std::find_if(_listDisplay.begin(), _listDisplay.end(),
                           [eMapData](const ClearConditionSequenceDisplay& d) { return d.eMapData == eMapData; });
    if (it == _listDisplay.end()) {
        --_nMoveCount;
        co_return;
    }
    // Copied, because the erase below invalidates the iterator.
    const ClearConditionSequenceDisplay entry = *it;
    _listDisplay.erase(it);
    if (entry.index < clearConditionCount()) goal(entry.index)->Display();
    if (entry.eCheckKind == E_CheckKind::CLEAR_SEQUENCE) {
        if (transConditions) {
            // The target comes from the finished goal's index: for 0 it is 0 + 88 - 3 = 85, which
            // brings the second item from -86 to -1, the height the first had at 2 - 3.
            tween::LocalMoveY(transConditions, static_cast<float>(entry.index) * SPACE_Y + SPACE_Y + ORIGINAL_Y,
                              SCROLL_SECONDS);
        }
        // The wait of 0.8 s outlasts the 0.4 s scroll, so IsMoving stays true until the panel is
        // at rest.
        co_await WaitCache::WaitForSeconds(SETTLE_SECONDS);
    } else if (entry.eCheckKind == E_CheckKind::CLEAR_ALL) {
        co_await WaitCache::WaitForSeconds(SETTLE_SECONDS);
    }
    --_nMoveCount;
}

bool ClearConditionSequenceCollect::IsCurrentMission(E_MapData code) const {
    if (_nCurrentIndex >= clearConditionCount()) return false;
    // The given code is normalised before the comparison, unlike in Check, where the caller passes
    // the goal's code separately.
    return goal(_nCurrentIndex)->eMapData() == IBoardGoals::GetMapDataForClearCondition(code);
}

}  // namespace mw
