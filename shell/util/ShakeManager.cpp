/*
 * Runs one routine that waits, then either moves the registered transforms by a shared offset or
 * restores them and finishes. Shake and Stop only change the count and settings which that routine
 * reads at its next step, while Term restores at once without waiting for it.
 */
#include "shell/util/ShakeManager.h"

#include "platform/core/Random.h"
#include "shell/WaitCache.h"
#include "shell/app/PellmoorDK.h"

namespace mw {

void ShakeManager::Regist(Transform* transform) {
    if (!transform) return;
    // Checked only during a shake, when the current position may be a displaced one and would be
    // stored as the place to return to.
    if (_bRunning) {
        for (const ShakeInfo& info : _listShakeInfo)
            if (info.transform.get() == transform) return;  // already shaking: its rest position stands
    }
    _listShakeInfo.push_back(ShakeInfo{Ref<Transform>(transform), transform->localPosition()});
}

void ShakeManager::Shake(int32_t count, float range, float waitSeconds, std::function<void()> completion) {
    _nShakeCount = count;
    _fRange = range;
    _fWait = waitSeconds;
    if (completion) _completions.push_back(std::move(completion));
    if (_bRunning) return;
    _bRunning = true;
    PellmoorDK::StartRoutine(ShakeRoutine(Ref<ShakeManager>(this)));
}

void ShakeManager::Stop() { _nShakeCount = 0; }

void ShakeManager::Restore() {
    for (const ShakeInfo& info : _listShakeInfo)
        if (Transform* t = info.transform.get()) t->SetLocalPosition(info.localPosition);
    _listShakeInfo.clear();
}

Routine ShakeManager::ShakeRoutine(Ref<ShakeManager> self) {
    while (self) {
        co_await WaitCache::WaitForSeconds(self->_fWait);
        // The manager can go away during the wait, so the reference is tested again before it is
        // used.
        if (!self) co_return;
        ShakeManager& m = *self;
        if (m._nShakeCount <= 0) {
            m.Restore();
            m._bRunning = false;
            // The list is emptied and the flag cleared before the calls, so a completion may start
            // a new shake without disturbing this loop.
            std::vector<std::function<void()>> done = std::move(m._completions);
            m._completions.clear();
            for (auto& f : done)
                if (f) f();
            co_return;
        }
        float dx = 0, dy = 0;
        random::InsideUnitCircle(dx, dy);
        dx *= m._fRange;
        dy *= m._fRange;
        for (const ShakeInfo& info : m._listShakeInfo)
            if (Transform* t = info.transform.get())
                t->SetLocalPosition(info.localPosition.x + dx, info.localPosition.y + dy, info.localPosition.z);
        --m._nShakeCount;
    }
}

void ShakeManager::Term() {
    // The steps run on the SDK object, which may outlive this one by a frame.
    Restore();
    _bRunning = false;
    // Completions still waiting are dropped without being called.
    _completions.clear();
}

}  // namespace mw
