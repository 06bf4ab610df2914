#pragma once
// Where leaving a level goes: to the cooking mini-game of a phase that has just been finished, or to the
// lobby. A mini-game follows only a clear of the progression (LEVEL mode, bClearLevel and
// bCheckMiniGame) that finished a dish (the new current level is the first of its dish) or the last
// level of the cleared level's phase.
#include <cstdint>

#include "board/BoardServices.h"

namespace mw {

class Table_mode;

struct LeaveGameDecision {
    bool bMiniGame = false;
    int32_t eMiniGameMode = -1;  // the phase row's mode (Board.E_Mode) when bMiniGame
};

// The position of a level inside its dish, from 0 (ten levels in the first dish, fifteen in each later).
int32_t GetModularLevel(int32_t nLevel);

// nClearedLevel is the player's cleared level as it stands when the level is left (after the clear).
// Without a phase row for the cleared level the lobby follows.
LeaveGameDecision DecideLeaveGame(IBoardLevel::E_GameMode eMode, bool bClearLevel, bool bCheckMiniGame,
                                  int32_t nClearedLevel, const Table_mode* modes);

}  // namespace mw
