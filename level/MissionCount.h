#pragma once
// The level's limit: moves (MissionCountMove) or a clock (MissionCountTimer), never both. The board spends
// a move per accepted tap and pauses or resumes the clock with its block input; the last move spent while
// the board plays, or the clock running out with a goal open, sets the board's state to FAIL. Five moves
// left, or 70 % of the clock gone, raise the hurry warning. The continue tops the limit up, a finished
// goal of a sequence refills the clock, and the clear's bonus consumes what is left step by step.
//
//   MissionCount
//     Move     MissionCountMove: Title "Moves", Count (the moves left)
//     Timer    MissionCountTimer: Title "Time", Gauge (its x scale the fraction left), Seconds
#include <cstdint>
#include <string>

#include "board/BoardServices.h"
#include "level/LevelEffects.h"
#include "shell/DisplayComponent.h"

namespace mw {

class Board;
class Transform;
namespace ui {
class Text;
}

// Rounding to the nearest whole number, halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
int32_t RoundToEvenInt(float value);

class MissionCount;

// One kind of limit.
class IMissionCount {
public:
    virtual ~IMissionCount() = default;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual bool IsRemainCount() const = 0;
    virtual int32_t GetRemainCount() const = 0;
    virtual void Decrease() = 0;
    virtual void ConsumeRemainCount() = 0;
    virtual void SetCount(int32_t n) = 0;
    virtual void AddCount(int32_t n) = 0;
    virtual void ResetData() = 0;
};

class MissionCountMove : public DisplayComponent, public IMissionCount {
public:
    static constexpr int32_t WARNING_MOVES = 5;

    void Pause() override {}
    void Resume() override {}
    bool IsRemainCount() const override { return _nCount > 0; }
    int32_t GetRemainCount() const override { return _nCount; }
    // One move spent; the last one while the board plays sets FAIL (the tap still resolves, and its pops
    // may meet the goals and turn it into CLEAR).
    void Decrease() override;
    void ConsumeRemainCount() override { Decrease(); }
    void SetCount(int32_t n) override;
    void AddCount(int32_t n) override { SetCount(n); }
    void ResetData() override {}

    MissionCount* owner = nullptr;
    ui::Text* textMove = nullptr;

private:
    void CheckWarning();
    void WriteCount();

    int32_t _nCount = 0;
};

class MissionCountTimer : public DisplayComponent, public IMissionCount {
public:
    static constexpr float GAUGE_SECONDS = 0.2f;
    // The clock's steps and the warning, as fractions of the full length used.
    static constexpr float STEP_2 = 0.33f;
    static constexpr float STEP_3 = 0.66f;
    static constexpr float WARNING = 0.7f;
    // The bonus turns the gauge left into shares of 3 %.
    static constexpr float SHARE_PERCENT = 3.0f;

    void Pause() override { _bPause = true; }
    void Resume() override { _bPause = false; }
    bool IsRemainCount() const override { return _nPastSecond < _nTargetSecond; }
    int32_t GetRemainCount() const override { return RoundToEvenInt(_nTargetSecond - _nPastSecond); }
    void Decrease() override {}
    void ConsumeRemainCount() override;
    // A fresh clock of n seconds, paused until the board takes taps.
    void SetCount(int32_t n) override;
    // The continue: n seconds left on a clock of the unchanged full length.
    void AddCount(int32_t n) override;
    // A goal of a sequence finished: the gauge fills again and the clock starts over at full length.
    void ResetData() override;

    void SetDefaultCount(int32_t n);
    void WriteRemainSecond();
    void CheckClockStep();
    void CheckTimeover();
    void OnRefillGauge();

    float targetSecond() const { return _nTargetSecond; }
    float pastSecond() const { return _nPastSecond; }
    float remainPercent() const { return _nRemainPercent; }
    bool isPause() const { return _bPause; }
    bool isExecuteWarning() const { return _bExecuteWarning; }
    int32_t clockStep() const { return _nClockStep; }
    // The clock animation's state: "clock_01", "clock_02" or "clock_03".
    const std::string& clockState() const { return _strClockState; }

    MissionCount* owner = nullptr;
    Transform* imageTimer = nullptr;  // the gauge: x scale 1 full, 0 empty
    ui::Text* textSeconds = nullptr;

protected:
    void Update() override;

private:
    void PlayClock(const char* state);
    void SetGauge(float fraction);

    float _nTargetSecond = 0;
    float _nPastSecond = 0;
    float _nOneSecond = 0;  // never reset: a part second carries over to the next clock
    float _nRemainPercent = 1;
    int32_t _nRemainCount = -1;
    float _nUnitPercent = 0;
    bool _bPause = true;
    bool _bExecuteWarning = false;
    int32_t _nClockStep = 1;
    std::string _strClockState = "clock_01";
    uint32_t _nGaugeGeneration = 0;  // a newer gauge tween makes an older one's end do nothing
};

class MissionCount : public DisplayComponent, public IBoardLimit {
public:
    static constexpr const char* BOTH_LIMITS_ERROR = "Moves와 Timer가 모두 0이상입니다. 둘중에 하나만 사용해주세요.";
    // Config rows: the levels up to row 24 get row 25 moves more.
    static constexpr int32_t CONFIG_BONUS_MOVE_LEVEL = 24;
    static constexpr int32_t CONFIG_BONUS_MOVE = 25;

    void SetData(int32_t nMoves, int32_t nSeconds) override;
    bool IsRemainCount() const override { return _missionCount && _missionCount->IsRemainCount(); }
    bool IsMoveMission() const override;
    void Decrease() override;
    void ResetData() override;
    void Pause() override;
    void Resume() override;

    // Moves left, or whole seconds left.
    int32_t GetRemainCount() const { return _missionCount ? _missionCount->GetRemainCount() : 0; }
    // One bonus step: a move, or one 3 % share of the clock.
    void ConsumeRemainCount();
    // The continue: the moves set to nAddMove; on a time-limited level the clock to config row 4 seconds.
    void AddCount(int32_t nAddMove);
    // The limit in use; none before the first level or for a map without one.
    IMissionCount* current() const { return _missionCount; }

    // ---- set up with the HUD ----
    MissionCountMove* missionCountMove = nullptr;
    MissionCountTimer* missionCountTimer = nullptr;
    Board* board = nullptr;
    // The effects layer of the hurry warning; the quiet one when unset.
    ILevelEffects* effects = nullptr;

    ILevelEffects& Effects() const { return effects ? *effects : ILevelEffects::Quiet(); }

private:
    IMissionCount* _missionCount = nullptr;
};

}  // namespace mw
