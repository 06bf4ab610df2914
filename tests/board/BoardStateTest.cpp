// The rest check that ends a move, the action of each state, the input switches and effect tokens.
#include <gtest/gtest.h>

#include "board/SkillChildObserver.h"
#include "fixture/BoardFixture.h"

namespace mw::test {
namespace {

using GS = Board::E_GameState;
using BE = Board::E_ButtonEnabled;
using FX = Board::E_SpecialEffect;
// One step at 60 per second. The timing tests step to a deadline minus one frame, where the old
// state must still hold, and then to the deadline itself, which pins a change to a single frame.
constexpr double kFrame = 1.0 / 60.0;

class BoardStateTest : public BoardTest {
protected:
    // Foods are listed from the top line down, so the last string is y = 0 and its two Ds, at (1,
    // 0) and (2, 0), are the only pair. Once they pop, columns 1 and 2 drop by one and the bottom
    // line reads A A B B, so taps remain after the move. A single drop colour makes each refill
    // the same.
    MapBuilder PairBoard() {
        MapBuilder map(4, 4);
        map.Foods({"ABCA", "BCAB", "CABC", "ADDB"});
        map.Drops({{4010, 1}});
        return map;
    }
    // Taps the pair (entering `state` during the pops, as a goal count or the limit would) and steps
    // to the refill; the falls are then running.
    void MoveToRefill(GS state = GS::PLAYING) {
        // The clock is read before the tap because the refill is timed from it, 0.2 s later. The
        // state changes only after the tap, since taps are on only in PLAYING.
        const double at = Now();
        Tap(1, 0);
        board->SetGameState(state);
        harness.StepTo(at + 0.2);
        // A fatal assertion here leaves only this helper, not the test that called it.
        ASSERT_FALSE(board->movingBlocks().empty());
    }
};

TEST_F(BoardStateTest, AtRestEachStateHasItsAction) {
    struct Case {
        GS state;
        int clear, fail, endGame;
        bool inputOn;
    };
    // Columns: the state at rest, the expected number of clear, fail and end-game calls, and
    // whether input comes back. BONUS_START and GAME_END expect no call and no input.
    const Case cases[] = {
        {GS::PLAYING, 0, 0, 0, true},   {GS::CLEAR, 1, 0, 0, false},      {GS::FAIL, 0, 1, 0, false},
        {GS::BONUS_END, 0, 0, 1, false}, {GS::BONUS_START, 0, 0, 0, false}, {GS::GAME_END, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // The recorders are emptied for each case; otherwise the CLEAR call would still be counted
        // in the FAIL case.
        sv.level.clearRoutines.clear();
        sv.level.failedLevels.clear();
        sv.level.endGameCount = 0;
        ASSERT_TRUE(Load(PairBoard()));
        Start();
        MoveToRefill(c.state);
        harness.Step(60);
        EXPECT_TRUE(board->IsAvailableNextMove());
        EXPECT_EQ(static_cast<int>(sv.level.clearRoutines.size()), c.clear);
        EXPECT_EQ(static_cast<int>(sv.level.failedLevels.size()), c.fail);
        EXPECT_EQ(sv.level.endGameCount, c.endGame);
        EXPECT_EQ(board->touchEnabled(), c.inputOn);
        EXPECT_EQ(board->buttonEnabled(), c.inputOn);
        if (c.clear) {
            EXPECT_FLOAT_EQ(sv.level.clearRoutines[0], 1.0f);
        }
        if (c.fail) {
            EXPECT_FLOAT_EQ(sv.level.failedLevels[0], 1.0f);
        }
    }
}

TEST_F(BoardStateTest, InPlayTheMoveEndsAFifthOfASecondAfterTheLastFall) {
    ASSERT_TRUE(Load(PairBoard()));
    Start();
    MoveToRefill();
    ASSERT_TRUE(harness.StepUntil([this] { return board->movingBlocks().empty(); }));
    // The first step with no moving block starts the wait: if that is t = 1.0, the buttons are
    // still off at 1.183 and on at 1.2.
    const double restAt = Now();
    EXPECT_FALSE(board->buttonEnabled());
    harness.StepTo(restAt + 0.2 - kFrame);
    EXPECT_FALSE(board->buttonEnabled());
    harness.StepTo(restAt + 0.2);
    EXPECT_TRUE(board->buttonEnabled());
    EXPECT_TRUE(board->touchEnabled());
}

TEST_F(BoardStateTest, TwoRestChecksAtOneRestActOnce) {
    ASSERT_TRUE(Load(PairBoard()));
    Start();
    MoveToRefill();
    ASSERT_TRUE(harness.StepUntil([this] { return board->movingBlocks().empty(); }));
    // Read inside the 0.2 s wait, before the item bar resumes, so the two extra checks below must
    // add up to one resume.
    const int resumes = sv.itemBar.resumeCount;
    board->CheckCompleteAllState();
    board->CheckCompleteAllState();
    harness.Step(30);
    EXPECT_EQ(sv.itemBar.resumeCount, resumes + 1);
    EXPECT_TRUE(board->touchEnabled());
}

TEST_F(BoardStateTest, EndOfTurnSkillsRunOnceAMoveWithInputOffUntilTheyAnswer) {
    MapBuilder map = PairBoard();
    // Both pieces sit in the outer columns, while the tapped pair empties columns 1 and 2, so they
    // keep their cells through the falls.
    map.BlockCode(0, 0, 3, 5011).BlockCode(0, 3, 3, 5101);
    ASSERT_TRUE(Load(map));
    Start();
    TestTurnPiece* first = PieceAt<TestTurnPiece>(0, 3);
    TestTurnPiece* second = PieceAt<TestTurnPiece>(3, 3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SkillChildObserver::Instance()->count(), 2u);
    // The flag is shared by both pieces: while it is set, neither answers until its own Finish()
    // is called.
    TestTurnPiece::hold = true;
    MoveToRefill();
    ASSERT_TRUE(harness.StepUntil([this] { return board->movingBlocks().empty(); }));
    // The skills run as soon as the last block lands, without waiting out the 0.2 s that input
    // needs.
    EXPECT_EQ(first->turnEnds, 1);
    EXPECT_EQ(second->turnEnds, 1);
    harness.Step(30);
    EXPECT_FALSE(board->touchEnabled());  // the pass is still running
    EXPECT_FALSE(board->buttonEnabled());
    first->Finish();
    harness.Step(30);
    EXPECT_FALSE(board->touchEnabled());
    second->Finish();
    ASSERT_TRUE(WaitForInput());
    // The pass is followed by another rest before input returns, and that one must not run the
    // skills again.
    EXPECT_EQ(first->turnEnds, 1);
    EXPECT_EQ(second->turnEnds, 1);

    TestTurnPiece::hold = false;
    Tap(2, 3);  // a lone J: only a shake, no turn
    harness.Step(30);
    EXPECT_EQ(first->turnEnds, 1);
}

TEST_F(BoardStateTest, TouchGoesOnOnlyWhilePlayingAndTheButtonsAlone) {
    ASSERT_TRUE(Load(PairBoard()));
    Start();
    board->SetGameState(GS::CLEAR);
    // Everything goes off first, so what is on afterwards comes from the next call alone.
    board->SetTouchEnabled(BE::ALL, false);
    board->SetTouchEnabled(BE::ALL, true);
    EXPECT_FALSE(board->touchEnabled());
    EXPECT_TRUE(board->buttonEnabled());
    board->SetGameState(GS::PLAYING);
    board->SetTouchEnabled(BE::ALL, true);

    Tap(1, 0);
    EXPECT_FALSE(board->touchEnabled());
    board->SetTouchEnabled(BE::BUTTONS, true);  // the buttons alone: taps stay off
    EXPECT_TRUE(board->buttonEnabled());
    EXPECT_FALSE(board->touchEnabled());
    board->SetTouchEnabled(BE::BUTTONS, false);
    EXPECT_TRUE(sv.itemBar.paused);
}

TEST_F(BoardStateTest, ATimeLimitsClockRunsOnlyWhileTapsAreOn) {
    ASSERT_TRUE(Load(PairBoard().Limit(0, 60)));
    // Zero moves and 60 seconds turn the pair board into a time level. Its clock follows the tap
    // switch, not the buttons: it runs again 0.2 s after the tap while the buttons still wait for
    // the rest.
    Start();
    EXPECT_FALSE(sv.limit.paused);
    const double at = Now();
    Tap(1, 0);
    EXPECT_TRUE(sv.limit.paused);
    EXPECT_EQ(sv.limit.decreaseCount, 1);  // the limit itself spends nothing on a time level
    harness.StepTo(at + 0.2 - kFrame);
    EXPECT_TRUE(sv.limit.paused);
    harness.StepTo(at + 0.2);
    EXPECT_FALSE(sv.limit.paused);  // back at the refill, before the rest
    EXPECT_FALSE(board->buttonEnabled());
    ASSERT_TRUE(WaitForInput());
    EXPECT_FALSE(sv.limit.paused);
}

TEST_F(BoardStateTest, EffectTokensKeepTheBoardBusyOneByOne) {
    ASSERT_TRUE(Load(PairBoard()));
    Start();
    // Tokens are counted, not flagged: two LINE tokens need two releases, and after the first the
    // board is still busy.
    board->ManageTouchSpecialEffect(FX::LINE, true);
    board->ManageTouchSpecialEffect(FX::LINE, true);
    EXPECT_FALSE(board->touchEnabled());
    EXPECT_FALSE(board->IsAvailableNextMove());
    board->ManageTouchSpecialEffect(FX::LINE, false);
    harness.Step(30);
    EXPECT_FALSE(board->IsAvailableNextMove());
    EXPECT_FALSE(board->touchEnabled());
    board->ManageTouchSpecialEffect(FX::RANGE, false);  // not held: changes nothing
    EXPECT_EQ(board->specialEffects().size(), 1u);
    board->ManageTouchSpecialEffect(FX::LINE, false);
    ASSERT_TRUE(WaitForInput(30));
}

TEST_F(BoardStateTest, AClaimedBlockKeepsTheBoardBusyAndDoesNotFall) {
    ASSERT_TRUE(Load(PairBoard()));
    Start();
    Block* claimed = At(1, 1);
    board->ReserveExplode(claimed);
    EXPECT_TRUE(claimed->isReserveExplode());
    EXPECT_FALSE(board->IsAvailableNextMove());
    // Emptying the cell right below the claimed block gives it room to fall from y = 1 to y = 0,
    // so staying put is due to the claim.
    board->ExplodeBlock(1, 0, false);
    board->FillBlocks();
    EXPECT_EQ(At(1, 1), claimed);  // it stays where it is
    // Releasing the claim on the block also takes it off the board's list.
    claimed->ReserveExplode(false);
    EXPECT_TRUE(board->reservedBlocks().empty());
}

TEST_F(BoardStateTest, ContinueAfterAFailurePlaysAgain) {
    // With a single move, the one tap uses up the limit and the board comes to rest in FAIL.
    ASSERT_TRUE(Load(PairBoard().Limit(1, 0)));
    Start();
    Tap(1, 0);
    harness.Step(60);
    ASSERT_EQ(board->eGameState(), GS::FAIL);
    ASSERT_EQ(sv.level.failedLevels.size(), 1u);
    const int continues = sv.chef.continueCount;
    // The state is reset before input is switched on, because SetTouchEnabled turns taps on only
    // in PLAYING.
    board->ResetState();
    sv.limit.moves = 5;
    board->SetTouchEnabled(BE::ALL, true);
    EXPECT_EQ(board->eGameState(), GS::PLAYING);
    EXPECT_EQ(sv.chef.continueCount, continues + 1);
    EXPECT_FALSE(sv.effects.warning);
    EXPECT_TRUE(board->touchEnabled());
}

}  // namespace
}  // namespace mw::test
