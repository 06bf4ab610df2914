#pragma once
// The record of one level's play, made once by the board and handed out through Board::gamePlayState.
// The board resets it at every level start and counts the in-level items used on blocks; the level
// routines, popups and analytics fill and read the rest.
#include <cstdint>

namespace mw {

class GamePlayState {
public:
    int32_t remainCount = 0;
    int32_t remainMoveCount = 0;
    int32_t remainTimeCount = 0;
    int32_t remainLife = 0;
    int32_t useReadyItem = 0;
    int32_t useInGameItemHammer = 0;
    int32_t useInGameItemCutter = 0;
    int32_t useInGameItemStoneMortar = 0;
    int32_t useInGameItemChangePlace = 0;
    int32_t purchaseMove = 0;
    int32_t purchaseTime = 0;
    int32_t earnedTotalCredit = 0;
    int32_t earnedBonusCredit = 0;
    bool isShowAD = false;
    // Levels ended since the last interstitial advert; counts across levels.
    int32_t progressLevel = 0;

    // Every field but progressLevel back to 0 / false.
    void Reset();
    void AddProgressLevel() { ++progressLevel; }
    void ResetProgressLevel() { progressLevel = 0; }
};

}  // namespace mw
