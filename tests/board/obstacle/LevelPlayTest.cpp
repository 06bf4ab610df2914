// The shipped levels played with the game's own pieces: a seeded sequence of taps on each, the board
// coming to rest after every one with a consistent grid; and the piece registries holding only the
// current layout across level starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "board/obstacle/ObstacleFixture.h"
#include "platform/core/Random.h"
#include "support/TestPaths.h"

namespace mw::test {
namespace {

using GS = Board::E_GameState;

class LevelPlayTest : public ObstacleTest, public ::testing::WithParamInterface<int32_t> {
protected:
    // Every block on the grid is shown and knows its own cell; no block stands on two cells.
    void ExpectConsistentGrid() const {
        std::vector<const Block*> seen;
        for (int32_t x = 0; x < board->sizeRow(); ++x) {
            for (int32_t y = 0; y < board->sizeColumn(); ++y) {
                const Block* b = At(x, y);
                if (!b) continue;
                EXPECT_TRUE(b->IsShow()) << x << "," << y;
                EXPECT_EQ(b->row, x);
                EXPECT_EQ(b->column, y);
                EXPECT_EQ(std::find(seen.begin(), seen.end(), b), seen.end());
                seen.push_back(b);
            }
        }
    }
    // A random tap among the groups that offer one; false when none does.
    bool TapRandomGroup() {
        std::vector<Block*> choices;
        const BlockGroupMap& groups = board->blockGroups();
        for (int32_t i = 0; i < groups.size(); ++i) {
            const std::vector<Block*>& g = groups.At(i);
            if (g.empty()) continue;
            if ((g.size() >= 2 && g[0]->isTouchEnableState()) || (g.size() == 1 && g[0]->isSpecialState())) {
                choices.push_back(g[static_cast<size_t>(random::Range(0, static_cast<int32_t>(g.size())))]);
            }
        }
        if (choices.empty()) return false;
        choices[static_cast<size_t>(random::Range(0, static_cast<int32_t>(choices.size())))]->OnTouchRelease();
        return true;
    }
    bool AtRest() const {
        return board->IsAvailableNextMove() && (board->touchEnabled() || board->eGameState() != GS::PLAYING);
    }
};

TEST_P(LevelPlayTest, ThirtySeededTapsEachEndAtRest) {
    const int32_t level = GetParam();
    random::Seed(static_cast<uint64_t>(level) * 7919u);
    auto map = LoadContentLevel(level);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(board->SetLevelData(std::move(map), level));
    Start();
    int taps = 0;
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE("tap " + std::to_string(i + 1));
        if (board->eGameState() != GS::PLAYING) {
            ASSERT_TRUE(board->Restart());
            CloseBanner();
        }
        if (!TapRandomGroup()) {
            // Nothing to tap (a level laid out without a move): the rest check shuffles.
            board->CheckCompleteAllState();
            ASSERT_TRUE(harness.StepUntil([this] { return AtRest(); }, 1200));
            continue;
        }
        ++taps;
        ASSERT_TRUE(harness.StepUntil([this] { return AtRest(); }, 1200));
        ExpectConsistentGrid();
    }
    EXPECT_GT(taps, 20);
    EXPECT_GE(sv.limit.decreaseCount, taps);  // every tap was taken as a move
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelPlayTest, ::testing::Range(1, 26));

TEST_F(ObstacleTest, ShippedLevelsTogetherHoldEveryKindOfPiece) {
    struct Kind {
        const char* what;
        int32_t first, last;
    };
    const Kind kinds[] = {
        {"black vinyl", 5001, 5010},    {"refrigerator", 5011, 5012}, {"detergent bottle", 5021, 5030},
        {"magic bottle", 5031, 5040},   {"noodle line", 5041, 5050},  {"noodle plate", 5051, 5060},
        {"popsicle", 5061, 5070},       {"rolling pin", 5071, 5074},  {"citrus box", 5081, 5090},
        {"matching bomb", 5091, 5100},  {"sprout pot", 5101, 5110},   {"platter", 5111, 5120},
        {"chocolate ball", 5121, 5130}, {"candy box", 5131, 5140},    {"bring-down item", 6001, 6999},
        {"bubble", 8001, 8010},         {"question-mark box", 8011, 8020}, {"flour", 3001, 3010},
        {"tray", 2001, 2010},           {"goal tile", 1002, 1002},    {"partition", 1031, 1032},
    };
    std::vector<int32_t> codes;
    for (int32_t level = 1; level <= 25; ++level) {
        auto map = LoadContentLevel(level);
        ASSERT_NE(map, nullptr) << level;
        for (const auto& group : map->layers)
            for (const auto& layer : group.layers)
                for (E_MapData c : layer.data) codes.push_back(ToInt(c));
    }
    for (const Kind& k : kinds) {
        const bool found = std::any_of(codes.begin(), codes.end(), [&k](int32_t c) { return c >= k.first && c <= k.last; });
        EXPECT_TRUE(found) << k.what;
    }
}

TEST_F(ObstacleTest, PieceRegistriesHoldOnlyTheCurrentLayout) {
    MapBuilder noodles(3, 3);
    noodles.Foods({"...", "...", "AAB"}).Drops({{4006, 1}});
    noodles.BlockCode(0, 0, 2, 5051).BlockCode(0, 1, 2, 5041).BlockCode(0, 0, 1, 5112).BlockCode(0, 1, 1, 5112);
    noodles.BlockCode(0, 2, 1, 5041);
    ASSERT_TRUE(Load(noodles));
    Start();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(BlockNoodlePlate::noodlePlateList()[5041].size(), 1u);
        ASSERT_EQ(BlockNoodlePlate::noodleList()[5041].size(), 2u);
        ASSERT_EQ(BlockSixPlate::sixPlateList()[5112].size(), 2u);
        for (const Ref<Block>& b : BlockNoodlePlate::noodleList()[5041]) {
            ASSERT_TRUE(b);
            EXPECT_EQ(At(b->row, b->column), b.get());
        }
        for (const Ref<BlockSixPlate>& p : BlockSixPlate::sixPlateList()[5112]) {
            ASSERT_TRUE(p);
            EXPECT_EQ(At(p->row(), p->column())->GetLastChild(), p.get());
        }
        ASSERT_TRUE(board->Restart());
        CloseBanner();
    }
    // Untying the plate of this layout pops this layout's lines.
    board->ExplodeBlockBySpecial(0, 2);
    EXPECT_EQ(At(1, 2), nullptr);
    EXPECT_EQ(At(2, 1), nullptr);

    // A level without them leaves the registries empty.
    MapBuilder plain(3, 1);
    plain.Foods({"AAB"});
    ASSERT_TRUE(Load(plain, 2));
    Start();
    EXPECT_TRUE(BlockNoodlePlate::noodleList()[5041].empty());
    EXPECT_TRUE(BlockSixPlate::sixPlateList()[5112].empty());
}

}  // namespace
}  // namespace mw::test
