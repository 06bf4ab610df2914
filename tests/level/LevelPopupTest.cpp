// The level popup: the phase progress and its step rows, the start and its need of a life, the fail form
// with the retry and the paid skip, the close, a booster unlocking at the level, and the level-start
// banner.
#include <gtest/gtest.h>

#include <algorithm>

#include "OutcomeFixture.h"
#include "data/player/AppEventUtil.h"
#include "data/table/TableManager.h"
#include "data/topbar/TopGoodsUI.h"
#include "level/GameLoading.h"
#include "level/popup/PopupLevelStart.h"
#include "platform/ui/Text.h"
#include "ui/popup/PopupManager.h"

namespace mw::test {
namespace {

using Mode = Game::E_GameMode;
using Type = PopupGameLevel::E_Type;

// Takes the place of the booster row and writes each call down as one line, with the type number
// where there is one. Has compares whole lines, and the list keeps its order and is never emptied
// during a test.
class RecordingReadyItem : public IReadyItem {
public:
    void Refresh() override { lines.push_back("refresh"); }
    void ForceLockDisplay(int32_t eType) override { lines.push_back("lock " + std::to_string(eType)); }
    void SaveItemUseState() override { lines.push_back("save"); }
    void PlayTakeAni(int32_t eType) override { lines.push_back("take " + std::to_string(eType)); }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::vector<std::string> lines;
};

class LevelPopupTest : public OutcomeTest {
protected:
    void SetUp() override {
        OutcomeTest::SetUp();
        TopGoodsUI::Services shops;
        shops.showHeartShop = [this] { shopCalls.push_back("heart shop"); };
        shops.showShop = [this](TopGoodsUI::E_Type tab) {
            shopCalls.push_back("shop " + std::to_string(static_cast<int>(tab)));
        };
        shopScope = TopGoodsUI::Services::Install(std::move(shops));
    }
    // Opens the popup as the lobby's level button does, or as a lost level does.
    PopupGameLevel* Open(Type type, int32_t level, Mode mode) {
        PopupGameLevel* popup = PopupManager::Instance()->Show<PopupGameLevel>(E_Resource::PopupGameLevel);
        if (!popup) return nullptr;
        // These go in before SetData, which already speaks to the booster row: a booster that
        // unlocks at the level is locked there. Set later, they would miss the calls made while
        // the form is filled.
        popup->readyItem = &ready;
        popup->gameLevelStart->appEvents = &events;
        popup->gameLevelFail->appEvents = &events;
        popup->SetData(type, level, mode);
        harness.Step(30);  // the opening
        return popup;
    }
    // True only if the popup exists, the path is found from its root and the object is active
    // together with all its parents. A false answer therefore does not tell a hidden object from a
    // missing one.
    bool Shown(const std::string& path) {
        Transform* t = LevelPopup() ? LevelPopup()->transform()->Find(path) : nullptr;
        return t && t->gameObject()->activeInHierarchy();
    }
    Scoped<TopGoodsUI::Services> shopScope;
    std::vector<std::string> shopCalls;
    RecordingReadyItem ready;
};

const Table_mode& Modes() { return TableManager::Instance()->Getmode(); }

// First dish: phases of levels 1-3, 4-7, 8-10; later dishes 1-5, 6-10, 11-15 (levels 11-25 the second).
TEST_F(LevelPopupTest, ThePhaseProgressCountsTheClearedLevelsOfTheCurrentPhase) {
    // cleared counts finished levels, so the level to play is cleared + 1; mode is the phase
    // within the dish, 0 to 2. The progress is cleared less the levels before the phase, held
    // between 0 and total.
    struct Case {
        int32_t cleared;
        int32_t mode;
        int32_t progress, total;
    };
    // Level 6 worked through: 5 are cleared, the first phase holds 3 and is full, the second has 5
    // - 3 = 2 of its 4, the third would be 5 - 7 and stays at 0. At level 25 the last phase
    // follows 20 levels, so 24 - 20 = 4 of 5.
    const Case cases[] = {
        {0, 0, 0, 3},  {0, 1, 0, 4},  {0, 2, 0, 3},   // level 1: the first phase, nothing done
        {5, 0, 3, 3},  {5, 1, 2, 4},  {5, 2, 0, 3},   // level 6: the first phase done, two of the second
        {9, 2, 2, 3},                                 // level 10, the dish's last
        {12, 0, 2, 5}, {12, 1, 0, 5}, {12, 2, 0, 5},  // level 13: the second dish's third level
        {24, 0, 5, 5}, {24, 1, 5, 5}, {24, 2, 4, 5},  // level 25: the last of the second dish
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cleared " + std::to_string(c.cleared) + " mode " + std::to_string(c.mode));
        const auto levels = GameLevelProgress::TryGetLevels(c.mode, c.cleared, Modes());
        ASSERT_TRUE(levels.has_value());
        EXPECT_EQ(levels->progress, c.progress);
        EXPECT_EQ(levels->total, c.total);
    }
}

// The second argument is the dish, counted from 0. The row types must match the totals of the
// phase progress, since one row shows one phase with a step for each level.
TEST_F(LevelPopupTest, TheStepRowsHoldThreeFourAndThreeLevelsInTheFirstDishAndFiveLater) {
    using Step = GameLevelProgressMode::E_StepType;
    EXPECT_EQ(GameLevelProgressMode::StepTypeOf(0, 0), Step::THREE);
    EXPECT_EQ(GameLevelProgressMode::StepTypeOf(1, 0), Step::FOUR);
    EXPECT_EQ(GameLevelProgressMode::StepTypeOf(2, 0), Step::THREE);
    for (int32_t mode = 0; mode < 3; ++mode) EXPECT_EQ(GameLevelProgressMode::StepTypeOf(mode, 1), Step::FIVE);
}

// Level 6 to play: the cooking phase's tab is chosen, its row of four shows "1/4"... two checks and the
// cat on the third step; the finished first phase's tab carries its check; a later phase has no cat.
TEST_F(LevelPopupTest, TheStartFormShowsTheLevelsPhaseWithItsChecksAndTheCatOnTheNextLevel) {
    player->cleared = 5;
    ASSERT_NE(Open(Type::START, 6, Mode::LEVEL), nullptr);
    const std::string progress = "Panel/GameLevelStart/GameLevelProgress/";
    EXPECT_EQ(LevelPopup()->transform()->Find("Panel/GameLevelStart/Level/TextLevel")->gameObject()
                  ->GetComponent<ui::Text>()->text(), "6");
    EXPECT_TRUE(Shown("Panel/GameLevelStart/Mode1"));
    EXPECT_FALSE(Shown("Panel/GameLevelStart/Mode0"));
    EXPECT_EQ(LevelPopup()->transform()->Find(progress + "TextProgress")->gameObject()->GetComponent<ui::Text>()->text(),
              "2/4");
    EXPECT_TRUE(Shown(progress + "Steps4"));
    EXPECT_FALSE(Shown(progress + "Steps3"));
    EXPECT_TRUE(Shown(progress + "Tab1/On"));
    EXPECT_FALSE(Shown(progress + "Tab1/Off"));
    EXPECT_TRUE(Shown(progress + "Tab0/Off/Check"));  // the first phase is done
    EXPECT_FALSE(Shown(progress + "Tab2/Off/Check"));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The row stands for levels 4 to 7: 4 and 5 are cleared and checked, 6 is next and carries
        // the cat, 7 has neither.
        EXPECT_EQ(Shown(progress + "Steps4/Step" + std::to_string(i) + "/Check"), i < 2);
        EXPECT_EQ(Shown(progress + "Steps4/Step" + std::to_string(i) + "/Cat"), i == 2);
    }
    // The plating tab: a later phase, nothing done and no cat.
    Press(progress + "Tab2/Off");
    EXPECT_TRUE(Shown(progress + "Steps3"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(progress + "Steps3/Step" + std::to_string(i) + "/Cat"));
    EXPECT_EQ(LevelPopup()->transform()->Find(progress + "TextProgress")->gameObject()->GetComponent<ui::Text>()->text(),
              "0/3");
}

TEST_F(LevelPopupTest, TheStartNeedsALifeAndOtherwiseOpensTheHeartShop) {
    lives->available = false;
    ASSERT_NE(Open(Type::START, 1, Mode::LEVEL), nullptr);
    Press("Panel/GameLevelStart/ButtonStart");
    harness.Step(30);
    // The refused start leaves the popup open and the cover down, so the second half can press the
    // same button again once a life is there.
    EXPECT_EQ(shopCalls, std::vector<std::string>{"heart shop"});
    EXPECT_TRUE(LevelPopupOpen());
    EXPECT_FALSE(game->gameLoading->IsShowSelf());

    lives->available = true;
    lobby->Show();
    Press("Panel/GameLevelStart/ButtonStart");
    harness.Step(30);
    EXPECT_FALSE(LevelPopupOpen());
    EXPECT_FALSE(lobby->IsShow());
    EXPECT_TRUE(ready.Has("save"));
    EXPECT_TRUE(game->gameLoading->IsShowSelf());
    Wait(1.05);
    EXPECT_EQ(board->currentLevel(), 1);
    EXPECT_EQ(game->eGameMode(), Mode::LEVEL);
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(), "GameMode INGREDIENTS_PREPARATION"), events.lines.end());
}

