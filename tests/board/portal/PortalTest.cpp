// Portal pairs and falls through them.
#include "board/portal/PortalManager.h"
#include <set>

#include "board/special/SpecialFixture.h"

namespace mw::test {
namespace {

class PortalTest : public SpecialTest {
protected:
    static std::vector<std::string> Full(int32_t w, int32_t h) {
        std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), 'B'));
        for (int32_t r = 0; r < h; ++r)
            for (int32_t x = 0; x < w; ++x) rows[static_cast<size_t>(r)][static_cast<size_t>(x)] = static_cast<char>('B' + (x + r) % 3);
        return rows;
    }
    // Column 0: the entrance (0, 4) leads to the exit (0, 8) above it and the cells between are
    // empty, so the path of the D at (0, 6) would go round for ever. Column 1 holds the A pair to
    // tap, and the E pair keeps the board playable afterwards (a shuffle would move the D).
    static MapBuilder CycleMap() {
        MapBuilder map(2, 9);
        map.Foods({".E", ".E", "DB", ".C", ".B", ".C", ".B", ".A", ".A"}).TileCode(1, 0, 4, 1011).TileCode(1, 0, 8, 1021);
        return map;
    }
};

TEST_F(PortalTest, AnEntranceAndItsExitShareTheEntranceKey) {
    ASSERT_TRUE(Load(MapBuilder(9, 9).Foods(Full(9, 9)).TileCode(1, 2, 0, 1013).TileCode(1, 6, 8, 1023)));
    Start();
    const PortalManager& portals = *PortalManager::Instance();
    EXPECT_TRUE(portals.isExist());
    EXPECT_EQ(portals.GetIndex(2, 0), 1013);
    EXPECT_EQ(portals.GetIndex(6, 8), 1013);
    EXPECT_TRUE(portals.IsPortalIn(2, 0));
    EXPECT_FALSE(portals.IsPortalOut(2, 0));
    EXPECT_TRUE(portals.IsPortalOut(6, 8));
    EXPECT_FALSE(portals.IsPortalIn(6, 8));
    EXPECT_EQ(portals.GetOutByIn(2, 0), board->GetTile(6, 8));
    EXPECT_FALSE(portals.IsPortalIn(3, 0));
    EXPECT_EQ(portals.GetIndex(-1, 0), -1);
}

TEST_F(PortalTest, TheLaterExitInScanOrderWinsAndALevelWithoutPortalsHasNone) {
    ASSERT_TRUE(Load(MapBuilder(5, 5).Foods(Full(5, 5)).TileCode(1, 0, 0, 1011).TileCode(1, 1, 4, 1021).TileCode(1, 3, 2, 1021)));
    Start();
    EXPECT_EQ(PortalManager::Instance()->GetOutByIn(0, 0), board->GetTile(3, 2));
    EXPECT_FALSE(PortalManager::Instance()->IsPortalOut(1, 4));
    ASSERT_TRUE(Load(MapBuilder(5, 5).Foods(Full(5, 5))));
    Start();
    EXPECT_FALSE(PortalManager::Instance()->isExist());
    EXPECT_FALSE(board->IsPortalIn(0, 0));
}

TEST_F(PortalTest, ABlockReachingTheEntranceLeavesThroughAFreeExitAndTheNextStaysOnAnOccupiedOne) {
    // Column 2 pops at its two lowest cells; the exit (6, 8) starts empty.
    std::vector<std::string> rows = Full(9, 9);
    rows[0][6] = '.';  // (6, 8)
    rows[8][2] = 'A';
    rows[7][2] = 'A';
    MapBuilder map(9, 9);
    map.Foods(rows).TileCode(1, 2, 0, 1013).TileCode(1, 6, 8, 1023);
    ASSERT_TRUE(Load(map));
    Start();
    Block* third = At(2, 2);
    Block* fourth = At(2, 3);
    Tap(2, 0);
    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(At(6, 8), third);
    EXPECT_EQ(At(2, 0), fourth);
    for (int32_t x = 0; x < 9; ++x)
        for (int32_t y = 0; y < 9; ++y) ASSERT_NE(At(x, y), nullptr) << x << "," << y;
}

