/*
 * Queues actions and runs them one per frame. AddThread and Update change the deque and its count
 * together under one lock, so the count matches the deque's length.
 */
#include "shell/MainThreadQueue.h"

namespace mw {

void MainThreadQueue::PellmoorAwake() {
    SingletonForSceneObject::PellmoorAwake();
    {
        std::lock_guard lock(_lock);
        _listMainThread.clear();
        _nThreadCount = 0;
    }
    SceneManager::DontDestroyOnLoad(gameObject());
}

void MainThreadQueue::AddThread(std::function<void()> action) {
    std::lock_guard lock(_lock);
    _listMainThread.push_back(std::move(action));
    _nThreadCount = static_cast<int32_t>(_listMainThread.size());
}

int32_t MainThreadQueue::pendingCount() const {
    std::lock_guard lock(_lock);
    return _nThreadCount;
}

void MainThreadQueue::Update() {
    std::function<void()> action;
    {
        std::lock_guard lock(_lock);
        if (_nThreadCount > 0) {
            --_nThreadCount;
            action = std::move(_listMainThread.front());
            _listMainThread.pop_front();
        }
    }
    // Runs after the lock is released, so an action may itself call AddThread without deadlocking
    // on the non-recursive mutex.
    if (action) action();
}

}  // namespace mw
