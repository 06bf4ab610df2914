/*
 * Decides from the game mode, the two flags, the level number and the phase table where leaving a
 * level leads; the lobby is the default result.
 */
#include "level/LeaveGame.h"

#include <string>

#include "data/GameConfig.h"
#include "data/table/Tables.h"
#include "platform/core/Log.h"

namespace mw {

int32_t GetModularLevel(int32_t nLevel) {
    const int64_t level = nLevel;
    if (level <= GameConfig::FIRST_FOOD_LEVEL_RANGE) {
        const int64_t m = (level - 1) % GameConfig::FIRST_FOOD_LEVEL_RANGE;
        // The remainder keeps the dividend's sign: with a range of ten, level 0 gives -1 and
        // becomes 9, while level 1 gives 0.
        return static_cast<int32_t>(m < 0 ? m + GameConfig::FIRST_FOOD_LEVEL_RANGE : m);
    }
    return static_cast<int32_t>((level - GameConfig::FIRST_FOOD_LEVEL_RANGE - 1) % GameConfig::FOOD_LEVEL_RANGE);
}

LeaveGameDecision DecideLeaveGame(IBoardLevel::E_GameMode eMode, bool bClearLevel, bool bCheckMiniGame,
                                  int32_t nClearedLevel, const Table_mode* modes) {
    LeaveGameDecision out;
    if (eMode != IBoardLevel::E_GameMode::LEVEL || !bClearLevel || !bCheckMiniGame) return out;
    const Table_modeRow* row = modes ? modes->GetRowByLevel(nClearedLevel) : nullptr;
    if (!row) {
        log::Error("LeaveGame: no cooking phase for level " + std::to_string(nClearedLevel) + "; back to the lobby");
        return out;
    }
    const int64_t next = int64_t{nClearedLevel} + 1;
    // INT32_MAX has no next level, so m becomes 0 and counts as a finished dish.
    const int32_t m = next > INT32_MAX ? 0 : GetModularLevel(static_cast<int32_t>(next));
    // end_level is matched with the next level's zero-based position: with end_level 5, clearing
    // level 5 gives next 6 and m 5.
    if (m == 0 || m == row->end_level) {
        out.bMiniGame = true;
        out.eMiniGameMode = row->mode;
    }
    return out;
}

}  // namespace mw