TEST_F(LevelPopupTest, TheCloseLeavesTheLobbyFromTheStartFormAndTheLostLevelFromTheFailForm) {
    lobby->Show();
    ASSERT_NE(Open(Type::START, 1, Mode::LEVEL), nullptr);
    Press("Panel/ButtonX");
    harness.Step(30);
    EXPECT_FALSE(LevelPopupOpen());
    EXPECT_TRUE(lobby->IsShow());
    EXPECT_FALSE(game->gameLoading->IsShowSelf());
    EXPECT_FALSE(ready.Has("save"));

    ASSERT_TRUE(Start(Groups4x2(10, 0, 20).Build(), Mode::LEVEL));
    ASSERT_NE(Open(Type::FAIL, 1, Mode::LEVEL), nullptr);
    LevelPopup()->AndroidBackButton();
    harness.Step(30);
    EXPECT_FALSE(game->IsShow());
    EXPECT_TRUE(lobby->IsShow());
    EXPECT_EQ(player->cleared, 0);
}

TEST_F(LevelPopupTest, ARetryFromTheFailFormSpendsALifeAndReloadsTheLevel) {
    ASSERT_TRUE(Start(Groups4x2(10, 0, 20).Build(), Mode::LEVEL, 2));
    // Read after the first start has spent its life, so the difference below is the retry's life
    // alone.
    const int32_t life = lives->life;
    ASSERT_NE(Open(Type::FAIL, 2, Mode::LEVEL), nullptr);
    EXPECT_FALSE(Shown("Panel/GameLevelStart"));
    Press("Panel/GameLevelFail/ButtonRestart");
    harness.Step(30);
    EXPECT_FALSE(LevelPopupOpen());
    Wait(1.05);
    EXPECT_EQ(game->levelStarts(), 2);
    EXPECT_EQ(lives->life, life - 1);
    EXPECT_EQ(board->currentLevel(), 2);
}

