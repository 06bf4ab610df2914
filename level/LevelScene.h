#pragma once
// The level scene in the main scene, and the service through which the start-up chain, the back key and
// the lobby reach it.
//
//   Scenes/Game                     the scene root (Game), hidden in the lobby
//     Board                         the puzzle board (world space, drawn by the main camera)
//     GameUI                        the HUD: LevelTitle (TextLevel, TextTitle), ButtonOption,
//                                   ClearCondition (Collect: Item0..3; Sequence: Window/Origin/Conditions/Item0..3;
//                                   an item: BlockUI, Count, Check),
//                                   MissionCount (Move: Title, Count; Timer: Title, GaugeBack, Gauge, Seconds)
//   Scenes/GameLoading              the loading cover
//   Scenes/MiniGame                 the mini-game host's stand-in (Label, Done)
#include "shell/services/StartupServices.h"

namespace mw {

class Game;

// Builds the objects above under the scene roots and wires the board's services; returns the scene root.
Game* BuildLevelScene(const services::SceneParts& parts);

class LevelSceneService : public services::LevelScene {
public:
    void PlaceInScene(const services::SceneParts& parts) override;
    void Show(int32_t nLevel, E_GameMode eMode) override;
    // Without the popup's template the level starts at once, as the popup's start would.
    void ShowLevelPopup(int32_t nLevel, E_GameMode eMode) override;
    void Hide() override;
    bool IsShow() override;
    bool buttonEnabled() override;
    void OnClickOption() override;
    void LeaveGame(bool bClearLevel, bool bCheckMiniGame, bool bInit) override;
    // The options closed in the level: the board takes input again.
    void SetBoardTouchEnabled() override;
    // Giving up from the options: the quit dialog (leave, restart or play on).
    void ShowLeaveGame() override;
    // No object is lifted above the popups' dim yet.
    void UnregistAllHighlights() override {}
};

}  // namespace mw
