/*
 * Ties an animator component to its playback: Tick advances it, hands the events it reaches to
 * receivers on the same object, then releases callbacks waiting on layer 0. Enabled instances sit
 * in one shared registry. Disabling or destroying an animator also releases its waiters, so none
 * is left waiting for ticks that may not come.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/core/InstanceList.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

namespace mw::anim {

namespace {
InstanceList<Animator>& Registry() {
    static InstanceList<Animator> list;
    return list;
}
}  // namespace

const std::vector<Animator*>& Animator::All() { return Registry().All(); }

void Animator::OnEnable() { Registry().Add(this); }

void Animator::OnDisable() {
    Registry().Remove(this);
    ReleaseWaiters();
}

void Animator::OnDestroy() { ReleaseWaiters(); }

void Animator::Load(const std::string& templateName, const std::string& objectPath) {
    playback_.SetController(AnimLibrary::Instance().Controller(templateName, objectPath));
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!isActiveAndEnabled()) {
        log::Warning("animator on '" + gameObject()->name() + "' is not active: '" + state + "' not played");
        return;
    }
    playback_.Play(state, layer, normalizedTime);
}

int Animator::GetLayerIndex(const std::string& layerName) const {
    auto& c = playback_.Controller();
    return c ? c->LayerIndex(layerName) : -1;
}

std::vector<const AnimState*> Animator::clips() const {
    auto& c = playback_.Controller();
    return c ? c->Clips() : std::vector<const AnimState*>{};
}

void Animator::WhenLayer0Passes(std::function<void()> done) {
    if (!done) return;
    if (!isActiveAndEnabled()) {
        done();
        return;
    }
    waiters_.push_back(std::move(done));
}

void Animator::ReleaseWaiters() {
    // Moving the list out first lets a callback add a new waiter without disturbing this loop, and
    // each callback runs once.
    auto w = std::move(waiters_);
    waiters_.clear();
    for (auto& fn : w) fn();
}

void Animator::Tick(float dt) {
    Ref<Component> self(this);
    playback_.Update(dt * speed_, [&](const AnimEvent& e) {
        if (!self) return;
        GameObject* go = gameObject();
        // Receivers are gathered before any is called, since a call may change the component list.
        // Each is checked again, so one disabled by an earlier receiver is skipped.
        std::vector<Ref<Component>> receivers;
        for (size_t i = 0; i < go->componentCount(); ++i)
            if (Component* c = go->GetComponentAt(i); c && dynamic_cast<AnimationEventReceiver*>(c)) receivers.emplace_back(c);
        for (auto& r : receivers)
            if (Component* c = r.get(); c && c->isActiveAndEnabled()) dynamic_cast<AnimationEventReceiver*>(c)->OnAnimationEvent(e);
    });
    if (!self || waiters_.empty()) return;
    // Exactly 1 is not enough: waiters then stay for a later tick.
    if (playback_.Current(0).normalizedTime > 1) ReleaseWaiters();
}

}  // namespace mw::anim
