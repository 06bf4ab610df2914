// Touching specials: the choice of combination, each combination's timeline, and the rest after
// every combination on boards from 1 x 9 to 9 x 9.
#include "SpecialFixture.h"

namespace mw::test {
namespace {

constexpr double kTol = 1e-3;
constexpr double kGather = 0.4;

class SpecialMixTest : public SpecialTest {};

struct ChoiceCase {
    std::vector<int32_t> codes;  // laid from (0, 0) upwards; the first is tapped
    Board::E_SpecialEffect expected;
};

TEST_F(SpecialMixTest, TheTwoStrongestKindsChooseTheCombination) {
    using T = Board::E_SpecialEffect;
    const std::vector<ChoiceCase> cases = {
        {{kLineW, kLineH}, T::LINExLINE},          {{kLineH, kLineH}, T::LINExLINE},
        {{kLineW, kRange}, T::RANGExLINE},         {{kRange, kRange}, T::RANGExRANGE},
        {{kLineH, kColor}, T::COLORxLINE},         {{kRange, kColor}, T::COLORxRANGE},
        {{kColor, kColor}, T::COLORxCOLOR},        {{kLineW, kColor, kRange}, T::COLORxRANGE},
        {{kLineW, kColor, kColor}, T::COLORxCOLOR}, {{kRange, kLineW, kLineH}, T::RANGExLINE},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.expected));
        std::vector<std::tuple<int32_t, int32_t, int32_t>> specials;
        for (size_t i = 0; i < c.codes.size(); ++i) specials.emplace_back(2, static_cast<int32_t>(i), c.codes[i]);
        ASSERT_TRUE(Load(StripedBoard(5, 9, specials)));
        Start();
        fx.calls.clear();
        Begin();
        Tap(2, 0);
        // Every member flies in and its cell empties at once; the gathering holds PREVENT for 0.4 s.
        EXPECT_EQ(fx.Count("mix"), static_cast<int>(c.codes.size()));
        for (size_t i = 0; i < c.codes.size(); ++i) EXPECT_EQ(At(2, static_cast<int32_t>(i)), nullptr);
        EXPECT_TRUE(Holds(T::PREVENT));
        RunTo(kGather - 0.01, -1);
        EXPECT_TRUE(Holds(T::PREVENT));
        RunTo(kGather, -1);
        EXPECT_FALSE(Holds(T::PREVENT));
        EXPECT_TRUE(Holds(c.expected));
        // Members beyond the first two have no effect of their own.
        EXPECT_FALSE(Holds(T::LINE));
        EXPECT_FALSE(Holds(T::RANGE));
        EXPECT_FALSE(Holds(T::COLOR));
        ASSERT_TRUE(RunToRest());
    }
}

TEST_F(SpecialMixTest, LineAndLineSweepsBothLinesAndRefillsAt128) {
    ASSERT_TRUE(Load(StripedBoard(9, 9, {{4, 4, kLineW}, {4, 5, kLineH}})));
    Start();
    Begin();
    Tap(4, 4);
    RunTo(1.4);
    EXPECT_EQ(fx.Count("line"), 2);
    for (int32_t n = 1; n <= 4; ++n) {
        const double t = kGather + 0.35 + 0.07 * (n - 1);
        EXPECT_NEAR(EmptiedAt(4 - n, 4), t, kTol);
        EXPECT_NEAR(EmptiedAt(4 + n, 4), t, kTol);
        EXPECT_NEAR(EmptiedAt(4, 4 - n), t, kTol);
        if (n > 1) {
            EXPECT_NEAR(EmptiedAt(4, 4 + n), t, kTol);
        }
    }
    EXPECT_NEAR(TokenGoneAt(Token::LINExLINE), 1.28, kTol);
    EXPECT_TRUE(RunToRest());
    EXPECT_TRUE(AllCellsFilled());
}

TEST_F(SpecialMixTest, LineAndLineOnATallNarrowBoardRefillsAfterTheVerticalSweep) {
    // 3 x 9 tapped at the bottom: the horizontal sweep ends at 0.35 + 0.07 + 0.25, the vertical one
    // reaches (1, 8) at 0.35 + 0.07 x 7. The refill waits for it, so the column is filled.
    ASSERT_TRUE(Load(StripedBoard(3, 9, {{1, 0, kLineW}, {1, 1, kLineH}})));
    Start();
    Begin();
    Tap(1, 0);
    RunTo(2.0);
    EXPECT_NEAR(EmptiedAt(1, 8), kGather + 0.35 + 0.07 * 7, kTol);
    EXPECT_NEAR(TokenGoneAt(Token::LINExLINE), kGather + 0.35 + 0.07 * 8 + 0.25, kTol);
    EXPECT_TRUE(RunToRest());
    EXPECT_TRUE(AllCellsFilled());
}

