// The end of a level: the clear's credits, play record and reports by mode, the bonus that turns what is
// left into line specials, the end that opens the clear popup, the failure with its continue offer, the
// continue, and the board without a move.
#include <gtest/gtest.h>

#include <algorithm>

#include "OutcomeFixture.h"
#include "data/player/AppEventUtil.h"
#include "level/GameUI.h"
#include "level/MissionCount.h"
#include "platform/core/Random.h"
#include "shell/util/Utility.h"

namespace mw::test {
namespace {

using Mode = Game::E_GameMode;
using LevelOutcome = OutcomeTest;

MissionCount* Limit(Game* game) { return game->gameUI->missionCount; }

// One of moves and seconds is above 0 and the other 0, since a map with both or neither is
// refused; moveLevel picks the record field that must hold the remainder.
struct CreditCase {
    const char* name;
    int32_t moves, seconds;
    bool moveLevel;
};

// With autoFinale off the finale's callback stays in outcome.finale, which stops the level between
// the clear and the bonus. There the remainder is still whole and the credit already settled.
// Calling the callback lets the bonus and the clear popup follow.
TEST_F(LevelOutcome, AClearPaysTheClearCreditAndTheBonusPerMoveOrSecondLeftAndGivesTheLifeBack) {
    const CreditCase cases[] = {{"moves", 10, 0, true}, {"time", 0, 40, false}};
    for (const CreditCase& c : cases) {
        SCOPED_TRACE(c.name);
        outcome.calls.clear();
        outcome.autoFinale = false;
        ASSERT_TRUE(Start(Groups4x2(c.moves, c.seconds, 4).Build(), Mode::LEVEL));
        // Read after the start has taken its life, so the + 1 below is the life the clear gives
        // back.
        const int32_t lives = this->lives->life;
        Tap(0, 0);
        ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("finale") == 1; }, 600));
        // Kept before the bonus spends it. In the moves case the tap costs one of the 10, so left
        // is 9 and the total credit is kClearCredit + 9 * kBonusCredit.
        const int32_t left = Limit(game)->GetRemainCount();
        ASSERT_GT(left, 0);
        const GamePlayState& record = board->gamePlayState();
        EXPECT_EQ(record.remainCount, left);
        EXPECT_EQ(record.remainMoveCount, c.moveLevel ? left : 0);
        EXPECT_EQ(record.remainTimeCount, c.moveLevel ? 0 : left);
        EXPECT_EQ(record.earnedBonusCredit, left * kBonusCredit);
        EXPECT_EQ(record.earnedTotalCredit, kClearCredit + left * kBonusCredit);
        EXPECT_EQ(this->lives->life, lives + 1);
        EXPECT_EQ(board->eGameState(), Board::E_GameState::BONUS_START);
        EXPECT_FALSE(board->touchEnabled());
        // The bonus, then the clear popup with the total credit.
        std::exchange(outcome.finale, nullptr)();
        ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("clear") == 1; }, 1200));
        EXPECT_EQ(outcome.clearCredit, kClearCredit + left * kBonusCredit);
        EXPECT_EQ(board->eGameState(), Board::E_GameState::GAME_END);
        EXPECT_EQ(Limit(game)->GetRemainCount(), 0);
    }
}

TEST_F(LevelOutcome, TheClearRoutineWaitsOneSecondAtRestBeforeTheFinale) {
    ASSERT_TRUE(Start(Groups4x2(10, 0, 4).Build(), Mode::LEVEL));
    outcome.autoFinale = false;
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([this] { return board->eGameState() == Board::E_GameState::BONUS_START; }, 600));
    Wait(0.9);
    EXPECT_EQ(outcome.Count("finale"), 0);
    Wait(0.2);
    EXPECT_EQ(outcome.Count("finale"), 1);
}

// The only move also meets the goal, so the level ends on a clear and not on a failure. With 0
// left the credit is kClearCredit + 0 and no block is turned into a special.
TEST_F(LevelOutcome, ClearWithNoMovesLeftPaysTheClearCreditOnlyAndHasNoBonusSteps) {
    ASSERT_TRUE(Start(Groups4x2(1, 0, 4).Build(), Mode::LEVEL));
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("clear") == 1; }, 1200));
    EXPECT_EQ(board->gamePlayState().remainMoveCount, 0);
    EXPECT_EQ(outcome.clearCredit, kClearCredit);
    EXPECT_TRUE(game->listBlockBonus().empty());
}

