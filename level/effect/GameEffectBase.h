#pragma once
// Base of every pooled effect: an effect hides itself when its animation, tween or particles end, and
// its hide hands it back to the pool it came from. Effects live under the effect manager's object for
// the life of the main scene and are never destroyed by their users.
#include <deque>
#include <functional>

#include "platform/anim/Animator.h"
#include "platform/engine/Object.h"
#include "shell/TransformComponent.h"

namespace mw {

// First in, first out: the effect that has rested longest is handed out first. Pools never shrink, so
// a kind keeps as many effects as it ever had shown at once.
template <class T>
struct GameEffectPool {
    std::deque<Ref<T>> queue;
    size_t made = 0;  // effects made for this pool so far

    size_t size() const { return queue.size(); }
};

template <class T>
class GameEffectBase : public TransformComponent {
public:
    using Pool = GameEffectPool<T>;
    using OnCompleteUse = std::function<void(Pool*, T*)>;

    // The effect's animation state machine; empty for kinds without animation.
    anim::Animator* animator = nullptr;

    void AddReleaseCallback(OnCompleteUse onCompleteUse, Pool* pool) {
        _onCompleteUse = std::move(onCompleteUse);
        _queuePool = pool;
    }

    void Show() override {
        _bInPool = false;
        TransformComponent::Show();
    }

    // Deactivates, then goes back to the pool. A second hide of a resting effect does not queue it a
    // second time: one effect handed to two requests would be yanked from under the first.
    void Hide() override {
        GameObject* go = gameObject();
        // An effect going with the main scene returns nowhere: its pool goes too.
        if (!go || !go->life()->alive || go->isBeingDestroyed()) return;
        TransformComponent::Hide();
        if (!_queuePool || _bInPool || !_onCompleteUse) return;
        _bInPool = true;
        _onCompleteUse(_queuePool, static_cast<T*>(this));
    }

    // Taken out of its pool for a new request (it shows from its Show on).
    void MarkTaken() { _bInPool = false; }
    bool isInPool() const { return _bInPool; }

protected:
    OnCompleteUse _onCompleteUse;
    Pool* _queuePool = nullptr;
    bool _bInPool = false;
};

}  // namespace mw
