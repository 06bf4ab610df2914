/*
 * Keeps a mutex-guarded, process-wide list of callbacks and runs them in reverse order of
 * registration.
 */
#include "platform/engine/StaticState.h"

#include <mutex>
#include <vector>

namespace mw {
namespace {
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> list;
    return list;
}
}  // namespace

void RegisterStaticReset(std::function<void()> reset) {
    std::lock_guard lock(Mutex());
    Resets().push_back(std::move(reset));
}

void ResetStaticState() {
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard lock(Mutex());
        // The callbacks run from a copy, outside the lock, so one that registers another neither
        // deadlocks nor disturbs the loop. The list itself is kept for later calls.
        copy = Resets();
    }
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) (*it)();
}

}  // namespace mw
