#pragma once
// The level scene: the scene root in the main scene that holds the puzzle board and the in-level HUD,
// with the loading cover beside it. Game.Show loads a level's map and sets the level up behind the
// one-second cover; when the cover goes the scene shows and the board starts the level. LeaveGame hides
// the scene and hands over to the lobby, or to the mini-game of a phase just finished.
//
// Game is also the board's level service: the fresh-start bookkeeping (the life spent), the title, the
// level start (the banner, the slide-in, the ready boosters, an unlocked item, the music, input on) and
// the outcome (the clear with its finale and bonus, the end, the failure with its continue offer, the
// fail form of the level popup, and the end of a board that has no move left).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardServices.h"
#include "board/map/MapLevelData.h"
#include "board/special/SpecialEffects.h"
#include "level/LevelStandIns.h"
#include "level/OutcomePopups.h"
#include "platform/engine/Routine.h"
#include "shell/SceneBase.h"

namespace mw {

class Board;
class GameUI;
class GameLoading;

class Block;

class Game : public SceneBase<Game>, public IBoardLevel, public IBoardOutcome {
public:
    using E_GameMode = IBoardLevel::E_GameMode;
    // The message shown when a level's map is missing or cannot be played.
    static constexpr int32_t STRING_LEVEL_NOT_LOADED = 190017;
    static constexpr float BOARD_SLIDE_SECONDS = 0.3f;
    static constexpr float BOARD_SLIDE_FROM_X = 2000.0f;
    // The wait after the ready boosters when any was applied.
    static constexpr float READY_ITEM_DELAY = 1.0f;
    static constexpr float BONUS_STEP_SECONDS = 0.1f;
    static constexpr float END_GAME_DELAY = 0.5f;
    // Config rows: the bonus credit per move or second, the clear's credit, the continue's seconds.
    static constexpr int32_t CONFIG_BONUS_CREDIT = 17;
    static constexpr int32_t CONFIG_CLEAR_CREDIT = 9;
    static constexpr int32_t CONFIG_CONTINUE_TIME = 4;
    // Ready boosters (ItemInfo.E_Type).
    static constexpr int32_t READY_LINE = 1, READY_RANGE = 2, READY_COLOR = 3, READY_MOVE = 100;
    static constexpr int32_t ITEM_NONE = -1;

    // ---- set up with the scene ----
    Board* board = nullptr;
    GameUI* gameUI = nullptr;
    GameLoading* gameLoading = nullptr;
    // The stand-in of the mini-game host: shown with the phase's mode when a mini-game follows.
    std::function<void(int32_t eMode)> showMiniGame;

    // ---- the road ----
    // Loads the level's map (named by the level's number) and sets the level up; a missing or unplayable
    // map shows a message whose button goes back to the lobby, and spends no life.
    void Show(int32_t nLevel, E_GameMode eMode);
    // Sets the level up behind the loading cover; false (with the message) when the board refuses it.
    bool SetData(std::unique_ptr<MapLevelData> levelData, int32_t nLevel);
    // The cover's completion: the scene shows and the board starts the level.
    void OnHideGameLoading();
    void LeaveGame(bool bClearLevel, bool bCheckMiniGame, bool bInit);
    void Hide() override;
    bool IsShow() const;
    void SetGameMode(E_GameMode eMode) { _eGameMode = eMode; }

    // ---- the board's level service ----
    E_GameMode eGameMode() const override { return _eGameMode; }
    void OnFreshLevelStart(int32_t nLevel) override;
    void SetLevelTitle(int32_t nLevel) override;
    void ShowLevelStart() override;
    void CheckClearStateRoutine(float fDelay) override;
    void FailedLevel(float fDelay) override;
    // The clock's call when time runs out.
    void FailedLevel() { FailedLevel(1.0f); }
    void EndGame() override;
    void PlayLevelMusic() override;

    // ---- the level start ----
    // The in-level item unlocking at this level (LEVEL mode only: a replay is not the level reached).
    void CheckUnlockItem();
    // The level-start banner's close: the board slides back from x 2000 in 0.3 s.
    void OnHidePopupLevelStart();
    // The slide-in's end: the ready boosters, the music, then the unlock step.
    void OnShowBoard();
    // Applies one ready booster if it was chosen and its effect starts.
    bool CheckReadyItem(int32_t eType);
    void OnCheckUnlockItem();
    void OnCloseTutorial();
    // The looping clock tick on a time-limited level.
    void CheckTimerSound();
    int32_t eTypeUnlock() const { return _eTypeUnlock; }

    // ---- the outcome ----
    // The finale banner; its close starts the bonus.
    void ShowClearFinalePopup();
    void CompleteLevel();
    void ClearLevel(float fDelay) { CheckClearStateRoutine(fDelay); }
    // The dead board's steps and the failure's (IBoardOutcome).
    void FailedState() override;
    void StopSoundFailed() override;
    void CleaningState();

    // ---- the outcome's steps the popups call ----
    // The continue offer's continue: play resumes with nAddMove moves (or the continue's seconds).
    void ContinueGame(int32_t nAddMove);
    // The level popup's fail form for this level.
    void OnFailedLevel() override;
    // The fail report (play record, analytics, the stored fail count).
    void SendFailAppEvent();

    // The popups that end a level; the quiet ones when unset.
    ILevelOutcomePopups* outcomePopups = nullptr;
    // Parts not built yet; the quiet ones when unset.
    ILevelAppEvents* appEvents = nullptr;
    IReadyItemEffects* readyItemEffects = nullptr;
    IIngameItemBar* ingameItem = nullptr;
    ITutorialManager* tutorialManager = nullptr;
    // The chef's stand-in; the board's chef service.
    Character character;
    // The bonus lines made at the clear, in the order made.
    const std::vector<Block*>& listBlockBonus() const { return _listBlockBonus; }

    // Fresh level starts in this scene (a retry counts again).
    int32_t levelStarts() const { return _nLevelStarts; }

private:
    using SceneBase<Game>::Show;
    void ShowLoadFailure(int32_t nLevel);
    ILevelOutcomePopups& popups();
    ILevelAppEvents& events();
    IIngameItemBar& itemBar();
    Routine ClearLevelRoutine(float fDelay);
    Routine CompleteLevelRoutine();
    Routine EndGameRoutine();
    Routine FailedLevelRoutine(float fDelay);
    Routine UnlockItemRoutine(float fDelay);
    // The start's and the outcome's routines of the level on screen; a new start stops them.
    void StartLevelRoutine(Routine routine);
    void StopLevelRoutines();

    E_GameMode _eGameMode = E_GameMode::NONE;
    int32_t _nLevelStarts = 0;
    bool _bOutcome = false;  // a clear or failure routine has started for this level
    bool _bClearGoOn = false;  // the clear may go on to the finale (the challenge report answered)
    int32_t _eTypeUnlock = ITEM_NONE;
    std::vector<Block*> _listRemainBlockBonus;
    std::vector<Block*> _listBlockBonus;
    std::vector<RoutineHandle> _listLevelRoutine;
};

}  // namespace mw