TEST_F(LevelPopupTest, TheSkipIsOfferedOnlyInTheStoryFromTheFifthRecordedFailure) {
    struct Case {
        Mode mode;
        int fails;
        bool offered;
    };
    // 4 and 5 sit on either side of the threshold; the replay and the challenge have 9 failures,
    // more than enough, so that only the mode can hold the skip back.
    const Case cases[] = {{Mode::LEVEL, 4, false}, {Mode::LEVEL, 5, true}, {Mode::LEVEL, 9, true},
                          {Mode::REPLAY, 9, false}, {Mode::CHALLENGE, 9, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " / " + std::to_string(c.fails));
        // The count lives outside the popup and carries over from case to case, so each case
        // builds its own from 0.
        AppEventUtil::ResetLevelFailCount();
        for (int i = 0; i < c.fails; ++i) AppEventUtil::AddLevelFailCount();
        ASSERT_NE(Open(Type::FAIL, 3, c.mode), nullptr);
        EXPECT_EQ(LevelPopup()->gameLevelFail->IsAvailableSkip(), c.offered);
        // The form has two layouts: Restart alone, or RestartAndSkip when the skip is offered.
        EXPECT_EQ(Shown("Panel/GameLevelFail/Restart"), !c.offered);
    }
}

TEST_F(LevelPopupTest, ASkipWithTooFewCoinsOpensTheCoinShopAndSendsNothing) {
    for (int i = 0; i < 5; ++i) AppEventUtil::AddLevelFailCount();
    player->validUID = true;
    // One coin short of the price. The coins are checked before the report goes out, so the server
    // never hears of a skip that cannot be paid.
    player->coin = kSkipPrice - 1;
    ASSERT_NE(Open(Type::FAIL, 3, Mode::LEVEL), nullptr);
    Press("Panel/GameLevelFail/RestartAndSkip/ButtonLevelSkip");
    EXPECT_EQ(shopCalls, std::vector<std::string>{"shop 0"});
    EXPECT_TRUE(server->reports.empty());
    EXPECT_EQ(levelPlayer.coinsSpent, 0);
    EXPECT_TRUE(LevelPopupOpen());
}

