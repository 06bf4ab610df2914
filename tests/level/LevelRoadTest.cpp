// The road of one level on the fake clock: the one-second cover, the level start, a retry, a clear and a
// failure played by taps, and a map that cannot be loaded.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "level/ClearCondition.h"
#include "level/GameLoading.h"
#include "level/GameUI.h"
#include "level/MissionCount.h"
#include "level/MiniGameStandIn.h"
#include "data/table/TableManager.h"

namespace mw::test {
namespace {

// Two columns of A over two columns of B: tapping (0, 0) pops the four A.
MapBuilder TwoGroups(int32_t moves, int32_t goalA) {
    MapBuilder map(4, 2);
    map.Foods({"AABB", "AABB"}).Drops({{4004, 10}}).Missions({{4002, goalA}}).Limit(moves, 0);
    return map;
}

using LevelRoad = LevelTest;

TEST_F(LevelRoad, NothingStartsUnderTheOneSecondCoverThenTheLevelStartsOnce) {
    const int32_t lifeBefore = lives->life;
    lobby->Hide();
    game->Show(1, Game::E_GameMode::LEVEL);
    EXPECT_TRUE(game->gameLoading->IsShowSelf());
    Wait(0.95);
    EXPECT_FALSE(game->IsShow());
    EXPECT_EQ(game->levelStarts(), 0);
    EXPECT_EQ(lives->life, lifeBefore);
    EXPECT_EQ(board->GetBlock(0, 0), nullptr);
    Wait(0.1);
    EXPECT_TRUE(game->IsShow());
    EXPECT_FALSE(game->gameLoading->IsShowSelf());
    EXPECT_EQ(game->levelStarts(), 1);
    EXPECT_EQ(lives->life, lifeBefore - 1);
    EXPECT_EQ(board->currentLevel(), 1);
    EXPECT_NE(board->GetBlock(0, 0), nullptr);
    // The board slides in from x 2000 and then takes taps; nothing starts a second time.
    ASSERT_TRUE(WaitForInput());
    EXPECT_FLOAT_EQ(board->transform()->position().x, board->originalPosition().x);
    Wait(2);
    EXPECT_EQ(game->levelStarts(), 1);
    EXPECT_EQ(lives->life, lifeBefore - 1);
}

TEST_F(LevelRoad, ARetryLoadsTheMapAgainAndSpendsASecondLife) {
    const int32_t lifeBefore = lives->life;
    game->Show(2, Game::E_GameMode::LEVEL);
    Wait(1.05);
    ASSERT_TRUE(WaitForInput());
    Tap(0, 0);  // the first level's play changes the board; the retry starts afresh
    game->Show(2, Game::E_GameMode::LEVEL);
    Wait(0.5);
    EXPECT_EQ(game->levelStarts(), 1);
    Wait(0.55);
    EXPECT_EQ(game->levelStarts(), 2);
    EXPECT_EQ(lives->life, lifeBefore - 2);
    ASSERT_NE(game->gameUI->missionCount, nullptr);
    EXPECT_EQ(game->gameUI->missionCount->GetRemainCount(), 22);  // level 2's moves, none spent
}

// A retry of a time-limited level: the clock of the level on screen stops under the cover, so it cannot
// run out and leave in the middle of the new start.
TEST_F(LevelRoad, ARetryStopsTheLevelOnScreenUnderTheCover) {
    const auto timed = [] {
        MapBuilder map(4, 2);
        return map.Foods({"AABB", "AABB"}).Drops({{4004, 10}}).Missions({{4002, 20}}).Limit(0, 2).Build();
    };
    game->SetGameMode(Game::E_GameMode::LEVEL);
    ASSERT_TRUE(game->SetData(timed(), 1));
    Wait(1.05);
    ASSERT_TRUE(WaitForInput());
    Wait(1.5);  // half a second left
    ASSERT_TRUE(game->SetData(timed(), 1));
    EXPECT_FALSE(board->touchEnabled());
    Wait(0.9);
    EXPECT_TRUE(game->IsShow());
    EXPECT_EQ(board->eGameState(), Board::E_GameState::PLAYING);
    Wait(0.15);
    EXPECT_EQ(game->levelStarts(), 2);
    EXPECT_EQ(game->gameUI->missionCount->GetRemainCount(), 2);
    ASSERT_TRUE(WaitForInput());
    EXPECT_TRUE(game->IsShow());
}

TEST_F(LevelRoad, MeetingTheGoalsClearsGivesTheLifeBackAndReturnsToTheLobby) {
    const int32_t lifeBefore = lives->life;
    lobby->Hide();
    game->SetGameMode(Game::E_GameMode::LEVEL);
    ASSERT_TRUE(game->SetData(TwoGroups(5, 4).Build(), 1));
    Wait(1.05);
    ASSERT_TRUE(WaitForInput());
    Tap(0, 0);
    EXPECT_EQ(board->eGameState(), Board::E_GameState::CLEAR);
    // At rest the clear begins: input off, the life back, the level counted.
    ASSERT_TRUE(harness.StepUntil([&] { return board->eGameState() == Board::E_GameState::BONUS_START; }, 300));
    EXPECT_FALSE(board->touchEnabled());
    EXPECT_EQ(game->gameUI->missionCount->GetRemainCount(), 4);
    EXPECT_EQ(board->gamePlayState().remainMoveCount, 4);
    EXPECT_EQ(player->cleared, 1);
    EXPECT_EQ(lives->life, lifeBefore);
    EXPECT_TRUE(game->IsShow());
    // The finale, the bonus of the four moves left and the end follow; the quiet clear popup leaves.
    Wait(1.1);
    EXPECT_TRUE(game->IsShow());
    ASSERT_TRUE(harness.StepUntil([&] { return !game->IsShow(); }, 600));
    EXPECT_EQ(game->gameUI->missionCount->GetRemainCount(), 0);
    EXPECT_TRUE(lobby->IsShow());
}

TEST_F(LevelRoad, TheLastMoveWithAGoalOpenFailsAndLeavesWithTheLifeSpent) {
    const int32_t lifeBefore = lives->life;
    lobby->Hide();
    game->SetGameMode(Game::E_GameMode::LEVEL);
    ASSERT_TRUE(game->SetData(TwoGroups(1, 8).Build(), 1));
    Wait(1.05);
    ASSERT_TRUE(WaitForInput());
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([&] { return !game->IsShow(); }, 600));
    EXPECT_EQ(board->eGameState(), Board::E_GameState::FAIL);
    EXPECT_EQ(player->cleared, 0);
    EXPECT_EQ(lives->life, lifeBefore - 1);
    EXPECT_TRUE(lobby->IsShow());
}

TEST_F(LevelRoad, ClearingAPhasesLastLevelOpensItsMiniGameAndItsEndReturnsToTheLobby) {
    ASSERT_TRUE(TableManager::Instance()->LoadAllData([] {}).ok);
    player->cleared = 6;  // level 7 ends the first dish's cooking phase
    lobby->Hide();
    game->SetGameMode(Game::E_GameMode::LEVEL);
    ASSERT_TRUE(game->SetData(TwoGroups(5, 4).Build(), 7));
    Wait(1.05);
    ASSERT_TRUE(WaitForInput());
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([&] { return !game->IsShow(); }, 600));
    EXPECT_EQ(player->cleared, 7);
    GameObject* mini = GameObject::Find("Container/Canvas/Scenes/MiniGame");
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->activeSelf());
    auto* host = mini->GetComponent<MiniGameStandIn>();
    EXPECT_EQ(host->eMode(), 1);
    EXPECT_FALSE(lobby->IsShow());
    host->OnClickDone();
    EXPECT_FALSE(mini->activeSelf());
    EXPECT_TRUE(lobby->IsShow());
}

