// The level-map content rules, on a table of broken maps: each must be caught, naming where.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "MapFixture.h"
#include "board/map/MapCheck.h"

namespace mw {
namespace {

using testing::MapFixture;

// Puts one problem on each line for the failure output below; the expectations themselves never
// look at this text.
std::string Join(const std::vector<MapProblem>& problems) {
    std::string out;
    for (const auto& p : problems) out += p.ToString() + "\n";
    return out;
}

// Baseline for the table further down: the broken cases start from this same default fixture, so a
// rule it failed before any bend would show up in their results too.
TEST(MapCheckTest, FixtureIsClean) {
    const auto problems = CheckMapContent(MapFixture().Read());
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

// bend changes a fresh fixture before it is read; where and message are fragments that one problem
// has to contain together. Further problems caused by the same bend are tolerated.
struct BrokenMap {
    const char* what;
    std::function<void(MapFixture&)> bend;
    const char* where;    // expected in the problem's place ("" for the whole map)
    const char* message;  // expected in the problem's text
};

// Expected places give a cell and its entry in the layer's list. In the 3 x 3 fixture, cell (1, 0)
// lies on the bottom line, so its entry is (3 - 1 - 0) * 3 + 1 = 7. Layers count from 1 within
// their group, cells and entries from 0. A colour index is the code minus 4002: 4044 gives 42, one
// past the last index 41, and 4500 gives 498.
TEST(MapCheckTest, BrokenMapsAreCaughtWithTheirPlace) {
    const BrokenMap cases[] = {
        {"grid too large", [](MapFixture& f) { f.Resize(10, 9); }, "", "width and height must be 1 to 9"},
        {"colour past the last",
         [](MapFixture& f) { f.block[f.At(1, 0)] = 4044; },
         "Blocks layer 1 (\"Block\"), cell (1, 0), entry 7", "colour index 42 (code 4044) is out of range"},
        {"colour past the last in the drops", [](MapFixture& f) { f.drops[1] = 4500; },
         "\"Drops\" cell (1, 2), entry 1", "colour index 498"},
        {"buried cell without a cover",
         [](MapFixture& f) {
             // Both cells first get a hidden code and a cover; clearing one cover afterwards
             // leaves a single bare cell, and the problem has to name that one, entry 7.
             for (auto [x, y] : {std::pair{0, 0}, {1, 0}}) {
                 f.hidden[f.At(x, y)] = 2001;
                 f.cover[f.At(x, y)] = 3001;
             }
             f.cover[f.At(1, 0)] = 0;
         },
         "Tiles layer 3 (\"Hidden\"), cell (1, 0), entry 7", "has no cover over this cell"},
        {"tray that is no rectangle",
         [](MapFixture& f) {
             // Three cells in an L: the box around them holds 2 x 2 = 4 cells, one more than the
             // tray covers. The place is (0, 1), entry 3, the first of the three in list order.
             for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}}) {
                 f.hidden[f.At(x, y)] = 2002;
                 f.cover[f.At(x, y)] = 3002;
             }
         },
         "cell (0, 1)", "covers 3 cells, not the whole 2 x 2 rectangle"},
        {"tray size without a picture",
         [](MapFixture& f) {
             // A complete rectangle this time, x 0 to 2 and y 0 to 1, so it is the 3 x 2 size that
             // gets refused and not the shape.
             for (int32_t x = 0; x < 3; ++x) {
                 for (int32_t y = 0; y < 2; ++y) {
                     f.hidden[f.At(x, y)] = 2003;
                     f.cover[f.At(x, y)] = 3001;
                 }
             }
         },
         "cell (0, 1)", "is 3 x 2, a size without a picture"},
        {"magic bottle past the drop table", [](MapFixture& f) { f.block[f.At(2, 2)] = 5033; },
         "Blocks layer 1 (\"Block\"), cell (2, 2), entry 2", "starts on drop entry 2, but the drop table has 2 entries"},
        {"moves and seconds both set", [](MapFixture& f) { f.modeAndLimit = {1, 20, 60, 0}; }, "\"Mode & Limit\"",
         "exactly one limit must be above 0"},
        {"no limit", [](MapFixture& f) { f.modeAndLimit = {1, 0, 0, 0}; }, "\"Mode & Limit\"",
         "exactly one limit must be above 0"},
        {"three limit properties", [](MapFixture& f) { f.modeAndLimit = {1, 20, 0}; }, "\"Mode & Limit\"",
         "has 3 properties; it needs 4"},
        {"unknown cooking mode", [](MapFixture& f) { f.modeAndLimit = {5, 20, 0, 0}; },
         "\"Mode & Limit\" property 0", "the cooking mode 5 is not 0, 1 or 2"},
        {"empty drop table", [](MapFixture& f) { f.dropWeights = {0, 0}; }, "\"Drops\"", "the drop table is empty"},
        {"drop without a weight", [](MapFixture& f) { f.drops[2] = 4004; }, "\"Drops\" cell (2, 2), entry 2",
         "has no weight property"},
        {"goal written as a later layer", [](MapFixture& f) {
             // The block also goes on the board, so the goal does exist there and only its written
             // form is refused. The added count gives goal entry 1 its property 1.
             f.block[f.At(0, 0)] = 5003;
             f.missions[1] = 5003;
             f.missionCounts.push_back(3);
         },
         "\"Missions\" cell (1, 2), entry 1", "must be written as 5001"},
        {"goal nowhere on the map", [](MapFixture& f) { f.missions[0] = 5121; }, "\"Missions\" cell (0, 2), entry 0",
         "is nowhere on the map"},
        {"goal count 0", [](MapFixture& f) { f.missionCounts = {0}; }, "\"Missions\" property 0",
         "it must be at least 1"},
        {"no goal", [](MapFixture& f) { f.missions[0] = 0; }, "\"Missions\"", "the level has no goals"},
        {"goals with a gap",
         [](MapFixture& f) {
             f.missions[2] = 4003;
             f.missionCounts = {10, 0, 5};
         },
         "\"Missions\" cell (1, 2), entry 1", "without a gap"},
        {"block on a hole",
         [](MapFixture& f) { f.base[f.At(2, 0)] = 0; },
         "Blocks layer 1 (\"Block\"), cell (2, 0), entry 8", "a block stands on a hole"},
        {"tile without a floor", [](MapFixture& f) {
             // The fixture's 4001 block still stands here, so the hole rule can be broken as well;
             // searching the whole problem list finds the missing base tile either way.
             f.base[f.At(2, 0)] = 0;
             f.cover[f.At(2, 0)] = 3001;
         },
         "Tiles layer 2 (\"Base\"), cell (2, 0), entry 8", "no base tile"},
        {"cover code in the deco slot", [](MapFixture& f) { f.deco[f.At(1, 1)] = 3001; },
         "Tiles layer 1 (\"Deco\"), cell (1, 1), entry 4", "is not a deco tile"},
        {"unknown partition", [](MapFixture& f) { f.base[f.At(0, 1)] = 1035; },
         "Tiles layer 2 (\"Base\"), cell (0, 1), entry 3", "is not a base tile"},
        {"portal entrance without exit", [](MapFixture& f) { f.base[f.At(1, 2)] = 1013; },
         "Tiles layer 2 (\"Base\"), cell (1, 2), entry 1", "entrance code 1013 has no exit code 1023"},
        {"two exits for one entrance",
         [](MapFixture& f) {
             // An exit code is its entrance code plus 10, so 1013 pairs with 1023. The exits sit
             // at entries 6 and 8, and the second one, cell (2, 0), is reported.
             f.base[f.At(1, 2)] = 1013;
             f.base[f.At(0, 0)] = 1023;
             f.base[f.At(2, 0)] = 1023;
         },
         "cell (2, 0)", "portal code 1023 appears 2 times"},
        {"colour special alone", [](MapFixture& f) { f.block[f.At(1, 1)] = 7004; },
         "Blocks layer 1 (\"Block\"), cell (1, 1), entry 4", "put its food in layer 1 and 7004 in layer 2"},
        {"food in a piece layer", [](MapFixture& f) { f.piece[f.At(1, 1)] = 4003; },
         "Blocks layer 2 (\"Piece\"), cell (1, 1), entry 4", "foods go in layer 1"},
        {"third layer hides the second",
         [](MapFixture& f) {
             f.piece[f.At(0, 2)] = 8001;
             f.piece2[f.At(0, 2)] = 8011;
         },
         "Blocks layer 3 (\"Piece 2\"), cell (0, 2), entry 0", "hides the code 8001"},
        {"platter not a square",
         [](MapFixture& f) {
             // Four cells, the right number for a 2 x 2 square, but three lie along the top line:
             // counting cells is not enough to accept a platter.
             for (auto [x, y] : {std::pair{0, 2}, {1, 2}, {2, 2}, {0, 1}}) f.block[f.At(x, y)] = 5111;
         },
         "Blocks layer 1 (\"Block\"), cell (0, 2), entry 0", "must fill one 2 x 2 square"},
        {"bring-down item with no goal tile", [](MapFixture& f) { f.block[f.At(1, 2)] = 6001; },
         "Tiles layer 2", "no goal tile 1002"},
        {"bring-down item over a line without a goal tile",
         [](MapFixture& f) {
             // The map has a goal tile, but in column 0 while the item stands in column 1, so
             // finding 1002 somewhere on the board must not satisfy the rule.
             f.block[f.At(1, 2)] = 6001;
             f.base[f.At(0, 0)] = 1002;
         },
         "Blocks layer 1 (\"Block\"), cell (1, 2), entry 1", "no goal tile 1002 below it in its line"},
        {"special-drop rule without marked rows",
         [](MapFixture& f) {
             // Without this flag the fixture leaves the layer out. Entry 0 has its four numbers,
             // so the absent 9001 mark is what remains to be reported.
             f.withSpecialDrops = true;
             f.specialDrops[0] = 5001;
             f.specialProps = {1, 1, 50, 3};
         },
         "\"Special Drops\"", "no row marked with 9001"},
        {"special-drop rule without its four numbers",
         [](MapFixture& f) {
             // Entry k uses properties 4k to 4k + 3, so entry 1 needs 4 to 7, while six values
             // reach only property 5. The 9001 mark at entry 3 + 1 = 4 is cell (1, 1), one line
             // below the piece.
             f.withSpecialDrops = true;
             f.specialDrops[1] = 5001;
             f.specialDrops[f.width + 1] = 9001;
             f.specialProps = {0, 0, 0, 0, 1, 1};
         },
         "\"Special Drops\" cell (1, 2), entry 1", "needs properties 4 to 7"},
        {"special-drop chance above 100",
         [](MapFixture& f) {
             f.withSpecialDrops = true;
             f.specialDrops[0] = 8011;
             f.specialDrops[f.width] = 9001;
             f.specialProps = {1, 1, 150, 3};
         },
         "\"Special Drops\" property 2", "the chance 150 is not 0 to 100"},
        {"food as a special drop",
         [](MapFixture& f) {
             f.withSpecialDrops = true;
             f.specialDrops[0] = 4002;
             f.specialDrops[f.width] = 9001;
             f.specialProps = {1, 1, 50, 3};
         },
         "\"Special Drops\" cell (0, 2), entry 0", "is not a piece that can be dropped"},
    };
    for (const BrokenMap& c : cases) {
        SCOPED_TRACE(c.what);
        MapFixture f;
        c.bend(f);
        const auto problems = CheckMapContent(f.Read());
        // Place and text must match within one problem; two half matches in different problems do
        // not count.
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const MapProblem& p) {
            return p.where.find(c.where) != std::string::npos && p.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << "expected [" << c.where << "] " << c.message << "\ngot:\n" << Join(problems);
    }
}

