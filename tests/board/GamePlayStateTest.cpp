// The play record: Reset keeps the count of level ends, and the interstitial rule.
#include <gtest/gtest.h>

#include "board/GamePlayState.h"

namespace mw::test {
namespace {

TEST(GamePlayState, ResetClearsTheLevelsFieldsButKeepsTheLevelEnds) {
    GamePlayState s;
    s.remainCount = 3;
    s.remainMoveCount = 3;
    s.remainTimeCount = 4;
    s.remainLife = 5;
    s.useReadyItem = 1;
    s.useInGameItemHammer = 1;
    s.useInGameItemCutter = 2;
    s.useInGameItemStoneMortar = 3;
    s.useInGameItemChangePlace = 4;
    s.purchaseMove = 1;
    s.purchaseTime = 2;
    s.earnedTotalCredit = 60;
    s.earnedBonusCredit = 30;
    s.isShowAD = true;
    s.AddProgressLevel();
    s.AddProgressLevel();
    s.Reset();
    EXPECT_EQ(s.remainCount, 0);
    EXPECT_EQ(s.remainMoveCount, 0);
    EXPECT_EQ(s.remainTimeCount, 0);
    EXPECT_EQ(s.remainLife, 0);
    EXPECT_EQ(s.useReadyItem, 0);
    EXPECT_EQ(s.useInGameItemHammer, 0);
    EXPECT_EQ(s.useInGameItemCutter, 0);
    EXPECT_EQ(s.useInGameItemStoneMortar, 0);
    EXPECT_EQ(s.useInGameItemChangePlace, 0);
    EXPECT_EQ(s.purchaseMove + s.purchaseTime, 0);
    EXPECT_EQ(s.earnedTotalCredit + s.earnedBonusCredit, 0);
    EXPECT_FALSE(s.isShowAD);
    EXPECT_EQ(s.progressLevel, 2);
    s.ResetProgressLevel();
    EXPECT_EQ(s.progressLevel, 0);
}

// Config rows 20 and 21 at 10 and 3: from cleared level 10, every third level end.
TEST(GamePlayState, TheInterstitialNeedsAllFourConditions) {
    struct Case {
        bool adPurchased, allAdPurchased, watchedAd;
        int32_t cleared, progress;
        bool shown;
    };
    const Case cases[] = {
        {false, false, false, 10, 3, true},   // every condition holds, at both bounds
        {false, false, false, 25, 7, true},
        {true, false, false, 10, 3, false},   // the advert removal bought
        {false, true, false, 10, 3, false},   // the all-adverts package bought
        {false, false, true, 10, 3, false},   // a rewarded advert in this level
        {false, false, false, 9, 3, false},   // below the first interstitial level
        {false, false, false, 10, 2, false},  // too few level ends
        {true, true, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        GamePlayState s;
        s.isShowAD = c.watchedAd;
        s.progressLevel = c.progress;
        GamePlayState::InterstitialFacts facts{c.adPurchased, c.allAdPurchased, c.cleared, 10, 3};
        EXPECT_EQ(s.IsShowInterstitial(facts), c.shown)
            << c.adPurchased << c.allAdPurchased << c.watchedAd << " " << c.cleared << " " << c.progress;
    }
}

TEST(GamePlayState, ARewardedAdvertPutsTheInterstitialOffToTheNextLevelEnd) {
    const GamePlayState::InterstitialFacts facts{false, false, 20, 10, 3};
    GamePlayState s;
    s.progressLevel = 2;
    s.isShowAD = true;
    s.AddProgressLevel();
    EXPECT_FALSE(s.IsShowInterstitial(facts));
    EXPECT_EQ(s.progressLevel, 3);  // the count keeps rising
    s.Reset();                      // the next level starts
    s.AddProgressLevel();
    EXPECT_TRUE(s.IsShowInterstitial(facts));
}

}  // namespace
}  // namespace mw::test
