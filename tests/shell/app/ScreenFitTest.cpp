// The screen-fitting numbers: letterbox, camera half-height, render resolution.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "shell/app/Container.h"
#include "shell/app/DynamicScreen.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

// The threshold sits between 1939/1080 (about 1.79537, no bars) and 2020/1125 (about 1.79556,
// bars), so one pixel of height at width 1080 flips the answer. A changed constant or comparison
// shows up here first.
TEST(ScreenFitTest, LetterBoxShowsFromTheRatioThreshold) {
    struct Case {
        int w, h;
        bool shown;
    };
    for (Case c : {Case{1080, 1920, false}, Case{1080, 1939, false}, Case{1080, 1940, true}, Case{1080, 2160, true},
                   Case{1125, 2020, true}, Case{720, 1280, false}})
        EXPECT_EQ(Container::ShowsLetterBox(c.w, c.h), c.shown) << c.w << "x" << c.h;
}

TEST(ScreenFitTest, CameraHalfHeightFitsTheDesignWidthOnNarrowScreens) {
    struct Case {
        float w, h, ppu, expected;
    };
    // The design screen is 720 by 1280, half-height 640. A narrower screen keeps the width of 720:
    // 1080x2400 gives 720 * 2400 / 1080 / 2 = 800. The wider 1080x1440 would come to 480 that way,
    // yet stays at 640.
    for (Case c : {Case{720, 1600, 1, 800}, Case{1080, 1920, 1, 640}, Case{1080, 1440, 1, 640}, Case{1080, 2400, 1, 800},
                   // Both cases divide by the pixels-to-units value, so they meet at the design ratio.
                   Case{720, 1600, 2, 400}, Case{1080, 1920, 2, 320}})
        EXPECT_FLOAT_EQ(DynamicScreen::OrthographicHalfHeight(c.w, c.h, c.ppu), c.expected) << c.w << "x" << c.h;
}

TEST(ScreenFitTest, ResolutionCapsTheHeightAt1024) {
    struct Case {
        int w, h, outW, outH;
    };
    // Above 1024 the width shrinks with the height and is cut down to a whole number: 1080 * 1024
    // / 2400 = 460.8 becomes 460. Heights at or below 1024 pass through unchanged.
    for (Case c : {Case{1080, 2400, 460, 1024}, Case{720, 1280, 576, 1024}, Case{600, 1000, 600, 1000},
                   Case{768, 1024, 768, 1024}})
    {
        SetupResolution::Size s = SetupResolution::TargetSize(c.w, c.h);
        EXPECT_EQ(s.width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.outH) << c.w << "x" << c.h;
    }
}

class DynamicScreenTest : public EngineTest {};

TEST_F(DynamicScreenTest, FitsItsCameraAndTurnsItBackOnTheNextFrame) {
    render::Screen::SetResolution(720, 1600);
    GameObject* go = GameObject::Create("Camera");
    auto* camera = go->AddComponent<render::Camera>();
    // The camera has to be on the object first: the fit is checked before any frame is stepped, so
    // it happens as the component is added.
    go->AddComponent<DynamicScreen>();
    EXPECT_FLOAT_EQ(camera->orthographicSize(), 800);
    EXPECT_FALSE(camera->enabled());
    harness.Step();
    EXPECT_TRUE(camera->enabled());
    // The resolution is set through a static call, so the tall screen is swapped for the design
    // size before other tests run.
    render::Screen::SetResolution(720, 1280);
}

TEST_F(DynamicScreenTest, WithoutACameraItLogsAndDoesNothing) {
    GameObject* go = GameObject::Create("NoCamera");
    go->AddComponent<DynamicScreen>();
    // The message carries the object's name, which is what lets someone find the faulty scene
    // object from the log alone.
    EXPECT_TRUE(harness.LoggedError("DynamicScreen: the camera component is missing from 'NoCamera'"));
}

}  // namespace
}  // namespace mw::test
