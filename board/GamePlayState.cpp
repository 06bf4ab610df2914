/*
 * Clears a level's play record while carrying progressLevel over, and checks purchases, watched
 * adverts and level counts to tell whether an interstitial is due.
 */
#include "board/GamePlayState.h"

namespace mw {

void GamePlayState::Reset() {
    const int32_t keep = progressLevel;
    *this = GamePlayState{};
    progressLevel = keep;
}

bool GamePlayState::IsShowInterstitial(const InterstitialFacts& facts) const {
    if (facts.isADPurchased || facts.isAllADPurchased) return false;
    if (isShowAD) return false;
    if (facts.clearedLevel < facts.interstitialFromLevel) return false;
    return progressLevel >= facts.levelsBetweenInterstitials;
}

}  // namespace mw
