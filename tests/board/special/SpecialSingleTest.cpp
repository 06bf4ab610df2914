// One special alone: the cells it hits, in which order and when, its refill and its token.
#include <cmath>

#include "SpecialFixture.h"

namespace mw::test {
namespace {

constexpr double kTol = 1e-3;

class SpecialSingleTest : public SpecialTest {};

TEST_F(SpecialSingleTest, LineWidthHitsItsLineOutwardsAndRefillsAfterTheSweep) {
    ASSERT_TRUE(Load(MapBuilder(7, 9).Foods(Stripes(7, 9)).BlockCode(1, 0, 4, kLineW)));
    Start();
    Begin();
    Tap(0, 4);
    EXPECT_TRUE(Holds(Token::LINE));
    EXPECT_FALSE(board->touchEnabled());
    RunTo(1.1);

    EXPECT_NEAR(EmptiedAt(0, 4), 0.0, kTol);
    for (int32_t x = 1; x <= 6; ++x) EXPECT_NEAR(EmptiedAt(x, 4), 0.35 + 0.07 * (x - 1), kTol) << x;
    // Nothing off the line is hit; what stands above falls only with the refill, at 0.35 + 0.07 x 6 + 0.25.
    EXPECT_LT(EmptiedAt(3, 3), 0.0);
    EXPECT_NEAR(EmptiedAt(3, 5), 1.02, kTol);
    EXPECT_NEAR(TokenGoneAt(Token::LINE), 1.02, kTol);
    ASSERT_EQ(fx.Count("line"), 1);
    EXPECT_EQ(fx.Of("line")[0].value, static_cast<int32_t>(Block::E_Special::LINE_WIDTH));
    EXPECT_EQ(fx.lineCounts[0], 9 - 4);
    EXPECT_TRUE(RunToRest());
    EXPECT_TRUE(AllCellsFilled());
}

TEST_F(SpecialSingleTest, LineHeightHitsTheLowerCellOfEachPairFirst) {
    ASSERT_TRUE(Load(MapBuilder(9, 9).Foods(Stripes(9, 9)).BlockCode(1, 3, 4, kLineH)));
    Start();
    Begin();
    Tap(3, 4);
    RunTo(0.9);
    for (int32_t n = 1; n <= 4; ++n) {
        EXPECT_NEAR(EmptiedAt(3, 4 - n), 0.35 + 0.07 * (n - 1), kTol) << n;
        EXPECT_NEAR(EmptiedAt(3, 4 + n), 0.35 + 0.07 * (n - 1), kTol) << n;
    }
    EXPECT_LT(EmptiedAt(2, 4), 0.0);
    EXPECT_NEAR(TokenGoneAt(Token::LINE), 0.88, kTol);

    // The goal counts name the pops in their order: (3, 3) before (3, 5), and so on outwards.
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const auto& c : sv.goals.checks) order.push_back(CellAt(c.position));
    const std::vector<std::pair<int32_t, int32_t>> expected = {{3, 3}, {3, 5}, {3, 2}, {3, 6},
                                                               {3, 1}, {3, 7}, {3, 0}, {3, 8}};
    EXPECT_EQ(order, expected);
}

TEST_F(SpecialSingleTest, RangeAtTheCornerHitsItsSquareAfterThePotAndHitsItsOwnTileOnce) {
    ASSERT_TRUE(Load(MapBuilder(5, 5).Foods(Stripes(5, 5)).BlockCode(1, 0, 0, kRange).TileCode(3, 0, 0, 3003)));
    Start();
    TestPiece* cover = dynamic_cast<TestPiece*>(board->GetTile(0, 0)->coverTile());
    ASSERT_NE(cover, nullptr);
    Begin();
    Tap(0, 0);
    EXPECT_TRUE(Holds(Token::RANGE));
    EXPECT_EQ(fx.Count("range"), 1);
    RunTo(0.5);
    for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {1, 1}}) EXPECT_NEAR(EmptiedAt(x, y), 0.15, kTol) << x << "," << y;
    EXPECT_NEAR(EmptiedAt(0, 0), 0.15, kTol);
    EXPECT_LT(EmptiedAt(2, 0), 0.0);
    EXPECT_LT(EmptiedAt(2, 1), 0.0);
    EXPECT_NEAR(EmptiedAt(0, 2), 0.4, kTol);  // falls with the refill
    EXPECT_EQ(cover->hits, 1);
    EXPECT_NEAR(TokenGoneAt(Token::RANGE), 0.4, kTol);

    // Collection order: x = 0 first, then x = 1 with y rising.
    std::vector<std::pair<int32_t, int32_t>> order;
    for (const auto& c : sv.goals.checks) order.push_back(CellAt(c.position));
    const std::vector<std::pair<int32_t, int32_t>> expected = {{0, 1}, {1, 0}, {1, 1}};
    EXPECT_EQ(order, expected);
}

