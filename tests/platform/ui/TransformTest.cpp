/*
 * Checks the geometry that the presentation code rests on: transforms composed through parents,
 * conversion between screen and world, and rectangles laid out from anchors. World values are
 * derived from local ones up the parent chain, so the tests change an ancestor or a parent and
 * read the child again to catch stale results. Layers are covered as well, since they are set down
 * the same hierarchy. The fixture's screen is 720 by 1280, and the expected numbers follow from
 * that.
 */
#include <gtest/gtest.h>

#include "platform/render/Layers.h"
#include "tests/platform/render/PresentationFixture.h"

using namespace mw;
using mw::testpres::PresentationTest;

namespace {
void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

using WorldMath = PresentationTest;

TEST_F(WorldMath, WorldValuesComposeThroughParents) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c", p);
    p->transform()->SetLocalPosition(100, 50, 10);
    p->transform()->SetLocalRotationZ(90);
    p->transform()->SetLocalScale(2, 2, 1);
    c->transform()->SetLocalPosition(10, 0, 5);
    // The offset (10, 0) is doubled to (20, 0), turned by 90 degrees to (0, 20), then moved by
    // (100, 50) to give (100, 70). Depth is just 10 + 5, as z is scaled by 1.
    ExpectVec(c->transform()->position(), {100, 70, 15});  // x turned onto y, doubled
    EXPECT_NEAR(c->transform()->eulerZ(), 90, 1e-4f);
    ExpectVec(c->transform()->lossyScale(), {2, 2, 1});
    // The cache follows later changes of an ancestor.
    p->transform()->SetLocalPosition(0, 0, 0);
    ExpectVec(c->transform()->position(), {0, 20, 5});
    c->transform()->SetPosition({-40, 0, 1});
    // Setting a world position runs the steps backwards: (-40, 0) turned by -90 degrees is (0,
    // 40), halved to (0, 20).
    ExpectVec(c->transform()->localPosition(), {0, 20, 1});
    ExpectVec(c->transform()->InverseTransformPoint(c->transform()->TransformPoint({3, 4, 0})), {3, 4, 0});
}

TEST_F(WorldMath, RotationsReadBackInZeroTo360) {
    GameObject* g = GameObject::Create("g");
    // Negative angles and whole turns are brought into the range from 0 up to, but not including,
    // 360: 725 - 720 = 5 and -90 + 360 = 270.
    const std::pair<float, float> cases[] = {{-90, 270}, {720, 0}, {725, 5}, {-360, 0}, {359.5f, 359.5f}};
    for (auto [set, want] : cases) {
        g->transform()->SetLocalRotationZ(set);
        EXPECT_NEAR(g->transform()->localEulerZ(), want, 1e-3f) << set;
        EXPECT_NEAR(g->transform()->eulerZ(), want, 1e-3f) << set;
    }
    GameObject* child = GameObject::Create("c", g);
    g->transform()->SetLocalRotationZ(30);
    child->transform()->SetRotationZ(10);  // world value through the parent
    // The local angle is 10 - 30 = -20, which reads as 340.
    EXPECT_NEAR(child->transform()->localEulerZ(), 340, 1e-3f);
}

TEST_F(WorldMath, SetParentKeepsWorldOrLocalValues) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->transform()->SetLocalPosition(200, 100, 0);
    b->transform()->SetLocalScale(0.5f, 0.5f, 1);
    GameObject* x = GameObject::Create("x", a);
    x->transform()->SetLocalPosition(10, 20, 3);
    x->transform()->SetParent(b->transform(), true);
    ExpectVec(x->transform()->position(), {10, 20, 3});
    // To stay at (10, 20) under the new parent, the local place becomes (10 - 200) / 0.5 = -380
    // and (20 - 100) / 0.5 = -160. The local scale must double to keep the world scale at 1.
    ExpectVec(x->transform()->localPosition(), {-380, -160, 3});
    ExpectVec(x->transform()->lossyScale(), {1, 1, 1});
    // With false the local numbers are carried over unchanged, so the object moves in the world.
    x->transform()->SetParent(a->transform(), false);
    ExpectVec(x->transform()->localPosition(), {-380, -160, 3});
    // A refused move (into its own child) changes nothing.
    GameObject* kid = GameObject::Create("kid", x);
    // Accepting this would make a loop in the hierarchy, and walking up the parents would never
    // end.
    x->transform()->SetParent(kid->transform(), true);
    EXPECT_EQ(x->parent(), a);
    ExpectVec(x->transform()->localPosition(), {-380, -160, 3});
}

