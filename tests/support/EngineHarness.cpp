/*
 * Runs an engine for a test under a fake clock, a seeded random generator and a captured log. The
 * constructor swaps the process-wide clock and log sink and keeps the previous ones for the
 * destructor to put back. Taps, StepTo and StepUntil all move time through Step, which advances
 * the clock before it runs the frame.
 */
#include "EngineHarness.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/engine/StaticState.h"

namespace mw::test {

EngineHarness::EngineHarness(uint64_t seed) : clock_(std::make_shared<FakeClock>()) {
    // Leftovers of an earlier harness in this process must not leak in.
    ResetStaticState();
    previousClock_ = Clock::SetCurrent(clock_);
    const bool echo = std::getenv("MW_TEST_LOG") != nullptr;
    // The sink holds this, so it must be replaced before entries_ is gone.
    previousSink_ = log::SetSink([this, echo](const log::Entry& e) {
        entries_.push_back(e);
        if (echo) std::fprintf(stderr, "[log %d] %s\n", static_cast<int>(e.level), e.text.c_str());
    });
    random::Seed(seed);
    engine_ = std::make_unique<Engine>();
}

EngineHarness::~EngineHarness() {
    // Goes first, while the fake clock and the sink are still in place for whatever the engine's
    // end does or logs.
    engine_.reset();
    ResetStaticState();
    Clock::SetCurrent(previousClock_);
    log::SetSink(std::move(previousSink_));
}

void EngineHarness::RestartEngine() {
    // Assigning alone would build the new engine while the old one still lives. References from
    // engine() end here.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
}

void EngineHarness::Tap(Vector2 screen) {
    input::Input::PushPointerDown(screen);
    Step();
    input::Input::PushPointerUp(screen);
    Step();
}

void EngineHarness::TapAt(float x, float y) {
    Tap({render::Screen::width() * 0.5f + x, render::Screen::height() * 0.5f + y});
}

void EngineHarness::TapOn(GameObject* object) {
    auto corners = ui::RectOf(object)->GetWorldCorners();
    TapAt((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
}

void EngineHarness::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) {
        clock_->Advance(dt);
        engine_->Frame(dt);
    }
}

void EngineHarness::StepTo(double time, double dt) {
    constexpr double kTolerance = 1e-9;
    for (int guard = 0; guard < 10000000; ++guard) {
        // For 0.04 s at 1/60 s this takes two full frames and one of about 0.0067 s.
        double left = time - Time::unscaledTime();
        if (left <= kTolerance) return;
        Step(1, left < dt ? left : dt);
    }
}

bool EngineHarness::StepUntil(const std::function<bool()>& predicate, int maxFrames) {
    // Checked before each frame, so a predicate that already holds costs no step.
    for (int i = 0; i < maxFrames; ++i) {
        if (predicate()) return true;
        Step(1);
    }
    return predicate();
}

void EngineHarness::SeedRandom(uint64_t seed) { random::Seed(seed); }

std::size_t EngineHarness::CountLogged(log::Level level) const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (e.level == level) ++n;
    return n;
}

bool EngineHarness::Logged(log::Level level, std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace mw::test
