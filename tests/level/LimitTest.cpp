// The move and time limits on the fake clock: the move warning and the last move, the clock's seconds with
// their carry-over, its steps and warning, the time-out (also while pieces still fall), the continue, the
// refill of a sequence goal and the bonus's shares.
#include <gtest/gtest.h>

#include "LevelEffectsRecorder.h"
#include "LevelFixture.h"
#include "level/ClearCondition.h"
#include "level/GameUI.h"
#include "level/MissionCount.h"
#include "platform/ui/Text.h"

namespace mw::test {
namespace {

using State = Board::E_GameState;

class Limits : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        game->gameObject()->SetActive(true);
        game->gameUI->gameObject()->SetActive(true);
        limit().effects = &fx;
        game->gameUI->clearCondition->effects = &fx;
        game->outcomePopups = &outcome;
        tables = dynamic_cast<FakeTables*>(services::StartupServices::Get().tables.get());
    }
    MissionCount& limit() { return *game->gameUI->missionCount; }
    MissionCountTimer& clock() { return *limit().missionCountTimer; }
    // A running clock of n seconds on a board that plays. The frames are of 1/8 s, held long enough
    // first for the smoothed frame time to be exactly that, so that whole seconds sum exactly.
    void StartClock(int32_t seconds) {
        limit().SetData(0, seconds);
        board->SetGameState(State::PLAYING);
        harness.Step(200, kStep);
        limit().Resume();
    }
    void Seconds(int32_t n) { harness.Step(8 * n, kStep); }

    static constexpr double kStep = 0.125;
    // Goals the clock's time-out looks at: one open goal of 4002.
    void OpenGoal() {
        MapLevelLayerLayer layer;
        layer.data = {static_cast<E_MapData>(4002), E_MapData::NONE};
        layer.properties = {{"0", "int", 1}};
        game->gameUI->clearCondition->SetData(1, &layer, 0);
    }

    LevelEffectsRecorder fx;
    OutcomeRecorder outcome;
    FakeTables* tables = nullptr;
};

TEST(RoundToEvenTest, HalvesGoToTheEvenNeighbour) {
    const std::pair<float, int32_t> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {12.5f, 12},
                                               {2.49f, 2}, {2.51f, 3}, {7.0f, 7}, {-0.5f, 0}, {-1.5f, -2}};
    for (auto [value, rounded] : cases) EXPECT_EQ(RoundToEvenInt(value), rounded) << value;
}

TEST_F(Limits, TheMoveWarningRisesAtExactlyFiveMoves) {
    limit().SetData(7, 0);
    EXPECT_TRUE(limit().IsMoveMission());
    EXPECT_EQ(limit().missionCountMove->textMove->text(), "7");
    EXPECT_TRUE(limit().missionCountMove->IsShowSelf());
    EXPECT_FALSE(clock().IsShowSelf());
    limit().Decrease();
    EXPECT_EQ(fx.warningsRaised, 0);
    limit().Decrease();
    EXPECT_EQ(fx.warningsRaised, 1);
    limit().Decrease();
    EXPECT_EQ(fx.warningsRaised, 1);
    EXPECT_EQ(limit().missionCountMove->textMove->text(), "4");
    // A continue that grants exactly five raises it again; one that grants six does not.
    limit().AddCount(5);
    EXPECT_EQ(fx.warningsRaised, 2);
    limit().AddCount(6);
    EXPECT_EQ(fx.warningsRaised, 2);
    // A level that starts with five shows it from the start.
    limit().SetData(5, 0);
    EXPECT_EQ(fx.warningsRaised, 3);
}

TEST_F(Limits, TheLastMoveSetsFailOnlyWhileTheBoardPlays) {
    struct Case {
        State before, after;
    };
    const Case cases[] = {{State::PLAYING, State::FAIL}, {State::CLEAR, State::CLEAR}, {State::BONUS_END, State::BONUS_END}};
    for (const Case& c : cases) {
        limit().SetData(2, 0);
        board->SetGameState(State::PLAYING);
        limit().Decrease();
        EXPECT_EQ(board->eGameState(), State::PLAYING);
        board->SetGameState(c.before);
        limit().Decrease();
        EXPECT_EQ(board->eGameState(), c.after) << static_cast<int>(c.before);
        EXPECT_FALSE(limit().IsRemainCount());
        board->SetGameState(State::PLAYING);
        limit().Decrease();  // nothing left: nothing spent, no failure
        EXPECT_EQ(limit().GetRemainCount(), 0);
        EXPECT_EQ(board->eGameState(), State::PLAYING);
    }
}

