#pragma once
// The two goal panels. Collect goals count in any order: a piece counts for the first goal of its code
// that still wants one. Sequence goals count one after another: only the current goal counts, and when
// it is met the panel scrolls so that the next goal takes the top place.
//
// Only the goals set up for the level take part: the items of an earlier level with more goals keep
// nothing that could hold this one's clear back.
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "board/BoardServices.h"
#include "platform/engine/Routine.h"
#include "shell/DisplayComponent.h"

namespace mw {

class ClearCondition;
class ClearConditionCollectItem;
class Transform;

// One kind of goal panel.
class IClearCondition {
public:
    using E_CheckKind = IBoardGoals::E_CheckKind;
    virtual ~IClearCondition() = default;
    virtual void SetData(const MapLevelLayerLayer& missions) = 0;
    virtual bool IsClearAll() const = 0;
    virtual E_CheckKind Check(E_MapData code, E_MapData eMapData, const Vector3& position, float fDelay) = 0;
    virtual void Display(E_MapData eMapData) = 0;
    virtual void ResetData() = 0;
    virtual bool IsMoving() const = 0;
    virtual bool IsCurrentMission(E_MapData code) const = 0;
};

class ClearConditionCollect : public DisplayComponent, public IClearCondition {
public:
    static constexpr int32_t MAX_GOALS = 4;

    void SetData(const MapLevelLayerLayer& missions) override;
    bool IsClearAll() const override;
    E_CheckKind Check(E_MapData code, E_MapData eMapData, const Vector3& position, float fDelay) override;
    void Display(E_MapData eMapData) override;
    void ResetData() override;
    bool IsMoving() const override { return false; }
    bool IsCurrentMission(E_MapData) const override { return true; }

    // Local y of goal j of a level with nCount goals.
    virtual float SetPositionY(int32_t j, int32_t nCount) const;

    // The goals of the level, in item order.
    int32_t clearConditionCount() const { return static_cast<int32_t>(_listGoal.size()); }
    ClearConditionCollectItem* goal(int32_t k) const { return _listGoal[static_cast<size_t>(k)]; }

    std::array<ClearConditionCollectItem*, MAX_GOALS> arrClearConditionCollectItem{};
    // The owner: the flights go through it and land in its Display.
    ClearCondition* owner = nullptr;

protected:
    void Fly(ClearConditionCollectItem* item, E_MapData code, E_MapData eMapData, const Vector3& position,
             float fDelay);

    std::vector<ClearConditionCollectItem*> _listGoal;
};

struct ClearConditionSequenceDisplay {
    IBoardGoals::E_CheckKind eCheckKind = IBoardGoals::E_CheckKind::NONE;
    int32_t index = 0;
    E_MapData eMapData = E_MapData::NONE;
};

class ClearConditionSequenceCollect : public ClearConditionCollect {
public:
    static constexpr float ORIGINAL_Y = -3.0f;
    static constexpr float SPACE_Y = 88.0f;
    static constexpr float SCROLL_SECONDS = 0.4f;
    static constexpr float SETTLE_SECONDS = 0.8f;

    void SetData(const MapLevelLayerLayer& missions) override;
    E_CheckKind Check(E_MapData code, E_MapData eMapData, const Vector3& position, float fDelay) override;
    void Display(E_MapData eMapData) override;
    bool IsMoving() const override { return _nMoveCount > 0; }
    bool IsCurrentMission(E_MapData code) const override;
    float SetPositionY(int32_t j, int32_t nCount) const override;

    int32_t currentIndex() const { return _nCurrentIndex; }
    size_t pendingDisplays() const { return _listDisplay.size(); }

    // The scrolling container of the items.
    Transform* transConditions = nullptr;

private:
    Routine DisplayRoutine(E_MapData eMapData);

    int32_t _nCurrentIndex = 0;
    std::deque<ClearConditionSequenceDisplay> _listDisplay;
    int32_t _nMoveCount = 0;
};

}  // namespace mw
