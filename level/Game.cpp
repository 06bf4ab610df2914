/*
 * Takes a level from its map to its outcome. SetData hands the map to the board and, once the
 * loading cover is gone, a chain of callbacks leads through the start banner, the board's slide,
 * the boosters, a newly unlocked item and a tutorial until input comes on. Winning and failing
 * share the _bOutcome latch: the first one reported holds until a new start or a continue. Waiting
 * steps run as level routines that the next SetData stops, while many callbacks compare the
 * board's level generation so that late ones do nothing.
 */
#include "level/Game.h"

#include <string>

#include "board/Board.h"
#include "board/map/TileSetManager.h"
#include "data/table/JsonManager.h"
#include "data/table/TableManager.h"
#include "board/Block.h"
#include "data/lives/LifeManager.h"
#include "level/ClearCondition.h"
#include "level/GameLoading.h"
#include "level/GameUI.h"
#include "level/LeaveGame.h"
#include "level/LevelTitle.h"
#include "level/LevelPlayer.h"
#include "level/MissionCount.h"
#include "level/popup/PopupGameLevel.h"
#include "level/popup/PopupLevelStart.h"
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
#include "shell/sound/JinglePlayer.h"
#include "shell/sound/SoundManager.h"
#include "shell/util/Utility.h"
#include "ui/common/CommonResource.h"
#include "ui/popup/PopupManager.h"

