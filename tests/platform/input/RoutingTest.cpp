/*
 * Tests how queued pointer and back-key input reaches objects: which target takes a press, where
 * its release, exit and click go, and how a drag scrolls a view. Input is pushed first and handled
 * when harness.Step() runs a frame, so several pushes before one Step share that frame. Probe
 * components write their events into the fixture's log, which tests compare or clear between taps.
 * Positions passed to Centre are offsets from the middle of the screen.
 */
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
        // e.hit is the object under the pointer at the release. It can differ from the probe's own
        // object and is null over empty space, so it is tested before its name is read.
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
    // Makes an object outside the canvas whose box reaches 50 units to each side of its position:
    // at x = -200 it covers -250 to -150.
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
    // "under" spans x from -100 to 100 and "over" from -50 to 150. The tap at 0 lies in both and
    // goes to the image made later; the tap at -80 lies in "under" alone.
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
    // The move and the release are handled in a single frame. blockA still gets its exit before
    // its up, and blockB, where the pointer ends, gets an exit without having had a down.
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
    // Two flags can let a touch through: the group's and, further down, the image's own. The group
    // is set back to blocking before the second is tried, so the image's flag alone explains that
    // result.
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
    // Without a sprite the boxes are ordered by z, so 500 beats 1000. Once "back" has a sprite
    // with order 3, that order outweighs its larger z.
    auto* sr = back->AddComponent<render::SpriteRenderer>();
    sr->SetSortingOrder(3);  // sorted with its sprite: now on top
    Tap(Centre());
    EXPECT_EQ(log.front(), "down back");
    log.clear();
    // A disabled collider drops out of the hit test even though the object's sprite keeps its
    // order of 3.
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
    // The button's own flag is on again here; a group on an ancestor with interactable off is
    // enough to stop the click.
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
    // Both listeners run on this tap: the counter goes from 2 to 3 and the button is destroyed.
    // The next tap lands on the same spot and finds no button.
    Tap(Centre());
    EXPECT_EQ(clicks, 3);
    Tap(Centre());
    EXPECT_EQ(clicks, 3);
}

// The down and back-key flags are true for the frame that handled the push and false one Step
// later, while the held state stays true until the release.
TEST_F(Routing, PolledPointerAndBackKeyLastOneFrame) {
    input::Input::PushPointerDown(Centre(10, 20));
    input::Input::PushBackKey();
    harness.Step();
    EXPECT_TRUE(input::Input::GetMouseButtonDown());
    EXPECT_TRUE(input::Input::GetMouseButton());
    EXPECT_TRUE(input::Input::backKeyDown());
    // The middle of the screen is at x = 360, so an offset of 10 reads as 370.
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
    // Anchored along the view's top edge with its pivot at its own top, the content has y = 0 when
    // its top shows, and y grows by the distance scrolled.
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({0, 1400});  // 1000 hidden below
    crt->SetAnchoredPosition({0, 0});
    scroll->SetContent(crt);
    scroll->SetHorizontal(false);
    scroll->SetInertia(false);  // the drag alone; the glide after a release has its own test
    std::vector<Vector2> changes;
    scroll->onValueChanged().SubscribeForLifetime([&](Vector2 v) { changes.push_back(v); });
    ui::Button* cell = MakeButton(content, "Cell", 0, -100, 280, 100);
    int clicks = 0;
    cell->onClick().SubscribeForLifetime([&] { ++clicks; });
    harness.Step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // top shown

    // The pointer goes from y = 100 to 350, so the content moves up 250 of the 1000 hidden units:
    // 1 - 250 / 1000 = 0.75.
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
    // The content moves at once, but the listener hears of it in the next frame.
    scroll->SetVerticalNormalizedPosition(0);  // bottom
    EXPECT_NEAR(crt->anchoredPosition().y, 1000, 1e-3f);
    harness.Step();
    EXPECT_EQ(changes.size(), before + 1);  // reported in the late update
    harness.Step();
    EXPECT_EQ(changes.size(), before + 1);  // and only when it moved
    scroll->SetVerticalNormalizedPosition(3);  // clamped
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
}

// A scroll view over a 1400-tall content in a 400-tall view (1000 hidden below), top shown.
struct ScrollSetup {
    ui::ScrollRect* scroll;
    ui::RectTransform* content;
};

class Gliding : public Routing {
protected:
    // The scrollable range is contentHeight - 400: 1000 by default, 200 for a height of 600.
    // Listeners added by the caller miss whatever the frame run here reports.
    ScrollSetup Make(float contentHeight = 1400) {
        ui::Image* view = MakeImage(canvas, "Scroll", 0, 0, 300, 400, {0.2f, 0.2f, 0.2f, 1});
        view->gameObject()->AddComponent<ui::Mask>();
        auto* scroll = view->gameObject()->AddComponent<ui::ScrollRect>();
        GameObject* content = GameObject::Create("Content", view->gameObject());
        auto* crt = ui::RectOf(content);
        crt->SetAnchors({0, 1}, {1, 1});
        crt->SetPivot({0.5f, 1});
        crt->SetSizeDelta({0, contentHeight});
        crt->SetAnchoredPosition({0, 0});
        scroll->SetContent(crt);
        scroll->SetHorizontal(false);
        harness.Step();
        return {scroll, crt};
    }
    // Drags upwards by `pixels` over `frames` frames (so the content follows upwards), then releases.
    void Fling(float pixels, int frames) {
        input::Input::PushPointerDown(Centre(0, -100));
        harness.Step();
        for (int i = 1; i <= frames; ++i) {
            // The position is worked out from the start point, not added up: 150 pixels over 5
            // frames gives -70, -40, -10, 20, 50. With frames at 0 no move is sent before the
            // release.
            input::Input::PushPointerMove(Centre(0, -100 + pixels * i / frames));
            harness.Step();
        }
        // The release repeats the last move's position, so it adds no distance of its own. Values
        // read after Fling already include the frame that handled it.
        input::Input::PushPointerUp(Centre(0, -100 + pixels));
        harness.Step();
    }
};