TEST_F(LevelRoad, AReplayClearCountsNoLevel) {
    game->SetGameMode(Game::E_GameMode::REPLAY);
    ASSERT_TRUE(game->SetData(TwoGroups(5, 4).Build(), 1));
    Wait(1.05);
    ASSERT_TRUE(WaitForInput());
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([&] { return !game->IsShow(); }, 600));
    EXPECT_EQ(player->cleared, 0);
}

TEST_F(LevelRoad, AMissingMapShowsAMessageAndGoesBackToTheLobbyWithoutSpendingALife) {
    const int32_t lifeBefore = lives->life;
    lobby->Hide();
    game->Show(999, Game::E_GameMode::LEVEL);
    EXPECT_FALSE(game->gameLoading->IsShowSelf());
    ASSERT_TRUE(popups->isOpen());
    EXPECT_EQ(popups->current().stringId, Game::STRING_LEVEL_NOT_LOADED);
    Wait(2);
    EXPECT_FALSE(game->IsShow());
    EXPECT_EQ(game->levelStarts(), 0);
    EXPECT_FALSE(lobby->IsShow());  // until the player answers
    ASSERT_TRUE(popups->Press(FakePopups::Button::Ok));
    EXPECT_TRUE(lobby->IsShow());
    EXPECT_EQ(lives->life, lifeBefore);
}

