// The tween runner and the input state belong to an engine: what one engine left running or queued
// never reaches the next one.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/runner/Presentation.h"
#include "platform/tween/Tween.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

class EngineOwnedState : public EngineTest {};

TEST_F(EngineOwnedState, TheNextEngineHasNoneOfTheTweensOrInputOfTheLast) {
    // The first engine: a tween under way and a press waiting for an input phase that never comes.
    int steps = 0;
    tween::TweenRunner::Instance().Value(0, 1, 10, [&](float) { ++steps; });
    tween::TweenRunner::Instance().Update(0.1f);
    ASSERT_EQ(steps, 1);
    EXPECT_EQ(tween::TweenRunner::Instance().ActiveCount(), 1u);
    input::Input::PushPointerDown({40, 40});

    harness.RestartEngine();
    runner::InstallPresentation(harness.engine());  // runs tweens and input from now on
    EXPECT_EQ(tween::TweenRunner::Instance().ActiveCount(), 0u);
    harness.Step(3);
    EXPECT_EQ(steps, 1) << "the first engine's tween ran in the second";
    EXPECT_FALSE(input::Input::GetMouseButton()) << "the first engine's press arrived in the second";

    // A press held in this engine is still there a frame later, and gone with the engine.
    input::Input::PushPointerDown({50, 60});
    harness.Step(1);
    ASSERT_TRUE(input::Input::GetMouseButton());
    harness.RestartEngine();
    EXPECT_FALSE(input::Input::GetMouseButton());
    EXPECT_EQ(input::Input::mousePosition(), (Vector2{0, 0}));
}

}  // namespace
}  // namespace mw::test
