/*
 * Stands between the board and the goal panel of a level. SetData chooses the collect or the
 * sequence panel, and the queries go to the chosen one, with a neutral answer while there is none.
 * Counted pieces leave through Fly and come back through Display when they land; a generation
 * number ties each flight to the set-up it began under.
 */
#include "level/ClearCondition.h"

#include <string>

#include "level/goal/ClearConditionCollect.h"
#include "level/goal/ClearConditionCollectItem.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenTargets.h"

namespace mw {

void ClearCondition::SetData(int32_t nLevel, const MapLevelLayerLayer* missions, int32_t nCollect) {
    // Only 1 means a sequence. An order of 5, say, is logged and then handled like 0.
    const bool sequence = nCollect == 1;
    if (nCollect != 0 && nCollect != 1)
        log::Error("ClearCondition: level " + std::to_string(nLevel) + " has the goal order " +
                   std::to_string(nCollect) + "; its goals count in any order");
    // A retry keeps its panel; a new level, or the same number with another goal order, chooses again.
    if (nLevel != _nCurrentLevel || !_currentClearCondition || sequence != _bSequenceCollect) {
        if (collect) collect->Hide();
        if (sequenceCollect) sequenceCollect->Hide();
        _nCurrentLevel = nLevel;
        _bSequenceCollect = sequence;
        ClearConditionCollect* panel = sequence ? sequenceCollect : collect;
        _currentClearCondition = panel;
        if (panel) panel->Show();
    }
    // Raised on retries too, and before the early return: a piece launched under generation 4 that
    // lands under 5 no longer lowers a number.
    ++_nGeneration;
    if (!_currentClearCondition) return;
    // A null layer is passed on as an empty one, so the panel is set up either way.
    static const MapLevelLayerLayer kNoGoals{};
    _currentClearCondition->SetData(missions ? *missions : kNoGoals);
    _currentClearCondition->ResetData();
    if (Panel() && Panel()->clearConditionCount() == 0)
        log::Warning("ClearCondition: level " + std::to_string(nLevel) + " has no goal; the first piece clears it");
}

ClearConditionCollect* ClearCondition::Panel() const {
    // The same object as _currentClearCondition, but typed as a panel so that its goals can be
    // read. The cast gives both branches one pointer type.
    return _bSequenceCollect ? static_cast<ClearConditionCollect*>(sequenceCollect) : collect;
}

void ClearCondition::PlayStartAni() {
    GameObject* go = gameObject();
    if (!go) return;
    // A pop still running from an earlier start would go on writing the scale over the 0.8 set
    // next.
    tween::Kill(transform());
    transform()->SetLocalScale(0.8f, 0.8f, 1);
    tween::Scale(transform(), 1.0f, START_SECONDS).SetEase(tween::Ease::OutBack);
}

IBoardGoals::E_CheckKind ClearCondition::Check(E_MapData code, E_MapData goalCode, const Vector3& position,
                                               float delay) {
    if (!_currentClearCondition) return E_CheckKind::NONE;
    return _currentClearCondition->Check(code, goalCode, position, delay);
}

// Without a panel the goals never count as met.
bool ClearCondition::IsClearAll() const { return _currentClearCondition && _currentClearCondition->IsClearAll(); }

bool ClearCondition::IsCurrentMission(E_MapData code) const {
    return _currentClearCondition && _currentClearCondition->IsCurrentMission(code);
}

void ClearCondition::Display(E_MapData eMapData) {
    if (_currentClearCondition) _currentClearCondition->Display(eMapData);
}

bool ClearCondition::IsMoving() const { return _currentClearCondition && _currentClearCondition->IsMoving(); }

void ClearCondition::ResetData() {
    if (_currentClearCondition) _currentClearCondition->ResetData();
}

std::vector<ClearCondition::Goal> ClearCondition::goals() const {
    std::vector<Goal> out;
    // The flag starts false, so Panel() names the collect panel even before the first SetData.
    // Testing the choice first keeps goals from being reported until one is made.
    const ClearConditionCollect* panel = _currentClearCondition ? Panel() : nullptr;
    if (!panel) return out;
    for (int32_t k = 0; k < panel->clearConditionCount(); ++k) {
        const ClearConditionCollectItem* item = panel->goal(k);
        out.push_back({item->eMapData(), item->totalCount(), item->currentCount(), item->currentDisplayCount()});
    }
    return out;
}

void ClearCondition::Fly(const Vector3& from, const Vector3& to, E_MapData code, E_MapData eMapData, float fDelay) {
    ILevelEffects& fx = effects ? *effects : ILevelEffects::Quiet();
    Ref<ClearCondition> self(this);
    const uint32_t generation = _nGeneration;
    fx.ShowCollectSprite(from, to, code, eMapData, fDelay, [self, generation, eMapData] {
        if (ClearCondition* c = self.get(); c && c->_nGeneration == generation) c->Display(eMapData);
    });
}

}  // namespace mw
