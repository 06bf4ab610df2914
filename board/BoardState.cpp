// The input switches, effect tokens, the rest check that ends a move and the action of each state.
#include <algorithm>

#include "board/Board.h"
#include "board/SkillChildObserver.h"
#include "data/GameConfig.h"
#include "shell/WaitCache.h"

namespace mw {

void Board::SetTouchEnabled(E_ButtonEnabled which, bool bOn) {
    // Every switch ends a waiting hint, whatever it switches.
    if (_bHintTimerStarted) {
        StopRoutine(_routineHint);
        _routineHint.reset();
        _bHintTimerStarted = false;
        _services.effects->HideHint();
        _services.itemBar->StopAllWantAni();
    }
    switch (which) {
        case E_ButtonEnabled::BUTTONS:
            SetButtonEnabledValue(bOn);
            break;
        case E_ButtonEnabled::BLOCK_TOUCH:
            SetTouchEnabledValue(bOn);
            break;
        case E_ButtonEnabled::ALL:
            SetButtonEnabledValue(bOn);
            SetTouchEnabledValue(bOn);
            if (bOn) StartHintTimer();
            break;
    }
}

void Board::SetTouchEnabledValue(bool bOn) {
    // A late callback cannot let the player tap during the clear, the bonus or after a failure.
    if (bOn && _eGameState != E_GameState::PLAYING) return;
    _bTouchEnabled = bOn;
    if (bOn) {
        _services.limit->Resume();
    } else {
        _services.limit->Pause();
    }
}

void Board::SetButtonEnabledValue(bool bOn) {
    _bButtonEnabled = bOn;
    if (bOn) {
        _services.itemBar->Resume();
    } else {
        _services.itemBar->Pause();
    }
}

void Board::StartHintTimer() {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    _bHintTimerStarted = true;
    _routineHint = StartBoardRoutine(CheckHintRoutine());
}

void Board::ManageTouchSpecialEffect(E_SpecialEffect token, bool bOn) {
    if (bOn) {
        _listNowSpecialEffect.push_back(token);
        SetTouchEnabled(E_ButtonEnabled::ALL, false);
        return;
    }
    auto it = std::find(_listNowSpecialEffect.begin(), _listNowSpecialEffect.end(), token);
    if (it != _listNowSpecialEffect.end()) _listNowSpecialEffect.erase(it);
    CheckCompleteAllState();
}

void Board::CheckCompleteAllState() {
    if (!IsAvailableNextMove()) return;  // the last fall, explosion or effect to end calls again
    if (_eGameState == E_GameState::PLAYING || _eGameState == E_GameState::FAIL) {
        SkillChildObserver& observer = *SkillChildObserver::Instance();
        if (!observer.isExist()) {
            OnSkillChilds();
            return;
        }
        SetTouchEnabled(E_ButtonEnabled::ALL, false);
        Ref<Board> self(this);
        observer.Notify([self] {
            if (self) self->OnSkillChilds();
        });
        return;
    }
    RefreshBlockState(true);
    ExecuteByGameState();
}

void Board::OnSkillChilds() {
    SetTouchEnabled(E_ButtonEnabled::ALL, false);
    // Two rest checks at one rest must not run two state checks: the second would act while the
    // first pass's skills may still be running.
    if (_routineCheckState.running()) return;
    if (!gameObject() || !gameObject()->activeInHierarchy()) return;
    _routineCheckState = StartBoardRoutine(CheckCurrentStateRoutine());
}

Routine Board::CheckCurrentStateRoutine() {
    RefreshBlockState(true);
    co_await WaitCache::WaitForSeconds(GameConfig::BLOCK_EXPLODE_WAIT);
    _routineCheckState.reset();
    // The end-of-turn skills may have started new pops or falls: then their end checks again.
    if (!IsAvailableNextMove()) co_return;
    if (_eGameState == E_GameState::BONUS_START || _eGameState == E_GameState::BONUS_END) {
        ExecuteByGameState();
    } else if (IsShuffle()) {
        ExecuteShuffle();
    } else {
        ExecuteByGameState();
    }
}

void Board::ExecuteByGameState() {
    switch (_eGameState) {
        case E_GameState::PLAYING:
            SetTouchEnabled(E_ButtonEnabled::ALL, true);
            break;
        case E_GameState::CLEAR:
            _services.level->CheckClearStateRoutine(1.0f);
            break;
        case E_GameState::FAIL:
            _services.level->FailedLevel(1.0f);
            break;
        case E_GameState::BONUS_END:
            _services.level->EndGame();
            break;
        case E_GameState::NONE:
        case E_GameState::READY:
        case E_GameState::BONUS_START:
        case E_GameState::GAME_END:
            break;
    }
}

bool Board::IsShuffle() const {
    for (int32_t i = 0; i < _dicBlockGroup.size(); ++i) {
        const std::vector<Block*>& group = _dicBlockGroup.At(i);
        if (group.size() >= 2) {
            for (const Block* b : group)
                if (b->isTouchEnableState()) return false;
        } else if (group.size() == 1 && group[0]->isSpecialState()) {
            return false;
        }
    }
    return true;
}

}  // namespace mw
