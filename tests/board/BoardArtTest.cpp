// A board on screen with the built art: every food block draws its food's two halves, the specials their
// pictures, the pieces on blocks and floors the picture of their code and layer. Leaves
// build/screens/board_art.png and board_pieces.png to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/Block.h"
#include "board/Tile.h"
#include "board/map/MapLevelData.h"
#include "board/obstacle/BlockObstacles.h"
#include "board/obstacle/PieceTemplates.h"
#include "board/obstacle/TileLayers.h"
#include "fixture/BoardFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Layers.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runner/Presentation.h"
#include "support/TestPaths.h"
#include "support/TestRun.h"

namespace mw::test {
namespace {

namespace fs = std::filesystem;

class BoardArt : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        RegisterPieceTemplates();  // the game's own pieces and their art
    }
    static bool HaveArt() {
        return fs::exists(fs::path(TestBinaryDir()) / "package" / "content" / "sprites" / "block_0_left.png");
    }
    // The name of the sprite a piece draws, and whether that sprite is a picture.
    static std::pair<std::string, bool> Look(const ChildBase* piece) {
        auto* p = dynamic_cast<const PieceBase*>(piece);
        if (!p || !p->sprite || !p->sprite->sprite()) return {"(none)", false};
        return {p->sprite->sprite()->name, p->sprite->sprite()->picture != nullptr};
    }
    ChildBase* BlockPiece(int32_t x, int32_t y) const {
        Block* b = At(x, y);
        return b ? b->GetLastChild() : nullptr;
    }
    ChildBase* FloorPiece(int32_t x, int32_t y, int32_t slot) const {
        Tile* t = board->GetTile(x, y);
        return t ? t->GetChild(slot) : nullptr;
    }
    // Foods everywhere, a piece of every family, covers, a buried tray and the floor kinds.
    static MapBuilder PieceMap() {
        MapBuilder map(7, 7);
        map.Foods({"ABCDEFG", "BCDEFGA", "CDEFGAB", "DEFGABC", "EFGABCD", "FGABCDE", "GABCDEF"})
            .BlockCode(0, 0, 0, 5003)   // black vinyl, three layers
            .BlockCode(0, 1, 0, 8012)   // question box, two layers
            .BlockCode(0, 2, 0, 5011)   // refrigerator, closed
            .BlockCode(0, 3, 0, 5102)   // sprout pot with its sprout
            .BlockCode(0, 4, 0, 5072)   // rolling pin to the right
            .BlockCode(0, 5, 0, 5031)   // magic bottle
            .BlockCode(0, 6, 0, 5122)   // chocolate ball, two layers
            .BlockCode(0, 0, 2, 5043)   // noodle line
            .BlockCode(0, 1, 2, 5053)   // its plate
            .BlockCode(0, 2, 2, 5092)   // matching bomb
            .BlockCode(0, 3, 2, 5081)   // citrus box
            .BlockCode(0, 6, 3, 6001)   // bring-down item over a goal tile
            .TileCode(1, 6, 0, 1002)
            .BlockCode(0, 0, 6, 5111)   // a platter over the top-left 2 x 2
            .BlockCode(0, 1, 6, 5111)
            .BlockCode(0, 0, 5, 5111)
            .BlockCode(0, 1, 5, 5111)
            .BlockCode(1, 4, 4, 8003)   // a bubble over a food
            .TileCode(3, 3, 4, 3002)    // two layers of flour
            .TileCode(2, 5, 5, 2001)    // a buried tray under flour
            .TileCode(3, 5, 5, 3001)
            .TileCode(1, 2, 4, 1031)    // a wall on the left of its cell
            .Drops({{4006, 1}});
        return map;
    }
};

TEST_F(BoardArt, FoodBlocksAndSpecialsDrawTheirPictures) {
    if (!fs::exists(fs::path(TestBinaryDir()) / "package" / "content" / "sprites" / "block_0_left.png"))
        GTEST_SKIP() << "built without the art and sound steps (MW_BUILD_ART=OFF)";
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<render::Camera>()->SetCullingMask(render::LayerMask::kEverything);
    MapBuilder map(7, 7);
    map.Foods({"ABCDEFG", "BCDEFGA", "CDEFGAB", "DEFGABC", "EFGABCD", "FGABCDE", "GABCDEF"})
        .BlockCode(0, 1, 1, 7001)
        .BlockCode(0, 3, 1, 7002)
        .BlockCode(0, 5, 1, 7003);
    ASSERT_TRUE(Load(map));
    Start();
    ASSERT_TRUE(WaitForInput());
    int foods = 0;
    for (int32_t x = 0; x < 7; ++x)
        for (int32_t y = 0; y < 7; ++y) {
            Block* b = At(x, y);
            ASSERT_NE(b, nullptr);
            if (y == 1 && x % 2 == 1 && x < 6) continue;  // the specials
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            ASSERT_TRUE(b->srImage && b->srImage->sprite());
            EXPECT_TRUE(b->srImage->sprite()->picture) << b->srImage->sprite()->name;
            ASSERT_TRUE(b->srImageRight && b->srImageRight->sprite());
            EXPECT_TRUE(b->srImageRight->sprite()->picture) << b->srImageRight->sprite()->name;
            ++foods;
        }
    EXPECT_EQ(foods, 46);
    auto* pres = harness.engine().GetSystem<runner::Presentation>();
    ASSERT_NE(pres, nullptr);
    fs::create_directories(fs::path(TestBinaryDir()) / "screens");
    EXPECT_TRUE(pres->RenderNow().SavePng((fs::path(TestBinaryDir()) / "screens" / "board_art.png").string()));
}

