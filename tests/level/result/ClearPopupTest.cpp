// The finale banner and the clear popup: the advert coins' rounding, the credit paid when the count-up
// ends (none after a server error, none in REPLAY), the advert double, and the interstitial at the close.
#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "data/player/UserInfo.h"
#include "level/result/ResultRules.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/util/Utility.h"
#include "ui/popup/PopupManager.h"

namespace mw::test {
namespace {

// Checks the coin offer as a tenth of the credit, where an exact half goes to the even neighbour:
// 15 gives 1.5 and so 2, 25 gives 2.5 and also 2, 35 gives 3.5 and so 4. The last row is the
// largest int32_t, where adding 5 before dividing by 10 would overflow; 214748364.7 must round up
// to 214748365.
TEST(AdvertCoins, ATenthOfTheCreditRoundedHalfToEven) {
    const struct {
        int32_t credit, coins;
    } cases[] = {{0, 0}, {4, 0}, {5, 0}, {6, 1}, {10, 1}, {15, 2}, {25, 2}, {35, 4}, {45, 4},
                 {24, 2}, {26, 3}, {99, 10}, {105, 10}, {115, 12}, {2147483647, 214748365}};
    for (const auto& c : cases) EXPECT_EQ(result::TenthRoundedHalfToEven(c.credit), c.coins) << c.credit;
}

using ClearPopup = ResultTest;

// A reference that is not set gives a marker text, so a comparison fails with a readable message
// and does not dereference null.
std::string TextOf(const Ref<ui::Text>& t) { return t ? t->text() : std::string("<none>"); }
// An object that is not set counts as not shown.
bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

TEST_F(ClearPopup, OffersATenthInCoinsAndPaysTheCreditWhenTheCountUpEnds) {
    // Both credits end in an exact half, 2.5 and 3.5, so one offer is rounded down and the other
    // up. The second pass also shows that a level can be started and paid again after the first
    // popup closed.
    for (const auto& [credit, adCoins] : {std::pair{25, "+2"}, std::pair{35, "+4"}}) {
        StartLevel(Game::E_GameMode::LEVEL);
        // Read again in each pass, since the pass before has already raised both values.
        const int32_t creditsBefore = user().GetCreditCard();
        const int32_t progressBefore = record().progressLevel;
        game->outcomePopups->ShowLevelClear(credit);
        auto* popup = Popup<PopupLevelClear>(E_Resource::PopupLevelClear);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(TextOf(popup->textAdCoin), adCoins);
        EXPECT_EQ(TextOf(popup->textAdCredit), "+" + std::to_string(credit));
        EXPECT_EQ(TextOf(popup->textNext), "Next Level");
        EXPECT_TRUE(Shown(popup->goAd));
        EXPECT_TRUE(Shown(popup->goCoin));
        // The level counts as ended as soon as the popup is shown, before the credit is paid or a
        // button is pressed.
        EXPECT_EQ(record().progressLevel, progressBefore + 1);
        Wait(0.5);
        EXPECT_EQ(user().GetCreditCard(), creditsBefore) << "paid before the count-up ended";
        Wait(0.3);
        // The payment falls between 0.5 and 0.8 s after the popup opens. The two checks around it
        // pin it to the end of the count-up.
        EXPECT_EQ(user().GetCreditCard(), creditsBefore + credit);
        EXPECT_EQ(TextOf(popup->textAcquireCoin), std::to_string(credit));
        Click(popup->buttonNextLevel);
        Wait(0.5);
        EXPECT_FALSE(IsOpen(E_Resource::PopupLevelClear));
        EXPECT_FALSE(game->IsShow()) << "the close leaves the level";
        // Checked again after the close, because closing must not repeat the payment made by the
        // count-up.
        EXPECT_EQ(user().GetCreditCard(), creditsBefore + credit) << "paid once";
    }
}

TEST_F(ClearPopup, TheTopBarStandsOverThePopupAndShowsTheCreditPaid) {
    StartLevel(Game::E_GameMode::LEVEL);
    const int32_t before = user().GetCreditCard();
    game->outcomePopups->ShowLevelClear(25);
    auto* popup = Popup<PopupLevelClear>(E_Resource::PopupLevelClear);
    ASSERT_TRUE(topBar->gameObject()->activeSelf());
    // A higher sibling index is drawn later, so the bar lies over the popup.
    EXPECT_GT(topBar->transform()->GetSiblingIndex(), popup->transform()->GetSiblingIndex());
    EXPECT_FALSE(topBar->buttonOption->gameObject()->activeSelf());
    Wait(2.0);  // the count-up, the landing and the bar's own count
    EXPECT_EQ(TextOf(topBar->textCreditCard), Utility::GetAnimateNumber(before + 25, true));
    Click(popup->buttonNextLevel);
    Wait(0.5);
    // Released: the bar's own options button, hidden while a popup holds it, is back.
    EXPECT_TRUE(lobby->IsShow());
    EXPECT_TRUE(topBar->buttonOption->gameObject()->activeSelf());
}

TEST_F(ClearPopup, AServerErrorMarkBeforeTheCountUpEndsPaysNothingAndIsCleared) {
    StartLevel(Game::E_GameMode::LEVEL);
    const int32_t before = user().GetCreditCard();
    game->outcomePopups->ShowLevelClear(20);
    // 0.3 s is still inside the count-up, so the mark is set before the moment of payment. The
    // next wait reaches 0.9 s, past that moment.
    Wait(0.3);
    user().isError = true;  // the level report was answered with an error meanwhile
    Wait(0.6);
    EXPECT_EQ(user().GetCreditCard(), before);
    // The mark is used up by the payment it blocked. If it stayed set, the next clear would pay
    // nothing either.
    EXPECT_FALSE(user().isError);
    Click(Popup<PopupLevelClear>(E_Resource::PopupLevelClear)->buttonNextLevel);
    Wait(0.5);

    // The next clear pays again.
    StartLevel(Game::E_GameMode::LEVEL);
    game->outcomePopups->ShowLevelClear(20);
    Wait(0.9);
    EXPECT_EQ(user().GetCreditCard(), before + 20);
}

TEST_F(ClearPopup, AReplayClearPaysNothingAndOffersNoAdvertButStillCounts) {
    StartLevel(Game::E_GameMode::REPLAY);
    const int32_t credits = user().GetCreditCard(), coins = user().GetCoin();
    const int32_t progressBefore = record().progressLevel;
    game->outcomePopups->ShowLevelClear(30);
    auto* popup = Popup<PopupLevelClear>(E_Resource::PopupLevelClear);
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(Shown(popup->goCoin));
    EXPECT_FALSE(Shown(popup->goAd));
    EXPECT_EQ(TextOf(popup->textNext), "Complete!");
    // REPLAY withholds only the rewards. The clear still moves the counter that the interstitial
    // rule reads.
    EXPECT_EQ(record().progressLevel, progressBefore + 1);
    // The handler is called directly because the button is hidden, so the refusal has to sit in
    // the handler and not only in the hidden offer.
    popup->OnClickAD();  // the hidden offer cannot be had another way either
    Wait(1.0);
    EXPECT_EQ(adverts->Count("reward"), 0);
    EXPECT_EQ(user().GetCreditCard(), credits);
    EXPECT_EQ(user().GetCoin(), coins);
}

TEST_F(ClearPopup, AChallengeClearNamesTheNextStep) {
    StartLevel(Game::E_GameMode::CHALLENGE);
    game->outcomePopups->ShowLevelClear(10);
    auto* popup = Popup<PopupLevelClear>(E_Resource::PopupLevelClear);
    EXPECT_EQ(TextOf(popup->textNext), "Next Step");
    EXPECT_TRUE(Shown(popup->goAd));
}

TEST_F(ClearPopup, TheAdvertPaysTheCreditAgainWithCoinsAndReportsIt) {
    StartLevel(Game::E_GameMode::LEVEL);
    const int32_t credits = user().GetCreditCard(), coins = user().GetCoin();
    game->outcomePopups->ShowLevelClear(35);
    auto* popup = Popup<PopupLevelClear>(E_Resource::PopupLevelClear);
    Wait(0.9);  // the base credit is paid
    Click(popup->buttonAD);
    ASSERT_EQ(adverts->calls.size(), 1u);
    EXPECT_EQ(adverts->calls[0].kind, "reward");
    EXPECT_EQ(adverts->calls[0].unit, 1);
    // The click only starts the advert. The reward waits for Finish, which stands for the advert
    // being watched to its end.
    EXPECT_EQ(user().GetCreditCard(), credits + 35) << "nothing before the advert was watched";
    adverts->Finish();
    // The base 35 plus the same 35 again makes 70. The coins are a tenth of 35, 3.5, which rounds
    // to the even 4.
    EXPECT_EQ(user().GetCreditCard(), credits + 70);
    EXPECT_EQ(user().GetCoin(), coins + 4);
    EXPECT_EQ(server->reports, std::vector<std::string>{"GameADReward"});
    EXPECT_FALSE(popup->buttonAD->interactable());
    EXPECT_TRUE(record().isShowAD);
    // The offer stays on screen for a short moment after the reward, so the button is made
    // non-interactable first and the offer is hidden afterwards.
    Wait(0.25);
    EXPECT_FALSE(Shown(popup->goAd));
    Wait(0.6);
    EXPECT_EQ(TextOf(popup->textAcquireCoin), "70");
    // A second reward for the same clear pays nothing more.
    popup->OnShowRewardAD();
    EXPECT_EQ(user().GetCreditCard(), credits + 70);
    EXPECT_EQ(user().GetCoin(), coins + 4);
}

TEST_F(ClearPopup, TheAllAdvertsPackagePaysTheAdvertRewardWithoutAnAdvert) {
    user().set_isAllADPurchased(true);
    StartLevel(Game::E_GameMode::LEVEL);
    const int32_t credits = user().GetCreditCard();
    game->outcomePopups->ShowLevelClear(10);
    Wait(0.9);
    Click(Popup<PopupLevelClear>(E_Resource::PopupLevelClear)->buttonAD);
    // The reward comes straight from the click: 10 from the count-up and 10 from the offer make
    // 20, with no advert requested.
    EXPECT_TRUE(adverts->calls.empty());
    EXPECT_EQ(user().GetCreditCard(), credits + 20);
}

// The interstitial rule here: cleared level 10 or more (row 20), 3 level ends since the last (row 21).
class ClearInterstitial : public ResultTest {
protected:
    void SetUp() override {
        ResultTest::SetUp();
        user().set_clearedLevel(12);
        StartLevel(Game::E_GameMode::LEVEL);
        // Set after StartLevel so that this value is the one the popup finds. Showing the popup
        // adds one, and 2 + 1 reaches the needed 3.
        record().progressLevel = 2;  // this clear makes 3
    }
};

TEST_F(ClearInterstitial, TheCloseWaitsForTheInterstitialThenLeaves) {
    game->outcomePopups->ShowLevelClear(10);
    auto* popup = Popup<PopupLevelClear>(E_Resource::PopupLevelClear);
    EXPECT_TRUE(Shown(popup->goInterstitialAD));
    Wait(0.9);
    Click(popup->buttonNextLevel);
    ASSERT_EQ(adverts->Count("interstitial"), 1);
    EXPECT_EQ(adverts->calls.back().unit, 0);
    // The count goes back to 0 when the advert starts, before it has finished.
    EXPECT_EQ(record().progressLevel, 0);
    Wait(0.5);
    // The popup and the level stay until the advert reports its end, so half a second of waiting
    // must change nothing.
    EXPECT_TRUE(IsOpen(E_Resource::PopupLevelClear)) << "closed behind the advert";
    EXPECT_TRUE(game->IsShow());
    Click(popup->buttonNextLevel);  // a second tap meanwhile starts no second advert
    EXPECT_EQ(adverts->Count("interstitial"), 1);
    adverts->Finish();
    Wait(0.5);
    EXPECT_FALSE(IsOpen(E_Resource::PopupLevelClear));
    EXPECT_FALSE(game->IsShow());
}

TEST_F(ClearInterstitial, NoInterstitialFollowsARewardedAdvertEvenWhenClosedAtOnce) {
    game->outcomePopups->ShowLevelClear(10);
    auto* popup = Popup<PopupLevelClear>(E_Resource::PopupLevelClear);
    Wait(0.9);
    Click(popup->buttonAD);
    adverts->Finish();
    // Within the 0.2 s in which the offer is still on screen.
    Click(popup->buttonNextLevel);
    Wait(0.5);
    // The rewarded advert takes the place of the interstitial. As none was shown, the count is not
    // reset and stays at 3.
    EXPECT_EQ(adverts->Count("interstitial"), 0);
    EXPECT_FALSE(IsOpen(E_Resource::PopupLevelClear));
    EXPECT_FALSE(game->IsShow());
    EXPECT_EQ(record().progressLevel, 3) << "the count is kept for the next level's end";
}

TEST_F(ClearInterstitial, AnAdvertPackageNeverShowsOneAndTheCountKeepsRising) {
    user().set_isADPurchased(true);
    game->outcomePopups->ShowLevelClear(10);
    auto* popup = Popup<PopupLevelClear>(E_Resource::PopupLevelClear);
    EXPECT_FALSE(Shown(popup->goInterstitialAD));
    // Pressed with no wait before it, so the close has to work while the count-up is still
    // running.
    Click(popup->buttonNextLevel);
    Wait(0.5);
    EXPECT_EQ(adverts->Count("interstitial"), 0);
    EXPECT_FALSE(game->IsShow());
    EXPECT_EQ(record().progressLevel, 3);
}

TEST_F(ClearInterstitial, TheBackKeyClosesLikeNext) {
    game->outcomePopups->ShowLevelClear(10);
    Wait(0.5);
    // The back key takes the same path as the button, including the interstitial: the level is
    // left only after Finish.
    ASSERT_TRUE(PopupManager::Instance()->DispatchBackKey());
    EXPECT_EQ(adverts->Count("interstitial"), 1);
    adverts->Finish();
    Wait(0.5);
    EXPECT_FALSE(game->IsShow());
}

using ClearFinale = ResultTest;

TEST_F(ClearFinale, OneBannerPerModeForThreeSecondsThenTheCompletionOnce) {
    // Each mode has exactly one banner, and DAILY_CHALLENGE shares the one for preparation.
    const struct {
        Board::E_Mode mode;
        bool preparation, cooking, plating;
    } cases[] = {
        {Board::E_Mode::INGREDIENTS_PREPARATION, true, false, false},
        {Board::E_Mode::COOKING, false, true, false},
        {Board::E_Mode::PLATING, false, false, true},
        {Board::E_Mode::DAILY_CHALLENGE, true, false, false},
    };
    for (const auto& c : cases) {
        int completions = 0;
        game->outcomePopups->ShowClearFinale(static_cast<int32_t>(c.mode), [&completions] { ++completions; });
        auto* finale = Popup<PopupClearFinale>(E_Resource::PopupClearFinale);
        ASSERT_NE(finale, nullptr);
        EXPECT_EQ(Shown(finale->goIngredientsPreparation), c.preparation) << static_cast<int>(c.mode);
        EXPECT_EQ(Shown(finale->goCooking), c.cooking) << static_cast<int>(c.mode);
        EXPECT_EQ(Shown(finale->goPlating), c.plating) << static_cast<int>(c.mode);
        Wait(1.0);
        // The back key does nothing on it.
        EXPECT_TRUE(PopupManager::Instance()->DispatchBackKey());
        Wait(1.9);
        // This is 2.9 s after the start, just before the end. The next wait reaches 3.4 s, by when
        // the banner has closed and the completion has run.
        EXPECT_TRUE(IsOpen(E_Resource::PopupClearFinale));
        EXPECT_EQ(completions, 0);
        Wait(0.5);
        EXPECT_FALSE(IsOpen(E_Resource::PopupClearFinale));
        EXPECT_EQ(completions, 1);
        // Longer than another full run of the banner, so a timer that repeated would raise the
        // count to 2.
        Wait(3.5);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(ClearFinale, ClosedFromOutsideItLeavesTheBonusAlone) {
    int completions = 0;
    game->outcomePopups->ShowClearFinale(1, [&completions] { ++completions; });
    Wait(1.0);
    PopupManager::Instance()->HideAll();
    // The banner was closed after 1 s, and this wait goes to 4 s, past its normal end at 3 s. A
    // timer that outlived the popup would have run the completion by then.
    Wait(3.0);
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace mw::test