namespace mw {

namespace {

// Like the helpers below, does nothing when its singleton is not there, so a level can run without
// the container or the sound.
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

void PlayJingle(E_Jingle id) {
    if (SoundManager* s = SoundManager::TryGet()) s->jingle()->Play(id);
}

void StopTimerTick() {
    if (SoundManager* s = SoundManager::TryGet()) s->sfx()->StopLoop(E_SFX::zib_sfx_timer_tick);
}

}  // namespace

void Game::Show(int32_t nLevel, E_GameMode eMode) {
    // Stored before SetData, whose unlock check reads it.
    _eGameMode = eMode;
    std::unique_ptr<MapLevelData> map = JsonManager::Instance()->Load<MapLevelData>(std::to_string(nLevel));
    // The result can be dropped: SetData has already shown the failure and arranged the way back.
    SetData(std::move(map), nLevel);
}

// True means the start is under way, not that the level plays: StartLevel runs only when the cover
// is gone and can still fail there.
bool Game::SetData(std::unique_ptr<MapLevelData> levelData, int32_t nLevel) {
    // The board keeps only a map it can lay out; anything else ends the road here, before a life is spent.
    if (!board || !board->SetLevelData(std::move(levelData), nLevel)) {
        ShowLoadFailure(nLevel);
        return false;
    }
    // A retry comes while the last level still stands: nothing of it may act under the cover (its
    // clock would run out and leave the scene in the middle of the new start).
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    // Both outcome entry points return while this is set, so neither a win nor a loss can be
    // booked under the cover. OnHideGameLoading lowers it again.
    _bOutcome = true;
    // Must come before the cover is shown or skipped, since the new level starts routines of its
    // own from there on.
    StopLevelRoutines();
    CheckUnlockItem();
    TileSetManager::Instance()->LoadAll();
    SetInGameBackground(true);
    if (gameLoading) {
        Ref<Game> self(this);
        gameLoading->Show([self] {
            if (self) self->OnHideGameLoading();
        });
    } else {
        // Without a cover the level starts inside this call, before the HUD is refreshed below.
        OnHideGameLoading();
    }
    if (gameUI) gameUI->Refresh();
    return true;
}

void Game::ShowLoadFailure(int32_t nLevel) {
    log::Error("Game: level " + std::to_string(nLevel) + " cannot be loaded; back to the lobby");
    services::StartupServices& s = services::StartupServices::Get();
    Ref<Game> self(this);
    // Serves both OK and close, so either way of dismissing the box leaves the level.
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
    // The qualified name reaches the base class's Show, not the one above that loads a level.
    SceneBase<Game>::Show();
    SetLetterBox(true);
    StopMusic();
    if (gameUI) gameUI->Show();
    // Lowered before StartLevel; an outcome reported from inside that call would otherwise be
    // dropped.
    _bOutcome = false;
    if (!board || !board->StartLevel(false)) ShowLoadFailure(board ? board->currentLevel() : 0);
}

// Hides the level first, then lets DecideLeaveGame choose between a mini game and the lobby from
// the mode, the result and the number of cleared levels.
void Game::LeaveGame(bool bClearLevel, bool bCheckMiniGame, bool bInit) {
    Hide();
    SetInGameBackground(false);
    services::StartupServices& s = services::StartupServices::Get();
    const int32_t cleared = s.player ? s.player->clearedLevel() : 0;
    TableManager* tables = TableManager::TryGet();
    // Tables that have not finished loading are treated like missing ones: the decision gets a
    // null pointer.
    const Table_mode* modes = tables && tables->isLoadComplete() ? &tables->Getmode() : nullptr;
    const LeaveGameDecision next = DecideLeaveGame(_eGameMode, bClearLevel, bCheckMiniGame, cleared, modes);
    // A mini game is taken only when there is a function to show it; otherwise the lobby follows.
    // On the mini game's path the letter box and the music are left as they are.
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
    // The tick is a loop, so a timed level left with seconds on the clock would go on ticking
    // after the scene is gone.
    if (SoundManager* sound = SoundManager::TryGet()) sound->sfx()->StopLoop(E_SFX::zib_sfx_timer_tick);
    if (board) {
        board->services().effects->ShowWarning(false);
        board->services().effects->HideChangePlaceTargeted();
    }
    if (gameUI) gameUI->Hide();
}

bool Game::IsShow() const {
    const GameObject* go = gameObject();
    // An object being destroyed may still be active, so that is asked separately and counts as not
    // shown.
    return go && !go->isBeingDestroyed() && go->activeInHierarchy();
}

// Takes a life for the try. ClearLevelRoutine gives one back on a win, so it is a lost or
// abandoned level that costs one.
void Game::OnFreshLevelStart(int32_t) {
    ++_nLevelStarts;
    services::StartupServices& s = services::StartupServices::Get();
    if (s.lives) s.lives->DecreaseHeart();
    for (const char* key : {"new_food", "use_continue_ad", "use_shuffle_ad"}) PrefsManager::SetInt(key, 0);
    // A report that failed before holds back only its own level's credit, never this one's.
    ILevelPlayer::Get().ClearReportError();
}

void Game::SetLevelTitle(int32_t nLevel) {
    if (gameUI && gameUI->levelTitle) gameUI->levelTitle->SetData(nLevel, _eGameMode);
}

// Shows the start banner and goes on to OnHidePopupLevelStart when it closes. Without a registry
// or a resource for the banner the step is taken at once, so the start never waits for a popup
// that cannot come.
void Game::ShowLevelStart() {
    if (!board) return;
    PopupManager* registry = PopupManager::Instance();
    PopupLevelStart* banner = registry && !ResourceManager::Instance()->Get(E_Resource::PopupLevelStart).empty()
                                  ? registry->Show<PopupLevelStart>(E_Resource::PopupLevelStart)
                                  : nullptr;
    if (!banner) {
        // No banner to show: it closes at once.
        OnHidePopupLevelStart();
        return;
    }
    // delegateOnHide is set only after Show has returned. A banner that hid itself during Show
    // would never call it, and the board would stay where it is.
    if (banner->IsHide()) {
        // It had nothing to play and closed already.
        OnHidePopupLevelStart();
        return;
    }
    Ref<Game> self(this);
    // Compared again when the banner closes, so one left from an earlier level cannot slide in the
    // board of the next.
    const uint32_t generation = board->levelGeneration();
    banner->delegateOnHide = [self, generation] {
        Game* game = self.get();
        if (game && game->board && game->board->levelGeneration() == generation) game->OnHidePopupLevelStart();
    };
}

void Game::CheckUnlockItem() {
    // Reset first, so an unlock noted for an earlier level does not carry over into a mode that
    // has none.
    _eTypeUnlock = ITEM_NONE;
    if (_eGameMode != E_GameMode::LEVEL) return;
    _eTypeUnlock = ILevelPlayer::Get().CheckUnlockItem(false);
    // The unlock is only noted here. The bar is refreshed and the item's arrival played in
    // OnCheckUnlockItem, after the board is in and the acquisition popup has closed.
    if (_eTypeUnlock != ITEM_NONE) itemBar().ForceLockDisplay(_eTypeUnlock);
}

void Game::OnHidePopupLevelStart() {
    if (!board) return;
    PlaySFX(E_SFX::zib_sfx_pop_in);
    const uint32_t generation = board->levelGeneration();
    Ref<Board> target(board);
    Ref<Game> self(this);
    tween::MoveX(board->transform(), board->originalPosition().x, BOARD_SLIDE_SECONDS)
        .SetEase(tween::Ease::OutBack)
        .OnComplete([target, self, generation] {
            Board* b = target.get();
            // The slide may end after the game or the board is gone or another level has begun;
            // the boosters must not be spent then.
            if (!b || !self || b->levelGeneration() != generation) return;
            self->OnShowBoard();
        });
}

void Game::OnShowBoard() {
    if (!board) return;
    // All four are asked, whatever the earlier ones answered.
    bool applied = false;
    for (int32_t eType : {READY_LINE, READY_RANGE, READY_COLOR, READY_MOVE})
        if (CheckReadyItem(eType)) applied = true;
    // A booster that was shown gets READY_ITEM_DELAY before the unlock step. With none the delay
    // is 0 and the routine does not wait at all.
    StartLevelRoutine(UnlockItemRoutine(applied ? READY_ITEM_DELAY : 0.0f));
    // Kept on the board and not just played, so that ContinueGame can bring back the same tune
    // through PlayLevelMusic.
    board->SetBGM(random::Range(0, 2) == 0 ? static_cast<int32_t>(E_BGM::zib_bgm_ingame_1)
                                           : static_cast<int32_t>(E_BGM::zib_bgm_ingame_2));
    PlayLevelMusic();
    // A retry starts without boosters unless they are chosen again.
    ILevelPlayer::Get().ResetReadyItems();
}

// True when the booster was chosen and its effect was shown. The item is used up only after the
// effect has accepted it, so one that cannot be shown is not spent.
bool Game::CheckReadyItem(int32_t eType) {
    ILevelPlayer& player = ILevelPlayer::Get();
    if (!player.IsUseReadyItem(eType)) return false;
    IReadyItemEffects& effects = readyItemEffects ? *readyItemEffects : IReadyItemEffects::Quiet();
    if (!effects.ShowReadyItem(eType)) return false;
    player.UseItem(eType);
    if (board) ++board->gamePlayState().useReadyItem;
    return true;
}

Routine Game::UnlockItemRoutine(float fDelay) {
    if (fDelay > 0) co_await WaitCache::WaitForSeconds(fDelay);
    if (_eTypeUnlock == ITEM_NONE) {
        OnCheckUnlockItem();
        co_return;
    }
    Ref<Game> self(this);
    // The popup's callback is no level routine, so StopLevelRoutines does not reach it. The
    // generation keeps it from acting on a later level.
    const uint32_t generation = board ? board->levelGeneration() : 0;
    ILevelPlayer::Get().ShowItemAcquisitionPopup(_eTypeUnlock, [self, generation] {
        Game* game = self.get();
        if (game && game->board && game->board->levelGeneration() == generation) game->OnCheckUnlockItem();
    });
}

// The last step of the start: plays the arrival of an unlocked item, starts the tick on a timed
// level, and then turns input on, now or when a tutorial closes.
void Game::OnCheckUnlockItem() {
    if (!board) return;
    if (_eTypeUnlock != ITEM_NONE) {
        itemBar().Refresh();
        itemBar().PlayTakeAni(_eTypeUnlock);
        if (_eTypeUnlock == IBoardItemBar::STONE_MORTAR) itemBar().PlayShuffleTakeAni();
        // Cleared once played, so that a second pass does not play the arrival again.
        _eTypeUnlock = ITEM_NONE;
    }
    CheckTimerSound();
    services::StartupServices& s = services::StartupServices::Get();
    // The level after the last one cleared: 6 cleared gives 7. If lastTutorialLevel() is 5,
    // CheckTutorial is not even asked and input comes on directly.
    const int32_t current = s.player ? s.player->clearedLevel() + 1 : 0;
    ITutorialManager& tutorials = tutorialManager ? *tutorialManager : ITutorialManager::Quiet();
    Ref<Game> self(this);
    const uint32_t generation = board->levelGeneration();
    if (current <= tutorials.lastTutorialLevel() &&
        tutorials.CheckTutorial(ITutorialManager::TUTORIAL_INGAME, [self, generation] {
            Game* game = self.get();
            if (game && game->board && game->board->levelGeneration() == generation) game->OnCloseTutorial();
        }))
        return;  // input comes on when the tutorial closes
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, true);
}