TEST_F(BoardArt, PiecesDrawThePictureOfTheirCodeAndLayer) {
    if (!HaveArt()) GTEST_SKIP() << "built without the art and sound steps (MW_BUILD_ART=OFF)";
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<render::Camera>()->SetCullingMask(render::LayerMask::kEverything);
    ASSERT_TRUE(Load(PieceMap()));
    Start();
    ASSERT_TRUE(WaitForInput());
    struct Expect {
        const char* what;
        ChildBase* piece;
        std::string picture;
    };
    const Expect expected[] = {
        {"black vinyl", BlockPiece(0, 0), "piece_5003"},     {"question box", BlockPiece(1, 0), "piece_8012"},
        {"refrigerator", BlockPiece(2, 0), "piece_5011"},    {"sprout pot", BlockPiece(3, 0), "piece_5102"},
        {"rolling pin", BlockPiece(4, 0), "piece_5072"},     {"magic bottle", BlockPiece(5, 0), "piece_5031"},
        {"chocolate ball", BlockPiece(6, 0), "piece_5122"},  {"noodle line", BlockPiece(0, 2), "piece_5043"},
        {"noodle plate", BlockPiece(1, 2), "piece_5053"},    {"matching bomb", BlockPiece(2, 2), "piece_5092"},
        {"citrus box", BlockPiece(3, 2), "piece_5081"},      {"bring-down item", BlockPiece(6, 3), "piece_6001"},
        {"platter", BlockPiece(0, 6), "piece_5111"},         {"bubble", BlockPiece(4, 4), "piece_8003"},
        {"flour", FloorPiece(3, 4, Tile::COVER_TILE), "piece_3002"},
        {"goal tile", FloorPiece(6, 0, Tile::BASE_TILE), "tile_1002"},
        {"floor", FloorPiece(0, 0, Tile::BASE_TILE), "tile_1001"},
        {"floor beside it", FloorPiece(1, 0, Tile::BASE_TILE), "tile_1001_alt"},
        {"floor under a wall", FloorPiece(2, 4, Tile::BASE_TILE), "tile_1001"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.what);
        ASSERT_NE(e.piece, nullptr);
        const auto [name, picture] = Look(e.piece);
        EXPECT_EQ(name, e.picture);
        EXPECT_TRUE(picture);
    }
    // The platter's head draws the whole 2 x 2 over the middle of its cells.
    auto* head = dynamic_cast<BlockSixPlate*>(BlockPiece(0, 6));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->sprite->sprite()->width, 200.0f);
    EXPECT_EQ(head->sprite->transform()->localPosition().x, 50.0f);
    EXPECT_EQ(head->sprite->transform()->localPosition().y, -50.0f);
    // The wall and the buried tray's picture of its size.
    auto* wall = dynamic_cast<TilePartition*>(FloorPiece(2, 4, Tile::BASE_TILE));
    ASSERT_NE(wall, nullptr);
    auto* wallArt = wall->goLeft->GetComponent<render::SpriteRenderer>();
    EXPECT_EQ(wallArt->sprite()->name, "tile_wall");
    EXPECT_TRUE(wall->goLeft->activeSelf());
    auto* tray = dynamic_cast<AbstractHiddenTile*>(FloorPiece(5, 5, Tile::HIDDEN_TILE));
    ASSERT_NE(tray, nullptr);
    ASSERT_NE(tray->hiddenObject(), nullptr);
    EXPECT_EQ(tray->hiddenObject()->GetComponent<render::SpriteRenderer>()->sprite()->name, "tray_2001");

    auto* pres = harness.engine().GetSystem<runner::Presentation>();
    ASSERT_NE(pres, nullptr);
    fs::create_directories(fs::path(TestBinaryDir()) / "screens");
    EXPECT_TRUE(pres->RenderNow().SavePng((fs::path(TestBinaryDir()) / "screens" / "board_pieces.png").string()));

    // A hit that takes a layer off shows the next layer's picture.
    ChildBase* vinyl = BlockPiece(0, 0);
    board->ExplodeBlockBySpecial(0, 0);
    EXPECT_EQ(Look(vinyl).first, "piece_5002");
    board->ExplodeBlockBySpecial(0, 0);
    EXPECT_EQ(Look(vinyl).first, "piece_5001");
    ChildBase* flour = FloorPiece(3, 4, Tile::COVER_TILE);
    board->ExplodeBlockBySpecial(3, 4);
    EXPECT_EQ(Look(flour).first, "piece_3001");
    ChildBase* pot = BlockPiece(3, 0);
    board->ExplodeBlockBySpecial(3, 0);
    EXPECT_EQ(Look(pot).first, "piece_5101");  // the sprout is gone, the pot stays
    ChildBase* plate = BlockPiece(1, 2);
    board->ExplodeBlockBySpecial(1, 2);
    EXPECT_EQ(Look(plate).first, "piece_5043");  // untied, the plate is a line
}

