#pragma once
// Shared timed waits for routines, one per distinct duration (keys equal exactly when the floats
// compare equal). WaitForSeconds is a plain value in this engine, so the cache saves nothing but a
// few bytes; it exists for the callers that the game's code has. Durations drawn at random should
// not go through it (every new value adds an entry for good): await mw::WaitForSeconds{d} directly.
// Main thread only.
#include <cstddef>

#include "platform/engine/Routine.h"

namespace mw {

class WaitCache {
public:
    // The shared wait of exactly that many seconds of game time; the same object for equal keys.
    // NaN (which equals nothing) gets one shared entry instead of a new one per call.
    static const mw::WaitForSeconds& WaitForSeconds(float seconds);
    static std::size_t size();
};

}  // namespace mw