TEST_F(SpecialMixTest, RangeAndRangeHitsTheFiveByFiveSquare) {
    ASSERT_TRUE(Load(StripedBoard(9, 9, {{4, 4, kRange}, {5, 4, kRange}})));
    Start();
    Begin();
    Tap(4, 4);
    RunTo(2.0);
    EXPECT_EQ(fx.Count("rangeXRange"), 1);
    for (int32_t x = 2; x <= 6; ++x) {
        for (int32_t y = 2; y <= 6; ++y) {
            if ((x == 4 || x == 5) && y == 4) continue;  // the two specials, emptied at the tap
            EXPECT_NEAR(EmptiedAt(x, y), kGather + 1.05, kTol) << x << "," << y;
        }
    }
    EXPECT_NEAR(EmptiedAt(5, 4), 0.0, kTol);
    for (int32_t y = 0; y < 9; ++y) EXPECT_LT(EmptiedAt(1, y), 0.0);
    EXPECT_LT(EmptiedAt(4, 1), 0.0);
    EXPECT_NEAR(TokenGoneAt(Token::RANGExRANGE), kGather + 1.55, kTol);
}

TEST_F(SpecialMixTest, RangeAndLineAtTheCornerCountsSixCompletions) {
    ASSERT_TRUE(Load(StripedBoard(9, 9, {{0, 0, kRange}, {1, 0, kLineW}})));
    Start();
    Begin();
    Tap(0, 0);
    RunTo(kGather + 1.16 - 0.01);
    EXPECT_LT(EmptiedAt(0, 1), 0.0);  // everything waits for the animation
    RunTo(3.0);
    EXPECT_EQ(fx.Count("rangeXLine"), 1);
    EXPECT_EQ(fx.Count("line"), 4);  // the two sweeps starting outside the board show nothing
    const double start = kGather + 1.16;
    EXPECT_NEAR(EmptiedAt(0, 1), start, kTol);
    EXPECT_NEAR(EmptiedAt(1, 8), start + 0.35 + 0.07 * 7, kTol);
    EXPECT_NEAR(EmptiedAt(8, 1), start + 0.35 + 0.07 * 7, kTol);
    EXPECT_GE(EmptiedAt(2, 2), start + 0.35 + 0.07 * 8 + 0.25 - kTol);  // not hit; falls with the refill
    // The refill follows the sixth completion, that of the longest sweep.
    ASSERT_EQ(tokenGone[static_cast<int32_t>(Token::RANGExLINE)].size(), 1u);
    EXPECT_NEAR(TokenGoneAt(Token::RANGExLINE), start + 0.35 + 0.07 * 8 + 0.25, kTol);
}

TEST_F(SpecialMixTest, RangeAndLineReservesItsThreeColumnsAndThreeRowsWhileItWaits) {
    // Tapped off-centre on a board that is not square, so no column or row stands in for another.
    ASSERT_TRUE(Load(StripedBoard(7, 9, {{2, 5, kRange}, {3, 5, kLineH}})));
    Start();
    Begin();
    Tap(2, 5);
    RunTo(kGather + 0.5);
    ASSERT_TRUE(Holds(Token::RANGExLINE));
    EXPECT_EQ(fx.Count("line"), 0) << "still waiting";
    int reserved = 0;
    for (int32_t x = 0; x < 7; ++x) {
        for (int32_t y = 0; y < 9; ++y) {
            const Block* b = At(x, y);
            if (!b) continue;
            const bool inCross = (x >= 1 && x <= 3) || (y >= 4 && y <= 6);
            EXPECT_EQ(b->isReserveExplode(), inCross) << x << "," << y;
            reserved += b->isReserveExplode() ? 1 : 0;
        }
    }
    // 3 columns of 9 and 3 rows of 7 share 9 cells; the two gathered specials' cells are empty.
    EXPECT_EQ(reserved, 3 * 9 + 3 * 7 - 9 - 2);
    ASSERT_TRUE(RunToRest());
    EXPECT_TRUE(AllCellsFilled()) << Grid();
}

