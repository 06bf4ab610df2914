// Regrouping: flood fill, the join rule, partition walls and the preview badge of each group.
#include <gtest/gtest.h>

#include <map>

#include "fixture/BoardFixture.h"

namespace mw::test {
namespace {

using S = Block::E_Special;

class BoardGroupTest : public BoardTest {
protected:
    const std::vector<Block*>& GroupOf(int32_t x, int32_t y) {
        static const std::vector<Block*> none;
        const std::vector<Block*>* g = board->blockGroups().Find(At(x, y)->groupIndex());
        return g ? *g : none;
    }
};

TEST_F(BoardGroupTest, TheBadgeFollowsTheGroupsSizeAndShape) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // 5 x 6, top line first; the group under test is 'A'
        size_t size;
        S badge;
    };
    const Case cases[] = {
        {"pair", {".....", ".....", ".....", ".....", ".....", "AA..."}, 2, S::NONE},
        {"four", {".....", ".....", ".....", ".....", "A....", "AAA.."}, 4, S::NONE},
        {"L of five, 3 across and 3 up", {".....", ".....", ".....", "A....", "A....", "AAA.."}, 5, S::SHAPE_LINE_HEIGHT},
        {"row of five", {".....", ".....", ".....", ".....", ".....", "AAAAA"}, 5, S::SHAPE_LINE_HEIGHT},
        {"upright run of six", {"A....", "A....", "A....", "A....", "A....", "A...."}, 6, S::SHAPE_LINE_WIDTH},
        {"taller than wide", {".....", ".....", "A....", "A....", "AA...", "A...."}, 5, S::SHAPE_LINE_WIDTH},
        {"seven", {".....", ".....", ".....", ".....", "AAA..", "AAAA."}, 7, S::SHAPE_RANGE},
        {"eight", {".....", ".....", ".....", ".....", "AAAA.", "AAAA."}, 8, S::SHAPE_RANGE},
        {"nine", {".....", ".....", ".....", "AAA..", "AAA..", "AAA.."}, 9, S::SHAPE_COLOR},
        {"whole board", {"AAAAA", "AAAAA", "AAAAA", "AAAAA", "AAAAA", "AAAAA"}, 30, S::SHAPE_COLOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = c.rows;
        rows[0][4] = 'B';  // a pair elsewhere keeps the smaller layouts playable
        rows[1][4] = 'B';
        if (c.size == 30) rows = c.rows;
        ASSERT_TRUE(Load(MapBuilder(5, 6).Foods(rows)));
        Start();
        const std::vector<Block*>& group = GroupOf(0, 0);
        EXPECT_EQ(group.size(), c.size);
        for (const Block* b : group) {
            EXPECT_EQ(b->eSpecial(), c.badge);
            EXPECT_EQ(b->goSpecialShape->activeSelf(), c.badge != S::NONE);
            EXPECT_EQ(b->groupIndex(), group.front()->groupIndex());
        }
        // The list is the visiting order, seed first: the scan starts at the bottom-left cell.
        EXPECT_EQ(group.front(), At(0, 0));
    }
}

TEST_F(BoardGroupTest, EveryBlockIsInExactlyOneGroup) {
    ASSERT_TRUE(Load(MapBuilder(6, 6).Foods({"ABABAB", "AABBCC", "CCDDAA", "ABCDAB", "DDDDAB", "ABCABC"})));
    Start();
    std::map<Block*, int> seen;
    const BlockGroupMap& groups = board->blockGroups();
    for (int32_t i = 0; i < groups.size(); ++i)
        for (Block* b : groups.At(i)) {
            ++seen[b];
            EXPECT_EQ(b->groupIndex(), groups.firstIndex() + i);
        }
    EXPECT_EQ(seen.size(), 36u);
    for (auto [b, n] : seen) EXPECT_EQ(n, 1);
    EXPECT_EQ(GroupOf(0, 1).size(), 7u);  // the D run of the second line, up through (3, 2) to (2, 3)
    EXPECT_EQ(At(2, 3)->groupIndex(), At(0, 1)->groupIndex());
    EXPECT_EQ(GroupOf(5, 5).size(), 1u);  // a lone block is a group of one
}

TEST_F(BoardGroupTest, SpecialsGroupOnlyWithSpecials) {
    MapBuilder map(5, 3);
    map.Foods({"BB...", "AAA..", "CAD.."});
    map.BlockCode(0, 1, 0, 7001);                          // a colourless line special between C and D
    map.BlockCode(0, 2, 0, 4002).BlockCode(1, 2, 0, 7004);  // a colour special of colour A ...
    map.BlockCode(0, 3, 0, 7003);                          // ... touching a range special
    map.BlockCode(0, 3, 1, 4002);                          // and an A above the range special
    ASSERT_TRUE(Load(map));
    Start();
    ASSERT_TRUE(At(2, 0)->isSpecialState());
    EXPECT_EQ(At(2, 0)->blockType(), 0);

    // The three specials touch: one group, whatever their colours, glowing ready to combine.
    const std::vector<Block*>& specials = GroupOf(1, 0);
    EXPECT_EQ(specials.size(), 3u);
    for (const Block* b : specials) {
        EXPECT_TRUE(b->isSpecialState());
        EXPECT_TRUE(b->goSpecialMixReady->activeSelf());
    }
    // The A line above the colour special of colour A does not take it in.
    const std::vector<Block*>& plain = GroupOf(0, 1);
    EXPECT_EQ(plain.size(), 4u);
    for (const Block* b : plain) EXPECT_FALSE(b->isSpecialState());
}

TEST_F(BoardGroupTest, ALoneSpecialLosesItsGlowAndAPlainRegroupingKeepsIt) {
    MapBuilder map(4, 2);
    map.Foods({"BB..", "...."});
    map.BlockCode(0, 0, 0, 7001).BlockCode(0, 1, 0, 7002).BlockCode(0, 3, 0, 7003);
    ASSERT_TRUE(Load(map));
    Start();
    EXPECT_TRUE(At(0, 0)->goSpecialMixReady->activeSelf());
    EXPECT_FALSE(At(3, 0)->goSpecialMixReady->activeSelf());
    At(3, 0)->SetActiceMixReadyEffect(true);
    board->RefreshBlockState(false);
    EXPECT_FALSE(At(3, 0)->goSpecialMixReady->activeSelf());  // a lone special is switched off
    EXPECT_TRUE(At(0, 0)->goSpecialMixReady->activeSelf());   // a pair keeps what it had
}

TEST_F(BoardGroupTest, MovingAndCoveredBlocksNeverJoin) {
    MapBuilder map(4, 2);
    map.Foods({"AAAA", "BBBB"});
    map.BlockCode(1, 2, 1, 5001);  // a non-touchable obstacle over the third A
    map.BlockCode(1, 1, 0, 8001);  // a bubble over the second B keeps it touchable
    ASSERT_TRUE(Load(map));
    Start();
    EXPECT_EQ(GroupOf(0, 1).size(), 2u);
    EXPECT_EQ(GroupOf(2, 1).size(), 1u);
    EXPECT_EQ(GroupOf(3, 1).size(), 1u);
    EXPECT_EQ(GroupOf(0, 0).size(), 4u);

    At(1, 0)->isMoving = true;
    board->RefreshBlockState(false);
    EXPECT_EQ(GroupOf(1, 0).size(), 1u);
    EXPECT_EQ(GroupOf(0, 0).size(), 1u);
    EXPECT_EQ(GroupOf(2, 0).size(), 2u);
}

TEST_F(BoardGroupTest, APartitionDividesOnlyHorizontalNeighboursAcrossItsSide) {
    struct Case {
        const char* what;
        int32_t code, x, y;
        std::vector<std::pair<int32_t, int32_t>> apartFrom24, joinedTo24;
    };
    const Case cases[] = {
        {"1032 on (2, 4): wall on its right", 1032, 2, 4, {{3, 4}}, {{2, 5}, {1, 4}, {2, 3}}},
        {"1031 on (3, 4): wall on its left", 1031, 3, 4, {{3, 4}}, {{2, 5}, {1, 4}, {2, 3}}},
        {"1031 on (2, 4): wall towards (1, 4)", 1031, 2, 4, {{1, 4}}, {{3, 4}, {2, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapBuilder map(6, 7);
        map.Foods({"......", "......", "AAAA..", "......", "......", "......", "BB...."});
        map.BlockCode(0, 2, 5, 4002).BlockCode(0, 2, 3, 4002);
        map.TileCode(1, c.x, c.y, c.code);
        ASSERT_TRUE(Load(map));
        Start();
        ASSERT_TRUE(board->existPartitionTile());
        for (auto [x, y] : c.apartFrom24) EXPECT_NE(At(x, y)->groupIndex(), At(2, 4)->groupIndex()) << x << "," << y;
        for (auto [x, y] : c.joinedTo24) EXPECT_EQ(At(x, y)->groupIndex(), At(2, 4)->groupIndex()) << x << "," << y;
    }
}

TEST_F(BoardGroupTest, APartitionNeedsAFloorOnBothSides) {
    MapBuilder map(4, 2);
    map.Foods({"AA..", "BB.."});
    map.TileCode(1, 0, 1, 1032);
    map.TileCode(1, 1, 1, 0).TileCode(0, 1, 1, 5);  // a deco tile but no floor piece
    ASSERT_TRUE(Load(map));
    Start();
    EXPECT_EQ(At(0, 1)->groupIndex(), At(1, 1)->groupIndex());
}

}  // namespace
}  // namespace mw::test
