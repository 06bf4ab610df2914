#pragma once
// The record of one level's play, made once by the board and handed out through Board::gamePlayState.
// The board resets it at every level start and counts the in-level items used on blocks; the level
// routines, popups and analytics fill and read the rest.
#include <cstdint>

namespace mw {

class GamePlayState {
public:
    // What the interstitial rule reads beyond the record: the player's advert purchases, the cleared
    // level and config rows 20 (the cleared level from which interstitials run) and 21 (level ends
    // between two of them).
    struct InterstitialFacts {
        bool isADPurchased = false;
        bool isAllADPurchased = false;
        int32_t clearedLevel = 0;
        int32_t interstitialFromLevel = 0;  // config row 20
        int32_t levelsBetweenInterstitials = 0;  // config row 21
    };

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
    // An interstitial advert is due between levels: no advert package bought, no rewarded advert watched
    // in this level, the cleared level at least row 20 and at least row 21 level ends since the last one.
    bool IsShowInterstitial(const InterstitialFacts& facts) const;
};

}  // namespace mw
