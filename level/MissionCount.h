#pragma once
// The level's limit, as far as a level needs it to be won or lost: the moves left, or the seconds left on
// a clock that runs only while the board takes taps. The last move spent while the board plays, or the
// clock running out with a goal open, sets the board's state to FAIL. The label "Count" reads
// "Moves {n}" or "Time {s}". The hurry warning, its music and the continue's extra moves are not here.
#include <cstdint>

#include "board/BoardServices.h"
#include "level/LevelEffects.h"
#include "shell/DisplayComponent.h"

namespace mw {

class Board;
namespace ui {
class Text;
}

class MissionCount : public DisplayComponent, public IBoardLimit {
public:
    void SetData(int32_t nMoves, int32_t nSeconds) override;
    bool IsRemainCount() const override;
    bool IsMoveMission() const override { return _bMoveMission; }
    void Decrease() override;
    void ResetData() override {}
    void Pause() override { _bRunning = false; }
    void Resume() override { _bRunning = true; }

    // Moves left, or whole seconds left (rounded up) on a time-limited level.
    int32_t GetRemainCount() const;
    bool isRunning() const { return _bRunning; }
    // One move or one time share spent by the clear's bonus.
    void ConsumeRemainCount();
    // The continue: the moves set to nAddMove, or the clock to the continue's seconds.
    void AddCount(int32_t nAddMove);

    Board* board = nullptr;
    ui::Text* textCount = nullptr;
    // The effects layer of the hurry warning; the quiet one when unset.
    ILevelEffects* effects = nullptr;

protected:
    void Update() override;

private:
    void Refresh();
    void TimeOut();

    bool _bMoveMission = true;
    bool _bLimited = false;  // a level with neither limit never runs out
    int32_t _nMove = 0;
    double _fTime = 0;
    bool _bRunning = false;
};

}  // namespace mw