TEST_F(Gliding, AReleasedDragGlidesOnSlowingDownAndStops) {
    ScrollSetup s = Make();
    Fling(150, 5);  // 30 px a frame: about 1800 px/s at 60 frames a second
    const float released = s.content->anchoredPosition().y;
    EXPECT_GT(s.scroll->velocity().y, 100);
    harness.Step(5);
    const float later = s.content->anchoredPosition().y;
    EXPECT_GT(later, released) << "keeps moving the way it was dragged";
    const float speed = s.scroll->velocity().y;
    harness.Step(5);
    EXPECT_LT(s.scroll->velocity().y, speed) << "slows down";
    harness.Step(600);
    // The comparison is exact: a speed that merely decays to a tiny value fails, so the glide has
    // to end at 0 itself.
    EXPECT_EQ(s.scroll->velocity().y, 0) << "comes to rest";
    const float rest = s.content->anchoredPosition().y;
    harness.Step(30);
    EXPECT_EQ(s.content->anchoredPosition().y, rest);
    EXPECT_LE(rest, 1000 + 1e-3f);
}

TEST_F(Gliding, AGlideStopsAtTheEndWithoutOvershooting) {
    ScrollSetup s = Make(600);  // 200 hidden: a hard fling reaches the end
    std::vector<float> seen;
    s.scroll->onValueChanged().SubscribeForLifetime([&](Vector2 v) { seen.push_back(v.y); });
    // The drag asks for 100 pixels in each of 3 frames, 300 in all, which is more than the 200
    // available.
    Fling(300, 3);
    harness.Step(120);
    EXPECT_NEAR(s.content->anchoredPosition().y, 200, 1e-3f);
    EXPECT_EQ(s.scroll->velocity().y, 0);
    // The reported value is 1 at the top and 0 at the bottom, so going past the lower end would
    // show as a negative number.
    for (float y : seen) EXPECT_GE(y, -1e-4f) << "never reported past the end";
}

TEST_F(Gliding, WithoutInertiaOrAtRateZeroTheReleaseStopsTheContent) {
    for (int mode = 0; mode < 2; ++mode) {
        ScrollSetup s = Make();
        if (mode == 0) s.scroll->SetInertia(false);
        if (mode == 1) s.scroll->SetDecelerationRate(0);
        Fling(150, 5);
        harness.Step();
        const float rest = s.content->anchoredPosition().y;
        harness.Step(10);
        EXPECT_EQ(s.content->anchoredPosition().y, rest) << "mode " << mode;
        // Both rounds build their view at the same place on the same canvas, so the old one is
        // removed before the next is made.
        Destroy(s.scroll->gameObject());
        harness.Step();
    }
}

TEST_F(Gliding, ContentThatShrinksUnderAScrolledViewIsPulledBackAndReported) {
    ScrollSetup s = Make();
    std::vector<float> seen;
    s.scroll->onValueChanged().SubscribeForLifetime([&](Vector2 v) { seen.push_back(v.y); });
    s.scroll->SetVerticalNormalizedPosition(0);  // the bottom: content at 1000
    harness.Step();
    // The content sits at 1000, but a height of 900 in a 400-tall view allows 500 at most, so the
    // next frame moves it there. That is still the bottom, hence the reported 0.
    s.content->SetSizeDelta({0, 900});  // 500 hidden now
    harness.Step();
    EXPECT_NEAR(s.content->anchoredPosition().y, 500, 1e-3f);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 0, 1e-4f);
    s.content->SetSizeDelta({0, 300});  // shorter than the view: back to the top
    harness.Step();
    EXPECT_NEAR(s.content->anchoredPosition().y, 0, 1e-3f);
}

TEST_F(Routing, MaskedOutPartsTakeNoTouches) {
    ui::Image* view = MakeImage(canvas, "view", 0, 0, 100, 100, {0, 0, 0, 1});
    view->gameObject()->AddComponent<ui::Mask>();
    // With this the view's own image cannot catch the taps. The button spans x from -300 to 300
    // and the mask shows -50 to 50, so 200 is on the button but cut off, while 20 is on its
    // visible part.
    view->SetRaycastTarget(false);
    ui::Button* b = MakeButton(view->gameObject(), "wide", 0, 0, 600, 100);
    int clicks = 0;
    b->onClick().SubscribeForLifetime([&] { ++clicks; });
    Tap(Centre(200, 0));
    EXPECT_EQ(clicks, 0);
    Tap(Centre(20, 0));
    EXPECT_EQ(clicks, 1);
}