TEST_F(Limits, EarlyLevelsGetBonusMovesByThePlayersLevelNotTheLevelPlayed) {
    tables->config[MissionCount::CONFIG_BONUS_MOVE_LEVEL] = 10;
    tables->config[MissionCount::CONFIG_BONUS_MOVE] = 3;
    const std::pair<int32_t, int32_t> cases[] = {{0, 23}, {9, 23}, {10, 20}, {30, 20}};  // cleared -> moves
    for (auto [cleared, moves] : cases) {
        player->cleared = cleared;
        limit().SetData(20, 0);
        EXPECT_EQ(limit().GetRemainCount(), moves) << cleared;
    }
    player->cleared = 0;
    limit().SetData(0, 20);
    EXPECT_EQ(limit().GetRemainCount(), 20);  // seconds take no bonus
}

TEST_F(Limits, BothLimitsAreLoggedAndPlayByMovesNeitherTakesNoTap) {
    harness.ClearLog();
    limit().SetData(15, 60);
    EXPECT_TRUE(harness.LoggedError(MissionCount::BOTH_LIMITS_ERROR));
    EXPECT_TRUE(limit().IsMoveMission());
    EXPECT_EQ(limit().GetRemainCount(), 15);
    EXPECT_FALSE(clock().IsShowSelf());
    limit().SetData(0, 0);
    EXPECT_EQ(limit().current(), nullptr);
    EXPECT_FALSE(limit().IsRemainCount());
    EXPECT_FALSE(limit().missionCountMove->IsShowSelf());
    EXPECT_FALSE(clock().IsShowSelf());
}

TEST_F(Limits, TheClockCountsWholeSecondsAndCarriesTheRestOver) {
    StartClock(10);
    EXPECT_FALSE(limit().IsMoveMission());
    EXPECT_EQ(clock().textSeconds->text(), "10");
    harness.Step(7, kStep);  // 0.875 s
    EXPECT_EQ(limit().GetRemainCount(), 10);
    harness.Step(1, kStep);  // 1 s
    EXPECT_EQ(limit().GetRemainCount(), 9);
    EXPECT_EQ(clock().textSeconds->text(), "9");
    EXPECT_FLOAT_EQ(clock().imageTimer->localScale().x, 0.9f);
    harness.Step(4, kStep);  // 1.5 s: half a second carried
    limit().Pause();
    Seconds(5);
    EXPECT_EQ(limit().GetRemainCount(), 9);
    // A new clock keeps the part second already counted: half a second more is its first.
    StartClock(10);
    harness.Step(3, kStep);
    EXPECT_EQ(limit().GetRemainCount(), 10);
    harness.Step(1, kStep);
    EXPECT_EQ(limit().GetRemainCount(), 9);
    // Not while the board is not playing.
    board->SetGameState(State::CLEAR);
    Seconds(5);
    EXPECT_EQ(limit().GetRemainCount(), 9);
}

TEST_F(Limits, TheClockStepsAtAThirdAndTwoThirdsAndWarnsAtSeventyPercent) {
    StartClock(100);
    EXPECT_EQ(clock().clockState(), "clock_01");
    struct Mark {
        int32_t past;
        const char* state;
        int warnings;
    };
    const Mark marks[] = {{32, "clock_01", 0}, {33, "clock_02", 0}, {65, "clock_02", 0},
                          {66, "clock_03", 0}, {69, "clock_03", 0}, {70, "clock_03", 1}, {99, "clock_03", 1}};
    int32_t past = 0;
    for (const Mark& m : marks) {
        while (past < m.past) {
            Seconds(1);
            ++past;
        }
        EXPECT_EQ(100 - limit().GetRemainCount(), m.past);
        EXPECT_EQ(clock().clockState(), m.state) << m.past;
        EXPECT_EQ(fx.warningsRaised, m.warnings) << m.past;
    }
    // A clock of ten seconds warns at exactly seven (7 / 10 is 0.7 in float arithmetic).
    fx.warningsRaised = 0;
    StartClock(10);
    Seconds(6);
    EXPECT_EQ(fx.warningsRaised, 0);
    Seconds(1);
    EXPECT_EQ(limit().GetRemainCount(), 3);
    EXPECT_EQ(fx.warningsRaised, 1);
}