void Game::OnCloseTutorial() {
    if (board) board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, true);
}

void Game::CheckTimerSound() {
    const MissionCount* limit = gameUI ? gameUI->missionCount : nullptr;
    // Only a level limited by time ticks; one limited by moves, or without a mission count, stays
    // silent.
    if (!limit || limit->IsMoveMission()) return;
    if (SoundManager* sound = SoundManager::TryGet()) sound->sfx()->PlayLoop(E_SFX::zib_sfx_timer_tick);
}

void Game::PlayLevelMusic() {
    // A negative id means that no tune is set, and whatever plays goes on.
    if (board && board->eBGM() >= 0) PlayMusic(static_cast<E_BGM>(board->eBGM()));
}

// ---- the outcome ----

void Game::CheckClearStateRoutine(float fDelay) {
    // The first outcome wins: a clear reported after a failure, or a second time, is dropped here.
    if (_bOutcome || !IsShow() || !board) return;
    _bOutcome = true;
    StartLevelRoutine(ClearLevelRoutine(fDelay));
}

// Books the win, then waits for the finale. Down to BONUS_START there is no co_await, so life,
// record, progress and server report are done in one go; a routine stopped during the waits loses
// only the popup.
Routine Game::ClearLevelRoutine(float fDelay) {
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    PrefsManager::SetInt("use_continue_ad", 0);
    PrefsManager::SetInt("use_shuffle_ad", 0);
    if (_eGameMode == E_GameMode::LEVEL) events().ClearRate(true);
    CleaningState();
    services::StartupServices& s = services::StartupServices::Get();
    // Always one, also while infinite lives run.
    if (s.lives) s.lives->IncreaseHeart();
    GamePlayState& record = board->gamePlayState();
    const MissionCount* limit = gameUI ? gameUI->missionCount : nullptr;
    const int32_t remain = limit ? limit->GetRemainCount() : 0;
    // No mission count is treated like a move level with 0 left.
    const bool moves = !limit || limit->IsMoveMission();
    record.remainCount = remain;
    record.remainMoveCount = moves ? remain : 0;
    record.remainTimeCount = moves ? 0 : remain;
    // Read after IncreaseHeart, so the record includes the life just given back.
    record.remainLife = LifeManager::TryGet() ? LifeManager::TryGet()->currentLife() : 0;
    if (s.tables) {
        // If the bonus were 10 for each one left and the clear credit 100, 5 left would give 50 as
        // bonus and 150 in total. Seconds left count just as moves do.
        record.earnedBonusCredit = remain * s.tables->ConfigValue(CONFIG_BONUS_CREDIT);
        record.earnedTotalCredit = s.tables->ConfigValue(CONFIG_CLEAR_CREDIT) + record.earnedBonusCredit;
    }
    // Lowered before the request goes out, because the answer may come from within the call;
    // clearing it later would wipe that answer and the wait below would not end.
    _bClearGoOn = false;
    switch (_eGameMode) {
        case E_GameMode::CHALLENGE: {
            ILevelPlayer::Get().AddChallengeStep();
            // Without a server id nothing is sent and nothing would answer: go on as after a failure.
            if (!s.gameServer || !s.player || !s.player->isValidUID()) {
                _bClearGoOn = true;
                break;
            }
            Ref<Game> self(this);
            const uint32_t generation = board->levelGeneration();
            auto answered = [self, generation] {
                Game* game = self.get();
                if (game && game->board && game->board->levelGeneration() == generation) game->_bClearGoOn = true;
            };
            // Success and failure share one callback: the finale waits for an answer, whatever it
            // says.
            s.gameServer->GameChallenge(record.earnedTotalCredit, answered, answered);
            break;
        }
        case E_GameMode::LEVEL:
            events().LevelCompleted(record);
            if (s.player) s.player->AddClearedLevel();
            AppEventUtil::ResetLevelFailCount();
            // Sent with empty callbacks: a LEVEL win does not wait for the server as a CHALLENGE
            // win does.
            if (s.gameServer) s.gameServer->GameEnd(true, record.earnedBonusCredit, record.earnedTotalCredit, {}, {});
            _bClearGoOn = true;
            break;
        default:  // REPLAY sends nothing
            _bClearGoOn = true;
            break;
    }
    character.PlayCompleteAni();
    board->services().effects->ShowWarning(false);
    board->services().effects->HideChangePlaceTargeted();
    board->SetGameState(Board::E_GameState::BONUS_START);

    // The waits follow one another: first the panel comes to rest, then fDelay passes, and then
    // the go-ahead must be there. The popup would otherwise cover a goal that is still scrolling.
    const ClearCondition* goals = gameUI ? gameUI->clearCondition : nullptr;
    while (goals && goals->IsMoving()) co_await WaitForNextFrame{};
    co_await WaitCache::WaitForSeconds(fDelay);
    while (!_bClearGoOn) co_await WaitForNextFrame{};
    ShowClearFinalePopup();
}

