// The continue offer (coins, one advert a level, giving up) and the quit dialog's three ways.
#include <gtest/gtest.h>

#include "ResultFixture.h"
#include "data/player/AppEventUtil.h"
#include "data/player/UserInfo.h"
#include "level/GameUI.h"
#include "level/MissionCount.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "shell/prefs/PrefsManager.h"
#include "ui/option/PopupOption.h"
#include "ui/popup/PopupManager.h"

namespace mw::test {
namespace {

std::string TextOf(const Ref<ui::Text>& t) { return t ? t->text() : std::string("<none>"); }
// The null check comes first, so a missing object counts as not shown. activeSelf is the object's
// own flag and says nothing about whether its parents are active.
bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }

// The offer's two handlers only record here, so these tests see what the popup decides without the
// level resuming or ending behind it. TheContinueResumesTheLevelThroughTheGame passes its own
// handler when it needs the real effect.
class FailContinue : public ResultTest {
protected:
    // Opens the offer as the fail routine does, recording what it hands back.
    PopupFailContinue* Open() {
        game->outcomePopups->ShowFailContinue([this](int32_t n) { continued.push_back(n); }, [this] { ++ended; });
        Wait(0.5);  // the opening has ended
        return Popup<PopupFailContinue>(E_Resource::PopupFailContinue);
    }
    // Spends the whole balance and then adds n, so the result is n whatever the player held
    // before. From 99 coins, SetCoins(250) goes 99, 0, 250.
    void SetCoins(int32_t n) {
        UserInfo& u = user();
        u.SpendGoods(E_GoodsType::COIN, u.GetCoin());
        u.AcquireCoinNotDisplay(n, "");
    }
    // One entry for each continue, holding the moves granted. Comparing the whole vector therefore
    // catches a second grant as well as a wrong amount.
    std::vector<int32_t> continued;
    int ended = 0;
};

TEST_F(FailContinue, ShowsThePriceAndTheMovesOrTheSecondsOfTheLevel) {
    StartLevel(Game::E_GameMode::LEVEL);
    PopupFailContinue* offer = Open();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->continueCostCoin(), 100);  // goods row 0
    // The texts follow the fixture's tables: 5 stands in config row 3, 7 in row 32 and 15 in row
    // 4, and the "s" is string 6. Changing those rows in SetUp changes what is expected here.
    EXPECT_EQ(TextOf(offer->textContinueCoin), "100");
    EXPECT_EQ(TextOf(offer->textPlusMove), "+5");
    EXPECT_EQ(TextOf(offer->textPlusMoveAD), "+7");
    // The seconds are filled in even in a level limited by moves. The mode only decides which of
    // goMoveMode and goTimeMode is active.
    EXPECT_EQ(TextOf(offer->textPlusTime), "+15s");
    EXPECT_TRUE(Shown(offer->goMoveMode));
    EXPECT_FALSE(Shown(offer->goTimeMode));
    // The first offer is closed and given time to go before the next level starts, so the second
    // Open shows a fresh offer.
    offer->OnClickX();
    Wait(0.5);

    StartLevel(Game::E_GameMode::LEVEL, true);
    offer = Open();
    EXPECT_FALSE(Shown(offer->goMoveMode));
    EXPECT_TRUE(Shown(offer->goTimeMode));
}

TEST_F(FailContinue, TooFewCoinsOpenTheCoinShopAndSpendNothing) {
    StartLevel(Game::E_GameMode::LEVEL);
    // One coin below the price of 100, the closest balance that must still be refused.
    SetCoins(99);
    PopupFailContinue* offer = Open();
    Click(offer->buttonContinueCoin);
    // The fixture's top bar records each shop request instead of opening a shop, so this
    // comparison proves both the tab and that it was asked for once.
    EXPECT_EQ(shopsOpened, std::vector<TopGoodsUI::E_Type>{TopGoodsUI::E_Type::COIN});
    EXPECT_EQ(user().GetCoin(), 99);
    EXPECT_TRUE(continued.empty());
    Wait(0.5);
    EXPECT_TRUE(IsOpen(E_Resource::PopupFailContinue)) << "the offer stays";

    // Enough coins now: the price is spent once and the coin continue's moves are granted.
    SetCoins(250);
    Click(offer->buttonContinueCoin);
    EXPECT_EQ(user().GetCoin(), 150);
    EXPECT_EQ(continued, std::vector<int32_t>{5});
    EXPECT_EQ(ended, 0);
    Wait(0.5);
    EXPECT_FALSE(IsOpen(E_Resource::PopupFailContinue));
    // Read again after the popup has closed: 250 - 100 = 150 must still hold, so the closing takes
    // no second payment.
    EXPECT_EQ(user().GetCoin(), 150);
}

