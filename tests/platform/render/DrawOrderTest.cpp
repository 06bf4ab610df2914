/*
 * Builds small scenes of canvases, sprites and cameras, then reads back the colour of chosen
 * pixels to tell which object was drawn last there. PixelAt renders the scene afresh on each call,
 * so a test can change an order or a layer between two reads and see the effect at once.
 * Coordinates count from the screen centre with y up. In the ordering tests the objects overlap at
 * (0, 0), where a wrong order shows as a wrong colour.
 */
#include <gtest/gtest.h>

#include "platform/render/Layers.h"
#include "platform/ui/Canvas.h"
#include "tests/platform/render/PresentationFixture.h"

using namespace mw;
using mw::testpres::Near;
using mw::testpres::PresentationTest;

namespace {
const render::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};
}

using DrawOrder = PresentationTest;

TEST_F(DrawOrder, SiblingOrderIsDrawingOrderInsideACanvas) {
    GameObject* canvas = MakeCanvas("Canvas");
    ui::Image* red = MakeImage(canvas, "red", 0, 0, 200, 200, kRed);
    // Red spans x -100 to 100 and green -50 to 150, so x = 10 lies in both, -90 in red alone, 140
    // in green alone and 160 in neither.
    ui::Image* green = MakeImage(canvas, "green", 50, 0, 200, 200, kGreen);
    EXPECT_TRUE(Near(PixelAt(10, 0), kGreen));   // later sibling on top
    EXPECT_TRUE(Near(PixelAt(-90, 0), kRed));    // only red there
    EXPECT_TRUE(Near(PixelAt(140, 0), kGreen));
    EXPECT_TRUE(Near(PixelAt(160, 0), kBlack));
    red->transform()->SetAsLastSibling();
    EXPECT_TRUE(Near(PixelAt(10, 0), kRed));
    green->transform()->SetSiblingIndex(5);  // clamped to last
    EXPECT_TRUE(Near(PixelAt(10, 0), kGreen));
    // Children draw over their parent, before the parent's later siblings.
    MakeImage(red->gameObject(), "redChild", 0, 0, 20, 20, kBlue);
    // The child reaches 10 pixels either side of red's centre, so -90 misses it and 0 hits it.
    // Green comes after red's whole subtree and hides the child until red moves last again.
    EXPECT_TRUE(Near(PixelAt(-90, 0), kRed));
    EXPECT_TRUE(Near(PixelAt(0, 0), kGreen));
    red->transform()->SetAsLastSibling();
    EXPECT_TRUE(Near(PixelAt(0, 0), kBlue));
}

TEST_F(DrawOrder, CanvasesDrawBySortingOrderNotByAge) {
    GameObject* top = MakeCanvas("Cover", 100);
    GameObject* popups = MakeCanvas("Popups", 10);
    MakeImage(top, "cover", 0, 0, 100, 100, kBlue);
    // Popups is the younger canvas but has order 10 against 100, so drawing by age would show red
    // at the centre. x = 120 is past the cover's half width of 50 and within the popup's 150.
    MakeImage(popups, "popup", 0, 0, 300, 300, kRed);
    EXPECT_TRUE(Near(PixelAt(0, 0), kBlue));
    EXPECT_TRUE(Near(PixelAt(120, 0), kRed));
    top->GetComponent<ui::Canvas>()->SetSortingOrder(0);
    EXPECT_TRUE(Near(PixelAt(0, 0), kRed));
    // A nested canvas that overrides sorting leaves its parent's order.
    GameObject* nested = GameObject::Create("nested", popups);
    auto* nc = nested->AddComponent<ui::Canvas>();
    nc->SetOverrideSorting(true);
    nc->SetSortingOrder(-5);
    MakeImage(nested, "under", 0, 0, 50, 50, kGreen);
    EXPECT_TRUE(Near(PixelAt(0, 0), kRed));  // drawn before both canvases
    // The order of -5 stays set but stops counting once the override is off.
    nc->SetOverrideSorting(false);
    EXPECT_TRUE(Near(PixelAt(0, 0), kGreen));  // part of the popups canvas, last sibling
}

TEST_F(DrawOrder, SpritesBySortingLayerThenOrderThenLargerZBehind) {
    MakeCamera("Main Camera", 0, render::LayerMask::kEverything)->SetBackgroundColor(kBlack);
    auto sprite = [&](const char* name, const render::Color& c, float z, int order, const char* layer) {
        GameObject* go = GameObject::Create(name);
        // x and y stay 0 so that the sprites overlap at the centre and the sorting values alone
        // decide the pixel.
        go->transform()->SetLocalPosition(0, 0, z);
        auto* sr = go->AddComponent<render::SpriteRenderer>();
        render::SpriteLibrary::Instance().Define(std::string("test_") + name, c, 100, 100);
        sr->SetSprite(std::string("test_") + name);
        sr->SetSortingOrder(order);
        sr->SetSortingLayerName(layer);
        return sr;
    };
    auto* a = sprite("a", kRed, 1000, 0, "Default");
    auto* b = sprite("b", kGreen, 500, 0, "Default");
    EXPECT_TRUE(Near(PixelAt(0, 0), kGreen));  // smaller z is in front
    b->transform()->SetLocalPosition(0, 0, 1500);
    EXPECT_TRUE(Near(PixelAt(0, 0), kRed));
    b->SetSortingOrder(1);  // order beats z
    EXPECT_TRUE(Near(PixelAt(0, 0), kGreen));
    // By order alone a would lose, 0 against 1.
    a->SetSortingLayerName("Highlight");  // the sorting layer beats order
    EXPECT_TRUE(Near(PixelAt(0, 0), kRed));
    a->SetFlipX(true);  // a flat sprite still draws flipped
    EXPECT_TRUE(Near(PixelAt(0, 0), kRed));
    a->gameObject()->SetActive(false);
    EXPECT_TRUE(Near(PixelAt(0, 0), kGreen));
}

