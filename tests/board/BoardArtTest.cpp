// A board on screen with the built art: every food block draws its food's two halves, the specials their
// pictures. Leaves build/screens/board_art.png to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/Block.h"
#include "fixture/BoardFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Layers.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runner/Presentation.h"
#include "support/TestPaths.h"

namespace mw::test {
namespace {

namespace fs = std::filesystem;

class BoardArt : public BoardTest {};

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

}  // namespace
}  // namespace mw::test
