// The drop table: which "Drops" cells become entries and which colour a draw of r selects.
#include <gtest/gtest.h>

#include <map>

#include "board/BlockDrops.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace mw {
namespace {

// Builds a layer in which a cell and its weight belong together by position: data[i] goes with
// properties[i]. The two lists may differ in length, which some cases use on purpose.
MapLevelLayerLayer DropsLayer(std::vector<int32_t> cells, std::vector<int32_t> weights) {
    MapLevelLayerLayer layer;
    layer.name = "Drops";
    for (int32_t c : cells) layer.data.push_back(static_cast<E_MapData>(c));
    for (int32_t w : weights) layer.properties.push_back({"", "int", w});
    return layer;
}

TEST(BlockDropsTest, KeepsOnlyFixedFoodsWithAPositiveWeight) {
    struct Case {
        const char* what;
        std::vector<int32_t> cells, weights;
        std::vector<std::pair<int32_t, float>> entries;
    };
    // A fixed food's colour is its code minus 4002, so 4002 gives 0 and 4043 gives 41, the last
    // one; 4044 would be 42 and is dropped. 4001 is the random food and has no colour of its own.
    const Case cases[] = {
        {"random food and zero weight skipped", {4002, 4001, 4005}, {10, 10, 0}, {{0, 10.0f}}},
        {"non-food codes and weights below 1 skipped", {5001, 4003, 4004, 0}, {5, -3, 2, 7}, {{2, 2.0f}}},
        {"colour past the last one is no food", {4043, 4044, 4900}, {1, 1, 1}, {{41, 1.0f}}},
        {"cells beyond the properties ignored", {4002, 4003, 4004}, {1, 2}, {{0, 1.0f}, {1, 2.0f}}},
        {"properties beyond a short data list read no food", {4006}, {4, 4, 4}, {{4, 4.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockDrops drops;
        const MapLevelLayerLayer layer = DropsLayer(c.cells, c.weights);
        drops.SetData(&layer);
        ASSERT_EQ(drops.dropDataList().size(), c.entries.size());
        EXPECT_EQ(drops.dropDataCount(), static_cast<int32_t>(c.entries.size()));
        // Summed from the expected entries, so a skipped cell must not add its weight either: the
        // weights 5, -3, 2 and 7 of the second case leave a total of 2.
        float total = 0.0f;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(drops.dropDataList()[i].blockType, c.entries[i].first);
            EXPECT_FLOAT_EQ(drops.dropDataList()[i].percentage, c.entries[i].second);
            total += c.entries[i].second;
        }
        EXPECT_FLOAT_EQ(drops.totalPercentage(), total);
    }
}

TEST(BlockDropsTest, SetDataReplacesThePreviousTable) {
    BlockDrops drops;
    const MapLevelLayerLayer first = DropsLayer({4002, 4003}, {1, 1});
    drops.SetData(&first);
    const MapLevelLayerLayer second = DropsLayer({4010}, {3});
    drops.SetData(&second);
    ASSERT_EQ(drops.dropDataCount(), 1);
    EXPECT_EQ(drops.dropDataList()[0].blockType, 8);
    // The total starts again with the new table: 3, and not the 5 that adding to the first table's
    // 1 + 1 would give.
    EXPECT_FLOAT_EQ(drops.totalPercentage(), 3.0f);
    drops.SetData(nullptr);
    EXPECT_TRUE(drops.IsEmpty());
    EXPECT_FLOAT_EQ(drops.totalPercentage(), 0.0f);
}

TEST(BlockDropsTest, ADrawOnABoundaryGoesToTheEarlierEntry) {
    BlockDrops drops;
    // Colour 3 with weight 3 covers draws from 0 up to and including 3, and colour 7 with weight 1
    // covers those above 3 up to 4.
    const MapLevelLayerLayer layer = DropsLayer({4005, 4009}, {3, 1});
    drops.SetData(&layer);
    const std::pair<float, int32_t> cases[] = {
        {0.0f, 3}, {1.5f, 3}, {3.0f, 3}, {3.001f, 7}, {4.0f, 7},
        {4.5f, 3},  // past the total no entry wins: entry 0
    };
    for (auto [r, colour] : cases) {
        SCOPED_TRACE(r);
        EXPECT_EQ(drops.GetBlockTypeAt(r), colour);
    }
}

TEST(BlockDropsTest, DrawsFollowTheWeights) {
    BlockDrops drops;
    const MapLevelLayerLayer layer = DropsLayer({4002, 4003, 4004}, {3, 1, 1});
    drops.SetData(&layer);
    // A fixed seed makes the draws repeatable, so the test cannot fail by chance on some runs.
    random::Seed(1234);
    std::map<int32_t, int> seen;
    const int n = 20000;
    for (int i = 0; i < n; ++i) ++seen[drops.GetRandomBlockType()];
    // This has to come before the lookups below, because reading a missing colour through the
    // map's operator would insert it with a count of 0.
    ASSERT_EQ(seen.size(), 3u);
    // Weight 3 out of a total of 5 is 0.6, and weight 1 is 0.2. With 20000 draws the standard
    // deviation is below 0.004, so 0.02 leaves ample room.
    EXPECT_NEAR(seen[0] / double(n), 0.6, 0.02);
    EXPECT_NEAR(seen[1] / double(n), 0.2, 0.02);
    EXPECT_NEAR(seen[2] / double(n), 0.2, 0.02);
}

TEST(BlockDropsTest, AnEmptyTableDrawsColourZeroAndSaysSoOnce) {
    std::vector<log::Entry> logged;
    // The sink refers to the local vector, so the previous sink is put back before the vector goes
    // out of scope.
    auto previous = log::SetSink([&](const log::Entry& e) { logged.push_back(e); });
    BlockDrops drops;
    // Both weights are positive, so the table stays empty because of the codes alone: a random
    // food and a code that is not a food.
    const MapLevelLayerLayer layer = DropsLayer({4001, 5001}, {5, 5});
    drops.SetData(&layer);
    EXPECT_TRUE(drops.IsEmpty());
    EXPECT_EQ(drops.GetRandomBlockType(), 0);
    EXPECT_EQ(drops.GetRandomBlockType(), 0);
    log::SetSink(previous);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].level, log::Level::Error);
}

}  // namespace
}  // namespace mw
