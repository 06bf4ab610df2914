#pragma once
// How a stand-in hands back an answer that the real service gives "later, on the main thread".
// Below every service folder, so the device and phone-service stand-ins share it.
// The app passes the shell's main-thread queue; tests pass a PendingQueue and run it when they choose.
// An empty Dispatcher runs the answer at once, inside the call.
#include <functional>
#include <mutex>
#include <vector>

namespace mw {

using Dispatcher = std::function<void(std::function<void()>)>;

inline void Dispatch(const Dispatcher& dispatcher, std::function<void()> action) {
    if (dispatcher) {
        dispatcher(std::move(action));
    } else {
        action();
    }
}

// A thread-safe FIFO of posted actions, run by its owner.
class PendingQueue {
public:
    Dispatcher dispatcher() {
        return [this](std::function<void()> action) { Post(std::move(action)); };
    }
    void Post(std::function<void()> action) {
        std::lock_guard lock(mutex_);
        actions_.push_back(std::move(action));
    }
    // Runs what was posted before the call; actions posted meanwhile wait for the next call.
    int RunAll() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(actions_);
        }
        for (auto& a : batch) a();
        return static_cast<int>(batch.size());
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return actions_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> actions_;
};

}  // namespace mw
