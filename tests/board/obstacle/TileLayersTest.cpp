// Floor pieces through the real board: flour covers, buried trays and their digging out, partition
// walls.
#include <gtest/gtest.h>

#include "board/obstacle/ObstacleFixture.h"

namespace mw::test {
namespace {

// Checks floor pieces by loading a small map, popping cells by tap or direct explosion and reading
// back the tiles, sounds and goal reports. The maps put floor codes on three layers: 1 becomes a
// tile's base, 2 its hidden tile and 3 its cover. Hits work from the top down: a block on the cell
// goes first, then the cover loses a layer, and clearing the last cover over a tray digs the whole
// tray out. Each test calls Load before Start and only then fetches pieces from the board.
class TileLayersTest : public ObstacleTest {
protected:
    // Gives null both for a tile without a cover and for a cover of another kind. GetTile's result
    // is used unchecked, so the cell must be on the board.
    TileFlour* Flour(int32_t x, int32_t y) const { return dynamic_cast<TileFlour*>(board->GetTile(x, y)->coverTile()); }
};

TEST_F(TileLayersTest, TwoLayerFlourNeedsTwoPopsOfItsCellsBlock) {
    MapBuilder map(3, 1);
    // The only drop is 4002, the same food as the letter A, so the refill makes the pair at (0, 0)
    // and (1, 0) again and the second tap has a group to pop.
    map.Foods({"AAB"}).TileCode(3, 0, 0, 3002).Drops({{4002, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    TileFlour* flour = Flour(0, 0);
    ASSERT_NE(flour, nullptr);
    EXPECT_EQ(flour->lastState(), "obj_hiddentile02_idle");
    Tap(1, 0);
    // The code falls from 3002 to 3001 within the tap itself, while the idle pose changes only
    // once the board has settled.
    EXPECT_EQ(flour->eMapData(), E_MapData(3001));
    EXPECT_EQ(flour->lastState(), "obj_hiddentile02_match");
    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(flour->lastState(), "obj_hiddentile01_idle");  // the one-layer pose follows the peel
    // Peeling keeps the same object on the tile; it is not swapped for a one-layer piece.
    EXPECT_EQ(board->GetTile(0, 0)->coverTile(), flour);
    Tap(1, 0);
    EXPECT_EQ(board->GetTile(0, 0)->coverTile(), nullptr);
    // One sound for the peel and one for the removal.
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_obstable_flour_pop), 2);
    ASSERT_TRUE(WaitForInput());
    EXPECT_FALSE(flour->isUse);
}

TEST_F(TileLayersTest, AHitThatOnlyTakesALayerOffAPieceDoesNotReachTheFloor) {
    MapBuilder map(3, 1);
    // The two-layer obstacle 5002 takes two hits to go, so the first explosion is used up on it
    // and only the second reaches the flour.
    map.Foods({".AB"}).BlockCode(0, 0, 0, 5002).TileCode(3, 0, 0, 3001).Drops({{4006, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    board->ExplodeBlockBySpecial(0, 0);
    EXPECT_NE(Flour(0, 0), nullptr);
    board->ExplodeBlockBySpecial(0, 0);
    EXPECT_EQ(Flour(0, 0), nullptr);
}

// A tray of the given cells, each under a one-layer flour, on a board of foods.
MapBuilder TrayMap(int32_t w, int32_t h, const std::vector<std::pair<int32_t, int32_t>>& cells, bool covers = true) {
    MapBuilder map(w, h);
    // Foods takes the top row first, so cell y is written to row h - 1 - y. The letter (x + y) % 4
    // differs between side-by-side cells, which leaves no group to pop: (1, 1) is C, while (2, 1)
    // and (1, 2) are D.
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), 'A'));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) rows[static_cast<size_t>(h - 1 - y)][static_cast<size_t>(x)] = static_cast<char>('A' + (x + y) % 4);
    map.Foods(rows).Drops({{4006, 1}});
    for (const auto& [x, y] : cells) {
        map.TileCode(2, x, y, 2001);
        if (covers) map.TileCode(3, x, y, 3001);
    }
    return map;
}

TEST_F(TileLayersTest, ATrayIsDugOutOnThePopThatClearsItsLastCoverAndReportedFromThatCell) {
    ASSERT_TRUE(Load(TrayMap(4, 4, {{1, 1}, {2, 1}, {1, 2}, {2, 2}})));
    Start();
    auto* anchor = dynamic_cast<TileTray*>(board->GetTile(1, 1)->hiddenTile());
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->sizeX(), 2);
    EXPECT_EQ(anchor->sizeY(), 2);
    ASSERT_NE(anchor->hiddenObject(), nullptr);
    // A 2x2 tray uses picture 1, centred over its cells: (2 - 1) * 50 = 50 from the anchor on both
    // axes.
    EXPECT_EQ(anchor->hiddenObject(), anchor->pictures[1]);
    EXPECT_FLOAT_EQ(anchor->hiddenObject()->transform()->localPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(anchor->hiddenObject()->transform()->localPosition().y, 50.0f);
    // Only the anchor shows a picture.
    auto* other = dynamic_cast<TileTray*>(board->GetTile(2, 2)->hiddenTile());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->hiddenObject(), nullptr);

