#pragma once
// Process-wide state outside the engine (plain singletons, pools, caches) registers a reset here,
// so that a test can start from a clean process state. The game itself never calls ResetStaticState.
#include <functional>

namespace mw {

// Registers a reset; call once per piece of state (e.g. at its first use). Thread-safe.
void RegisterStaticReset(std::function<void()> reset);
// Runs every registered reset, newest first.
void ResetStaticState();

}  // namespace mw