TEST_F(Limits, TimeOutWithGoalsOpenFailsAndWithGoalsMetDoesNothing) {
    // Goals met: the clear goes on.
    game->gameUI->clearCondition->SetData(1, nullptr, 0);
    StartClock(2);
    board->SetTouchEnabled(Board::E_ButtonEnabled::BLOCK_TOUCH, true);
    Seconds(3);
    EXPECT_FALSE(limit().IsRemainCount());
    EXPECT_EQ(board->eGameState(), State::PLAYING);

    // Goals open, input off: only FAIL; the board acts on it at rest.
    OpenGoal();
    StartClock(2);
    board->SetTouchEnabled(Board::E_ButtonEnabled::BLOCK_TOUCH, false);
    limit().Resume();
    Seconds(3);
    EXPECT_EQ(board->eGameState(), State::FAIL);
    Seconds(2);
    EXPECT_EQ(outcome.continueOffers, 0);
}

TEST_F(Limits, TimeOutAtRestWithInputOnStartsTheFailureAtOnce) {
    game->SetGameMode(Game::E_GameMode::LEVEL);
    ASSERT_TRUE(game->SetData(MapBuilder(4, 2).Foods({"AABB", "AABB"}).Drops({{4004, 10}})
                                  .Missions({{4002, 20}}).Limit(0, 2).Build(), 1));
    Wait(1.05);
    ASSERT_TRUE(WaitForInput());
    ASSERT_TRUE(harness.StepUntil([&] { return board->eGameState() == State::FAIL; }, 200));
    EXPECT_FALSE(board->touchEnabled());  // the failure has begun
    Wait(0.9);
    EXPECT_EQ(outcome.continueOffers, 0);
    Wait(0.2);
    EXPECT_EQ(outcome.continueOffers, 1);
}

// The clock runs out while the last tap's pieces still fall (the board gives taps back at the refill);
// pieces landing after it meet the goals: the level is won, and no continue is offered.
TEST_F(Limits, ATimeOutWhilePiecesFallThatThenMeetTheGoalsEndsInAClear) {
    game->SetGameMode(Game::E_GameMode::LEVEL);
    ASSERT_TRUE(game->SetData(MapBuilder(4, 2).Foods({"AABB", "AABB"}).Drops({{4004, 10}})
                                  .Missions({{4002, 2}}).Limit(0, 2).Build(), 1));
    Wait(1.05);
    ASSERT_TRUE(WaitForInput());
    Block* falling = board->GetBlock(3, 1);
    ASSERT_NE(falling, nullptr);
    board->ManageBlockFall(falling, true);
    ASSERT_TRUE(board->touchEnabled());
    ASSERT_TRUE(harness.StepUntil([&] { return board->eGameState() == State::FAIL; }, 200));
    Wait(1.5);
    EXPECT_EQ(outcome.continueOffers, 0);
    // Two goal pieces land and are counted; then the board comes to rest.
    board->CheckClearCondition(static_cast<E_MapData>(4002), {}, 0);
    board->CheckClearCondition(static_cast<E_MapData>(4002), {}, 0);
    EXPECT_EQ(board->eGameState(), State::CLEAR);
    board->ManageBlockFall(falling, false);
    ASSERT_TRUE(harness.StepUntil([&] { return outcome.clears > 0; }, 600));
    Wait(3);
    EXPECT_EQ(outcome.continueOffers, 0);
}

