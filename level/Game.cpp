#include "level/Game.h"

#include <string>

#include "board/Board.h"
#include "board/map/TileSetManager.h"
#include "data/table/JsonManager.h"
#include "data/table/TableManager.h"
#include "level/GameLoading.h"
#include "level/GameUI.h"
#include "level/LeaveGame.h"
#include "level/LevelTitle.h"
#include "level/MissionCount.h"
#include "data/player/AppEventUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/tween/TweenTargets.h"
#include "shell/WaitCache.h"
#include "shell/app/Container.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/services/StartupServices.h"
#include "shell/sound/BGMPlayer.h"
#include "shell/sound/SFXPlayer.h"
#include "shell/sound/SoundManager.h"
#include "ui/common/CommonResource.h"

namespace mw {

namespace {

void SetInGameBackground(bool bOn) {
    if (Container* c = Container::TryGet())
        if (GameObject* bg = c->goInGameBackground.get()) bg->SetActive(bOn);
}

void SetLetterBox(bool bInLevel) {
    if (CommonResource* r = CommonResource::TryGet()) r->SetLetterBoxColor(bInLevel);
}

void PlayMusic(E_BGM id) {
    if (SoundManager* s = SoundManager::TryGet()) s->bgm()->Play(id);
}

void StopMusic() {
    if (SoundManager* s = SoundManager::TryGet()) s->bgm()->Stop();
}

}  // namespace

void Game::Show(int32_t nLevel, E_GameMode eMode) {
    _eGameMode = eMode;
    std::unique_ptr<MapLevelData> map = JsonManager::Instance()->Load<MapLevelData>(std::to_string(nLevel));
    SetData(std::move(map), nLevel);
}

bool Game::SetData(std::unique_ptr<MapLevelData> levelData, int32_t nLevel) {
    // The board keeps only a map it can lay out; anything else ends the road here, before a life is spent.
    if (!board || !board->SetLevelData(std::move(levelData), nLevel)) {
        ShowLoadFailure(nLevel);
        return false;
    }
    // A retry comes while the last level still stands: nothing of it may act under the cover (its
    // clock would run out and leave the scene in the middle of the new start).
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    _bOutcome = true;
    TileSetManager::Instance()->LoadAll();
    SetInGameBackground(true);
    if (gameLoading) {
        Ref<Game> self(this);
        gameLoading->Show([self] {
            if (self) self->OnHideGameLoading();
        });
    } else {
        OnHideGameLoading();
    }
    if (gameUI) gameUI->Refresh();
    return true;
}

void Game::ShowLoadFailure(int32_t nLevel) {
    log::Error("Game: level " + std::to_string(nLevel) + " cannot be loaded; back to the lobby");
    services::StartupServices& s = services::StartupServices::Get();
    Ref<Game> self(this);
    auto back = [self] {
        if (self) self->LeaveGame(false, false, false);
    };
    if (!s.messageBoxes) {
        back();
        return;
    }
    services::MessageBoxRequest request;
    request.stringId = STRING_LEVEL_NOT_LOADED;
    request.onOk = back;
    request.onClose = back;
    s.messageBoxes->Show(std::move(request));
}

void Game::OnHideGameLoading() {
    SceneBase<Game>::Show();
    SetLetterBox(true);
    StopMusic();
    if (gameUI) gameUI->Show();
    _bOutcome = false;
    if (!board || !board->StartLevel(false)) ShowLoadFailure(board ? board->currentLevel() : 0);
}

void Game::LeaveGame(bool bClearLevel, bool bCheckMiniGame, bool bInit) {
    Hide();
    SetInGameBackground(false);
    services::StartupServices& s = services::StartupServices::Get();
    const int32_t cleared = s.player ? s.player->clearedLevel() : 0;
    TableManager* tables = TableManager::TryGet();
    const Table_mode* modes = tables && tables->isLoadComplete() ? &tables->Getmode() : nullptr;
    const LeaveGameDecision next = DecideLeaveGame(_eGameMode, bClearLevel, bCheckMiniGame, cleared, modes);
    if (next.bMiniGame && showMiniGame) {
        showMiniGame(next.eMiniGameMode);
        return;
    }
    (void)bInit;  // the lobby reads it once it is built
    SetLetterBox(false);
    PlayMusic(E_BGM::zib_bgm_lobby);
    if (s.lobby) s.lobby->Show();
}

void Game::Hide() {
    SceneBase<Game>::Hide();
    if (SoundManager* sound = SoundManager::TryGet()) sound->sfx()->StopLoop(E_SFX::zib_sfx_timer_tick);
    if (board) {
        board->services().effects->ShowWarning(false);
        board->services().effects->HideChangePlaceTargeted();
    }
    if (gameUI) gameUI->Hide();
}

bool Game::IsShow() const {
    const GameObject* go = gameObject();
    return go && !go->isBeingDestroyed() && go->activeInHierarchy();
}

void Game::OnFreshLevelStart(int32_t) {
    ++_nLevelStarts;
    services::StartupServices& s = services::StartupServices::Get();
    if (s.lives) s.lives->DecreaseHeart();
    for (const char* key : {"new_food", "use_continue_ad", "use_shuffle_ad"}) PrefsManager::SetInt(key, 0);
}

void Game::SetLevelTitle(int32_t nLevel) {
    if (gameUI && gameUI->levelTitle) gameUI->levelTitle->SetData(nLevel, _eGameMode);
}

void Game::ShowLevelStart() {
    // No level-start banner yet: it closes at once.
    OnHidePopupLevelStart();
}

void Game::OnHidePopupLevelStart() {
    if (!board) return;
    const uint32_t generation = board->levelGeneration();
    Ref<Board> target(board);
    tween::MoveX(board->transform(), board->originalPosition().x, BOARD_SLIDE_SECONDS)
        .SetEase(tween::Ease::OutBack)
        .OnComplete([target, generation] {
            Board* b = target.get();
            if (!b || b->levelGeneration() != generation) return;
            b->SetBGM(random::Range(0, 2) == 0 ? static_cast<int32_t>(E_BGM::zib_bgm_ingame_1)
                                               : static_cast<int32_t>(E_BGM::zib_bgm_ingame_2));
            if (Game* game = Game::TryGet()) game->PlayLevelMusic();
            b->SetTouchEnabled(Board::E_ButtonEnabled::ALL, true);
        });
}

void Game::PlayLevelMusic() {
    if (board && board->eBGM() >= 0) PlayMusic(static_cast<E_BGM>(board->eBGM()));
}

void Game::CheckClearStateRoutine(float fDelay) {
    if (_bOutcome || !IsShow()) return;
    _bOutcome = true;
    StartRoutine(ClearLevelRoutine(fDelay));
}

Routine Game::ClearLevelRoutine(float fDelay) {
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    services::StartupServices& s = services::StartupServices::Get();
    if (s.lives) s.lives->IncreaseHeart();
    GamePlayState& record = board->gamePlayState();
    const MissionCount* limit = gameUI ? gameUI->missionCount : nullptr;
    const int32_t remain = limit ? limit->GetRemainCount() : 0;
    const bool moves = !limit || limit->IsMoveMission();
    record.remainCount = remain;
    record.remainMoveCount = moves ? remain : 0;
    record.remainTimeCount = moves ? 0 : remain;
    if (s.tables) {
        record.earnedBonusCredit = remain * s.tables->ConfigValue(17);
        record.earnedTotalCredit = s.tables->ConfigValue(9) + record.earnedBonusCredit;
    }
    if (_eGameMode == E_GameMode::LEVEL && s.player) s.player->AddClearedLevel();
    board->SetGameState(Board::E_GameState::BONUS_START);
    co_await WaitCache::WaitForSeconds(fDelay);
    popups().ShowLevelClear(record.earnedTotalCredit);
}

void Game::FailedLevel(float fDelay) {
    if (_bOutcome || !IsShow()) return;
    _bOutcome = true;
    StartRoutine(FailedLevelRoutine(fDelay));
}

Routine Game::FailedLevelRoutine(float fDelay) {
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    co_await WaitCache::WaitForSeconds(fDelay);
    StopMusic();
    popups().ShowFailContinue([this](int32_t nAddMove) { ContinueGame(nAddMove); }, [this] { OnFailedLevel(); });
}

ILevelOutcomePopups& Game::popups() {
    return outcomePopups ? *outcomePopups : ILevelOutcomePopups::Quiet();
}

void Game::ContinueGame(int32_t nAddMove) {
    if (MissionCount* limit = gameUI ? gameUI->missionCount : nullptr) limit->AddCount(nAddMove);
    _bOutcome = false;
    if (board) {
        board->ResetState();
        board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, true);
    }
    PlayLevelMusic();
}

void Game::OnFailedLevel() {
    // No level popup yet: leave as the fail form's close does.
    LeaveGame(false, false, false);
}

void Game::SendFailAppEvent() {
    if (_eGameMode == E_GameMode::LEVEL) AppEventUtil::AddLevelFailCount();
}

}  // namespace mw