TEST_F(WorldMath, LayersByNameAndRecursively) {
    EXPECT_EQ(render::LayerMask::NameToLayer("Highlight"), render::LayerMask::kHighlight);
    EXPECT_EQ(render::LayerMask::NameToLayer("UI"), 5);
    // An unknown name gives -1, which must not be used as a shift count when building a mask.
    EXPECT_EQ(render::LayerMask::NameToLayer("NoSuch"), -1);
    EXPECT_EQ(render::LayerMask::LayerToName(0), "Default");
    EXPECT_EQ(render::LayerMask::GetMask({"Default", "UI"}), (1u << 0) | (1u << 5));
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root);
    GameObject* leaf = GameObject::Create("leaf", mid);
    // A child that already has a layer of its own is overwritten too.
    mid->SetLayer(9);
    render::SetLayerRecursively(root, render::LayerMask::kHighlight);
    EXPECT_EQ(root->layer(), 8);
    EXPECT_EQ(mid->layer(), 8);
    EXPECT_EQ(leaf->layer(), 8);
    // Layers are bits of a 32-bit mask, so 40 has no bit. The whole call is refused with an error
    // and the earlier layers stay.
    render::SetLayerRecursively(root, 40);  // refused
    EXPECT_EQ(leaf->layer(), 8);
    EXPECT_TRUE(harness.LoggedError("outside"));
}

TEST_F(WorldMath, CameraConvertsBetweenScreenAndWorld) {
    render::Camera* cam = MakeCamera("cam", 0, render::LayerMask::kEverything);
    cam->transform()->SetLocalPosition(100, -50, -10);
    // The centre of the screen is the camera's own place. The z passed in is the distance in front
    // of the camera, so 0 stays at -10.
    ExpectVec(cam->ScreenToWorldPoint({360, 640, 0}), {100, -50, -10});
    // Half the screen is 360 by 640 units here: 100 - 360 = -260 and -50 - 640 = -690. A distance
    // of 10 brings z from -10 to 0.
    ExpectVec(cam->ScreenToWorldPoint({0, 0, 10}), {-260, -690, 0});
    cam->SetOrthographicSize(320);  // zoomed in twice: one pixel is half a unit
    // The size is half the visible height, so 320 units up and 180 across: 100 + 180 = 280 and -50
    // + 320 = 270.
    ExpectVec(cam->ScreenToWorldPoint({720, 1280, 0}), {280, 270, -10});
    ExpectVec(cam->WorldToScreenPoint({280, 270, 0}), {720, 1280, 10});
    EXPECT_EQ(render::Camera::main(), cam);
}

using Rects = PresentationTest;

TEST_F(Rects, AnchorsPivotAndSizeGiveTheRectangle) {
    GameObject* canvas = MakeCanvas("Canvas");
    harness.Step();  // the canvas takes the screen's size
    GameObject* panel = GameObject::Create("panel", canvas);
    auto* rt = ui::RectOf(panel);
    rt->SetAnchors({0, 0}, {1, 1});  // stretch
    rt->SetSizeDelta({-40, -100});
    // With stretched anchors sizeDelta is added to the parent's size: 720 - 40 = 680 and 1280 -
    // 100 = 1180.
    EXPECT_FLOAT_EQ(rt->size().x, 680);
    EXPECT_FLOAT_EQ(rt->size().y, 1180);
    GameObject* corner = GameObject::Create("corner", panel);
    auto* c = ui::RectOf(corner);
    c->SetAnchors({1, 1}, {1, 1});  // top right
    c->SetPivot({1, 1});
    c->SetSizeDelta({100, 50});
    c->SetAnchoredPosition({-10, -10});
    // Corners run from bottom left at 0, with the top right at 2. The panel is centred on the
    // origin, so its own top right is (340, 590).
    auto w = c->GetWorldCorners();
    EXPECT_NEAR(w[2].x, 330, 1e-3f);  // top right corner: 340 - 10
    EXPECT_NEAR(w[2].y, 580, 1e-3f);  // 590 - 10
    EXPECT_NEAR(w[0].x, 230, 1e-3f);
    // Offsets are measured from the anchor to the edges: -10 - 100 = -110 on the left, and -10 at
    // the top since the pivot sits there.
    EXPECT_NEAR(c->offsetMin().x, -110, 1e-3f);
    EXPECT_NEAR(c->offsetMax().y, -10, 1e-3f);
    // The parent grows: the corner keeps its anchored position, so it stays 10 from the new corner.
    rt->SetSizeDelta({0, 0});
    EXPECT_NEAR(c->anchoredPosition().x, -10, 1e-3f);
    EXPECT_NEAR(c->GetWorldCorners()[2].x, 350, 1e-3f);
    // Offsets set the size and place together.
    c->SetOffsetMin({-200, -60});
    // The upper offset stays at (-10, -10), so the width is -10 + 200 = 190 and the height -10 +
    // 60 = 50.
    EXPECT_NEAR(c->sizeDelta().x, 190, 1e-3f);
    EXPECT_NEAR(c->sizeDelta().y, 50, 1e-3f);
}

TEST_F(Rects, ImageNativeSizeTakesTheSpriteSize) {
    GameObject* canvas = MakeCanvas("Canvas");
    ui::Image* img = MakeImage(canvas, "icon", 0, 0, 10, 10, render::Color::White());
    render::SpriteLibrary::Instance().Define("test_icon", {1, 0, 0, 1}, 64, 48);
    img->SetSprite("test_icon");
    img->SetNativeSize();
    EXPECT_FLOAT_EQ(img->rectTransform()->size().x, 64);
    EXPECT_FLOAT_EQ(img->rectTransform()->size().y, 48);
    // A fill amount above 1 is held at 1.
    img->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
}