TEST_F(SpecialMixTest, RangeAndLineRefillsAfterItsLongestSweepWhenTheSweepsDiffer) {
    struct Case {
        int32_t w, x, y;
        double shortest, longest;  // sweep lengths in seconds from the sweeps' start
    };
    // 1 x 9: two sweeps start outside and end at once, the three rows end at 0.6, the one column last.
    // 5 x 9: the rows end at 0.35 + 0.07 x 2 + 0.25, the columns (six cells up) at 0.35 + 0.07 x 6 + 0.25.
    for (const Case& c : {Case{1, 0, 4, 0.60, 0.35 + 0.07 * 4 + 0.25}, Case{5, 2, 2, 0.35 + 0.07 * 2 + 0.25,
                                                                            0.35 + 0.07 * 6 + 0.25}}) {
        SCOPED_TRACE(c.w);
        ASSERT_TRUE(Load(StripedBoard(c.w, 9, {{c.x, c.y, kRange}, {c.x, c.y + 1, kLineW}})));
        Start();
        Begin();
        Tap(c.x, c.y);
        const double start = kGather + 1.16;
        RunTo(start + c.shortest + 0.05);
        EXPECT_TRUE(Holds(Token::RANGExLINE)) << "the shorter sweeps have ended, the longest runs";
        ASSERT_TRUE(RunToRest());
        ASSERT_EQ(tokenGone[static_cast<int32_t>(Token::RANGExLINE)].size(), 1u);
        EXPECT_NEAR(TokenGoneAt(Token::RANGExLINE), start + c.longest, kTol);
        EXPECT_NEAR(EmptiedAt(c.x, 8), start + c.longest - 0.25 - 0.07, kTol) << "the longest sweep's last cell";
        EXPECT_TRUE(AllCellsFilled()) << Grid();
    }
}

TEST_F(SpecialMixTest, ColorAndLineMakesAlternatingLinesInScanOrderAndFiresThemAfterTheLandings) {
    // Four A targets: scan from the top line down, left to right.
    MapBuilder map = StripedBoard(7, 7, {{3, 3, kColor}, {4, 3, kLineW}});
    for (auto [x, y] : {std::pair{1, 6}, {5, 6}, {0, 2}, {6, 0}}) map.BlockCode(0, x, y, 4002);
    ASSERT_TRUE(Load(map));
    Start();
    Begin();
    Tap(3, 3);
    RunTo(kGather + 0.2 + 0.5, -1);  // copies sent, none landed
    const auto sent = fx.Of("combineCopy");
    ASSERT_EQ(sent.size(), 4u);
    using K = Block::E_Special;
    const std::vector<int32_t> kinds = {static_cast<int32_t>(K::LINE_WIDTH), static_cast<int32_t>(K::LINE_HEIGHT),
                                        static_cast<int32_t>(K::LINE_WIDTH), static_cast<int32_t>(K::LINE_HEIGHT)};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sent[i].value, kinds[i]);
        EXPECT_NEAR(sent[i].time, kGather + 0.05 * static_cast<double>(i), kTol);
    }
    EXPECT_EQ(CellAt(sent[0].position), (std::pair<int32_t, int32_t>{1, 6}));
    EXPECT_EQ(CellAt(sent[3].position), (std::pair<int32_t, int32_t>{6, 0}));
    EXPECT_EQ(fx.Count("line"), 0);
    EXPECT_EQ(fx.Count("endColor"), 0);

    fx.Land();
    const double landed = Now() - t0;
    EXPECT_TRUE(At(1, 6)->isSpecialState());
    EXPECT_TRUE(At(1, 6)->isReserveExplode());
    RunTo(landed + 0.3, -1);
    const auto lines = fx.Of("line");
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].value, kinds[i]);
        if (i > 0) {
            EXPECT_NEAR(lines[i].time - lines[i - 1].time, 0.05, kTol);
        }
    }
    EXPECT_EQ(fx.Count("shake"), 1);
    EXPECT_EQ(fx.Count("stopShake"), 1);
    // The combination refills 0.05 s after the last fired special, which still runs.
    EXPECT_NEAR(TokenGoneAt(Token::COLORxLINE), lines[3].time + 0.05, kTol);
    EXPECT_TRUE(RunToRest());
    EXPECT_TRUE(AllCellsFilled());
}

// The effects layer keeps the landing callbacks; a copy that lands after the board has gone does nothing.
TEST_F(SpecialMixTest, ACopyLandingAfterTheBoardIsGoneDoesNothing) {
    MapBuilder map = StripedBoard(5, 5, {{2, 2, kColor}, {3, 2, kLineW}});
    map.BlockCode(0, 0, 4, 4002);
    map.BlockCode(0, 4, 0, 4002);
    ASSERT_TRUE(Load(map));
    Start();
    Begin();
    Tap(2, 2);
    RunTo(kGather + 0.5, -1);
    ASSERT_EQ(fx.Count("combineCopy"), 2);
    Destroy(board->gameObject());
    harness.Step(2);
    board = nullptr;
    fx.Land();  // under the sanitizer build a call into the destroyed board is a failure
    EXPECT_EQ(fx.Count("line"), 0);
}

TEST_F(SpecialMixTest, ColorAndRangeWithoutTargetsWaitsAndEndsWithoutAShake) {
    ASSERT_TRUE(Load(StripedBoard(5, 5, {{2, 2, kColor}, {2, 3, kRange}})));
    Start();
    Begin();
    Tap(2, 2);
    RunTo(1.5);
    EXPECT_EQ(fx.Count("combineCopy"), 0);
    ASSERT_EQ(fx.Count("endColor"), 1);
    EXPECT_NEAR(fx.Of("endColor")[0].time, kGather + 0.4, kTol);
    EXPECT_NEAR(TokenGoneAt(Token::COLORxRANGE), kGather + 0.45, kTol);
    EXPECT_EQ(fx.Count("shake"), 0);
    EXPECT_EQ(fx.Count("stopShake"), 0);
}