// k plain blocks, m moves: min(k, m) of them, in the order of the seeded shuffle, become LINE_WIDTH,
// LINE_HEIGHT, ... alternating, one each 0.1 s; the steps past k only spend.
TEST_F(LevelOutcome, TheBonusTurnsShuffledPlainBlocksIntoAlternatingLineSpecials) {
    struct Case {
        int32_t moves;  // before the clearing tap
    };
    // The clearing tap costs a move: 4 leaves m = 3 and 12 leaves m = 11, a small and a large
    // remainder for min(k, m).
    for (const Case c : {Case{4}, Case{12}}) {
        SCOPED_TRACE(c.moves);
        outcome.calls.clear();
        outcome.autoFinale = false;
        ASSERT_TRUE(Start(Groups4x2(c.moves, 0, 4).Build(), Mode::LEVEL));
        Tap(0, 0);
        ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("finale") == 1; }, 600));
        const int32_t m = Limit(game)->GetRemainCount();
        std::vector<Block*> plain;
        // Column by column, empty cells and specials left out. The shuffle works on positions in
        // the list, so the blocks must stand in the order in which the game gathers them; another
        // order gives another result from the same seed.
        for (int32_t x = 0; x < board->sizeRow(); ++x)
            for (int32_t y = 0; y < board->sizeColumn(); ++y)
                if (Block* b = board->GetBlock(x, y); b && b->isNormal()) plain.push_back(b);
        const size_t k = plain.size();
        ASSERT_GT(k, 0u);
        // Seeded right before the finale's callback, so that the game's shuffle draws the first
        // numbers of this seed. A random draw in between would break the match with the shuffle
        // repeated below.
        random::Seed(77);
        std::exchange(outcome.finale, nullptr)();
        std::vector<Block::E_Special> kinds;
        std::vector<int32_t> leftAtStep;
        // Each made block's kind is noted on the frame it joins the list, so the check does not
        // hang on what becomes of the block later.
        for (int frame = 0; frame < 600 && Limit(game)->IsRemainCount(); ++frame) {
            const auto& made = game->listBlockBonus();
            while (kinds.size() < made.size()) kinds.push_back(made[kinds.size()]->eSpecial());
            harness.Step(1);
        }
        leftAtStep.push_back(Limit(game)->GetRemainCount());
        // The step that takes the counter to 0 also ends the loop, before its block, if it made
        // one, was read; this second pass picks it up.
        const auto& made = game->listBlockBonus();
        while (kinds.size() < made.size()) kinds.push_back(made[kinds.size()]->eSpecial());

        // Same blocks, same seed and same shuffle give the list the game must have made. With m =
        // 3 the first three entries remain, and their kinds run LINE_WIDTH, LINE_HEIGHT,
        // LINE_WIDTH.
        std::vector<Block*> expected = plain;
        random::Seed(77);
        Utility::ShuffleList(expected);
        // The minimum never exceeds k, so resize only cuts and adds no null pointers.
        expected.resize(std::min(k, static_cast<size_t>(m)));
        EXPECT_EQ(made, expected);
        ASSERT_EQ(kinds.size(), expected.size());
        for (size_t i = 0; i < kinds.size(); ++i)
            EXPECT_EQ(kinds[i], i % 2 == 0 ? Block::E_Special::LINE_WIDTH : Block::E_Special::LINE_HEIGHT) << i;
        EXPECT_EQ(Limit(game)->GetRemainCount(), 0);
        ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("clear") == 1; }, 1200));
    }
}

TEST_F(LevelOutcome, EachBonusStepTakesATenthOfASecond) {
    outcome.autoFinale = false;
    ASSERT_TRUE(Start(Groups4x2(8, 0, 4).Build(), Mode::LEVEL));
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("finale") == 1; }, 600));
    const int32_t m = Limit(game)->GetRemainCount();
    // Three steps are checked below, and with at least 4 left none of them is the last.
    ASSERT_GE(m, 4);
    std::exchange(outcome.finale, nullptr)();
    EXPECT_EQ(Limit(game)->GetRemainCount(), m - 1);  // the first step at once
    // The checks fall at 0.05, 0.15 and 0.25 s, midway between the steps at 0.1 and 0.2 s, so
    // rounding to whole frames cannot move a step across them.
    Wait(0.05);
    EXPECT_EQ(Limit(game)->GetRemainCount(), m - 1);
    Wait(0.1);
    EXPECT_EQ(Limit(game)->GetRemainCount(), m - 2);
    Wait(0.1);
    EXPECT_EQ(Limit(game)->GetRemainCount(), m - 3);
}

