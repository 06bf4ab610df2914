#include "level/MissionCount.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/Board.h"
#include "data/table/TableRows.h"
#include "platform/core/Log.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/Text.h"
#include "shell/services/StartupServices.h"

namespace mw {

int32_t RoundToEvenInt(float value) {
    if (!std::isfinite(value)) return 0;
    const float down = std::floor(value);
    const float diff = value - down;
    float r = down;
    if (diff > 0.5f) {
        r = down + 1;
    } else if (diff == 0.5f) {
        r = std::fmod(down, 2.0f) == 0 ? down : down + 1;
    }
    return static_cast<int32_t>(r);
}

namespace {

bool IsPlaying(const Board* board) { return board && board->eGameState() == Board::E_GameState::PLAYING; }

int32_t ConfigValue(int32_t row) {
    services::StartupServices& s = services::StartupServices::Get();
    return s.tables ? s.tables->ConfigValue(row) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Moves

void MissionCountMove::SetCount(int32_t n) {
    _nCount = std::max(0, n);
    CheckWarning();
    WriteCount();
}

void MissionCountMove::Decrease() {
    if (_nCount > 0) {
        --_nCount;
        CheckWarning();
        Board* board = owner ? owner->board : nullptr;
        if (_nCount == 0 && IsPlaying(board)) board->SetGameState(Board::E_GameState::FAIL);
    }
    WriteCount();
}

void MissionCountMove::CheckWarning() {
    if (_nCount == WARNING_MOVES && owner) owner->Effects().ShowWarning(true);
}

void MissionCountMove::WriteCount() {
    if (textMove) textMove->SetText(std::to_string(_nCount));
}

// ---------------------------------------------------------------------------------------------------
// The clock

void MissionCountTimer::SetCount(int32_t n) {
    _nRemainPercent = 1;
    _nRemainCount = -1;
    _nTargetSecond = static_cast<float>(n);
    SetDefaultCount(n);
    _bPause = true;
    ++_nGaugeGeneration;
    WriteRemainSecond();
}

void MissionCountTimer::SetDefaultCount(int32_t n) {
    _nPastSecond = _nTargetSecond - static_cast<float>(n);
    _nRemainPercent = _nTargetSecond > 0 ? 1.0f - _nPastSecond / _nTargetSecond : 0.0f;
    CheckClockStep();
    _nClockStep = 1;
    _bExecuteWarning = false;
    PlayClock("clock_01");
}

void MissionCountTimer::WriteRemainSecond() {
    SetGauge(_nRemainPercent);
    if (textSeconds) textSeconds->SetText(std::to_string(GetRemainCount()));
}

void MissionCountTimer::SetGauge(float fraction) {
    // Seconds past the full length (a continue longer than the level's clock) are kept; only the gauge
    // stops at full.
    if (imageTimer) imageTimer->SetLocalScale(std::clamp(fraction, 0.0f, 1.0f), 1, 1);
}

void MissionCountTimer::PlayClock(const char* state) { _strClockState = state; }

void MissionCountTimer::Update() {
    if (_bPause || !owner || !IsPlaying(owner->board)) return;
    _nOneSecond += Time::smoothDeltaTime();
    if (_nOneSecond < 1.0f) return;
    // One second at most per frame: a long frame does not skip the clock's steps.
    _nPastSecond += 1.0f;
    _nOneSecond -= 1.0f;
    _nRemainPercent = 1.0f - _nPastSecond / _nTargetSecond;
    CheckTimeover();
    WriteRemainSecond();
}

void MissionCountTimer::CheckTimeover() {
    if (_nPastSecond < _nTargetSecond) {
        CheckClockStep();
        return;
    }
    _nPastSecond = _nTargetSecond;
    _nRemainPercent = 0;
    Board* board = owner ? owner->board : nullptr;
    if (!board) return;
    if (board->services().goals->IsClearAll()) return;  // the clear goes on
    board->SetGameState(Board::E_GameState::FAIL);
    // Pieces may still be falling from the last tap (the board gives input back at the refill): they
    // can still meet the goals and turn FAIL into CLEAR, so the failure waits for the board's rest,
    // where the board acts on its state itself.
    if (board->touchEnabled() && board->IsAvailableNextMove()) board->services().level->FailedLevel(1.0f);
}

void MissionCountTimer::CheckClockStep() {
    if (_nTargetSecond <= 0) return;
    const float x = _nPastSecond / _nTargetSecond;
    if (x >= WARNING && !_bExecuteWarning) {
        _bExecuteWarning = true;
        if (owner) owner->Effects().ShowWarning(true);
    }
    if (_nClockStep == 1 && x >= STEP_2) {
        _nClockStep = 2;
        PlayClock("clock_02");
    } else if (_nClockStep == 2 && x >= STEP_3) {
        _nClockStep = 3;
        PlayClock("clock_03");
    }
}

void MissionCountTimer::AddCount(int32_t n) {
    SetDefaultCount(n);
    const uint32_t generation = ++_nGaugeGeneration;
    if (!imageTimer) {
        WriteRemainSecond();
        return;
    }
    Ref<MissionCountTimer> self(this);
    tween::ScaleX(imageTimer, std::clamp(_nRemainPercent, 0.0f, 1.0f), GAUGE_SECONDS).OnComplete([self, generation] {
        if (self && self->_nGaugeGeneration == generation) self->WriteRemainSecond();
    });
}

void MissionCountTimer::ResetData() {
    _bPause = true;
    const uint32_t generation = ++_nGaugeGeneration;
    if (!imageTimer) {
        OnRefillGauge();
        return;
    }
    Ref<MissionCountTimer> self(this);
    tween::ScaleX(imageTimer, 1.0f, GAUGE_SECONDS).OnComplete([self, generation] {
        if (self && self->_nGaugeGeneration == generation) self->OnRefillGauge();
    });
}

void MissionCountTimer::OnRefillGauge() {
    SetCount(static_cast<int32_t>(_nTargetSecond));
    // Paused until the board takes taps again; when it already has them back (the refill ended after
    // the falls), the clock runs on rather than standing until the next tap.
    Board* board = owner ? owner->board : nullptr;
    if (board && board->touchEnabled()) _bPause = false;
}

void MissionCountTimer::ConsumeRemainCount() {
    if (!IsRemainCount()) return;
    if (_nRemainCount == -1) {
        _nRemainCount = static_cast<int32_t>(std::floor(_nRemainPercent / SHARE_PERCENT * 100.0f));
        if (_nRemainCount <= 0) {
            // Less than one share left: the first step empties the clock.
            _nRemainCount = 0;
            _nRemainPercent = 0;
            _nPastSecond = _nTargetSecond;
            WriteRemainSecond();
            return;
        }
        _nUnitPercent = _nRemainPercent / static_cast<float>(_nRemainCount);
    }
    _nRemainPercent -= _nUnitPercent;
    _nPastSecond = _nTargetSecond - static_cast<float>(RoundToEvenInt(_nTargetSecond * _nRemainPercent));
    WriteRemainSecond();
    --_nRemainCount;
    if (_nRemainCount <= 0) _nPastSecond = _nTargetSecond;
}

// ---------------------------------------------------------------------------------------------------
// The limit in use

void MissionCount::SetData(int32_t nMoves, int32_t nSeconds) {
    if (missionCountMove) missionCountMove->Hide();
    if (missionCountTimer) missionCountTimer->Hide();
    _missionCount = nullptr;
    if (nMoves > 0 && nSeconds > 0) {
        // The map check refuses such a map at load; a map that reaches here anyway plays by its moves
        // rather than with no limit or the last level's.
        log::Error(BOTH_LIMITS_ERROR);
    }
    if (nMoves > 0 && missionCountMove) {
        services::StartupServices& s = services::StartupServices::Get();
        const int32_t currentLevel = (s.player ? s.player->clearedLevel() : 0) + 1;
        if (currentLevel <= ConfigValue(CONFIG_BONUS_MOVE_LEVEL)) nMoves += ConfigValue(CONFIG_BONUS_MOVE);
        _missionCount = missionCountMove;
        missionCountMove->Show();
        missionCountMove->SetCount(nMoves);
    } else if (nSeconds > 0 && missionCountTimer) {
        _missionCount = missionCountTimer;
        missionCountTimer->Show();
        missionCountTimer->SetCount(nSeconds);
    } else {
        // Refused at load as well: without a limit no tap is taken.
        log::Error("MissionCount: the level has neither a move nor a time limit");
    }
}

bool MissionCount::IsMoveMission() const {
    return !_missionCount || _missionCount != static_cast<IMissionCount*>(missionCountTimer);
}

void MissionCount::Decrease() {
    if (_missionCount) _missionCount->Decrease();
}

void MissionCount::ResetData() {
    if (_missionCount) _missionCount->ResetData();
}

void MissionCount::Pause() {
    if (_missionCount) _missionCount->Pause();
}

void MissionCount::Resume() {
    if (_missionCount) _missionCount->Resume();
}

void MissionCount::ConsumeRemainCount() {
    if (_missionCount) _missionCount->ConsumeRemainCount();
}

void MissionCount::AddCount(int32_t nAddMove) {
    if (!_missionCount) return;
    if (IsMoveMission()) {
        _missionCount->AddCount(nAddMove);
    } else {
        _missionCount->AddCount(ConfigValue(Table_configRow::CONTINUE_TIME));
    }
}

}  // namespace mw
