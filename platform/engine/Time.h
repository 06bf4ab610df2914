#pragma once
// Frame timing of the current engine. Values change once per frame, at its start.
#include <cstdint>

#include "platform/engine/Clock.h"

namespace mw {

class Time {
public:
    // Seconds of the current frame, scaled by timeScale.
    static float deltaTime();
    static float unscaledDeltaTime();
    // An exponentially smoothed unscaled delta.
    static float smoothDeltaTime();
    // Game seconds since the engine started (sum of scaled deltas), and the unscaled sum.
    static double time();
    static double unscaledTime();
    // Real (monotonic clock) seconds since the engine started.
    static double realtimeSinceStartup();
    // Frames begun so far: 0 before the first frame, 1 during it.
    static int64_t frameCount();

    static float timeScale();
    static void SetTimeScale(float scale);  // negative values become 0
    // Frames per second the windowed loop paces to; 0 or less: as fast as possible.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // A measured delta is clamped to this (a stall does not make one giant step).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    static Clock::TimePoint UtcNow() { return Clock::Current().UtcNow(); }
    static Clock::TimePoint LocalNow() { return Clock::Current().LocalNow(); }
};

}  // namespace mw
