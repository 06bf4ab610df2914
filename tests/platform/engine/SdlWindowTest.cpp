/*
 * Checks that a window pumped in the engine's input phase passes SDL events on: those pushed to
 * SDL's queue reach listeners, components and the quit flag during the next step.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Recorder.h"
#include "platform/engine/SdlWindow.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

// SDL's dummy video driver: a real window object without a display.
class Window : public ::testing::Test {
protected:
    // Has to happen before Open, since SDL picks its video driver when the video subsystem starts.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    Events ev;
    EngineHarness harness;
};

TEST_F(Window, ClosingQuitsAndFocusEventsAreBroadcast) {
    SdlWindow window;
    ASSERT_TRUE(window.Open("test")) << harness.logEntries().size();
    AddRecorder(GameObject::Create("r"), ev, "r");
    int seen = 0;
    window.AddEventListener([&](const SDL_Event&) { ++seen; });
    harness.engine().AddPhaseCallback(Phase::Input, [&] { window.PumpEvents(harness.engine()); });

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    harness.Step(1);
    EXPECT_NE(std::find(ev.begin(), ev.end(), "r.Focus(false)"), ev.end());
    EXPECT_FALSE(harness.engine().quitRequested());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    harness.Step(1);
    EXPECT_TRUE(harness.engine().quitRequested());
    EXPECT_EQ(ev.back(), "r.Quit");
    // At least two rather than exactly two, because SDL may queue events of its own besides the
    // pushed ones.
    EXPECT_GE(seen, 2);

    // An 8 by 8 image at 4 bytes per pixel: 256 bytes, 32 per row.
    std::vector<uint8_t> frame(4 * 8 * 8, 0xff);
    window.Present(frame.data(), 8, 8, 8 * 4);
    window.Clear(0, 0, 0);
    EXPECT_EQ(harness.errorCount(), 0u);
}

}  // namespace
}  // namespace mw::test