TEST_F(LevelOutcome, EachModeReportsTheClearItsOwnWay) {
    // LEVEL: cleared level + 1, fail count reset, the level report sent without waiting.
    AppEventUtil::AddLevelFailCount();
    ASSERT_TRUE(Start(Groups4x2(10, 0, 4).Build(), Mode::LEVEL));
    const int32_t cleared = player->cleared;
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("clear") == 1; }, 1200));
    EXPECT_EQ(player->cleared, cleared + 1);
    EXPECT_EQ(AppEventUtil::GetLevelFailCount(), 0);
    ASSERT_EQ(server->reports.size(), 1u);
    const int32_t bonus = board->gamePlayState().earnedBonusCredit;
    // The second value is the bonus part alone, the third the whole credit with the bonus in it.
    EXPECT_EQ(server->reports[0], "GameEnd(true," + std::to_string(bonus) + "," +
                                      std::to_string(kClearCredit + bonus) + ")");
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(), "level completed"), events.lines.end());

    // REPLAY: nothing sent, nothing raised.
    server->reports.clear();
    outcome.calls.clear();
    ASSERT_TRUE(Start(Groups4x2(10, 0, 4).Build(), Mode::REPLAY));
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("clear") == 1; }, 1200));
    EXPECT_TRUE(server->reports.empty());
    EXPECT_EQ(player->cleared, cleared + 1);
    EXPECT_EQ(levelPlayer.challengeSteps, 0);
}

TEST_F(LevelOutcome, AChallengeClearRaisesTheStepSendsTheReportAndGoesOnAfterEitherAnswer) {
    player->validUID = true;
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        server->reports.clear();
        server->reportsFail = fails;
        outcome.calls.clear();
        // The counter runs on from the first round to the second, so each round compares with its
        // own start. The step rises even when the report fails.
        const int steps = levelPlayer.challengeSteps;
        ASSERT_TRUE(Start(Groups4x2(10, 0, 4).Build(), Mode::CHALLENGE));
        Tap(0, 0);
        ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("clear") == 1; }, 1200));
        EXPECT_EQ(levelPlayer.challengeSteps, steps + 1);
        ASSERT_EQ(server->reports.size(), 1u);
        EXPECT_EQ(server->reports[0],
                  "GameChallenge(" + std::to_string(board->gamePlayState().earnedTotalCredit) + ")");
    }
}

// Without a server id the report is not sent and nothing answers: the clear must still go on.
TEST_F(LevelOutcome, AChallengeClearWithoutAServerIdDoesNotWaitForAnAnswer) {
    player->validUID = false;
    ASSERT_TRUE(Start(Groups4x2(10, 0, 4).Build(), Mode::CHALLENGE));
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("clear") == 1; }, 1200));
    EXPECT_TRUE(server->reports.empty());
    EXPECT_EQ(levelPlayer.challengeSteps, 1);
}

TEST_F(LevelOutcome, AFreshStartForgetsAFailedReportsMark) {
    const int before = levelPlayer.errorClears;
    ASSERT_TRUE(Start(Groups4x2(10, 0, 4).Build(), Mode::LEVEL));
    EXPECT_EQ(levelPlayer.errorClears, before + 1);
}

TEST_F(LevelOutcome, AFailureOffersTheContinueOneSecondLaterAndIgnoresASecondSignal) {
    ASSERT_TRUE(Start(Groups4x2(1, 0, 20).Build(), Mode::LEVEL));
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([this] { return board->eGameState() == Board::E_GameState::FAIL; }, 600));
    ASSERT_TRUE(harness.StepUntil([this] { return game->character.eState() == Character::E_State::FAIL; }, 600));
    EXPECT_FALSE(board->touchEnabled());
    game->FailedLevel(0.0f);  // a second signal while the chef shows failure
    Wait(0.9);
    EXPECT_EQ(outcome.Count("continue"), 0);
    Wait(0.2);
    EXPECT_EQ(outcome.Count("continue"), 1);
    game->FailedLevel();
    Wait(1.5);
    EXPECT_EQ(outcome.Count("continue"), 1);
}

// For a time level granted and expected differ: the offer passes 5, but the level gets
// kContinueTime seconds instead. A move level adds the number to the 0 moves left, so 5 gives 5.
struct ContinueCase {
    const char* name;
    int32_t moves, seconds;
    int32_t granted;   // what the offer passes
    int32_t expected;  // the limit afterwards
    bool moveLevel;
};