TEST(MapCheckTest, CoveredRectangularTraysAndPairedPortalsPass) {
    MapFixture f;
    f.Resize(4, 4);
    // A 2 x 2 tray with each cell covered, beside a one-cell tray of another code at (0, 0).
    // Resize had to come first, as it refills the lists and would wipe these entries.
    for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) {
        f.hidden[f.At(x, y)] = 2001;
        f.cover[f.At(x, y)] = 3002;
    }
    f.hidden[f.At(0, 0)] = 2002;
    f.cover[f.At(0, 0)] = 3001;
    f.base[f.At(3, 3)] = 1011;
    f.base[f.At(3, 0)] = 1021;
    f.block[f.At(0, 3)] = 5032;  // second drop colour: the table has two
    f.missions[1] = 2001;
    f.missionCounts = {10, 2};
    const auto problems = CheckMapContent(f.Read());
    EXPECT_TRUE(problems.empty()) << Join(problems);
}

// Marks the border between the two checks: colour index 42 and a level without a limit pass the
// structure check. Running the content check on the same map proves that the changes do break a
// rule.
TEST(MapCheckTest, StructureCheckLeavesContentRulesAlone) {
    MapFixture f;
    f.block[0] = 4044;
    f.modeAndLimit = {1, 0, 0, 0};
    EXPECT_TRUE(CheckMapStructure(f.Read()).empty());
    EXPECT_FALSE(CheckMapContent(f.Read()).empty());
}

}  // namespace
}  // namespace mw