void Game::ShowClearFinalePopup() {
    StopMusic();
    PlayJingle(E_Jingle::zib_jingle_ingame_clear);
    StopTimerTick();
    Ref<Game> self(this);
    const uint32_t generation = board ? board->levelGeneration() : 0;
    // Closing the finale leads to CompleteLevel and its bonus round. With no board the popup gets
    // -1 as the mode.
    popups().ShowClearFinale(board ? static_cast<int32_t>(board->eMode()) : -1, [self, generation] {
        Game* game = self.get();
        if (game && game->board && game->board->levelGeneration() == generation) game->CompleteLevel();
    });
}

void Game::CompleteLevel() {
    // The level may have been left while the finale was open, so both are asked again.
    if (!board || !IsShow()) return;
    StartLevelRoutine(CompleteLevelRoutine());
}

// Turns what is left of the limit into line specials on random normal blocks, one at each step,
// and fires them after the count has run out. Specials still on the board follow.
Routine Game::CompleteLevelRoutine() {
    board->SetGameState(Board::E_GameState::BONUS_END);
    PlayMusic(E_BGM::zib_bgm_ingame_finale);
    MissionCount* limit = gameUI ? gameUI->missionCount : nullptr;
    _listRemainBlockBonus.clear();
    _listBlockBonus.clear();
    if (limit && limit->IsRemainCount()) {
        for (int32_t x = 0; x < board->sizeRow(); ++x)
            for (int32_t y = 0; y < board->sizeColumn(); ++y)
                if (Block* b = board->GetBlock(x, y); b && b->isNormal()) _listRemainBlockBonus.push_back(b);
        // Shuffled once, then taken in order, so the picks are random and no block is picked
        // twice.
        Utility::ShuffleList(_listRemainBlockBonus);
    }
    size_t next = 0;
    bool bWidth = true;
    while (limit && limit->IsRemainCount()) {
        const int32_t before = limit->GetRemainCount();
        // When the blocks run out before the count does, the count still runs down but no more
        // specials are made.
        if (next < _listRemainBlockBonus.size()) {
            Block* b = _listRemainBlockBonus[next++];
            b->SetSpecial(bWidth ? Block::E_Special::LINE_WIDTH : Block::E_Special::LINE_HEIGHT);
            // Alternates the direction: three steps give LINE_WIDTH, LINE_HEIGHT, LINE_WIDTH.
            bWidth = !bWidth;
            _listBlockBonus.push_back(b);
        }
        limit->ConsumeRemainCount();
        // A level without a limit always has some left: it has no bonus to give.
        if (before <= 0 && limit->GetRemainCount() <= 0) break;
        co_await WaitCache::WaitForSeconds(BONUS_STEP_SECONDS);
    }
    bool bFired = false;
    for (size_t i = 0; i < _listBlockBonus.size(); ++i) {
        Block* b = _listBlockBonus[i];
        // Read before ResetSpecial, because the explosion below needs the kind the block had.
        const Block::E_Special kind = b->eSpecial();
        b->ResetSpecial();
        // The last argument is true for the first block only.
        board->ExplodeSpecialLine(b, kind, i == 0);
        bFired = true;
    }
    // Specials the player made and never used go off too.
    for (int32_t x = 0; x < board->sizeRow(); ++x)
        for (int32_t y = 0; y < board->sizeColumn(); ++y)
            if (Block* b = board->GetBlock(x, y); b && b->isSpecialState()) {
                board->ExplodeSpecial(b, true);
                bFired = true;
            }
    // With nothing fired there is no explosion to carry the bonus round on, so the board is told
    // to act on its state directly.
    if (!bFired) board->ExecuteByGameState();
}

