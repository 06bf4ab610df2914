/*
 * Runs the ready-made tweens for transforms, images and canvas groups inside a stepped engine. The
 * helpers put their tweens on the shared TweenRunner, and harness.Step advances it along with the
 * frame, so these tests cover the link between tweens, object lifetime and game time. Timing and
 * callback rules of the runner itself are taken as given here. Most expected values are plain
 * fractions, because the ease is set to Linear where a midpoint is read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/TweenTargets.h"
#include "tests/platform/render/PresentationFixture.h"

using namespace mw;
using mw::testpres::PresentationTest;

namespace {
class Tweens : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        // Steps of 0.1 seconds let the tests count time in whole frames: a 0.3 second tween takes
        // three.
        harness.SetDefaultDelta(0.1);
    }
};
}  // namespace

TEST_F(Tweens, MovesRunInTheTweenPhaseAndCompleteOnce) {
    GameObject* go = GameObject::Create("piece");
    go->transform()->SetLocalPosition(0, 0, 5);
    int done = 0;
    tween::LocalMoveY(go->transform(), 100, 0.3f).SetEase(tween::Ease::Linear).OnComplete([&] { ++done; });
    harness.Step();
    // One of three frames has passed, so y is 100 / 3.
    EXPECT_NEAR(go->transform()->localPosition().y, 33.333f, 1e-2f);
    harness.Step(2);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().y, 100);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().z, 5);  // one axis only
    EXPECT_EQ(done, 1);
    harness.Step(5);
    EXPECT_EQ(done, 1);
}

TEST_F(Tweens, ATweenOnADestroyedTargetIsDroppedSilently) {
    GameObject* go = GameObject::Create("piece");
    int calls = 0;
    tween::Move(go->transform(), {100, 0, 0}, 1).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    tween::Scale(go->transform(), 2, 1).OnComplete([&] { ++calls; });
    harness.Step(2);
    // Two tweens with callbacks are still running on this transform. They must notice that it has
    // gone, end without calling back and log no error.
    Destroy(go);
    harness.Step(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tween::TweenRunner::Instance().ActiveCount(), 0u);
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(Tweens, KillByTargetWithAndWithoutCompletion) {
    GameObject* go = GameObject::Create("bar");
    int done = 0;
    tween::LocalMoveX(go->transform(), 50, 1).OnComplete([&] { ++done; });
    harness.Step();
    EXPECT_EQ(tween::Kill(go->transform()), 1);
    EXPECT_EQ(done, 0);
    // The first tween was stopped partway, so this one starts from wherever x was left and still
    // ends on 50.
    tween::LocalMoveX(go->transform(), 50, 1).OnComplete([&] { ++done; });
    harness.Step();
    tween::Kill(go->transform(), true);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 50);
}

TEST_F(Tweens, PathTweensGoThroughTheirPointsFromTheStart) {
    GameObject* go = GameObject::Create("flight");
    go->transform()->SetPosition({0, 0, 0});
    std::vector<Vector3> pts = {{100, 100, 1}, {200, 0, 1}};
    std::vector<Vector3> seen;
    tween::TweenHandle h;
    // The object's own position becomes the first point of the path, ahead of the two given.
    // OnUpdate runs after the position is set, so seen holds one place per frame.
    h = tween::Path(go->transform(), pts, 1, 10).SetEase(tween::Ease::Linear).OnUpdate([&] {
        seen.push_back(go->transform()->position());
    });
    // These steps override the default: 100 of 0.01 seconds cover the one second exactly, and
    // index 49 is the half-second mark.
    for (int i = 0; i < 100; ++i) harness.Step(1, 0.01);
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_NEAR(seen.back().x, 200, 1e-3f);
    EXPECT_NEAR(seen.back().y, 0, 1e-3f);
    EXPECT_NEAR(seen.back().z, 1, 1e-3f);
    float best = 1e9f;
    // The middle point rarely falls exactly on a frame, so the closest sample is measured instead.
    for (const auto& p : seen) best = std::min(best, std::hypot(p.x - 100, p.y - 100));
    EXPECT_LT(best, 2.5f);  // passes the middle point
    // The middle of the time is the middle of the way: the curve is symmetric here.
    EXPECT_NEAR(seen[49].x, 100, 3);
}

TEST_F(Tweens, RotationTurnsTheShortWayOrTheWholeDifference) {
    GameObject* wheel = GameObject::Create("wheel");
    wheel->transform()->SetLocalRotationZ(350);
    // From 350 to 10 the short way is +20 degrees, so the first of two frames ends at 360, which
    // reads as 0.
    tween::LocalRotate(wheel->transform(), 10, 0.2f).SetEase(tween::Ease::Linear);
    harness.Step();
    EXPECT_NEAR(wheel->transform()->localEulerZ(), 0, 1e-3f);  // through 360, not back through 180
    harness.Step();
    EXPECT_NEAR(wheel->transform()->localEulerZ(), 10, 1e-3f);
    wheel->transform()->SetLocalRotationZ(0);
    tween::LocalRotate(wheel->transform(), 1080 + 90, 1, tween::RotateMode::FastBeyond360).SetEase(tween::Ease::Linear);
    harness.Step(5);
    // localRotationZ gives the angle as set, without wrapping: half of 1170 is 585. localEulerZ
    // below wraps it, so 1170 - 3 * 360 reads 90.
    EXPECT_NEAR(wheel->transform()->localRotationZ(), 585, 1e-2f);  // half of three turns and a quarter
    harness.Step(5);
    EXPECT_NEAR(wheel->transform()->localEulerZ(), 90, 1e-2f);
}

TEST_F(Tweens, ColoursAlphaAndGroupsFade) {
    GameObject* canvas = MakeCanvas("Canvas");
    ui::Image* img = MakeImage(canvas, "img", 0, 0, 10, 10, {1, 1, 1, 1});
    auto* group = canvas->AddComponent<ui::CanvasGroup>();
    tween::Color(img, {0, 0, 1, 1}, 0.2f).SetEase(tween::Ease::Linear);
    tween::Fade(group, 0, 0.2f).SetEase(tween::Ease::Linear);
    harness.Step();
    EXPECT_NEAR(img->color().r, 0.5f, 1e-4f);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
    harness.Step();
    EXPECT_EQ(img->color(), (render::Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(group->alpha(), 0);
    // Fading an image changes alpha alone; the blue set by the tween before must survive.
    tween::Fade(img, 0.25f, 0.1f);
    harness.Step();
    EXPECT_FLOAT_EQ(img->color().a, 0.25f);
    EXPECT_FLOAT_EQ(img->color().b, 1);
}

TEST_F(Tweens, GameTimeScaleSlowsTweensUnscaledOnesIgnoreIt) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    tween::LocalMoveX(a->transform(), 100, 1).SetEase(tween::Ease::Linear);
    tween::LocalMoveX(b->transform(), 100, 1).SetEase(tween::Ease::Linear).SetUnscaled();
    Time::SetTimeScale(0.5f);
    // Two frames are 0.2 real seconds but 0.1 game seconds at half scale, hence 20 against 10.
    harness.Step(2);
    EXPECT_NEAR(a->transform()->localPosition().x, 10, 1e-3f);
    EXPECT_NEAR(b->transform()->localPosition().x, 20, 1e-3f);
    // The scale is static, so it is put back rather than left changed after this test.
    Time::SetTimeScale(1);
}
