#include "level/ClearCondition.h"

#include <string>

#include "platform/core/Log.h"
#include "board/map/MapSettingInfo.h"
#include "data/GameConfig.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mw {

void ClearCondition::SetData(int32_t nLevel, const MapLevelLayerLayer* missions, int32_t nCollect) {
    _listGoal.clear();
    _bSequence = nCollect == 1;
    if (missions) {
        // Goals fill the first cells without gaps; a goal counting nothing is no goal.
        for (int32_t j = 0; j < MAX_GOALS; ++j) {
            const E_MapData code = missions->GetData(j);
            if (code == E_MapData::NONE) break;
            const int32_t count = missions->GetPropertyValue(j);
            if (count <= 0) {
                log::Warning("ClearCondition: level " + std::to_string(nLevel) + " goal " + std::to_string(j) +
                             " counts " + std::to_string(count) + "; left out");
                continue;
            }
            _listGoal.push_back({GetMapDataForClearCondition(code), count, count});
        }
    }
    if (_listGoal.empty()) log::Warning("ClearCondition: level " + std::to_string(nLevel) + " has no goal");
    Refresh();
}

ClearCondition::Goal* ClearCondition::Taking(E_MapData goalCode) {
    for (Goal& goal : _listGoal) {
        if (goal.nRemain <= 0) continue;
        if (goal.eMapData == goalCode) return &goal;
        if (_bSequence) return nullptr;  // only the first open goal counts
    }
    return nullptr;
}

IBoardGoals::E_CheckKind ClearCondition::Check(E_MapData, E_MapData goalCode, const Vector3&, float) {
    Goal* goal = Taking(goalCode);
    if (!goal) return E_CheckKind::NONE;
    --goal->nRemain;
    Refresh();
    if (IsClearAll()) return E_CheckKind::CLEAR_ALL;
    if (_bSequence && goal->nRemain == 0) return E_CheckKind::CLEAR_SEQUENCE;
    return E_CheckKind::COLLECT;
}

bool ClearCondition::IsClearAll() const {
    if (_listGoal.empty()) return false;
    for (const Goal& goal : _listGoal)
        if (goal.nRemain > 0) return false;
    return true;
}

bool ClearCondition::IsCurrentMission(E_MapData code) const {
    const E_MapData goalCode = GetMapDataForClearCondition(code);
    for (const Goal& goal : _listGoal) {
        if (goal.nRemain <= 0) continue;
        if (goal.eMapData == goalCode) return true;
        if (_bSequence) return false;
    }
    return false;
}

void ClearCondition::Refresh() {
    for (int32_t j = 0; j < MAX_GOALS; ++j) {
        const bool used = j < static_cast<int32_t>(_listGoal.size());
        if (GameObject* slot = goGoals[j]) slot->SetActive(used);
        if (!used) {
            if (textGoals[j]) textGoals[j]->SetText("");
            continue;
        }
        const Goal& goal = _listGoal[static_cast<size_t>(j)];
        if (textGoals[j]) textGoals[j]->SetText(std::to_string(goal.nRemain));
        if (ui::Image* swatch = imageGoals[j]) {
            if (const GameConfig::Color* c = GameConfig::GetBlockColor(MapSettingInfo::GetBlockType(goal.eMapData))) {
                swatch->SetSprite(render::SpriteRef{});
                swatch->SetColor({c->r, c->g, c->b, c->a});
            } else {
                swatch->SetSprite("goal_" + std::to_string(ToInt(goal.eMapData)));
                swatch->SetColor(render::Color::White());
            }
        }
    }
}

void ClearCondition::Display(E_MapData) {}

}  // namespace mw