void Game::EndGame() {
    if (!board || board->eGameState() == Board::E_GameState::GAME_END) return;
    // Set before the routine starts, so the test above turns a second call away during the delay
    // and the closing popup comes once.
    board->SetGameState(Board::E_GameState::GAME_END);
    StartLevelRoutine(EndGameRoutine());
}

Routine Game::EndGameRoutine() {
    co_await WaitCache::WaitForSeconds(END_GAME_DELAY);
    StopMusic();
    PlayJingle(E_Jingle::zib_jingle_ingame_well_done);
    popups().ShowLevelClear(board->gamePlayState().earnedTotalCredit);
}

void Game::FailedLevel(float fDelay) {
    if (character.eState() == Character::E_State::FAIL) return;
    if (_bOutcome || !IsShow() || !board) return;
    _bOutcome = true;
    // Input goes off at once and only the popup waits for fDelay, so no move can be made in
    // between.
    FailedState();
    StartLevelRoutine(FailedLevelRoutine(fDelay));
}

Routine Game::FailedLevelRoutine(float fDelay) {
    co_await WaitCache::WaitForSeconds(fDelay);
    StopSoundFailed();
    Ref<Game> self(this);
    // The offer ends in one of two ways: ContinueGame with the extra moves, or OnFailedLevel.
    popups().ShowFailContinue(
        [self](int32_t nAddMove) {
            if (self) self->ContinueGame(nAddMove);
        },
        [self] {
            if (self) self->OnFailedLevel();
        });
}