TEST_F(FailContinue, TheAdvertContinueServesOncePerLevel) {
    StartLevel(Game::E_GameMode::LEVEL);
    PopupFailContinue* offer = Open();
    Click(offer->buttonContinueAD);
    // The next lines index calls[0], so the test has to stop here if no advert was asked for.
    ASSERT_EQ(adverts->calls.size(), 1u);
    EXPECT_EQ(adverts->calls[0].kind, "reward");
    EXPECT_EQ(adverts->calls[0].unit, 0);
    EXPECT_TRUE(continued.empty()) << "nothing before the advert was watched";
    // Runs the held reward callback. The moves and the used mark appear only from this point,
    // which ties both to the reward and not to the click.
    adverts->Finish();
    EXPECT_EQ(continued, std::vector<int32_t>{7});
    EXPECT_EQ(PrefsManager::GetInt(PopupFailContinue::PREF_USE_CONTINUE_AD, 0), 1);
    Wait(0.5);

    // A second fail in the same level: the advert button is faded and does nothing.
    offer = Open();
    EXPECT_FLOAT_EQ(offer->canvasGroup->alpha(), PopupFailContinue::AD_USED_ALPHA);
    EXPECT_FALSE(offer->buttonContinueAD->interactable());
    Click(offer->buttonContinueAD);
    // The tap above is stopped by the button, so the handler is also called directly: it has to
    // refuse by itself, without relying on the button being disabled.
    offer->OnClickContinueAD();
    EXPECT_EQ(adverts->calls.size(), 1u);
    EXPECT_EQ(continued.size(), 1u);
    offer->OnClickX();
    Wait(0.5);

    // A new start of the level gives it back.
    StartLevel(Game::E_GameMode::LEVEL);
    // The test never clears the stored mark itself, so an offer at full alpha shows that starting
    // the level did it.
    offer = Open();
    EXPECT_FLOAT_EQ(offer->canvasGroup->alpha(), 1.0f);
    EXPECT_TRUE(offer->buttonContinueAD->interactable());
}

TEST_F(FailContinue, AnAdvertWithoutItsRewardLeavesTheOfferOpen) {
    StartLevel(Game::E_GameMode::LEVEL);
    PopupFailContinue* offer = Open();
    Click(offer->buttonContinueAD);
    // Dropping the held call destroys its callback unrun, which is all the popup would notice of a
    // skipped advert.
    adverts->calls.clear();  // skipped: the reward never comes
    Wait(1.0);
    EXPECT_TRUE(IsOpen(E_Resource::PopupFailContinue));
    EXPECT_TRUE(continued.empty());
    // The mark is still 0, so an advert that paid nothing does not use up the level's one chance.
    EXPECT_EQ(PrefsManager::GetInt(PopupFailContinue::PREF_USE_CONTINUE_AD, 0), 0);
}

TEST_F(FailContinue, TheAllAdvertsPackageContinuesWithoutAnAdvert) {
    user().set_isAllADPurchased(true);
    StartLevel(Game::E_GameMode::LEVEL);
    Click(Open()->buttonContinueAD);
    // The seven moves arrive inside the click, with no advert call held and no Finish needed.
    EXPECT_TRUE(adverts->calls.empty());
    EXPECT_EQ(continued, std::vector<int32_t>{7});
}

TEST_F(FailContinue, CloseAndBackKeyGiveUpWithTheFailReport) {
    // Both rounds share one fixture, so the fail count and ended carry over from the first. Each
    // round compares with values taken at its own start, not with fixed numbers.
    for (const bool backKey : {false, true}) {
        StartLevel(Game::E_GameMode::LEVEL);
        const int32_t fails = AppEventUtil::GetLevelFailCount();
        const int endedBefore = ended;
        PopupFailContinue* offer = Open();
        if (backKey) {
            ASSERT_TRUE(PopupManager::Instance()->DispatchBackKey());
        } else {
            Click(offer->buttonX);
        }
        // Checked before any Wait: the report and the end callback come with the tap or key
        // itself, not when the closing animation is over.
        EXPECT_EQ(AppEventUtil::GetLevelFailCount(), fails + 1) << backKey;
        EXPECT_EQ(ended, endedBefore + 1) << backKey;
        // The back key again while it closes changes nothing.
        PopupManager::Instance()->DispatchBackKey();
        Wait(0.5);
        EXPECT_EQ(ended, endedBefore + 1) << backKey;
        EXPECT_EQ(AppEventUtil::GetLevelFailCount(), fails + 1) << backKey;
        EXPECT_FALSE(IsOpen(E_Resource::PopupFailContinue)) << backKey;
        EXPECT_TRUE(continued.empty()) << backKey;
    }
}

TEST_F(FailContinue, TheContinueResumesTheLevelThroughTheGame) {
    StartLevel(Game::E_GameMode::LEVEL);
    MissionCount* limit = game->gameUI->missionCount;
    // Puts the board by hand into the state of a failed level, input off and FAIL. The checks at
    // the end can then only pass if the continue undid both.
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    board->SetGameState(Board::E_GameState::FAIL);
    // Open() is not used because it would install the recording handlers; here the granted moves
    // go into the real ContinueGame.
    game->outcomePopups->ShowFailContinue([this](int32_t n) { game->ContinueGame(n); }, [] {});
    Wait(0.5);
    SetCoins(100);
    Click(Popup<PopupFailContinue>(E_Resource::PopupFailContinue)->buttonContinueCoin);
    Wait(0.5);
    // The level began with a limit of 12 moves and no move is played here. The count is the grant
    // itself, 5, and not 12 + 5 = 17.
    EXPECT_EQ(limit->GetRemainCount(), 5);
    EXPECT_EQ(board->eGameState(), Board::E_GameState::PLAYING);
    EXPECT_TRUE(board->touchEnabled());
    EXPECT_EQ(user().GetCoin(), 0);
}

