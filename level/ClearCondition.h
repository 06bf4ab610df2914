#pragma once
// The goal panel: up to four goals from the map's "Missions" layer (goal j is the code of cell j with the
// count of property j), counted from the pieces the board reports. Collect goals count in any order,
// sequence goals one after another (the map's goal order 1). Every counted piece flies to its goal's icon
// and the number there drops when it lands (Display); the board sets CLEAR once IsClearAll holds.
//
//   ClearCondition
//     Collect                ClearConditionCollect: Item0..3 (BlockUI, Count, Check)
//     Sequence               ClearConditionSequenceCollect: Conditions (Item0..3), under a mask
#include <cstdint>
#include <vector>

#include "board/BoardServices.h"
#include "level/LevelEffects.h"
#include "shell/DisplayComponent.h"

namespace mw {

class IClearCondition;
class ClearConditionCollect;
class ClearConditionSequenceCollect;

class ClearCondition : public DisplayComponent, public IBoardGoals {
public:
    static constexpr int32_t MAX_GOALS = 4;
    static constexpr float START_SECONDS = 0.3f;

    // What the dump reads of one goal.
    struct Goal {
        E_MapData eMapData = E_MapData::NONE;
        int32_t nTotal = 0;
        int32_t nRemain = 0;   // still to collect
        int32_t nDisplay = 0;  // what the label shows
    };

    // The panel kind is chosen when the level number changes (a retry keeps it); the counts start afresh
    // every time.
    void SetData(int32_t nLevel, const MapLevelLayerLayer* missions, int32_t nCollect) override;
    void PlayStartAni() override;
    E_CheckKind Check(E_MapData code, E_MapData goalCode, const Vector3& position, float delay) override;
    bool IsClearAll() const override;
    bool isSequenceCollect() const override { return _bSequenceCollect; }
    bool IsCurrentMission(E_MapData code) const override;

    // A goal piece's arrival at the panel (the flight's end): the goal's number follows.
    void Display(E_MapData eMapData);
    // The panel still moves: a finished goal of a sequence scrolls and settles.
    bool IsMoving() const;
    void ResetData();

    std::vector<Goal> goals() const;
    IClearCondition* current() const { return _currentClearCondition; }

    // A counted piece's flight from the board to the goal's icon; it lands in Display.
    void Fly(const Vector3& from, const Vector3& to, E_MapData code, E_MapData eMapData, float fDelay);

    // ---- set up with the HUD ----
    ClearConditionCollect* collect = nullptr;
    ClearConditionSequenceCollect* sequenceCollect = nullptr;
    // The effects layer the goal pieces fly on; the quiet one when unset.
    ILevelEffects* effects = nullptr;

private:
    ClearConditionCollect* Panel() const;

    int32_t _nCurrentLevel = 0;
    IClearCondition* _currentClearCondition = nullptr;
    bool _bSequenceCollect = false;
    uint32_t _nGeneration = 0;  // flights of an earlier set-up land on nothing
};

}  // namespace mw