void Game::FailedState() {
    if (board) board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    CleaningState();
    character.PlayFailAni();
    if (board) {
        board->services().effects->ShowWarning(false);
        board->services().effects->HideChangePlaceTargeted();
    }
}

// Closes the popups the player may have open over the level, so the outcome does not play out
// behind them. Runs for a win and for a loss.
void Game::CleaningState() {
    if (PopupManager* registry = PopupManager::TryGet()) {
        for (E_Resource r : {E_Resource::PopupOption, E_Resource::PopupLeaveGame, E_Resource::PopupInGameItem})
            registry->Hide(r);
    }
    if (board) board->services().itemBar->HideItemPopup();
}

void Game::StopSoundFailed() {
    StopMusic();
    PlayJingle(E_Jingle::zib_jingle_ingame_fail);
    StopTimerTick();
}

void Game::StartLevelRoutine(Routine routine) {
    // Drops the handles of finished routines, so the list does not grow through a long level with
    // several continues.
    std::erase_if(_listLevelRoutine, [](const RoutineHandle& h) { return !h.running(); });
    _listLevelRoutine.push_back(StartRoutine(std::move(routine)));
}

void Game::StopLevelRoutines() {
    for (const RoutineHandle& h : _listLevelRoutine)
        if (h.running()) StopRoutine(h);
    _listLevelRoutine.clear();
}

