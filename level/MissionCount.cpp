#include "level/MissionCount.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/Board.h"
#include "level/Game.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

namespace mw {

void MissionCount::SetData(int32_t nMoves, int32_t nSeconds) {
    _bRunning = false;
    // A map that gives both limits plays by moves.
    _bMoveMission = nMoves > 0 || nSeconds <= 0;
    _bLimited = nMoves > 0 || nSeconds > 0;
    _nMove = nMoves > 0 ? nMoves : 0;
    _fTime = !_bMoveMission ? nSeconds : 0;
    Refresh();
}

bool MissionCount::IsRemainCount() const {
    if (!_bLimited) return true;
    return _bMoveMission ? _nMove > 0 : _fTime > 0;
}

int32_t MissionCount::GetRemainCount() const {
    return _bMoveMission ? _nMove : static_cast<int32_t>(std::ceil(_fTime));
}

void MissionCount::Decrease() {
    if (!_bMoveMission || !_bLimited || _nMove <= 0) return;
    --_nMove;
    Refresh();
    if (_nMove == 0 && board && board->eGameState() == Board::E_GameState::PLAYING) {
        // The tap that spent it still resolves: its pops may meet the goals and turn this into CLEAR.
        board->SetGameState(Board::E_GameState::FAIL);
    }
}

void MissionCount::ConsumeRemainCount() {
    if (_bMoveMission) {
        if (_nMove > 0) --_nMove;
    } else {
        _fTime = std::max(0.0, _fTime - 1.0);
    }
    Refresh();
}

void MissionCount::AddCount(int32_t nAddMove) {
    if (_bMoveMission) _nMove = nAddMove; else _fTime = nAddMove;
    Refresh();
}

void MissionCount::Update() {
    if (_bMoveMission || !_bRunning || _fTime <= 0) return;
    _fTime -= Time::deltaTime();
    if (_fTime <= 0) {
        _fTime = 0;
        TimeOut();
    }
    Refresh();
}

void MissionCount::TimeOut() {
    _bRunning = false;
    if (!board || board->eGameState() != Board::E_GameState::PLAYING) return;
    board->SetGameState(Board::E_GameState::FAIL);
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    if (Game* game = Game::TryGet()) game->FailedLevel();
}

void MissionCount::Refresh() {
    if (!textCount) return;
    if (!_bLimited) {
        textCount->SetText("");
    } else if (_bMoveMission) {
        textCount->SetText("Moves " + std::to_string(_nMove));
    } else {
        textCount->SetText("Time " + std::to_string(GetRemainCount()));
    }
}

}  // namespace mw
