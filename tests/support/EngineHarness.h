#pragma once
// Test harness for anything built on the engine: a fresh engine per test, frames stepped with a
// chosen delta, a fake clock, a seeded random generator, and the log captured.
//
//   class MyTest : public mw::test::EngineTest {};
//   TEST_F(MyTest, Works) { auto* go = mw::GameObject::Create("x"); harness.Step(3); ... }
//
// On destruction it destroys the engine (every OnDestroy runs), resets the process-wide state that
// registered a reset (plain singletons, pools, caches), puts the system clock and the log back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Vector.h"

namespace mw::test {

class EngineHarness {
public:
    static constexpr double kDefaultDelta = 1.0 / 60.0;

    explicit EngineHarness(uint64_t seed = 12345);
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    Engine& engine() { return *engine_; }
    // Ends the engine and makes a new one without resetting anything else: what the old engine's end
    // left behind is what the new one finds.
    void RestartEngine();
    FakeClock& clock() { return *clock_; }

    // Each frame advances the fake clock by dt, then runs the frame with that delta.
    void Step(int frames = 1) { Step(frames, delta_); }
    void Step(int frames, double dt);
    // Steps frames of at most dt until the unscaled game time is exactly `time` (the last step is
    // shortened). Nothing when the time has been reached already.
    void StepTo(double time, double dt = kDefaultDelta);
    // Steps up to maxFrames frames until the predicate holds; returns whether it did.
    bool StepUntil(const std::function<bool()>& predicate, int maxFrames = 1000);
    void SetDefaultDelta(double dt) { delta_ = dt; }
    double defaultDelta() const { return delta_; }

    void SeedRandom(uint64_t seed);

    // ---- taps, as the mouse gives them: press on one frame, release on the next ----
    // At screen pixels (origin bottom left).
    void Tap(Vector2 screen);
    // At a design point given from the screen's centre.
    void TapAt(float x, float y);
    // On the middle of an object's interface rectangle.
    void TapOn(GameObject* object);

    // ---- the captured log ----
    const std::vector<log::Entry>& logEntries() const { return entries_; }
    std::size_t CountLogged(log::Level level) const;
    std::size_t errorCount() const { return CountLogged(log::Level::Error); }
    bool Logged(log::Level level, std::string_view fragment) const;
    bool LoggedError(std::string_view fragment) const { return Logged(log::Level::Error, fragment); }
    void ClearLog() { entries_.clear(); }

private:
    std::shared_ptr<FakeClock> clock_;
    std::shared_ptr<Clock> previousClock_;
    log::Sink previousSink_;
    std::vector<log::Entry> entries_;
    std::unique_ptr<Engine> engine_;
    double delta_ = kDefaultDelta;
};

// A gtest fixture with a harness named `harness`.
class EngineTest : public ::testing::Test {
protected:
    EngineHarness harness;
};

}  // namespace mw::test
