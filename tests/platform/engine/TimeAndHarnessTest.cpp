/*
 * Checks the engine's time values and the harness that drives them. Frames run either with a delta
 * given to the harness or with one measured from a fake clock the test moves by hand, so no test
 * waits for real time. The last two tests build their own harness, to compare separate runs and to
 * look at what remains after its destruction.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/core/Random.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

class TimeAndHarness : public EngineTest {};

TEST_F(TimeAndHarness, FrameCountersAndDeltas) {
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_DOUBLE_EQ(Time::time(), 0.0);
    harness.Step(3, 0.1);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::smoothDeltaTime(), 0.1f);
    EXPECT_NEAR(Time::time(), 0.3, 1e-9);
    Time::SetTimeScale(2.0f);
    // At scale 2 the 0.1 s frame counts as 0.2 s, so scaled time goes from 0.3 to 0.5 while
    // unscaled time goes from 0.3 to 0.4.
    harness.Step(1, 0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.2f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_NEAR(Time::time(), 0.5, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 0.4, 1e-9);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.4, 1e-9);  // the fake clock moved with the frames
    // A negative scale is stored as 0, so time stands still instead of running backwards.
    Time::SetTimeScale(-1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    harness.Step(1, 0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
}

TEST_F(TimeAndHarness, SettingsKeepTheirValues) {
    Time::SetTargetFrameRate(30);
    Time::SetFixedDeltaTime(0.2f);
    EXPECT_EQ(Time::targetFrameRate(), 30);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.2f);
    Time::SetFixedDeltaTime(-1);  // refused
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.2f);
}

TEST_F(TimeAndHarness, MeasuredDeltaComesFromTheClockAndIsClamped) {
    harness.clock().Advance(0.05);
    // Frame gets no delta here, so the engine works it out from how far the clock has moved.
    harness.engine().Frame();
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
    // Without the limit, one long stall would reach the game as a single 5 s step.
    harness.clock().Advance(5.0);  // a stall
    harness.engine().Frame();
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
}

TEST_F(TimeAndHarness, StepToLandsExactlyOnTheTime) {
    struct Host : Component {};
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    int64_t at = -1;
    // The address is a parameter, not a capture, because parameters are copied into the coroutine
    // frame.
    auto body = [](int64_t* at) -> Routine {
        co_await WaitForSeconds{1.0f};
        *at = Time::frameCount();
    };
    host->StartRoutine(body(&at));
    // 0.95 is not a multiple of 0.3, so a step has to be shortened to land on it. The routine's 1
    // s wait is not over yet.
    harness.StepTo(0.95, 0.3);
    EXPECT_EQ(at, -1);
    EXPECT_NEAR(Time::unscaledTime(), 0.95, 1e-9);
    harness.StepTo(1.0, 0.3);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
    EXPECT_EQ(at, Time::frameCount());  // resumed on the frame that reached 1 s
    harness.StepTo(0.5);                 // in the past: nothing
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
}

TEST_F(TimeAndHarness, StepUntilStopsWhenThePredicateHolds) {
    EXPECT_TRUE(harness.StepUntil([] { return Time::frameCount() >= 4; }));
    EXPECT_EQ(Time::frameCount(), 4);
    // The predicate can't hold, so the limit of 3 frames ends the loop: 4 + 3 = 7.
    EXPECT_FALSE(harness.StepUntil([] { return false; }, 3));
    EXPECT_EQ(Time::frameCount(), 7);
}

TEST_F(TimeAndHarness, ClockIsFakeAndUnderControl) {
    using namespace std::chrono;
    const auto start = Clock::Current().UtcNow();
    EXPECT_EQ(start, sys_days{year{2024} / January / 1});
    // 60 frames of 0.5 s move the UTC clock by 30 s too.
    harness.Step(60, 0.5);
    EXPECT_EQ(Clock::Current().UtcNow() - start, seconds(30));
    // The offset changes local time only.
    harness.clock().SetUtcOffset(hours(9));
    EXPECT_EQ(Time::LocalNow() - Time::UtcNow(), hours(9));
    harness.clock().SetUtc(sys_days{year{2030} / March / 3});
    EXPECT_EQ(Time::UtcNow(), sys_days{year{2030} / March / 3});
}

TEST(HarnessRandom, SeededGeneratorReplays) {
    std::vector<int> first, second;
    {
        // Each harness has its own scope, so the first is gone before the second starts from the
        // same seed.
        EngineHarness h(7);
        for (int i = 0; i < 8; ++i) first.push_back(random::Range(0, 1000));
    }
    {
        EngineHarness h(7);
        for (int i = 0; i < 8; ++i) second.push_back(random::Range(0, 1000));
    }
    EXPECT_EQ(first, second);
}

TEST(HarnessTeardown, RestoresTheSystemClockAndTheLog) {
    Clock* fake = nullptr;
    {
        EngineHarness h;
        fake = &Clock::Current();
        EXPECT_EQ(fake, &h.clock());
        log::Error("captured");
        EXPECT_TRUE(h.LoggedError("captured"));
    }
    // The fake clock was destroyed with its harness; its address is only compared here, not
    // dereferenced.
    EXPECT_NE(&Clock::Current(), fake);
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
}

}  // namespace
}  // namespace mw::test
