// Laying a level map onto the board: geometry by size, blocks and pieces from the three "Blocks"
// layers, holes, buried objects, refused maps, fresh starts against rebuilds, and the block pool.
#include <gtest/gtest.h>

#include <set>

#include "board/BlockDropsManager.h"
#include "board/SkillChildObserver.h"
#include "data/GameConfig.h"
#include "fixture/BoardFixture.h"

namespace mw::test {
namespace {

class BoardSetupTest : public BoardTest {};

// Two colours in a checkerboard never touch: no possible tap, whatever the size.
std::vector<std::string> Checker(int32_t w, int32_t h) {
    std::vector<std::string> rows;
    for (int32_t r = 0; r < h; ++r) {
        std::string row;
        for (int32_t x = 0; x < w; ++x) row += ((x + r) % 2) ? 'A' : 'B';
        rows.push_back(row);
    }
    // One pair, so the layout is playable as it is.
    if (w > 1) rows[0][0] = rows[0][1];
    else rows[0][0] = rows[1][0];
    return rows;
}

TEST_F(BoardSetupTest, GeometryFollowsTheLargerSide) {
    struct Case {
        int32_t w, h, s;
        float pivotX, pivotY;
    };
    const Case cases[] = {
        {5, 5, 100, -200.0f, -340.0f},
        {9, 7, 75, -300.0f, 37.5f - 262.5f - 40.0f - 75.0f},
        {8, 8, 83, -290.5f, -413.5f},
        {6, 6, 100, -250.0f, -390.0f},
        {7, 3, 91, 45.5f - 318.5f, 45.5f - 136.5f - 40.0f - 91.0f},
        {1, 9, 75, 0.0f, 37.5f - 337.5f - 40.0f - 75.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        ASSERT_TRUE(Load(MapBuilder(c.w, c.h).Foods(Checker(c.w, c.h))));
        Start();
        EXPECT_EQ(GameConfig::blockSizeX, c.s);
        EXPECT_EQ(GameConfig::blockSizeY, c.s);
        EXPECT_FLOAT_EQ(board->pivotX(), c.pivotX);
        EXPECT_FLOAT_EQ(board->pivotY(), c.pivotY);
        const float s = static_cast<float>(c.s);
        const Vector3 first = At(0, 0)->transform()->localPosition();
        EXPECT_EQ(first, (Vector3{0, 0, 1000}));
        const Vector3 last = At(c.w - 1, c.h - 1)->transform()->localPosition();
        EXPECT_EQ(last, (Vector3{(c.w - 1) * s, (c.h - 1) * s, 1000.0f + (c.h - 1)}));
        EXPECT_EQ(board->GetBoardPosition(c.w - 1, 0), (Vector3{c.pivotX + (c.w - 1) * s, c.pivotY, 0}));
        // Art drawn for a 100-unit cell is scaled to the cell.
        EXPECT_FLOAT_EQ(At(0, 0)->transRoot->localScale().x, s * 0.01f);
        EXPECT_FLOAT_EQ(board->GetTile(0, 0)->transRoot->localScale().y, s * 0.01f);
    }
}

TEST_F(BoardSetupTest, StartParksTheBoardOffScreenAndLeavesInputOff) {
    ASSERT_TRUE(Load(MapBuilder(5, 5).Foods(Checker(5, 5)), 7));
    ASSERT_TRUE(board->StartLevel(false));
    EXPECT_EQ(board->eGameState(), Board::E_GameState::PLAYING);
    EXPECT_FALSE(board->touchEnabled());
    EXPECT_FALSE(board->buttonEnabled());
    EXPECT_EQ(board->originalPosition(), (Vector3{-200, -340, 0}));
    EXPECT_FLOAT_EQ(board->transform()->position().x, 2000.0f);
    EXPECT_FLOAT_EQ(board->transform()->position().y, -340.0f);
    EXPECT_EQ(sv.level.bannerCount, 1);
    EXPECT_EQ(sv.level.titles, std::vector<int32_t>{7});
    EXPECT_EQ(sv.goals.level, 7);
    EXPECT_EQ(sv.goals.startAniCount, 1);
    EXPECT_EQ(sv.chef.startAniCount, 1);
    EXPECT_EQ(sv.limit.moves, 20);
}

TEST_F(BoardSetupTest, TheCookingModeComesFromTheMapExceptInTheChallenge) {
    const std::pair<IBoardLevel::E_GameMode, int32_t> cases[] = {
        {IBoardLevel::E_GameMode::LEVEL, 2},
        {IBoardLevel::E_GameMode::REPLAY, 2},
        {IBoardLevel::E_GameMode::CHALLENGE, 3},
    };
    for (auto [mode, expected] : cases) {
        sv.level.gameMode = mode;
        ASSERT_TRUE(Load(MapBuilder(4, 4).Foods(Checker(4, 4)).Mode(2)));
        ASSERT_TRUE(board->StartLevel(false));
        EXPECT_EQ(sv.chef.mode, expected);
        EXPECT_EQ(static_cast<int32_t>(board->eMode()), expected);
    }
}

TEST_F(BoardSetupTest, BlocksTakeTheirContentFromTheThreeBlockLayers) {
    MapBuilder map(5, 5);
    map.Foods({"AB.CD", "ABCDA", "BCDAB", "CDABC", "DABCD"});
    map.BlockCode(1, 2, 4, 8001);                                              // piece only: a block with no food
    map.BlockCode(0, 0, 0, 4003).BlockCode(1, 0, 0, 8001).BlockCode(2, 0, 0, 8011);  // the third layer wins
    map.BlockCode(1, 1, 0, 5001);                                              // an obstacle over a food
    map.BlockCode(0, 4, 0, 7003);                                              // a range special
    ASSERT_TRUE(Load(map));
    Start();

    Block* pieceOnly = At(2, 4);
    ASSERT_NE(pieceOnly, nullptr);
    EXPECT_EQ(pieceOnly->blockType(), -1);
    EXPECT_EQ(pieceOnly->eMapData(), E_MapData::LAYERED_BLOCKS_BUBBLE_1);

    Block* covered = At(0, 0);
    EXPECT_EQ(covered->blockType(), 1);
    ASSERT_EQ(covered->childList().size(), 1u);
    EXPECT_EQ(covered->eMapData(), E_MapData::LAYERED_BLOCKS_QMARK_BOX_1);
    EXPECT_EQ(covered->eMapDataNormal(), static_cast<E_MapData>(4003));  // a cover keeps the food
    EXPECT_TRUE(covered->goNormal->activeSelf());

    Block* underObstacle = At(1, 0);
    EXPECT_EQ(underObstacle->blockType(), 0);  // the colour stays, hidden
    EXPECT_EQ(underObstacle->eMapDataNormal(), E_MapData::NONE);  // an obstacle replaces it
    EXPECT_FALSE(underObstacle->goNormal->activeSelf());
    EXPECT_FALSE(underObstacle->isTouchEnableState());

    Block* range = At(4, 0);
    EXPECT_EQ(range->eSpecial(), Block::E_Special::RANGE);
    EXPECT_EQ(range->blockType(), -1);
    EXPECT_EQ(range->eMapData(), E_MapData::SPECIAL_BLOCKS_RANGE);

    // Every block stands on its own cell.
    for (int32_t x = 0; x < 5; ++x)
        for (int32_t y = 0; y < 5; ++y)
            if (Block* b = At(x, y)) {
                EXPECT_EQ(b->row, x);
                EXPECT_EQ(b->column, y);
            }
}

TEST_F(BoardSetupTest, CellsWithoutFloorAreHolesAndCodesOutOfTheirSlotAreDropped) {
    MapBuilder map(4, 4);
    map.Foods({"AABB", "CCDD", "AABB", "CCDD"});
    map.TileCode(1, 1, 1, 0);     // no floor at (1, 1): a hole
    map.TileCode(0, 2, 2, 3001);  // a cover in the deco layer is dropped
    map.TileCode(3, 3, 3, 3002);  // and in the cover layer it is placed
    ASSERT_TRUE(Load(map));
    Start();
    EXPECT_FALSE(board->GetTile(1, 1)->isUse());
    EXPECT_FALSE(board->GetTile(1, 1)->IsShowSelf());
    EXPECT_TRUE(board->GetTile(0, 0)->isUse());
    EXPECT_EQ(board->GetTile(2, 2)->decoTile(), nullptr);
    ASSERT_NE(board->GetTile(3, 3)->coverTile(), nullptr);
    EXPECT_EQ(board->GetTile(3, 3)->coverTile()->eMapData(), E_MapData::COVER_TILES_FLOUR_2);
    // The cells beyond the level's size are never in use.
    EXPECT_EQ(board->GetTile(4, 0), nullptr);
    EXPECT_EQ(board->GetBlock(4, 0), nullptr);
}

TEST_F(BoardSetupTest, ABuriedObjectIsRegisteredOnAllItsCellsWithItsBox) {
    MapBuilder map(5, 6);
    map.Foods({"ABABA", "BABAB", "ABABA", "BABAB", "ABABA", "AABAB"});
    for (auto [x, y] : {std::pair{2, 3}, {3, 3}, {2, 4}, {3, 4}}) {
        map.TileCode(2, x, y, 2001);
        map.TileCode(3, x, y, 3001);
    }
    ASSERT_TRUE(Load(map));
    Start();
    const auto& list = Tile::hiddenTileList()[E_MapData::HIDDEN_TILES_TYPE_1];
    ASSERT_EQ(list.size(), 4u);
    // The object's cells in scan order: by line from the bottom, left to right.
    EXPECT_EQ(list[0].get(), board->GetTile(2, 3));
    EXPECT_EQ(list[1].get(), board->GetTile(3, 3));
    EXPECT_EQ(list[2].get(), board->GetTile(2, 4));
    EXPECT_EQ(list[3].get(), board->GetTile(3, 4));
    const Board::HiddenObject* object = board->GetHiddenObject(E_MapData::HIDDEN_TILES_TYPE_1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->anchor.get(), board->GetTile(2, 3));
    EXPECT_EQ(object->sizeX, 2);
    EXPECT_EQ(object->sizeY, 2);
}

TEST_F(BoardSetupTest, MapsTheBoardCannotLayOutAreRefused) {
    struct Case {
        const char* what;
        MapBuilder map;
    };
    std::vector<Case> cases;
    cases.push_back({"wider than 9", MapBuilder(10, 3)});
    cases.push_back({"no cells", MapBuilder(0, 0)});
    cases.push_back({"negative height", MapBuilder(3, 3).Size(3, -2)});
    cases.push_back({"no Tiles group", MapBuilder(3, 3).WithoutGroup("Tiles")});
    cases.push_back({"no Blocks group", MapBuilder(3, 3).WithoutGroup("Blocks")});
    cases.push_back({"no Drops layer", MapBuilder(3, 3).WithoutGroup("Drops")});
    cases.push_back({"no Level Settings", MapBuilder(3, 3).WithoutGroup("Level Settings")});
    cases.push_back({"only random and zero-weight drops", MapBuilder(3, 3).Drops({{4001, 5}, {4002, 0}})});
    // A level plays with moves or with seconds: both or neither leave it without a sound limit.
    cases.push_back({"moves and seconds", MapBuilder(3, 3).Limit(20, 60)});
    cases.push_back({"no limit", MapBuilder(3, 3).Limit(0, 0)});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness.ClearLog();
        EXPECT_FALSE(Load(c.map));
        EXPECT_GE(harness.errorCount(), 1u);
        EXPECT_EQ(board->levelData(), nullptr);
        EXPECT_FALSE(board->StartLevel(false));
        EXPECT_EQ(sv.level.freshStarts.size(), 0u);  // no life spent on a level that cannot start
    }
}

TEST_F(BoardSetupTest, BadCodesAndShortLayersStartWithoutHarm) {
    MapBuilder map(6, 6);
    map.Foods({"AABBCC", "ABCABC", "CCBBAA", "ABCABC", "AABBCC", "ABCABC"});
    map.BlockCode(0, 0, 0, 4900);   // a food code past the last colour
    map.BlockCode(0, 1, 0, 5000);   // the band's bound
    map.BlockCode(0, 2, 0, -7);     // nothing the game knows
    map.BlockCode(1, 3, 0, 1001);   // a tile code on a block
    map.BlockCode(1, 4, 0, 9999);
    map.TileCode(3, 5, 5, 4002);    // a food code on the floor
    map.TileCode(1, 0, 5, -3);
    map.TruncateLayer("Blocks", 1, 7);   // a piece layer cut short
    map.TruncateLayer("Tiles", 3, 0);    // an empty cover layer
    ASSERT_TRUE(Load(map));
    Start();
    EXPECT_EQ(At(0, 0)->blockType(), -1);
    EXPECT_EQ(At(0, 0)->eMapDataNormal(), E_MapData::NONE);
    EXPECT_EQ(At(1, 0)->blockType(), -1);
    EXPECT_FALSE(At(3, 0)->IsExistChild());
    EXPECT_FALSE(board->GetTile(5, 5)->coverTile());
    EXPECT_TRUE(harness.LoggedError("has no block colour"));
    // And the level plays: a pair pops and the board comes back to rest.
    Tap(0, 5);
    EXPECT_TRUE(WaitForInput());
}

TEST_F(BoardSetupTest, AFreshStartSpendsALifeAndReloadsDropsARebuildDoesNot) {
    // Random foods only, and a single drop colour: every layout is one big group.
    ASSERT_TRUE(Load(MapBuilder(4, 4).Foods({"****", "****", "****", "****"}).Drops({{4004, 1}}), 3));
    Start();
    EXPECT_EQ(sv.level.freshStarts, std::vector<int32_t>{3});
    EXPECT_EQ(At(1, 1)->blockType(), 2);
    EXPECT_EQ(At(1, 1)->eMapDataNormal(), static_cast<E_MapData>(4004));  // the drawn colour's code, not 4001
    board->gamePlayState().useInGameItemHammer = 4;
    board->gamePlayState().progressLevel = 2;

    // A rebuild keeps the table it has, even when the map now says otherwise.
    BlockDropsManager::Instance()->blockDrops.SetData(nullptr);
    ASSERT_TRUE(board->StartLevel(true));
    EXPECT_EQ(sv.level.freshStarts.size(), 1u);
    EXPECT_EQ(board->gamePlayState().useInGameItemHammer, 4);

    ASSERT_TRUE(board->Restart());
    EXPECT_EQ(sv.level.freshStarts.size(), 2u);
    EXPECT_EQ(BlockDropsManager::Instance()->blockDrops.dropDataCount(), 1);
    EXPECT_EQ(board->gamePlayState().useInGameItemHammer, 0);
    EXPECT_EQ(board->gamePlayState().progressLevel, 2);  // counts across levels
}

TEST_F(BoardSetupTest, ADeadLayoutIsRebuiltAWhileThenStartsAsItIs) {
    // Fixed colours only: every layout is the same, so the rebuilds cannot help.
    MapBuilder map(3, 3);
    map.Foods({"ABA", "BAB", "ABA"});
    ASSERT_TRUE(Load(map));
    harness.ClearLog();
    ASSERT_TRUE(board->StartLevel(false));
    EXPECT_TRUE(board->IsShuffle());
    EXPECT_TRUE(harness.Logged(log::Level::Warning, "without a possible tap"));
    EXPECT_EQ(sv.level.freshStarts.size(), 1u);

    // Random cells are redrawn until a tap is possible.
    harness.SeedRandom(7);
    MapBuilder random(3, 3);
    random.Foods({"***", "***", "***"}).Drops({{4002, 1}, {4003, 1}, {4004, 1}, {4005, 1}, {4006, 1}, {4007, 1}});
    ASSERT_TRUE(Load(random));
    ASSERT_TRUE(board->StartLevel(false));
    EXPECT_FALSE(board->IsShuffle());
}

TEST_F(BoardSetupTest, GroupIndicesAreNeverReusedWithinALevel) {
    const MapBuilder map = MapBuilder(4, 4).Foods({"AABB", "CCDD", "AABB", "CCDD"});
    ASSERT_TRUE(Load(map));
    Start();
    // A few moves in a first level move the counter on.
    for (int move = 0; move < 3; ++move) {
        ASSERT_TRUE(TapAnyGroup());
        ASSERT_TRUE(WaitForInput());
    }
    ASSERT_GT(board->nextGroupIndex(), 20);
    // The next level counts from 0 again, from its very first regrouping.
    ASSERT_TRUE(Load(map));
    Start();
    EXPECT_EQ(board->blockGroups().firstIndex(), 0);
    std::set<int32_t> seen;
    auto record = [&] {
        const BlockGroupMap& groups = board->blockGroups();
        for (int32_t i = 0; i < groups.size(); ++i)
            EXPECT_TRUE(seen.insert(groups.firstIndex() + i).second) << "index " << groups.firstIndex() + i;
    };
    record();
    for (int move = 0; move < 6; ++move) {
        ASSERT_TRUE(TapAnyGroup());
        ASSERT_TRUE(WaitForInput());
        record();
    }
}

TEST_F(BoardSetupTest, APoolOf1024GrowsByAnotherBatchAndStartsOverAtTheNextLevel) {
    EXPECT_EQ(board->blockPoolCount(), 1024u);
    ASSERT_TRUE(Load(MapBuilder(9, 9).Foods(Checker(9, 9))));
    Start();
    EXPECT_EQ(board->blockPoolIndex(), 81);
    for (int i = 0; i < 1100; ++i) board->CreateAndGetBlock();
    EXPECT_EQ(board->blockPoolCount(), 2048u);
    ASSERT_TRUE(board->Restart());
    EXPECT_EQ(board->blockPoolIndex(), 81);
    EXPECT_EQ(board->blockPoolCount(), 2048u);
}

TEST_F(BoardSetupTest, ShippedLevelsStartAndPlay) {
    for (int32_t level = 1; level <= 25; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::unique_ptr<MapLevelData> map = LoadContentLevel(level);
        ASSERT_NE(map, nullptr);
        const int32_t w = map->width, h = map->height;
        ASSERT_TRUE(board->SetLevelData(std::move(map), level));
        Start();
        EXPECT_EQ(board->sizeRow(), w);
        EXPECT_EQ(board->sizeColumn(), h);
        EXPECT_GT(sv.level.freshStarts.size(), 0u);
        // A few moves on the first tappable group each time.
        for (int move = 0; move < 3 && board->eGameState() == Board::E_GameState::PLAYING; ++move) {
            if (!TapAnyGroup(81)) break;
            ASSERT_TRUE(harness.StepUntil([this] { return board->IsAvailableNextMove() && (board->touchEnabled() || board->eGameState() != Board::E_GameState::PLAYING); }, 900));
        }
        for (int32_t x = 0; x < w; ++x)
            for (int32_t y = 0; y < h; ++y)
                if (Block* b = At(x, y)) {
                    EXPECT_EQ(b->row, x);
                    EXPECT_EQ(b->column, y);
                    EXPECT_TRUE(b->IsShow());
                }
    }
}

}  // namespace
}  // namespace mw::test