TEST_F(LevelPopupTest, APaidSkipCountsTheLevelSpendsTheCoinsAndLeavesAsACleared) {
    ASSERT_TRUE(Start(Groups4x2(10, 0, 20).Build(), Mode::LEVEL, 3));
    player->cleared = 2;
    for (int i = 0; i < 5; ++i) AppEventUtil::AddLevelFailCount();
    player->validUID = true;
    player->coin = kSkipPrice;
    ASSERT_NE(Open(Type::FAIL, 3, Mode::LEVEL), nullptr);
    Press("Panel/GameLevelFail/RestartAndSkip/ButtonLevelSkip");
    // Reported as a clear, but with bonus and total credit 0: a skipped level earns nothing.
    EXPECT_EQ(server->reports, std::vector<std::string>{"GameEnd(true,0,0)"});
    EXPECT_EQ(player->cleared, 3);
    // Reset as by a played clear, so the next level does not open with the skip on offer.
    EXPECT_EQ(AppEventUtil::GetLevelFailCount(), 0);
    EXPECT_EQ(levelPlayer.coinsSpent, kSkipPrice);
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(), "ingame level skip"), events.lines.end());
    harness.Step(30);
    EXPECT_FALSE(LevelPopupOpen());
    EXPECT_FALSE(game->IsShow());
    // Level 3 ends the first dish's first phase: its mini-game follows, as after a clear.
    EXPECT_FALSE(lobby->IsShow());
}

TEST_F(LevelPopupTest, ASkipWhoseReportFailsOrCannotBeSentSpendsNothingAndShowsTheErrorBox) {
    // First the server answers with a failure, then the player has no id and no report goes out.
    // Both must end the same way: nothing counted, nothing spent, an error box.
    for (bool validUID : {true, false}) {
        SCOPED_TRACE(validUID);
        server->reports.clear();
        server->reportsFail = true;
        player->validUID = validUID;
        player->coin = kSkipPrice;
        AppEventUtil::ResetLevelFailCount();
        for (int i = 0; i < 5; ++i) AppEventUtil::AddLevelFailCount();
        const int clears = levelPlayer.errorClears;
        ASSERT_NE(Open(Type::FAIL, 3, Mode::LEVEL), nullptr);
        Press("Panel/GameLevelFail/RestartAndSkip/ButtonLevelSkip");
        EXPECT_EQ(server->reports.size(), validUID ? 1u : 0u);
        EXPECT_EQ(player->cleared, 0);
        EXPECT_EQ(levelPlayer.coinsSpent, 0);
        EXPECT_EQ(AppEventUtil::GetLevelFailCount(), 5);
        EXPECT_EQ(levelPlayer.errorClears, clears + 1);
        ASSERT_TRUE(popups->isOpen());
        EXPECT_EQ(popups->current().stringId, GameLevelFail::STRING_NETWORK_ERROR);
        ASSERT_TRUE(popups->Press(FakePopups::Button::Ok));
        harness.Step(30);
        EXPECT_TRUE(LevelPopupOpen());
    }
}