// Every piece the shipped levels use has a picture: a board of each level with pieces draws no flat piece.
// Leaves build/screens/level_<n>.png of each.
TEST_F(BoardArt, ThePiecesOfTheShippedLevelsAllHavePictures) {
    if (!HaveArt()) GTEST_SKIP() << "built without the art and sound steps (MW_BUILD_ART=OFF)";
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<render::Camera>()->SetCullingMask(render::LayerMask::kEverything);
    auto* pres = harness.engine().GetSystem<runner::Presentation>();
    ASSERT_NE(pres, nullptr);
    fs::create_directories(fs::path(TestBinaryDir()) / "screens");
    for (int32_t level : {3, 4, 5, 7, 8, 9, 10, 12, 14, 15, 17, 18, 20, 21, 22, 23, 24, 25}) {
        SCOPED_TRACE("level " + std::to_string(level));
        std::unique_ptr<MapLevelData> map = LoadContentLevel(level);
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(board->SetLevelData(std::move(map), level));
        Start();
        ASSERT_TRUE(WaitForInput());
        int pieces = 0;
        for (int32_t x = 0; x < board->sizeRow(); ++x)
            for (int32_t y = 0; y < board->sizeColumn(); ++y) {
                std::vector<const ChildBase*> here{BlockPiece(x, y)};
                if (Tile* t = board->GetTile(x, y))
                    for (int32_t slot : {Tile::BASE_TILE, Tile::COVER_TILE}) here.push_back(t->GetChild(slot));
                for (const ChildBase* piece : here) {
                    const auto* p = dynamic_cast<const PieceBase*>(piece);
                    if (!p || !p->sprite || !p->sprite->gameObject()->activeInHierarchy()) continue;
                    SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y) + " code " + std::to_string(ToInt(p->eMapData())));
                    EXPECT_TRUE(Look(p).second) << Look(p).first;
                    ++pieces;
                }
            }
        EXPECT_GT(pieces, 0);
        const std::string name = "level_" + std::to_string(level) + ".png";
        EXPECT_TRUE(pres->RenderNow().SavePng((fs::path(TestBinaryDir()) / "screens" / name).string()));
    }
}

// Without a picture for its code a piece keeps the flat look of its kind, so the board stays readable.
TEST_F(BoardArt, APieceWithoutAPictureDrawsTheFlatShapeOfItsKind) {
    const fs::path empty = fs::path(TestRunFolder()) / "no-sprites";
    fs::create_directories(empty);
    render::SpriteLibrary& lib = render::SpriteLibrary::Instance();
    const std::vector<std::string> folders = lib.Folders();
    lib.SetFolders({empty.string()});
    MapBuilder map(3, 1);
    map.Foods({"AAB"}).BlockCode(0, 0, 0, 5003).TileCode(3, 1, 0, 3002).Drops({{4006, 1}});
    const bool loaded = Load(map);
    if (loaded) Start();
    const auto vinyl = Look(BlockPiece(0, 0));
    const auto flour = Look(FloorPiece(1, 0, Tile::COVER_TILE));
    const auto floor = Look(FloorPiece(2, 0, Tile::BASE_TILE));
    lib.SetFolders(folders);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(vinyl, (std::pair<std::string, bool>{"piece_black_vinyl", false}));
    EXPECT_EQ(flour, (std::pair<std::string, bool>{"tile_flour", false}));
    EXPECT_EQ(floor, (std::pair<std::string, bool>{"tile_image", false}));
}

}  // namespace
}  // namespace mw::test