TEST_F(PortalTest, TheRefillNeverMakesABlockForAnExit) {
    std::vector<std::string> rows = Full(9, 9);
    rows[0][6] = '.';
    rows[8][4] = 'A';
    rows[7][4] = 'A';
    MapBuilder map(9, 9);
    map.Foods(rows).TileCode(1, 2, 0, 1013).TileCode(1, 6, 8, 1023);
    ASSERT_TRUE(Load(map));
    Start();
    Block* onEntrance = At(2, 0);
    Block* above = At(2, 1);
    Tap(4, 0);
    ASSERT_TRUE(WaitForInput());
    // The exit is filled only through its entrance: the block resting there goes through at the refill.
    EXPECT_EQ(At(6, 8), onEntrance);
    EXPECT_EQ(At(2, 0), above);
    EXPECT_NE(At(4, 0), nullptr);
}

TEST_F(PortalTest, APortalLoopEndsAndTheBoardComesToRest) {
    // (0, 0) leads to (1, 4) and (1, 0) back to (0, 4): a block falling in the lower half goes round.
    std::vector<std::string> rows = {"AB", "AC", "BD", "CB", ".C", "..", "..", "D.", ".."};
    MapBuilder map(2, 9);
    map.Foods(rows).TileCode(1, 0, 0, 1011).TileCode(1, 1, 4, 1021).TileCode(1, 1, 0, 1012).TileCode(1, 0, 4, 1022);
    ASSERT_TRUE(Load(map));
    Start();
    Block* looping = At(0, 1);
    ASSERT_NE(looping, nullptr);
    harness.SetDefaultDelta(1.0 / 30.0);
    Tap(0, 8);  // the A pair on top; the refill lets the lower block fall round the loop
    ASSERT_TRUE(WaitForInput(3000)) << Grid();
    // Every block stands on its own cell, once.
    std::set<Block*> seen;
    for (int32_t x = 0; x < 2; ++x)
        for (int32_t y = 0; y < 9; ++y)
            if (Block* b = At(x, y)) {
                EXPECT_EQ(b->row, x);
                EXPECT_EQ(b->column, y);
                EXPECT_TRUE(seen.insert(b).second);
            }
    EXPECT_TRUE(looping->IsShow());
}

TEST_F(PortalTest, APathRoundAPortalCycleStopsAtTheHopBoundAndPassesOverTheEntrance) {
    ASSERT_TRUE(Load(CycleMap()));
    Start();
    Block* looping = At(0, 6);
    ASSERT_NE(looping, nullptr);

    // The path alone: every hop goes from the entrance to the exit, and there are 81 of them.
    looping->ResetMovePath();
    ASSERT_TRUE(looping->SearchAndFall());
    const std::vector<Coordinates> path = looping->movePath();
    ASSERT_EQ(path.size() % 2, 0u);
    int hops = 0;
    for (size_t i = 0; i + 1 < path.size(); i += 2) {
        if (path[i].row == 0 && path[i].column == 4 && path[i + 1].row == 0 && path[i + 1].column == 8) ++hops;
    }
    EXPECT_EQ(hops, 81);
    EXPECT_EQ(path.back().row, 0);
    EXPECT_EQ(path.back().column, 0);
    EXPECT_EQ(At(0, 0), looping);
    EXPECT_EQ(At(0, 6), nullptr);
}

TEST_F(PortalTest, ABlockFallingRoundAPortalCycleLandsBelowTheEntranceAndTheBoardRests) {
    ASSERT_TRUE(Load(CycleMap()));
    Start();
    Block* looping = At(0, 6);
    ASSERT_NE(looping, nullptr);
    harness.SetDefaultDelta(1.0 / 30.0);
    Tap(1, 0);  // the refill lets the D fall: round the cycle until the hops run out, then on down
    ASSERT_TRUE(WaitForInput(3000)) << Grid();
    EXPECT_EQ(At(0, 0), looping);
    EXPECT_EQ(looping->row, 0);
    EXPECT_EQ(looping->column, 0);
    EXPECT_TRUE(looping->IsShow());
    EXPECT_FALSE(looping->isMoving);
    for (int32_t y = 1; y < 9; ++y) EXPECT_EQ(At(0, y), nullptr) << y;  // nothing reaches under the exit
    for (int32_t y = 0; y < 9; ++y) EXPECT_NE(At(1, y), nullptr) << y;
}

}  // namespace
}  // namespace mw::test
