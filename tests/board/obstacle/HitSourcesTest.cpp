// Every block kind hit once from each source through the real board: a neighbouring group, a line
// special, a range special and a line-and-line combination.
#include <gtest/gtest.h>

#include "board/obstacle/ObstacleFixture.h"

namespace mw::test {
namespace {

enum class Source { GROUP, LINE, RANGE, COMBINATION };

struct HitCase {
    const char* what;
    int32_t code;
    int32_t afterGroup;    // top code at the piece's cell once the board is at rest (0: no piece)
    int32_t afterSpecial;  // the same after a special's hit
};

// The piece stands at `at`; the tap that hits it is at `tap`.
struct SourceMap {
    MapBuilder map;
    std::pair<int32_t, int32_t> at, tap;
};

SourceMap MapFor(Source source, int32_t code) {
    switch (source) {
        case Source::GROUP: {
            // A group of three A next to the piece at (0, 0); new blocks are A too.
            MapBuilder map(3, 2);
            map.Foods({"AAB", ".AB"}).BlockCode(0, 0, 0, code).Drops({{4002, 1}});
            return {map, {0, 0}, {1, 0}};
        }
        case Source::LINE: {
            MapBuilder map(3, 2);
            map.Foods({"BBC", ".A."}).BlockCode(0, 0, 0, 7001).BlockCode(0, 2, 0, code).Drops({{4005, 1}});
            return {map, {2, 0}, {0, 0}};
        }
        case Source::RANGE: {
            MapBuilder map(3, 2);
            map.Foods({"BBC", "..A"}).BlockCode(0, 0, 0, 7003).BlockCode(0, 1, 0, code).Drops({{4005, 1}});
            return {map, {1, 0}, {0, 0}};
        }
        case Source::COMBINATION: {
            MapBuilder map(3, 2);
            map.Foods({".CC", "..B"}).BlockCode(0, 0, 0, 7001).BlockCode(0, 0, 1, 7002).BlockCode(0, 1, 0, code);
            map.Drops({{4005, 1}});
            return {map, {1, 0}, {0, 0}};
        }
    }
    return {MapBuilder(1, 1), {0, 0}, {0, 0}};
}

class HitSourcesTest : public ObstacleTest, public ::testing::WithParamInterface<Source> {};

TEST_P(HitSourcesTest, EachKindAnswersOneHit) {
    const Source source = GetParam();
    const HitCase cases[] = {
        {"black vinyl loses a layer", 5002, 5001, 5001},
        {"closed refrigerator ignores it, then opens at the turn end", 5011, 5012, 5012},
        {"open refrigerator breaks", 5012, 0, 0},
        {"detergent bottle leaves, and its spurt covers its cell", 5021, 8001, 8001},
        {"magic bottle of the group's colour breaks", 5031, 0, 0},
        {"noodle line without plates: no neighbour hits, specials break it", 5041, 5041, 0},
        {"last noodle plate unties and pops", 5051, 0, 0},
        {"popsicle loses a layer", 5062, 5061, 5061},
        {"rolling pin rolls off", 5071, 0, 0},
        {"citrus box stays", 5081, 5081, 5081},
        {"matching bomb loses a layer", 5092, 5091, 5091},
        {"sprout pot loses its sprout", 5102, 5101, 5101},
        {"platter stays", 5111, 5111, 5111},
        {"chocolate ball loses a layer", 5122, 5121, 5121},
        {"candy box stays", 5131, 5131, 5131},
        {"bring-down item survives", 6001, 6001, 6001},
        {"bubble: no neighbour hits, specials take a layer", 8002, 8002, 8001},
        {"question-mark box loses a layer", 8012, 8011, 8011},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.what);
        SourceMap m = MapFor(source, c.code);
        if (source == Source::GROUP && c.code == 5031) m.map.Drops({{4002, 1}});
        ASSERT_TRUE(Load(m.map));
        Start();
        sv.goals.checks.clear();
        ASSERT_EQ(TopCode(m.at.first, m.at.second), c.code);
        Tap(m.tap.first, m.tap.second);
        ASSERT_TRUE(WaitForInput());
        EXPECT_EQ(TopCode(m.at.first, m.at.second), source == Source::GROUP ? c.afterGroup : c.afterSpecial);
        const auto reports = PieceReports();
        if (c.code == 5081 || c.code == 5131) {
            // A box reports itself once per hit and never leaves.
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].second, c.code);
        }
        if (c.code == 5111) {
            // One step per popped block next to it (two in the group map), one per special hit.
            auto* head = Piece<BlockSixPlate>(m.at.first, m.at.second);
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->step(), source == Source::GROUP ? 3 : 2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, HitSourcesTest,
                         ::testing::Values(Source::GROUP, Source::LINE, Source::RANGE, Source::COMBINATION),
                         [](const ::testing::TestParamInfo<Source>& info) {
                             switch (info.param) {
                                 case Source::GROUP: return std::string("Group");
                                 case Source::LINE: return std::string("Line");
                                 case Source::RANGE: return std::string("Range");
                                 case Source::COMBINATION: return std::string("Combination");
                             }
                             return std::string("Unknown");
                         });

}  // namespace
}  // namespace mw::test
