#pragma once
// The level scene: the scene root in the main scene that holds the puzzle board and the in-level HUD,
// with the loading cover beside it. Game.Show loads a level's map and sets the level up behind the
// one-second cover; when the cover goes the scene shows and the board starts the level. LeaveGame hides
// the scene and hands over to the lobby, or to the mini-game of a phase just finished.
//
// Game is also the board's level service: the fresh-start bookkeeping (the life spent), the title, the
// slide-in that stands in for the level-start banner, and the outcome. Until the level-start, clear and
// failure popups stand, the outcome is short: a clear gives the life back, counts the level as cleared
// (LEVEL mode) and leaves as the clear popup's close does; a failure leaves as the fail form's close does.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/BoardServices.h"
#include "board/map/MapLevelData.h"
#include "level/OutcomePopups.h"
#include "platform/engine/Routine.h"
#include "shell/SceneBase.h"

namespace mw {

class Board;
class GameUI;
class GameLoading;

class Game : public SceneBase<Game>, public IBoardLevel {
public:
    using E_GameMode = IBoardLevel::E_GameMode;
    // The message shown when a level's map is missing or cannot be played.
    static constexpr int32_t STRING_LEVEL_NOT_LOADED = 190017;
    static constexpr float BOARD_SLIDE_SECONDS = 0.3f;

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
    void EndGame() override {}
    void PlayLevelMusic() override;

    // The level-start banner's close: the board slides back and play begins.
    void OnHidePopupLevelStart();

    // ---- the outcome's steps the popups call ----
    // The continue offer's continue: play resumes with nAddMove moves (or the continue's seconds).
    void ContinueGame(int32_t nAddMove);
    // The level popup's fail form for this level.
    void OnFailedLevel();
    // The fail report (play record, analytics, the stored fail count).
    void SendFailAppEvent();

    // The popups that end a level; the quiet ones when unset.
    ILevelOutcomePopups* outcomePopups = nullptr;

    // Fresh level starts in this scene (a retry counts again).
    int32_t levelStarts() const { return _nLevelStarts; }

private:
    using SceneBase<Game>::Show;
    void ShowLoadFailure(int32_t nLevel);
    ILevelOutcomePopups& popups();
    Routine ClearLevelRoutine(float fDelay);
    Routine FailedLevelRoutine(float fDelay);

    E_GameMode _eGameMode = E_GameMode::NONE;
    int32_t _nLevelStarts = 0;
    bool _bOutcome = false;  // a clear or failure routine has started for this level
};

}  // namespace mw