TEST_F(DrawOrder, HighlightLayerCameraDrawsAbovePopupDim) {
    // Scene set-up as the game does it: the UI camera draws the popup canvas with its dim; a camera of a
    // higher depth draws only the Highlight layer, so a lifted object shows above the dim.
    using render::LayerMask;
    render::Camera* world = MakeCamera("Main Camera", 0, LayerMask::GetMask({"Default"}));
    world->SetBackgroundColor(kBlack);
    render::Camera* uiCam = MakeCamera("UI Camera", 1, LayerMask::GetMask({"UI"}));
    // Clearing here would wipe the board that the world camera, of lower depth, has already drawn.
    uiCam->SetClearFlags(render::Camera::Clear::Nothing);
    render::Camera* hiCam = MakeCamera("Highlight Camera", 2, LayerMask::GetMask({"Highlight"}));
    hiCam->SetClearFlags(render::Camera::Clear::Nothing);

    GameObject* board = GameObject::Create("Board");
    render::SpriteLibrary::Instance().Define("test_board", kGreen, 200, 200);
    board->AddComponent<render::SpriteRenderer>()->SetSprite("test_board");
    GameObject* popup = MakeCanvas("PopupCanvas");
    auto* pc = popup->GetComponent<ui::Canvas>();
    pc->SetRenderMode(ui::Canvas::RenderMode::ScreenSpaceCamera);
    pc->SetWorldCamera(uiCam);
    MakeImage(popup, "dim", 0, 0, 720, 1280, {0, 0, 0, 0.6f});
    render::Color dimmed = PixelAt(0, 0);
    // Black at alpha 0.6 leaves 1 - 0.6 = 0.4 of the board's green.
    EXPECT_NEAR(dimmed.g, 0.4f, 0.02f);  // the board under the dim
    // The new layer takes the board out of the world camera's mask and into that of the highlight
    // camera, which draws after the dim.
    render::SetLayerRecursively(board, LayerMask::kHighlight);
    EXPECT_TRUE(Near(PixelAt(0, 0), kGreen));  // lifted above the dim
    // x = 300 is past the board's half width of 100 but still on screen.
    EXPECT_NEAR(PixelAt(300, 0).r, 0, 0.02f);  // the rest stays dimmed black
}

TEST_F(DrawOrder, MasksClipChildrenAndGroupsFade) {
    GameObject* canvas = MakeCanvas("Canvas");
    ui::Image* view = MakeImage(canvas, "viewport", 0, 0, 100, 100, kBlue);
    // The mask's own blue is not drawn, yet its 100 x 100 area still clips the children.
    view->gameObject()->AddComponent<ui::Mask>()->SetShowMaskGraphic(false);
    MakeImage(view->gameObject(), "content", 0, 0, 400, 400, kRed);
    EXPECT_TRUE(Near(PixelAt(0, 0), kRed));
    EXPECT_TRUE(Near(PixelAt(60, 0), kBlack));  // outside the mask
    // Just inside the corner at (-50, 50), so a mask clipped too tightly fails here.
    EXPECT_TRUE(Near(PixelAt(-49, 49), kRed));
    auto* group = canvas->AddComponent<ui::CanvasGroup>();
    group->SetAlpha(0.5f);
    render::Color half = PixelAt(0, 0);
    // The group sits on the canvas, two levels above the content, and half of red over black gives
    // 0.5.
    EXPECT_NEAR(half.r, 0.5f, 0.02f);
    group->SetAlpha(0);
    EXPECT_TRUE(Near(PixelAt(0, 0), kBlack));
}

TEST_F(DrawOrder, LabelsDrawTheirTextInTheirColourWhereAligned) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* go = GameObject::Create("label", canvas);
    auto* t = go->AddComponent<ui::Text>();
    ui::RectOf(go)->SetSizeDelta({400, 100});
    t->SetText("한국어 日本語");
    t->SetFontSize(40);
    t->SetColor(kGreen);
    t->SetAlignment(ui::TextAnchor::MiddleLeft);
    // Counts the text-coloured pixels between two x offsets from the centre. The 400 x 100 label
    // covers columns 160 to 559 and rows 590 to 689, so count(-200, 0) scans columns 160 to 359.
    // One render serves the whole count, where PixelAt would render again for each pixel.
    // Antialiased edge pixels further than 0.1 from the pure colour are left out.
    auto count = [&](float x0, float x1) {
        const render::Image& f = pres->RenderNow();
        int n = 0;
        for (int y = 590; y < 690; ++y)
            for (int x = static_cast<int>(360 + x0); x < static_cast<int>(360 + x1); ++x)
                if (Near(f.PixelColor(x, y), kGreen, 0.1f)) ++n;
        return n;
    };
    EXPECT_GT(count(-200, 0), 200);  // left aligned: ink in the left half
    // Holds as long as the text is narrower than 300 of the label's 400 pixels; the mirrored check
    // below relies on the same.
    EXPECT_EQ(count(100, 200), 0);
    t->SetAlignment(ui::TextAnchor::MiddleRight);
    EXPECT_EQ(count(-200, -100), 0);
    EXPECT_GT(count(0, 200), 200);
}