TEST_F(LevelOutcome, AContinueAddsTheMovesOrTheContinuesSecondsAndPlaysOn) {
    const ContinueCase cases[] = {{"moves", 1, 0, 5, 5, true}, {"time", 0, 1, 5, kContinueTime, false}};
    for (const ContinueCase& c : cases) {
        SCOPED_TRACE(c.name);
        outcome.calls.clear();
        ASSERT_TRUE(Start(Groups4x2(c.moves, c.seconds, 20).Build(), Mode::LEVEL));
        // A time level needs no tap: its one second runs out by itself.
        if (c.moveLevel) Tap(0, 0);
        ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("continue") == 1; }, 600));
        // Taken out before it is called, so the offer of a second failure can store its callback
        // without this line wiping it.
        std::exchange(outcome.onContinue, nullptr)(c.granted);
        const GamePlayState& record = board->gamePlayState();
        // These count purchases, not what was bought: five moves are one purchase.
        EXPECT_EQ(record.purchaseMove, c.moveLevel ? 1 : 0);
        EXPECT_EQ(record.purchaseTime, c.moveLevel ? 0 : 1);
        EXPECT_EQ(Limit(game)->GetRemainCount(), c.expected);
        EXPECT_EQ(board->eGameState(), Board::E_GameState::PLAYING);
        EXPECT_TRUE(board->touchEnabled());
        EXPECT_NE(game->character.eState(), Character::E_State::FAIL);
        // The clock runs again and, out once more, the continue is offered again.
        if (!c.moveLevel) {
            // One second short of the new limit nothing may be offered. The steps after that cover
            // the last second and the second between failure and offer.
            Wait(kContinueTime - 1);
            EXPECT_EQ(outcome.Count("continue"), 1);
            ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("continue") == 2; }, 60 * 3));
        }
    }
}

TEST_F(LevelOutcome, DecliningTheContinueReportsTheFailureAndOpensTheFailForm) {
    ASSERT_TRUE(Start(Groups4x2(1, 0, 20).Build(), Mode::LEVEL));
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("continue") == 1; }, 600));
    game->SendFailAppEvent();  // the offer's decline reports first
    std::exchange(outcome.onEnd, nullptr)();
    // The count must be exactly 1: the end of the offer may not report the failure a second time.
    EXPECT_EQ(AppEventUtil::GetLevelFailCount(), 1);
    EXPECT_EQ(board->gamePlayState().remainCount, 0);
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(), "level failed"), events.lines.end());
    ASSERT_TRUE(LevelPopupOpen());
    EXPECT_EQ(LevelPopup()->eType(), PopupGameLevel::E_Type::FAIL);
    EXPECT_EQ(LevelPopup()->nSelectLevel(), 1);
    EXPECT_TRUE(game->IsShow());  // the lost level stays behind the form
}

TEST_F(LevelOutcome, AFailureOutsideTheStoryKeepsTheFailCount) {
    ASSERT_TRUE(Start(Groups4x2(1, 0, 20).Build(), Mode::REPLAY));
    Tap(0, 0);
    ASSERT_TRUE(harness.StepUntil([this] { return outcome.Count("continue") == 1; }, 600));
    game->SendFailAppEvent();
    EXPECT_EQ(AppEventUtil::GetLevelFailCount(), 0);
    EXPECT_TRUE(events.lines.empty());
}

TEST_F(LevelOutcome, ABoardWithoutAMoveOpensTheFailFormWithoutContinueOrFailReport) {
    ASSERT_TRUE(Start(Groups4x2(10, 0, 20).Build(), Mode::LEVEL));
    // Called directly, with moves left, so the limit plays no part. The form opens inside this
    // call and no step of the clock is needed.
    board->OnNoMatchGame();
    EXPECT_FALSE(board->touchEnabled());
    EXPECT_EQ(game->character.eState(), Character::E_State::FAIL);
    ASSERT_TRUE(LevelPopupOpen());
    EXPECT_EQ(LevelPopup()->eType(), PopupGameLevel::E_Type::FAIL);
    Wait(1.5);
    EXPECT_EQ(outcome.Count("continue"), 0);
    EXPECT_EQ(AppEventUtil::GetLevelFailCount(), 0);
}

}  // namespace
}  // namespace mw::test