TEST_F(SpecialSingleTest, RangeLeavesFallingAndClaimedBlocksOut) {
    ASSERT_TRUE(Load(MapBuilder(5, 5).Foods(Stripes(5, 5)).BlockCode(1, 2, 2, kRange)));
    Start();
    Block* claimed = At(1, 1);
    Block* falling = At(3, 3);
    claimed->ReserveExplode(true);
    falling->isMoving = true;
    std::vector<Block*> list;
    board->CheckExplodeSpecialRange(2, 2, 3, list);
    EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(std::count(list.begin(), list.end(), claimed), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), falling), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), At(2, 2)), 0);
    for (Block* b : list) EXPECT_TRUE(b->isReserveExplode());
    falling->isMoving = false;
}

TEST_F(SpecialSingleTest, ColorPopsItsTargetsOneAfterAnotherAndCountsItsFood) {
    // Colour A (index 0) at (0, 3), (2, 1) and (2, 5); the special is an A at (4, 4).
    MapBuilder map(5, 7);
    std::vector<std::string> rows = Stripes(5, 7);
    map.Foods(rows);
    for (auto [x, y] : {std::pair{0, 3}, {2, 1}, {2, 5}, {4, 4}}) map.BlockCode(0, x, y, 4002);
    map.BlockCode(1, 4, 4, kColor);
    ASSERT_TRUE(Load(map));
    Start();
    ASSERT_EQ(At(4, 4)->eSpecial(), Block::E_Special::COLOR);
    Begin();
    Tap(4, 4);
    EXPECT_TRUE(Holds(Token::COLOR));
    RunTo(1.4);
    EXPECT_NEAR(EmptiedAt(4, 4), 0.16, kTol);
    EXPECT_NEAR(EmptiedAt(0, 3), 0.16, kTol);
    EXPECT_NEAR(EmptiedAt(2, 1), 0.21, kTol);
    EXPECT_NEAR(EmptiedAt(2, 5), 0.26, kTol);
    EXPECT_LT(EmptiedAt(1, 3), 0.0);
    EXPECT_NEAR(TokenGoneAt(Token::COLOR), 0.16 + 0.15 + 1.0, kTol);
    EXPECT_EQ(sv.goals.CountChecked(static_cast<E_MapData>(4002)), 4);
    EXPECT_EQ(fx.Count("colorCopy"), 3);
    EXPECT_EQ(fx.Count("shake"), 1);
    EXPECT_EQ(fx.Count("stopShake"), 1);
    EXPECT_EQ(fx.Count("endColor"), 1);
}

TEST_F(SpecialSingleTest, ColorWithoutTargetsStillRunsItsBlenderAndRefills) {
    ASSERT_TRUE(Load(MapBuilder(4, 4).Foods(Stripes(4, 4)).BlockCode(0, 0, 0, 4005).BlockCode(1, 0, 0, kColor)));
    Start();
    Begin();
    Tap(0, 0);
    RunTo(1.3);
    EXPECT_NEAR(TokenGoneAt(Token::COLOR), 1.16, kTol);
    EXPECT_EQ(fx.Count("shake"), 1);
    EXPECT_EQ(fx.Count("colorCopy"), 0);
}

TEST_F(SpecialSingleTest, ColorTargetUnderABubbleLosesTheBubbleAndOneUnderABoxIsUntouched) {
    MapBuilder map(4, 4);
    map.Foods(Stripes(4, 4));
    for (auto [x, y] : {std::pair{0, 0}, {2, 2}, {2, 0}}) map.BlockCode(0, x, y, 4002);
    map.BlockCode(1, 0, 0, kColor).BlockCode(1, 2, 2, 8001).BlockCode(1, 2, 0, 8011);
    ASSERT_TRUE(Load(map));
    Start();
    TestPiece* bubble = PieceAt(2, 2);
    TestPiece* box = PieceAt(2, 0);
    ASSERT_TRUE(bubble && box);
    Block* underBubble = At(2, 2);
    Begin();
    Tap(0, 0);
    RunTo(1.3);
    EXPECT_EQ(bubble->hits, 1);
    EXPECT_EQ(box->hits, 0);
    EXPECT_EQ(At(2, 2), underBubble);
    EXPECT_EQ(underBubble->blockType(), 0);
    EXPECT_FALSE(underBubble->IsExistChild());
}