    // The anchor (1, 1) is cleared second and (2, 1) last, so a report made from the anchor, or on
    // the anchor's own pop, would fail the checks.
    const std::pair<int32_t, int32_t> order[] = {{2, 2}, {1, 1}, {1, 2}, {2, 1}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(PieceReports().empty());
        if (i == 3) {
            // Read before the pop, because the hidden tile is gone from the cell afterwards.
            const Vector3 last = board->GetTile(2, 1)->hiddenTile()->transform()->position();
            board->ExplodeBlock(order[i].first, order[i].second, false);
            const auto reports = PieceReports();
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].second, 2001);
            EXPECT_FLOAT_EQ(sv.goals.checks.back().position.x, last.x);
            EXPECT_FLOAT_EQ(sv.goals.checks.back().position.y, last.y);
        } else {
            board->ExplodeBlock(order[i].first, order[i].second, false);
        }
    }
    for (const auto& [x, y] : order) EXPECT_EQ(board->GetTile(x, y)->hiddenTile(), nullptr);
    EXPECT_TRUE(Tile::hiddenTileList()[E_MapData(2001)].empty());
    // The dug-out pieces are free for the next level.
    EXPECT_FALSE(anchor->isUse);
}

TEST_F(TileLayersTest, ATrayOfASizeWithoutAPictureStillCountsAndFliesFromItsAnchor) {
    ASSERT_TRUE(Load(TrayMap(4, 3, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}})));
    Start();
    auto* anchor = dynamic_cast<TileTray*>(board->GetTile(0, 0)->hiddenTile());
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->sizeX(), 3);
    EXPECT_EQ(anchor->sizeY(), 2);
    EXPECT_EQ(anchor->hiddenObject(), nullptr);
    // With no picture to fly from, the position falls back to that of the anchor's tile.
    const Vector3 from = board->GetHiddenObjectPosition(E_MapData(2001));
    const Vector3 anchorAt = board->GetTile(0, 0)->transform()->position();
    EXPECT_FLOAT_EQ(from.x, anchorAt.x);
    EXPECT_FLOAT_EQ(from.y, anchorAt.y);
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 2; ++y) board->ExplodeBlock(x, y, false);
    // Six cells are popped, yet the tray counts once.
    ASSERT_EQ(PieceReports().size(), 1u);
    EXPECT_EQ(PieceReports()[0].second, 2001);
}

