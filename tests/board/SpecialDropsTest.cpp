// Special drops: the rules and marked row indices of the "Special Drops" layer, their limits and
// chance, and their placing on the new blocks of a refill.
#include <gtest/gtest.h>

#include "board/BlockDropsManager.h"
#include "fixture/BoardFixture.h"

namespace mw::test {
namespace {

using E = E_MapData;
E Code(int32_t c) { return static_cast<E>(c); }

class SpecialDropsTest : public BoardTest {
protected:
    // The same object that the board's refills use, so a test can read its rules, or call
    // ResetData and SetChild on it by hand, without a refill.
    BlockSpecialDrops& drops() { return BlockDropsManager::Instance()->blockSpecialDrops; }

    // 4 x 3 with the top line one group of four; special drops in `cells` (both lines, W = 4).
    MapBuilder TopLineBoard(std::vector<int32_t> cells, std::vector<int32_t> props) {
        // Foods lists the top line first, so the four A blocks lie at y = 2, where the tests tap.
        // B and C alternate below, which leaves the top line as the only group.
        MapBuilder map(4, 3);
        map.Foods({"AAAA", "BCBC", "CBCB"});
        // With one drop code, an ordinary refill block comes out as type 8, which tells it apart
        // from a placed piece.
        map.Drops({{4010, 1}});
        // The first four cells hold rule codes and the last four the row marks. Each rule cell has
        // four numbers in props: the board's maximum, the turn's maximum, the percentage and the
        // level's maximum.
        map.SpecialDrops(cells, props);
        return map;
    }
    int CountPieces(E code) const {
        int n = 0;
        for (int32_t x = 0; x < board->sizeRow(); ++x)
            for (int32_t y = 0; y < board->sizeColumn(); ++y)
                if (Block* b = At(x, y); b && b->GetMapData() == code) ++n;
        return n;
    }
    // Plain blocks to pass straight to SetChild. They get no cell here; the tests that use them
    // mark all four row indices.
    std::vector<Block*> NewBlocks(int n) {
        std::vector<Block*> out;
        for (int i = 0; i < n; ++i) {
            Block* b = board->CreateAndGetBlock();
            b->Show();
            b->Initialize();
            b->SetBlockType(1);
            out.push_back(b);
        }
        return out;
    }
    static int Pieces(const std::vector<Block*>& blocks, E code) {
        int n = 0;
        for (Block* b : blocks)
            if (b->GetMapData() == code) ++n;
        return n;
    }
};

TEST_F(SpecialDropsTest, RulesAndMarksComeFromTheLayer) {
    // Rule in cell 1 (5001), none in 0, 2, 3; marks on row indices 1 and 3 only.
    ASSERT_TRUE(Load(TopLineBoard({0, 5001, 0, 0, 0, 9001, 0, 9001}, {0, 0, 0, 0, 9, 2, 100, 5})));
    Start();
    ASSERT_TRUE(drops().isExist());
    ASSERT_EQ(drops().rules().size(), 1u);
    // The rule stands in cell 1, so its numbers start at props index 1 * 4 = 4: 9, 2, 100, 5.
    const BlockSpecialDropsProbability& rule = *drops().rules()[0];
    EXPECT_EQ(rule.eMapData(), Code(5001));
    EXPECT_EQ(rule.maxTotalCountInBoard(), 9);
    EXPECT_EQ(rule.maxCountInTurn(), 2);
    EXPECT_EQ(rule.probabilityPercentage(), 100);
    EXPECT_EQ(rule.maxTotalMakeCount(), 5);
    // Marks are indexed by x: cells 5 and 7 of the layer become row indices 1 and 3.
    const auto& marks = BlockSpecialDropsProbability::appearPositionList();
    EXPECT_FALSE(marks[0]);
    EXPECT_TRUE(marks[1]);
    EXPECT_FALSE(marks[2]);
    EXPECT_TRUE(marks[3]);
}

TEST_F(SpecialDropsTest, ARefillPlacesAtMostTheTurnsCountOnNewBlocksOfMarkedRows) {
    ASSERT_TRUE(Load(TopLineBoard({5001, 0, 0, 0, 9001, 9001, 9001, 9001}, {9, 2, 100, 5})));
    Start();
    const double at = Now();
    Tap(0, 2);
    harness.StepTo(at + 0.2);
    // Four new blocks on the top line, two of them received the piece.
    EXPECT_EQ(CountPieces(Code(5001)), 2);
    EXPECT_TRUE(drops().isCheckedCurrentTurn());
    for (int32_t x = 0; x < 4; ++x) {
        Block* b = At(x, 2);
        if (b->GetMapData() == Code(5001)) {
            // A placed piece replaces the food outright: neither a colour nor a normal code stays
            // on the block.
            EXPECT_EQ(b->blockType(), -1);
            EXPECT_EQ(b->eMapDataNormal(), E::NONE);
        } else {
            EXPECT_EQ(b->blockType(), 8);
        }
    }
    // Another refill of the same turn places nothing.
    for (int32_t x = 0; x < 4; ++x)
        if (At(x, 2)->GetMapData() != Code(5001)) board->ExplodeBlock(x, 2, false);
    // No ResetData comes before this refill, so it still belongs to the turn that has already
    // placed its two.
    board->FillBlocks();
    EXPECT_EQ(CountPieces(Code(5001)), 2);
}

TEST_F(SpecialDropsTest, PiecesOnTheBoardCountTowardsTheBoardsMaximum) {
    // At most 3 on the board at once; the map has 2 already.
    MapBuilder map = TopLineBoard({5001, 0, 0, 0, 9001, 9001, 9001, 9001}, {3, 9, 100, 9});
    map.BlockCode(0, 0, 0, 5001).BlockCode(0, 1, 0, 5001);
    ASSERT_TRUE(Load(map));
    Start();
    const double at = Now();
    Tap(0, 2);
    harness.StepTo(at + 0.2);
    // Two from the map leave room for 3 - 2 = 1, although four blocks are new and the turn would
    // allow nine.
    EXPECT_EQ(CountPieces(Code(5001)), 3);
}

TEST_F(SpecialDropsTest, PiecesTheMapPlacedCountTowardsTheLevelsMaximum) {
    MapBuilder map = TopLineBoard({5001, 0, 0, 0, 9001, 9001, 9001, 9001}, {99, 9, 100, 5});
    map.BlockCode(0, 0, 0, 5001).BlockCode(0, 1, 0, 5001);
    ASSERT_TRUE(Load(map));
    Start();
    BlockSpecialDropsProbability& rule = *drops().rules()[0];
    // The two pieces of the map are counted before any refill.
    EXPECT_EQ(rule.currentMakeCount(), 2);
    std::vector<Block*> blocks = NewBlocks(5);
    // ResetData opens a new turn. The level's count carries on, so five new blocks get only 5 - 2
    // = 3 pieces.
    drops().ResetData();
    drops().SetChild(board, blocks);
    EXPECT_EQ(Pieces(blocks, Code(5001)), 3);
    EXPECT_EQ(rule.currentMakeCount(), 5);
    // Reached: nothing in later turns.
    std::vector<Block*> more = NewBlocks(3);
    drops().ResetData();
    drops().SetChild(board, more);
    EXPECT_EQ(Pieces(more, Code(5001)), 0);
}

TEST_F(SpecialDropsTest, PlacingStopsAtTheTurnsMaximumAndAtTheEndOfTheList) {
    ASSERT_TRUE(Load(TopLineBoard({5001, 8001, 0, 0, 9001, 9001, 9001, 9001}, {99, 2, 100, 99, 99, 5, 100, 99})));
    Start();
    std::vector<Block*> blocks = NewBlocks(4);
    drops().ResetData();
    drops().SetChild(board, blocks);
    // Two obstacles (the turn's maximum), then the bubbles take the rest of the list and stop there.
    EXPECT_EQ(Pieces(blocks, Code(5001)), 2);
    EXPECT_EQ(Pieces(blocks, Code(8001)), 2);
    // The second rule may place five in a turn but finds 4 - 2 = 2 blocks left; its count holds
    // what was placed, not what was allowed.
    EXPECT_EQ(drops().rules()[1]->makeCountInTurn(), 2);
}

TEST_F(SpecialDropsTest, TheChanceIsAPercentage) {
    ASSERT_TRUE(Load(TopLineBoard({5001, 0, 0, 0, 9001, 9001, 9001, 9001}, {99, 99, 0, 99})));
    Start();
    BlockSpecialDropsProbability& rule = *drops().rules()[0];
    int passes = 0;
    // Each call draws the chance anew, and true means that the rule does not place. Nothing is
    // placed in this loop, so the limits of 99 stay out of reach.
    for (int i = 0; i < 1000; ++i) passes += rule.IsInvalid() ? 0 : 1;
    EXPECT_EQ(passes, 0);  // 0 percent never places

    ASSERT_TRUE(Load(TopLineBoard({5001, 0, 0, 0, 9001, 9001, 9001, 9001}, {99, 99, 100, 99})));
    Start();
    BlockSpecialDropsProbability& always = *drops().rules()[0];
    passes = 0;
    for (int i = 0; i < 1000; ++i) passes += always.IsInvalid() ? 0 : 1;
    EXPECT_EQ(passes, 1000);

    ASSERT_TRUE(Load(TopLineBoard({5001, 0, 0, 0, 9001, 9001, 9001, 9001}, {99, 99, 30, 99})));
    Start();
    BlockSpecialDropsProbability& some = *drops().rules()[0];
    passes = 0;
    for (int i = 0; i < 10000; ++i) passes += some.IsInvalid() ? 0 : 1;
    // The standard deviation of the share is about 0.0046 for 10000 draws at 30 percent, so a
    // tolerance of 0.02 leaves more than four of them on either side.
    EXPECT_NEAR(passes / 10000.0, 0.30, 0.02);
}

TEST_F(SpecialDropsTest, ABringDownRuleInAGoalSequenceWaitsForItsGoal) {
    MapBuilder map = TopLineBoard({6001, 0, 0, 0, 9001, 9001, 9001, 9001}, {9, 9, 100, 9});
    // In a collect sequence the goals count in order, so 6001 has to wait behind the three foods
    // of 4002.
    map.Collect(1).Missions({{4002, 3}, {6001, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    ASSERT_TRUE(sv.goals.isSequenceCollect());
    std::vector<Block*> blocks = NewBlocks(2);
    drops().ResetData();
    drops().SetChild(board, blocks);
    EXPECT_EQ(Pieces(blocks, Code(6001)), 0);

    sv.goals.goals[0].remaining = 0;  // the food goal is met: the bring-down goal is now current
    drops().ResetData();
    // The same two blocks serve again, since the first pass left them plain.
    drops().SetChild(board, blocks);
    EXPECT_EQ(Pieces(blocks, Code(6001)), 2);
}

TEST_F(SpecialDropsTest, WithoutAMarkedRowThereAreNoSpecialDrops) {
    ASSERT_TRUE(Load(TopLineBoard({5001, 5001, 0, 0, 0, 0, 0, 0}, {9, 9, 100, 9, 9, 9, 100, 9})));
    Start();
    // Two rules at 100 percent are not enough: cells 4 to 7 are all 0, so no row can receive a
    // piece.
    EXPECT_FALSE(drops().isExist());
    const double at = Now();
    Tap(0, 2);
    harness.StepTo(at + 0.2);
    EXPECT_EQ(CountPieces(Code(5001)), 0);
    EXPECT_FALSE(drops().isCheckedCurrentTurn());
}

TEST_F(SpecialDropsTest, OnlyNewBlocksOfMarkedRowsAndOnlyWhilePlaying) {
    ASSERT_TRUE(Load(TopLineBoard({5001, 0, 0, 0, 0, 9001, 0, 0}, {9, 9, 100, 9})));
    Start();
    const double at = Now();
    Tap(0, 2);
    harness.StepTo(at + 0.2);
    // The limits would allow nine; the single mark in cell 5, row index 1, keeps it to the one new
    // block at x = 1.
    EXPECT_EQ(CountPieces(Code(5001)), 1);
    EXPECT_EQ(At(1, 2)->GetMapData(), Code(5001));

    // A refill after the goals are met places nothing, even in a new turn.
    drops().ResetData();
    board->SetGameState(Board::E_GameState::CLEAR);
    // This removes the piece placed above, so any 5001 counted below could only come from the new
    // refill.
    board->ExplodeBlock(1, 2, false);
    harness.Step(2);
    board->FillBlocks();
    EXPECT_EQ(CountPieces(Code(5001)), 0);
    // ResetData cleared the flag, and a refill outside PLAYING does not set it again.
    EXPECT_FALSE(drops().isCheckedCurrentTurn());
}

}  // namespace
}  // namespace mw::test
