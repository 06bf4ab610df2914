#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/BoxCollider2D.h"
#include "platform/input/Input.h"
#include "platform/render/Layers.h"
#include "platform/ui/ScrollRect.h"
#include "tests/platform/render/PresentationFixture.h"

using namespace mw;
using mw::testpres::PresentationTest;

namespace {

// Records every pointer event it receives, tagged with its object's name.
class Probe : public Component,
              public input::PointerDownHandler,
              public input::PointerUpHandler,
              public input::PointerClickHandler,
              public input::PointerExitHandler {
public:
    explicit Probe(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(input::PointerEventData&) override { log_->push_back("down " + name()); }
    void OnPointerUp(input::PointerEventData& e) override {
        log_->push_back("up " + name() + (e.hit ? " over " + e.hit->name() : std::string(" over nothing")));
    }
    void OnPointerClick(input::PointerEventData&) override { log_->push_back("click " + name()); }
    void OnPointerExit(input::PointerEventData&) override { log_->push_back("exit " + name()); }

private:
    std::vector<std::string>* log_;
};

class Routing : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        MakeCamera("Main Camera", 0, render::LayerMask::kEverything);
        canvas = MakeCanvas("Canvas");
    }
    GameObject* Touchable(const std::string& name, float x, float y, float z = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetLocalPosition(x, y, z);
        go->AddComponent<input::BoxCollider2D>()->SetSize({100, 100});
        go->AddComponent<Probe>(&log);
        return go;
    }
    GameObject* canvas = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(Routing, ThePressGoesToTheTopMostTarget) {
    ui::Image* under = MakeImage(canvas, "under", 0, 0, 200, 200, {1, 0, 0, 1});
    under->gameObject()->AddComponent<Probe>(&log);
    ui::Image* over = MakeImage(canvas, "over", 50, 0, 200, 200, {0, 1, 0, 1});
    over->gameObject()->AddComponent<Probe>(&log);
    Tap(Centre(0, 0));
    Tap(Centre(-80, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"down over", "up over over over", "click over", "exit over", "down under",
                                             "up under over under", "click under", "exit under"}));
}

TEST_F(Routing, TheReleaseGoesToThePressedObjectWhereverThePointerIs) {
    Touchable("blockA", -200, 0);
    Touchable("blockB", 200, 0);
    input::Input::PushPointerDown(Centre(-200, 0));
    harness.Step();
    input::Input::PushPointerMove(Centre(200, 0));
    input::Input::PushPointerUp(Centre(200, 0));
    harness.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down blockA", "exit blockA", "up blockA over blockB", "exit blockB"}));  // no click
    log.clear();
    // Released over empty space: still the pressed object's release.
    input::Input::PushPointerDown(Centre(200, 0));
    input::Input::PushPointerUp(Centre(0, 400));
    harness.Step();
    EXPECT_EQ(log[0], "down blockB");
    EXPECT_EQ(log[2], "up blockB over nothing");
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Routing, InterfaceBlocksTouchBoxesUnderItUnlessItLetsThrough) {
    Touchable("block", 0, 0);
    ui::Image* dim = MakeImage(canvas, "dim", 0, 0, 720, 1280, {0, 0, 0, 0});  // invisible, still blocks
    Tap(Centre());
    EXPECT_TRUE(log.empty());
    auto* group = dim->gameObject()->AddComponent<ui::CanvasGroup>();
    group->SetBlocksRaycasts(false);
    Tap(Centre());
    EXPECT_EQ(log.front(), "down block");
    log.clear();
    group->SetBlocksRaycasts(true);
    dim->SetRaycastTarget(false);
    Tap(Centre());
    EXPECT_EQ(log.front(), "down block");
    log.clear();
    dim->gameObject()->SetActive(false);
    Tap(Centre(300, 0));  // misses the 100 x 100 box
    EXPECT_TRUE(log.empty());
}

TEST_F(Routing, TouchBoxesFollowDrawingOrderAndTheirObjectsState) {
    GameObject* back = Touchable("back", 0, 0, 1000);
    Touchable("front", 0, 0, 500);  // smaller z is in front
    Tap(Centre());
    EXPECT_EQ(log.front(), "down front");
    log.clear();
    auto* sr = back->AddComponent<render::SpriteRenderer>();
    sr->SetSortingOrder(3);  // sorted with its sprite: now on top
    Tap(Centre());
    EXPECT_EQ(log.front(), "down back");
    log.clear();
    back->GetComponent<input::BoxCollider2D>()->SetEnabled(false);
    Tap(Centre());
    EXPECT_EQ(log.front(), "down front");
}