TEST_F(TileLayersTest, ATrayWithoutCoversIsNeverDugOut) {
    ASSERT_TRUE(Load(TrayMap(3, 3, {{0, 0}}, false)));
    Start();
    // Digging out is set off by clearing a cover, so a pop on a bare tray cell changes nothing
    // below it.
    board->ExplodeBlock(0, 0, false);
    EXPECT_TRUE(PieceReports().empty());
    EXPECT_NE(board->GetTile(0, 0)->hiddenTile(), nullptr);
}

TEST_F(TileLayersTest, TrayPicturesGoByExactSize) {
    ASSERT_TRUE(Load(TrayMap(3, 3, {{0, 0}})));
    Start();
    auto* tray = dynamic_cast<AbstractHiddenTile*>(board->GetTile(0, 0)->hiddenTile());
    ASSERT_NE(tray, nullptr);
    struct Case {
        int32_t w, h, picture;  // -1: none
        const char* clear;
    };
    // The picture needs an exact size, but the clear animation goes by shape alone: square, wider
    // than tall, or taller than wide. So 3x2 has no picture and still plays the horizontal clear.
    const Case cases[] = {{1, 1, 0, "obj_hidden_1x1_clear"}, {4, 4, 3, "obj_hidden_1x1_clear"},
                          {2, 1, 4, "obj_hidden_1x2_h_clear"}, {2, 4, 7, "obj_hidden_1x2_v_clear"},
                          {6, 3, 8, "obj_hidden_1x2_h_clear"}, {3, 6, 9, "obj_hidden_1x2_v_clear"},
                          {3, 2, -1, "obj_hidden_1x2_h_clear"}, {5, 5, -1, "obj_hidden_1x1_clear"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // One tray object serves all the cases, so each pass sets its code and size afresh after
        // the previous excavation.
        tray->SetData(E_MapData(2001));
        tray->SetSize(c.w, c.h, true);
        EXPECT_EQ(tray->hiddenObject(), c.picture < 0 ? nullptr : tray->pictures[static_cast<size_t>(c.picture)]);
        if (c.picture >= 0) {
            EXPECT_TRUE(tray->hiddenObject()->activeSelf());
            EXPECT_FLOAT_EQ(tray->hiddenObject()->transform()->localPosition().x, (c.w - 1) * 50.0f);
            EXPECT_FLOAT_EQ(tray->hiddenObject()->transform()->localPosition().y, (c.h - 1) * 50.0f);
        }
        bool done = false;
        // The list is compared whole below, so sounds from earlier passes must go first.
        sounds.clear();
        tray->PlayExcavateAni([&done] { done = true; });
        EXPECT_EQ(tray->lastState(), c.clear);
        EXPECT_EQ(sounds, std::vector<E_SFX>{E_SFX::zib_sfx_obstable_tray_pop});
        Wait(0.5);
        EXPECT_TRUE(done);
    }
}

TEST_F(TileLayersTest, PartitionTilesShowOneWallAndKeepGroupsApart) {
    MapBuilder map(3, 1);
    // Code 1032 puts the wall on the right side of (1, 0). Without it the three A foods would form
    // one group; with it (0, 0) and (1, 0) stay together and (2, 0) is cut off.
    map.Foods({"AAA"}).TileCode(1, 1, 0, 1032).Drops({{4006, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    auto* wall = dynamic_cast<TilePartition*>(board->GetTile(1, 0)->baseTile());
    ASSERT_NE(wall, nullptr);
    EXPECT_FALSE(wall->goLeft->activeSelf());
    EXPECT_TRUE(wall->goRight->activeSelf());
    EXPECT_NE(At(0, 0)->groupIndex(), At(2, 0)->groupIndex());
    EXPECT_EQ(At(0, 0)->groupIndex(), At(1, 0)->groupIndex());
    // Setting the other code on the same piece must also hide the wall shown before, not just add
    // the new one.
    wall->SetData(E_MapData::BASE_TILES_PARTITION_LEFT);
    EXPECT_TRUE(wall->goLeft->activeSelf());
    EXPECT_FALSE(wall->goRight->activeSelf());
}

}  // namespace
}  // namespace mw::test
