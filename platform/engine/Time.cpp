/*
 * Reads and writes the timing values held by the current engine, which is looked up anew on each
 * call. Without an engine the setters do nothing and the getters return fixed fallbacks, such as 0
 * for times and 1 for the time scale.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace mw {
namespace {
Engine* E() { return Engine::TryCurrent(); }
}  // namespace

float Time::deltaTime() { return E() ? static_cast<float>(E()->time_.deltaTime) : 0.0f; }
float Time::unscaledDeltaTime() { return E() ? static_cast<float>(E()->time_.unscaledDeltaTime) : 0.0f; }
float Time::smoothDeltaTime() { return E() ? static_cast<float>(E()->time_.smoothDeltaTime) : 0.0f; }
double Time::time() { return E() ? E()->time_.time : 0.0; }
double Time::unscaledTime() { return E() ? E()->time_.unscaledTime : 0.0; }
double Time::realtimeSinceStartup() { return E() ? E()->RealtimeNow() : 0.0; }
int64_t Time::frameCount() { return E() ? E()->time_.frameCount : 0; }

float Time::timeScale() { return E() ? E()->time_.timeScale : 1.0f; }
void Time::SetTimeScale(float scale) {
    // The comparison is false for NaN as well, so that also becomes 0.
    if (E()) E()->time_.timeScale = scale > 0 ? scale : 0.0f;
}
int Time::targetFrameRate() { return E() ? E()->time_.targetFrameRate : 60; }
void Time::SetTargetFrameRate(int fps) {
    // Stored unchecked, since 0 and negative rates have a meaning of their own.
    if (E()) E()->time_.targetFrameRate = fps;
}
float Time::fixedDeltaTime() { return E() ? E()->time_.fixedDeltaTime : 0.02f; }
void Time::SetFixedDeltaTime(float seconds) {
    // A value that is not positive is ignored and the old step stays, whereas SetTimeScale turns
    // it into 0.
    if (E() && seconds > 0) E()->time_.fixedDeltaTime = seconds;
}
float Time::maximumDeltaTime() { return E() ? E()->time_.maximumDeltaTime : 1.0f / 3.0f; }
void Time::SetMaximumDeltaTime(float seconds) {
    if (E() && seconds > 0) E()->time_.maximumDeltaTime = seconds;
}

}  // namespace mw
