#pragma once
// Carries work from other threads onto the main thread: AddThread may be called from any thread;
// each frame, in its Update, the oldest queued action is taken under the lock and run outside it.
// At most one action runs per frame, in the order of posting; an empty action takes its frame and
// runs nothing. The queue's object survives scene loads, so waiting actions outlive a restart.
//
// The queue must exist (Instance() on the main thread) before another thread posts.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "shell/SingletonForSceneObject.h"

namespace mw {

class MainThreadQueue : public SingletonForSceneObject<MainThreadQueue> {
public:
    // Marks the object to survive scene loads.
    void PellmoorAwake() override;
    // Appends an action; callable from any thread.
    void AddThread(std::function<void()> action);
    // Actions waiting (under the lock).
    int32_t pendingCount() const;

protected:
    // The per-frame step: one action. An exception from it is logged by the engine; the action has
    // been removed already and is not run again.
    void Update() override;

private:
    mutable std::mutex _lock;
    std::deque<std::function<void()>> _listMainThread;
    int32_t _nThreadCount = 0;
};

}  // namespace mw
