/*
 * Pins down the numbers behind tweening: the easing curves and the path that runs through a list
 * of points. Evaluate maps a time fraction to a progress fraction, and CatmullRomPath::At maps a
 * fraction of the way to a place. The two are tested apart, with no runner or scene, so a failure
 * here points at the maths itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/tween/CatmullRom.h"
#include "platform/tween/Ease.h"

using namespace mw::tween;

TEST(Ease, ValuesAtKnownPoints) {
    struct Case {
        Ease e;
        float t, want;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuart, 0.5f, 0.9375f},     {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InOutQuart, 0.75f, 0.96875f}, {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InQuint, 0.5f, 0.03125f},     {Ease::InOutQuint, 0.25f, 0.015625f},
        // back with overshoot 1.70158: dips below 0 going in, passes 1 coming out
        {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},  {Ease::OutElastic, 0.1f, 1.25f},     {Ease::InElastic, 0.9f, -0.25f},
    };
    // Worked example: InOutQuart at 0.25 is 8 * 0.25^4 = 0.03125, and its mirror at 0.75 is 1 -
    // 0.03125 = 0.96875.
    for (const auto& c : cases) EXPECT_NEAR(Evaluate(c.e, c.t), c.want, 1e-4f) << EaseName(c.e) << " at " << c.t;
}

TEST(Ease, EveryEaseStartsAtZeroEndsAtOneAndClampsOutside) {
    // The loop casts integers to Ease, so it relies on the values running from 0 without gaps and
    // on InOutElastic being the last. An ease added after it would not be covered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutElastic); ++i) {
        Ease e = static_cast<Ease>(i);
        EXPECT_FLOAT_EQ(Evaluate(e, 0), 0) << EaseName(e);
        EXPECT_FLOAT_EQ(Evaluate(e, 1), 1) << EaseName(e);
        EXPECT_FLOAT_EQ(Evaluate(e, -0.5f), 0) << EaseName(e);
        EXPECT_FLOAT_EQ(Evaluate(e, 1.5f), 1) << EaseName(e);
        EXPECT_NEAR(Evaluate(e, 0.999f), 1, 0.05f) << EaseName(e);  // no jump at the end
        // The name must lead back to the same value, so two eases sharing a name would fail here.
        auto back = EaseFromName(EaseName(e));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, e);
    }
}

TEST(Ease, NamesAreCaseInsensitiveAndUnknownGivesNothing) {
    EXPECT_EQ(EaseFromName("outback"), Ease::OutBack);
    EXPECT_EQ(EaseFromName("Ease.InOutQuart"), Ease::InOutQuart);
    EXPECT_FALSE(EaseFromName("OutWobble").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
}

namespace {
float Dist(PathPoint a, PathPoint b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
}  // namespace

TEST(CatmullRomPath, StartsEndsAndPassesThroughEveryPoint) {
    std::vector<PathPoint> pts = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 150, 5}};
    CatmullRomPath path(pts, 10);
    EXPECT_EQ(path.At(0), pts[0]);
    EXPECT_EQ(path.At(1), pts.back());
    // The ends are checked exactly above. Inner points fall at fractions that depend on the
    // curve's length, so the path is sampled finely and the nearest sample must come within 0.5.
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        float best = 1e9f;
        for (int k = 0; k <= 4000; ++k) best = std::min(best, Dist(path.At(k / 4000.0f), pts[i]));
        EXPECT_LT(best, 0.5f) << "point " << i;
    }
    EXPECT_GE(path.Length(), 100 + 100 + Dist(pts[2], pts[3]));  // never shorter than its chords
}

TEST(CatmullRomPath, WalksAtNearlyConstantSpeed) {
    // Unevenly spaced points: equal steps of the fraction must still cover equal stretches of the curve.
    CatmullRomPath path({{0, 0, 0}, {40, 60, 0}, {300, 80, 0}, {320, 400, 0}}, 10);
    const int steps = 50;
    float expected = path.Length() / steps;
    for (int k = 1; k <= steps; ++k) {
        float d = Dist(path.At((k - 1) / float(steps)), path.At(k / float(steps)));
        // The straight distance between two samples is a little shorter than the curve between
        // them, hence the 8% margin.
        EXPECT_NEAR(d, expected, expected * 0.08f) << k;
    }
    CatmullRomPath line({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}, 10);
    EXPECT_NEAR(line.At(0.25f).x, 50, 0.1f);
}

TEST(CatmullRomPath, DegenerateInputs) {
    EXPECT_EQ(CatmullRomPath({}, 10).At(0.5f), PathPoint{});
    EXPECT_EQ(CatmullRomPath({{3, 4, 5}}, 10).At(0.5f), (PathPoint{3, 4, 5}));
    // With no length there is no fraction of the way to work out, so this guards against a
    // division by zero.
    CatmullRomPath same({{1, 1, 0}, {1, 1, 0}}, 10);  // zero length: sits on the end
    EXPECT_EQ(same.At(0.3f), (PathPoint{1, 1, 0}));
    CatmullRomPath clamp({{0, 0, 0}, {10, 0, 0}}, 0);  // resolution below 1 is taken as 1
    EXPECT_NEAR(clamp.At(0.5f).x, 5, 1e-3f);
    EXPECT_EQ(clamp.At(2), (PathPoint{10, 0, 0}));
}