TEST_F(Limits, AContinueSetsTheContinueSecondsOnTheSameFullLength) {
    tables->config[4] = 15;
    OpenGoal();
    StartClock(60);
    board->SetTouchEnabled(Board::E_ButtonEnabled::BLOCK_TOUCH, false);
    limit().Resume();
    Seconds(61);  // out of time
    ASSERT_EQ(board->eGameState(), State::FAIL);
    // The continue: input is off while it is offered.
    limit().Pause();
    board->SetGameState(State::PLAYING);
    limit().AddCount(3);  // on a clock the moves granted do not matter
    EXPECT_EQ(limit().GetRemainCount(), 15);
    EXPECT_FLOAT_EQ(clock().targetSecond(), 60);
    EXPECT_FLOAT_EQ(clock().remainPercent(), 0.25f);
    EXPECT_EQ(clock().clockState(), "clock_01");
    // The gauge grows to the new fraction in 0.2 s, then the label follows.
    EXPECT_EQ(clock().textSeconds->text(), "0");
    harness.Step(2, kStep);
    EXPECT_FLOAT_EQ(clock().imageTimer->localScale().x, 0.25f);
    EXPECT_EQ(clock().textSeconds->text(), "15");
    // The warning and the clock's steps come again over the next seconds.
    fx.warningsRaised = 0;
    limit().Resume();
    Seconds(1);
    EXPECT_EQ(fx.warningsRaised, 1);
    EXPECT_EQ(clock().clockState(), "clock_02");
    Seconds(1);
    EXPECT_EQ(clock().clockState(), "clock_03");
    EXPECT_EQ(limit().GetRemainCount(), 13);
}

TEST_F(Limits, ASequenceGoalRefillsTheClockAndItWaitsForInput) {
    StartClock(30);
    board->SetTouchEnabled(Board::E_ButtonEnabled::BLOCK_TOUCH, false);
    limit().Resume();
    Seconds(10);
    EXPECT_EQ(limit().GetRemainCount(), 20);
    limit().ResetData();
    harness.Step(2, kStep);
    EXPECT_EQ(limit().GetRemainCount(), 30);
    EXPECT_FLOAT_EQ(clock().imageTimer->localScale().x, 1);
    Seconds(4);
    EXPECT_EQ(limit().GetRemainCount(), 30);  // paused until the board takes taps
    board->SetTouchEnabled(Board::E_ButtonEnabled::BLOCK_TOUCH, true);
    Seconds(1);
    EXPECT_EQ(limit().GetRemainCount(), 29);

    // The refill ends after the board took taps again: the clock runs on.
    limit().ResetData();
    harness.Step(1, kStep);
    EXPECT_TRUE(clock().isPause());
    harness.Step(1, kStep);
    EXPECT_FALSE(clock().isPause());

    // Moves stay as they are.
    limit().SetData(12, 0);
    limit().Decrease();
    limit().ResetData();
    EXPECT_EQ(limit().GetRemainCount(), 11);
}

TEST_F(Limits, TheBonusConsumesTheClockInSharesOfThreePercent) {
    struct Case {
        int32_t target, past;
        int32_t steps;
    };
    // 50 % left: 16 shares; 2 % left: one step empties the clock; 1 s of 10 makes three shares, but the
    // seconds left round to 0 after the second, which ends the bonus.
    const Case cases[] = {{60, 30, 16}, {100, 98, 1}, {100, 0, 33}, {10, 9, 2}};
    for (const Case& c : cases) {
        StartClock(c.target);
        board->SetTouchEnabled(Board::E_ButtonEnabled::BLOCK_TOUCH, false);
        limit().Resume();
        Seconds(c.past);
        ASSERT_EQ(limit().GetRemainCount(), c.target - c.past);
        board->SetGameState(State::BONUS_END);
        int32_t steps = 0;
        int32_t last = limit().GetRemainCount();
        while (limit().IsRemainCount() && steps < 100) {
            limit().ConsumeRemainCount();
            ++steps;
            EXPECT_LE(limit().GetRemainCount(), last);
            last = limit().GetRemainCount();
        }
        EXPECT_EQ(steps, c.steps) << c.target << " " << c.past;
        EXPECT_EQ(limit().GetRemainCount(), 0);
    }
    // The seconds shown: 60 x the fraction left, halves to even. Half the gauge in 16 shares of 1/32:
    // 28.125, 26.25, 24.375, then 22.5 -> 22 (not 23).
    StartClock(60);
    Seconds(30);
    ASSERT_EQ(limit().GetRemainCount(), 30);
    board->SetGameState(State::BONUS_END);
    for (const char* shown : {"28", "26", "24", "22"}) {
        limit().ConsumeRemainCount();
        EXPECT_EQ(clock().textSeconds->text(), shown);
    }
}

TEST_F(Limits, TheBonusSpendsMovesOneByOne) {
    limit().SetData(3, 0);
    board->SetGameState(State::BONUS_END);
    int32_t steps = 0;
    while (limit().IsRemainCount()) {
        limit().ConsumeRemainCount();
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(board->eGameState(), State::BONUS_END);
}

}  // namespace
}  // namespace mw::test