TEST_F(SpecialSingleTest, ALineReachingARangeFiresItThere) {
    // The line from (0, 4) reaches (3, 4) at 0.49 s; the range's own cell and its square follow 0.15 s later.
    ASSERT_TRUE(Load(MapBuilder(9, 9).Foods(Stripes(9, 9)).BlockCode(1, 0, 4, kLineW).BlockCode(1, 3, 4, kRange)));
    Start();
    Begin();
    Tap(0, 4);
    RunTo(0.6);
    EXPECT_TRUE(Holds(Token::RANGE));
    RunTo(2.0);
    EXPECT_NEAR(EmptiedAt(3, 4), 0.49 + 0.15, kTol);
    for (auto [x, y] : {std::pair{2, 3}, {3, 3}, {4, 3}, {2, 5}, {3, 5}, {4, 5}})
        EXPECT_NEAR(EmptiedAt(x, y), 0.64, kTol) << x << "," << y;
    // Cells of the line claimed by the sweep are left to it.
    EXPECT_NEAR(EmptiedAt(4, 4), 0.35 + 0.07 * 3, kTol);
    EXPECT_NEAR(TokenGoneAt(Token::RANGE), 0.64 + 0.25, kTol);
    EXPECT_TRUE(RunToRest());
    EXPECT_TRUE(AllCellsFilled());
}

TEST_F(SpecialSingleTest, TwoOverlappingColorsShakeOnceAndStopOnlyWhenTheLaterEnds) {
    // The line fires a D colour at (2, 4) at 0.42 s and an E colour at (5, 4) at 0.63 s; neither
    // colour is on the stripes, so each ends 1.16 s after it fired and the two overlap.
    MapBuilder map(9, 9);
    map.Foods(Stripes(9, 9)).BlockCode(1, 0, 4, kLineW);
    map.BlockCode(0, 2, 4, 4005).BlockCode(1, 2, 4, kColor);
    map.BlockCode(0, 5, 4, 4006).BlockCode(1, 5, 4, kColor);
    ASSERT_TRUE(Load(map));
    Start();
    Begin();
    Tap(0, 4);
    RunTo(2.0);

    const auto colors = fx.Of("color");
    const auto ends = fx.Of("endColor");
    ASSERT_EQ(colors.size(), 2u);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_NEAR(colors[0].time, 0.42, kTol);
    EXPECT_NEAR(colors[1].time, 0.63, kTol);
    EXPECT_NEAR(ends[0].time, 0.42 + 1.16, kTol);
    EXPECT_NEAR(ends[1].time, 0.63 + 1.16, kTol);

    // One shake from the first colour's blender on, stopped with the second colour's end.
    const auto shakes = fx.Of("shake");
    const auto stops = fx.Of("stopShake");
    ASSERT_EQ(shakes.size(), 1u);
    EXPECT_NEAR(shakes[0].time, 0.42 + 0.16, kTol);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_NEAR(stops[0].time, ends[1].time, kTol);
    EXPECT_FALSE(board->isShakingAtColor());
    EXPECT_TRUE(RunToRest());
    EXPECT_EQ(fx.Count("shake"), 1);
    EXPECT_EQ(fx.Count("stopShake"), 1);
}

TEST_F(SpecialSingleTest, TheBoardRestsOnlyWhenTheLastTokenAndClaimAreGone) {
    ASSERT_TRUE(Load(MapBuilder(5, 9).Foods(Stripes(5, 9)).BlockCode(1, 2, 4, kLineH).BlockCode(1, 2, 0, kLineW)));
    Start();
    Begin();
    Tap(2, 4);  // the vertical line reaches (2, 0) at 0.56 s, and the line there is fired with it
    RunTo(0.9);
    // The first line's refill came at 0.88 s; the chained one still holds its token and its claims.
    EXPECT_GE(TokenGoneAt(Token::LINE), 0.0);
    EXPECT_TRUE(Holds(Token::LINE));
    EXPECT_FALSE(board->touchEnabled());
    EXPECT_TRUE(RunToRest());
    EXPECT_TRUE(board->reservedBlocks().empty());
    EXPECT_TRUE(AllCellsFilled());
}

TEST_F(SpecialSingleTest, ASweepWithoutCompletionHoldsNoTokenAndStillEndsAtRest) {
    // The bonus fires lines this way; its last released claim has to run the rest check.
    ASSERT_TRUE(Load(MapBuilder(3, 9).Foods(Stripes(3, 9))));
    Start();
    Begin();
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    board->ExplodeSpecialLine(At(1, 4), Block::E_Special::LINE_HEIGHT, false);
    EXPECT_TRUE(board->specialEffects().empty());
    EXPECT_FALSE(board->reservedBlocks().empty());
    EXPECT_TRUE(RunToRest(3.0));
    EXPECT_NEAR(EmptiedAt(1, 0), 0.35 + 0.07 * 3, kTol);
    EXPECT_TRUE(board->reservedBlocks().empty());
    EXPECT_EQ(At(1, 0), nullptr);  // the caller owns the refill
}

}  // namespace
}  // namespace mw::test
