#pragma once
// The goal panel, as far as a level needs it to be won: the map's goals (cell j of the "Missions" layer
// with the count of property j), each counted down from the pieces the board reports, and the clear
// when all are met. In a level whose goals come one after another only the first open goal counts.
// Each goal shows as "Goal{j}": a swatch of the goal's food colour (a flat mark named after any other
// code) and the label "Left" with what is left. Icons, flights and the panel's animations are not here.
#include <cstdint>
#include <vector>

#include "board/BoardServices.h"
#include "level/LevelEffects.h"
#include "shell/DisplayComponent.h"

namespace mw {

namespace ui {
class Image;
class Text;
}

class ClearCondition : public DisplayComponent, public IBoardGoals {
public:
    static constexpr int32_t MAX_GOALS = 4;

    struct Goal {
        E_MapData eMapData = E_MapData::NONE;
        int32_t nTotal = 0;
        int32_t nRemain = 0;
    };

    void SetData(int32_t nLevel, const MapLevelLayerLayer* missions, int32_t nCollect) override;
    void PlayStartAni() override {}
    E_CheckKind Check(E_MapData code, E_MapData goalCode, const Vector3& position, float delay) override;
    bool IsClearAll() const override;
    bool isSequenceCollect() const override { return _bSequence; }
    bool IsCurrentMission(E_MapData code) const override;

    const std::vector<Goal>& goals() const { return _listGoal; }
    // A goal piece's arrival at the panel (the flight's end).
    void Display(E_MapData eMapData);
    // The panel still moves (a goal's completion or the next goal coming in).
    bool IsMoving() const { return false; }

    // The effects layer the goal pieces fly on; the quiet one when unset.
    ILevelEffects* effects = nullptr;

    // One slot per goal (set up with the HUD): its object, swatch and count.
    GameObject* goGoals[MAX_GOALS] = {};
    ui::Image* imageGoals[MAX_GOALS] = {};
    ui::Text* textGoals[MAX_GOALS] = {};

private:
    void Refresh();
    // The goal that takes a piece of that code now, or null.
    Goal* Taking(E_MapData goalCode);

    std::vector<Goal> _listGoal;
    bool _bSequence = false;
};

}  // namespace mw