TEST_F(Routing, ButtonsClickOnlyWhenInteractableAndReleasedOverThem) {
    ui::Button* b = MakeButton(canvas, "OK", 0, 0, 200, 80);
    int clicks = 0;
    b->onClick().SubscribeForLifetime([&] { ++clicks; });
    Tap(Centre());
    EXPECT_EQ(clicks, 1);
    b->SetInteractable(false);
    Tap(Centre());
    EXPECT_EQ(clicks, 1);
    b->SetInteractable(true);
    auto* group = canvas->AddComponent<ui::CanvasGroup>();
    group->SetInteractable(false);
    Tap(Centre());
    EXPECT_EQ(clicks, 1);
    group->SetInteractable(true);
    // Pressed on the button, released off it: no click.
    input::Input::PushPointerDown(Centre());
    harness.Step();
    input::Input::PushPointerUp(Centre(0, 300));
    harness.Step();
    EXPECT_EQ(clicks, 1);
    // A click on a child label reaches the button above it.
    GameObject* label = GameObject::Create("label", b->gameObject());
    label->AddComponent<ui::Text>()->SetText("OK");
    ui::RectOf(label)->SetSizeDelta({100, 40});
    Tap(Centre());
    EXPECT_EQ(clicks, 2);
    // A listener that destroys the button is safe.
    b->onClick().SubscribeForLifetime([&] { Destroy(b->gameObject()); });
    Tap(Centre());
    EXPECT_EQ(clicks, 3);
    Tap(Centre());
    EXPECT_EQ(clicks, 3);
}

TEST_F(Routing, PolledPointerAndBackKeyLastOneFrame) {
    input::Input::PushPointerDown(Centre(10, 20));
    input::Input::PushBackKey();
    harness.Step();
    EXPECT_TRUE(input::Input::GetMouseButtonDown());
    EXPECT_TRUE(input::Input::GetMouseButton());
    EXPECT_TRUE(input::Input::backKeyDown());
    EXPECT_FLOAT_EQ(input::Input::mousePosition().x, 370);
    EXPECT_FLOAT_EQ(input::Input::mouseWorldPosition().y, 20);  // main camera at the origin
    harness.Step();
    EXPECT_FALSE(input::Input::GetMouseButtonDown());
    EXPECT_FALSE(input::Input::backKeyDown());
    EXPECT_TRUE(input::Input::GetMouseButton());
    input::Input::PushPointerUp(Centre(10, 20));
    harness.Step();
    EXPECT_TRUE(input::Input::GetMouseButtonUp());
    EXPECT_FALSE(input::Input::GetMouseButton());
}

TEST_F(Routing, DraggingAScrollViewMovesItsContentAndCancelsTheClick) {
    ui::Image* view = MakeImage(canvas, "Scroll", 0, 0, 300, 400, {0.2f, 0.2f, 0.2f, 1});
    view->gameObject()->AddComponent<ui::Mask>();
    auto* scroll = view->gameObject()->AddComponent<ui::ScrollRect>();
    GameObject* content = GameObject::Create("Content", view->gameObject());
    auto* crt = ui::RectOf(content);
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 1400});  // 1000 hidden below
    crt->SetAnchoredPosition({0, 0});
    scroll->SetContent(crt);
    scroll->SetHorizontal(false);
    std::vector<Vector2> changes;
    scroll->onValueChanged().SubscribeForLifetime([&](Vector2 v) { changes.push_back(v); });
    ui::Button* cell = MakeButton(content, "Cell", 0, -100, 280, 100);
    int clicks = 0;
    cell->onClick().SubscribeForLifetime([&] { ++clicks; });
    harness.Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // top shown

    input::Input::PushPointerDown(Centre(0, 100));
    harness.Step();
    input::Input::PushPointerMove(Centre(0, 150));
    input::Input::PushPointerMove(Centre(0, 350));
    harness.Step();
    input::Input::PushPointerUp(Centre(0, 350));
    harness.Step();
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(crt->anchoredPosition().y, 250, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.75f, 1e-4f);
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back().y, 0.75f, 1e-4f);

    size_t before = changes.size();
    scroll->SetVerticalNormalizedPosition(0);  // bottom
    EXPECT_NEAR(crt->anchoredPosition().y, 1000, 1e-3f);
    harness.Step();
    EXPECT_EQ(changes.size(), before + 1);  // reported in the late update
    harness.Step();
    EXPECT_EQ(changes.size(), before + 1);  // and only when it moved
    scroll->SetVerticalNormalizedPosition(3);  // clamped
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
}

TEST_F(Routing, MaskedOutPartsTakeNoTouches) {
    ui::Image* view = MakeImage(canvas, "view", 0, 0, 100, 100, {0, 0, 0, 1});
    view->gameObject()->AddComponent<ui::Mask>();
    view->SetRaycastTarget(false);
    ui::Button* b = MakeButton(view->gameObject(), "wide", 0, 0, 600, 100);
    int clicks = 0;
    b->onClick().SubscribeForLifetime([&] { ++clicks; });
    Tap(Centre(200, 0));
    EXPECT_EQ(clicks, 0);
    Tap(Centre(20, 0));
    EXPECT_EQ(clicks, 1);
}