ILevelOutcomePopups& Game::popups() {
    return outcomePopups ? *outcomePopups : ILevelOutcomePopups::Quiet();
}

ILevelAppEvents& Game::events() { return appEvents ? *appEvents : ILevelAppEvents::Quiet(); }

IIngameItemBar& Game::itemBar() { return ingameItem ? *ingameItem : IIngameItemBar::Quiet(); }

void Game::ContinueGame(int32_t nAddMove) {
    if (!board) return;
    // Lowered again, or the next win or loss of this level would be ignored.
    _bOutcome = false;
    board->ResetState();
    PlayLevelMusic();
    MissionCount* limit = gameUI ? gameUI->missionCount : nullptr;
    GamePlayState& record = board->gamePlayState();
    if (limit) {
        if (limit->IsMoveMission()) {
            ++record.purchaseMove;
            limit->AddCount(nAddMove);
        } else {
            // The continue's seconds, whatever the offer granted.
            ++record.purchaseTime;
            services::StartupServices& s = services::StartupServices::Get();
            // On a timed level the table's seconds count, not nAddMove: with an offer of 5 and a
            // table value of 15, 15 are added. Without tables the 5 are taken as seconds.
            limit->AddCount(s.tables ? s.tables->ConfigValue(CONFIG_CONTINUE_TIME) : nAddMove);
        }
    }
    // Comes after the count is raised, so no move is made on a limit that is still used up.
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, true);
    // The tick was stopped with the failure's sounds, so a timed level needs it started again.
    CheckTimerSound();
}

// Shows the level popup in its fail form, or leaves straight away when that popup cannot be shown,
// so the player is not stuck on a dead board.
void Game::OnFailedLevel() {
    PopupManager* registry = PopupManager::Instance();
    PopupGameLevel* popup = registry && !ResourceManager::Instance()->Get(E_Resource::PopupGameLevel).empty()
                                ? registry->Show<PopupGameLevel>(E_Resource::PopupGameLevel)
                                : nullptr;
    if (!popup) {
        // No level popup: leave as its fail form's close does.
        LeaveGame(false, false, false);
        return;
    }
    popup->SetData(PopupGameLevel::E_Type::FAIL, board ? board->currentLevel() : 0, _eGameMode);
}

void Game::SendFailAppEvent() {
    if (!board) return;
    GamePlayState& record = board->gamePlayState();
    const MissionCount* limit = gameUI ? gameUI->missionCount : nullptr;
    // Filled in for every mode, while the reports below go out for LEVEL alone.
    record.remainCount = limit ? limit->GetRemainCount() : 0;
    if (_eGameMode != E_GameMode::LEVEL) return;
    events().LevelFailed(record);
    events().ClearRate(false);
    // Counts failures in a row: ClearLevelRoutine resets the count on a LEVEL win.
    AppEventUtil::AddLevelFailCount();
}

}  // namespace mw