class LeaveGame : public ResultTest {
protected:
    PopupLeaveGame* Open() {
        // Input is switched off first, so a later touchEnabled() of true can only mean that the
        // dialog gave it back.
        board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);  // as the options leave it
        game->outcomePopups->ShowLeaveGame();
        Wait(0.5);
        return Popup<PopupLeaveGame>(E_Resource::PopupLeaveGame);
    }
};

TEST_F(LeaveGame, TheLevelsOptionsGiveUpOpensTheDialog) {
    // The fixture registers the framework and result templates only, so the option popup needs its
    // own registration before OnClickOption can show it.
    RegisterOptionTemplates();
    StartLevel(Game::E_GameMode::LEVEL);
    game->gameUI->OnClickOption();
    Wait(0.5);
    auto* option = Popup<PopupOption>(E_Resource::PopupOption);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->eType(), PopupOption::E_Type::INGAME);
    ASSERT_TRUE(option->inGame);
    Click(option->inGame->buttonGiveUp);
    Wait(0.5);
    EXPECT_FALSE(IsOpen(E_Resource::PopupOption));
    EXPECT_TRUE(IsOpen(E_Resource::PopupLeaveGame));
    EXPECT_FALSE(board->touchEnabled()) << "the board waits for the answer";
}

TEST_F(LeaveGame, EveryCloseButLeaveOrRestartPlaysOn) {
    enum class Way { X, Continue, BackKey };
    for (const Way way : {Way::X, Way::Continue, Way::BackKey}) {
        StartLevel(Game::E_GameMode::LEVEL);
        const int32_t fails = AppEventUtil::GetLevelFailCount();
        const int32_t progress = record().progressLevel;
        PopupLeaveGame* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->eType(), PopupLeaveGame::E_Type::CONTINUE);
        EXPECT_FALSE(board->touchEnabled());
        if (way == Way::X) Click(dialog->buttonX);
        if (way == Way::Continue) Click(dialog->buttonContinue);
        if (way == Way::BackKey) ASSERT_TRUE(PopupManager::Instance()->DispatchBackKey());
        Wait(0.5);
        EXPECT_FALSE(IsOpen(E_Resource::PopupLeaveGame));
        EXPECT_TRUE(game->IsShow());
        EXPECT_TRUE(board->touchEnabled()) << "input back after " << static_cast<int>(way);
        // Playing on must leave no trace: the fail count, the level progress and the adverts all
        // stay as they were before the dialog opened.
        EXPECT_EQ(AppEventUtil::GetLevelFailCount(), fails);
        EXPECT_EQ(record().progressLevel, progress);
        EXPECT_EQ(adverts->Count("interstitial"), 0);
    }
}

TEST_F(LeaveGame, LeaveAndRestartCountAsAFailedLevelAndEndIt) {
    for (const bool restart : {false, true}) {
        StartLevel(Game::E_GameMode::LEVEL);
        const int32_t fails = AppEventUtil::GetLevelFailCount();
        const int32_t progress = record().progressLevel;
        PopupLeaveGame* dialog = Open();
        // Both buttons must meet the same checks. Restart also hides the game and shows the lobby;
        // it does not start the level again on the spot.
        Click(restart ? dialog->buttonRestart : dialog->buttonLeave);
        Wait(0.5);
        EXPECT_FALSE(IsOpen(E_Resource::PopupLeaveGame)) << restart;
        EXPECT_EQ(AppEventUtil::GetLevelFailCount(), fails + 1) << restart;
        EXPECT_EQ(record().progressLevel, progress + 1) << restart;
        EXPECT_FALSE(game->IsShow()) << restart;
        EXPECT_FALSE(board->touchEnabled()) << restart;
        EXPECT_TRUE(lobby->IsShow()) << restart;
    }
}

TEST_F(LeaveGame, ALeaveThatMeetsTheRuleShowsTheInterstitialFirst) {
    user().set_clearedLevel(10);
    StartLevel(Game::E_GameMode::LEVEL);
    // Set after StartLevel, right before the dialog. Leaving adds one, as the test above shows, so
    // 2 becomes 3, the advert is due and the count is back at 0.
    record().progressLevel = 2;
    Click(Open()->buttonLeave);
    ASSERT_EQ(adverts->Count("interstitial"), 1);
    EXPECT_EQ(record().progressLevel, 0);
    // Long enough for the dialog to close, so the game is still on screen only because the
    // interstitial's close callback is being held.
    Wait(0.5);
    EXPECT_TRUE(game->IsShow()) << "the level waits for the advert to close";
    adverts->Finish();
    Wait(0.5);
    EXPECT_FALSE(game->IsShow());
}

}  // namespace
}  // namespace mw::test