TEST_F(LevelPopupTest, ABoosterUnlockingAtTheLevelShowsLockedUntilItsPopupClosesThenThePawWaitsFiveSeconds) {
    levelPlayer.unlockBooster = 2;
    ASSERT_NE(Open(Type::START, 1, Mode::LEVEL), nullptr);
    EXPECT_TRUE(ready.Has("lock 2"));
    EXPECT_EQ(levelPlayer.acquisitions, std::vector<int32_t>{2});
    EXPECT_FALSE(ready.Has("take 2"));
    // Longer than the paw's five seconds: its clock does not run while the unlock popup is open.
    Wait(6);
    EXPECT_FALSE(Shown("Panel/CatLeg"));  // the paw waits for the popup
    // Stands for the closing of the unlock popup. It shows the booster being taken and starts the
    // paw's five seconds; the waits of 4.9 and 0.2 s then check just before and just after.
    std::exchange(levelPlayer.pendingAcquisition, nullptr)();
    EXPECT_TRUE(ready.Has("take 2"));
    Wait(4.9);
    EXPECT_FALSE(Shown("Panel/CatLeg"));
    Wait(0.2);
    EXPECT_TRUE(Shown("Panel/CatLeg"));
}

// The unlock belongs to the level reached: a replay of an older level neither takes nor shows it.
TEST_F(LevelPopupTest, AReplayOfAnOlderLevelDoesNotShowTheUnlock) {
    // The player has reached level 5 while level 2 is replayed. The unlock must stay pending, for
    // taking it here would use it up before the level it belongs to.
    player->cleared = 4;
    levelPlayer.unlockBooster = 2;
    ASSERT_NE(Open(Type::START, 2, Mode::REPLAY), nullptr);
    EXPECT_TRUE(levelPlayer.acquisitions.empty());
    EXPECT_FALSE(ready.Has("lock 2"));
    EXPECT_EQ(levelPlayer.unlockBooster, 2);  // still to be reported at level 5
    EXPECT_FALSE(Shown("Panel/GameLevelStart/GameLevelProgress"));
}

TEST_F(LevelPopupTest, TheBannerShowsWhenTheLevelStandsAndItsCloseSlidesTheBoardIn) {
    lobby->Hide();
    // The mode is set by hand, because SetData is called here directly and takes only the map and
    // the level number.
    game->SetGameMode(Mode::LEVEL);
    ASSERT_TRUE(game->SetData(Groups4x2(10, 0, 20).Build(), 1));
    Wait(1.05);
    PopupLevelStart* banner = PopupManager::Instance()->Find<PopupLevelStart>(E_Resource::PopupLevelStart);
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->IsHide());
    PopupManager::Instance()->DispatchBackKey();
    EXPECT_FALSE(banner->IsHide());  // the back key does not close it
    // The board waits at x 2000, off to the side, and slides in only after the banner has closed.
    EXPECT_FLOAT_EQ(board->transform()->position().x, 2000.0f);
    // The banner closes by itself: still open one second on, gone within the next 120 frames.
    Wait(1.0);
    EXPECT_FALSE(banner->IsHide());
    ASSERT_TRUE(harness.StepUntil([&] { return banner->IsHide(); }, 120));
    // The banner is gone but the board is still sliding, so taps stay off until it has reached its
    // place.
    EXPECT_FALSE(board->touchEnabled());
    ASSERT_TRUE(WaitForInput(60));
    EXPECT_FLOAT_EQ(board->transform()->position().x, board->originalPosition().x);
}

}  // namespace
}  // namespace mw::test