TEST_F(SpecialMixTest, ColorAndRangeTargetUnderABubbleOnlyLosesTheBubble) {
    MapBuilder map = StripedBoard(5, 5, {{2, 2, kColor}, {2, 3, kRange}});
    map.BlockCode(0, 0, 0, 4002).BlockCode(1, 0, 0, 8001);
    ASSERT_TRUE(Load(map));
    Start();
    TestPiece* bubble = PieceAt(0, 0);
    ASSERT_NE(bubble, nullptr);
    Block* target = At(0, 0);
    Begin();
    Tap(2, 2);
    RunTo(kGather + 0.2);
    EXPECT_EQ(fx.Count("combineCopy"), 1);
    EXPECT_EQ(bubble->hits, 1);
    EXPECT_FALSE(target->isSpecialState());
    EXPECT_EQ(fx.Count("range"), 0);
}

TEST_F(SpecialMixTest, ColorAndColorWaveCoversTheBoardBeforeItsRefill) {
    ASSERT_TRUE(Load(StripedBoard(9, 9, {{4, 4, kColor}, {4, 5, kColor}})));
    Start();
    Begin();
    Tap(4, 4);
    RunTo(3.4);
    for (int32_t x = 0; x < 9; ++x) {
        for (int32_t y = 0; y < 9; ++y) {
            if (x == 4 && (y == 4 || y == 5)) continue;
            const int32_t d = std::abs(x - 4) + std::abs(y - 4);
            EXPECT_NEAR(EmptiedAt(x, y), kGather + 1.8 + 0.08 * (d + 1), kTol) << x << "," << y;
        }
    }
    EXPECT_NEAR(TokenGoneAt(Token::COLORxCOLOR), kGather + 2.8, kTol);
}

TEST_F(SpecialMixTest, ColorAndColorAtACornerWaitsForTheWaveToFinish) {
    // From (0, 0) the far corner is 16 steps away: popped at 1.8 + 0.08 x 17 = 3.16 s, after 2.8 s.
    ASSERT_TRUE(Load(StripedBoard(9, 9, {{0, 0, kColor}, {1, 0, kColor}})));
    Start();
    Begin();
    Tap(0, 0);
    ASSERT_TRUE(RunToRest());
    const double last = EmptiedAt(8, 8);
    EXPECT_NEAR(last, kGather + 1.8 + 0.08 * 17, kTol);
    const double refill = TokenGoneAt(Token::COLORxCOLOR);
    EXPECT_GE(refill, last - kTol);
    EXPECT_LT(refill, last + 0.05);
    for (int32_t x = 0; x < 9; ++x)
        for (int32_t y = 0; y < 9; ++y) EXPECT_GE(EmptiedAt(x, y), 0.0) << x << "," << y;
    EXPECT_TRUE(AllCellsFilled());
}

// Every combination, tapped in the middle of boards 1 to 9 wide and 9 high, ends at rest with every
// cell filled and nothing left running.
class MixRestTest : public SpecialMixTest, public ::testing::WithParamInterface<std::tuple<int32_t, int32_t>> {};

TEST_P(MixRestTest, EndsAtRestWithNoEmptyColumn) {
    const auto [w, combo] = GetParam();
    const int32_t x = w / 2;
    MapBuilder map(w, 9);
    map.Foods(std::vector<std::string>(9, std::string(static_cast<size_t>(w), '*')));
    map.Drops({{4002, 1}, {4003, 1}, {4004, 1}, {4005, 1}, {4006, 1}});
    for (auto [y, code] : {std::pair{4, kCombinations[combo].first}, {5, kCombinations[combo].second}}) {
        if (code == kColor) map.BlockCode(0, x, y, 4002);
        map.BlockCode(1, x, y, code);
    }
    ASSERT_TRUE(Load(map));
    Start();
    Begin();
    Tap(x, 4);
    ASSERT_TRUE(RunToRest(30.0));
    EXPECT_TRUE(AllCellsFilled()) << Grid();
    EXPECT_TRUE(board->specialEffects().empty());
    EXPECT_TRUE(board->reservedBlocks().empty());
    EXPECT_TRUE(board->movingBlocks().empty());
    EXPECT_FALSE(board->isShakingAtColor());
}

INSTANTIATE_TEST_SUITE_P(Sizes, MixRestTest, ::testing::Combine(::testing::Range(1, 10), ::testing::Range(0, 6)));

}  // namespace
}  // namespace mw::test