TEST_F(LevelRoad, AMapTheBoardCannotLayOutIsRefusedTheSameWay) {
    const int32_t lifeBefore = lives->life;
    lobby->Hide();
    game->SetGameMode(Game::E_GameMode::LEVEL);
    EXPECT_FALSE(game->SetData(MapBuilder(4, 2).Foods({"AABB", "AABB"}).Size(12, 2).Build(), 5));
    ASSERT_TRUE(popups->Press(FakePopups::Button::Close));
    EXPECT_TRUE(lobby->IsShow());
    EXPECT_FALSE(game->gameLoading->IsShowSelf());
    EXPECT_EQ(lives->life, lifeBefore);
}

// A level plays with either moves or seconds; a map with both or neither is refused before the cover.
TEST_F(LevelRoad, AMapWithBothLimitsOrNeitherIsRefusedWithALoggedReason) {
    const std::pair<int32_t, int32_t> limits[] = {{20, 60}, {0, 0}};
    for (auto [moves, seconds] : limits) {
        SCOPED_TRACE(std::to_string(moves) + "/" + std::to_string(seconds));
        const int32_t lifeBefore = lives->life;
        harness.ClearLog();
        lobby->Hide();
        game->SetGameMode(Game::E_GameMode::LEVEL);
        EXPECT_FALSE(game->SetData(TwoGroups(moves, 4).Limit(moves, seconds).Build(), 5));
        EXPECT_TRUE(harness.LoggedError("moves " + std::to_string(moves) + " and seconds " + std::to_string(seconds) +
                                        ": exactly one limit must be above 0"));
        EXPECT_FALSE(game->gameLoading->IsShowSelf());
        ASSERT_TRUE(popups->Press(FakePopups::Button::Ok));
        EXPECT_TRUE(lobby->IsShow());
        EXPECT_EQ(lives->life, lifeBefore);
    }
}

TEST_F(LevelRoad, TheLobbyButtonStartsThePlayersNextLevel) {
    player->cleared = 1;
    lobby->Show();
    lobby->OnClickNextLevel();
    EXPECT_FALSE(lobby->IsShow());
    Wait(1.05);
    EXPECT_TRUE(game->IsShow());
    EXPECT_EQ(board->currentLevel(), 2);
    EXPECT_EQ(game->eGameMode(), Game::E_GameMode::LEVEL);
}

TEST_F(LevelRoad, TheOptionButtonActsOnlyWhileTheBoardsButtonsAreOn) {
    game->Show(1, Game::E_GameMode::LEVEL);
    Wait(1.05);
    // During the slide-in the buttons are off: nothing changes.
    EXPECT_FALSE(board->buttonEnabled());
    game->gameUI->OnClickOption();
    ASSERT_TRUE(WaitForInput());
    // With no options popup in this build, input stays on rather than going off for good.
    game->gameUI->OnClickOption();
    EXPECT_TRUE(board->touchEnabled());
    EXPECT_TRUE(board->buttonEnabled());
}

}  // namespace
}  // namespace mw::test
