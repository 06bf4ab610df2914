#pragma once
// The animator of an object: plays the states of its data (see AnimData.h) in the frame's animation phase,
// in scaled game time, and sends the states' events to the object's components that receive them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimData.h"
#include "platform/anim/AnimatorPlayback.h"
#include "platform/engine/Component.h"

namespace mw::anim {

// Components on an animated object that take its events (a sound hook taking "Play" with a clip name).
struct AnimationEventReceiver {
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimEvent& e) = 0;
};

class Animator : public Component {
public:
    // Takes the data of the object at `objectPath` inside `templateName`'s file; logged when missing.
    void Load(const std::string& templateName, const std::string& objectPath = "");
    void SetController(std::shared_ptr<const AnimatorController> c) { playback_.SetController(std::move(c)); }
    const std::shared_ptr<const AnimatorController>& controller() const { return playback_.Controller(); }
    bool hasController() const { return playback_.Controller() != nullptr; }

    // Layer -1: the first layer holding the state. A missing state is logged and ends on the next update.
    // Ignored (warned) while the animator is disabled or its object inactive: activate first, then play.
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0);
    AnimStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const { return playback_.Current(layer); }
    int layerCount() const { return playback_.LayerCount(); }
    int GetLayerIndex(const std::string& layerName) const;
    std::vector<const AnimState*> clips() const;
    // Parameters to defaults and layers to their default states.
    void Rebind() { playback_.Reset(); }
    // Rebind, then the state from its start (first layer holding it). Unlike Play it also works while
    // the animator is disabled or its object inactive: that is where the object starts when shown.
    void RebindTo(const std::string& state) {
        playback_.Reset();
        playback_.Play(state, -1, 0);
    }

    void SetBool(const std::string& n, bool v) { playback_.SetBool(n, v); }
    void SetFloat(const std::string& n, float v) { playback_.SetFloat(n, v); }
    void SetInteger(const std::string& n, int v) { playback_.SetInteger(n, v); }
    void SetTrigger(const std::string& n) { playback_.SetTrigger(n); }
    void ResetTrigger(const std::string& n) { playback_.ResetTrigger(n); }
    bool GetBool(const std::string& n) const { return playback_.GetBool(n); }
    float GetFloat(const std::string& n) const { return playback_.GetFloat(n); }
    int GetInteger(const std::string& n) const { return playback_.GetInteger(n); }

    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s < 0 ? 0 : s; }

    // Runs `done` once: after the update in which layer 0's current state passes normalised time 1, or at once
    // when the animator stops (disabled, its object deactivated or destroyed), so a waiter is never stranded.
    void WhenLayer0Passes(std::function<void()> done);

    // One step of the animation phase.
    void Tick(float dt);
    static const std::vector<Animator*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ReleaseWaiters();

    AnimatorPlayback playback_;
    float speed_ = 1;
    std::vector<std::function<void()>> waiters_;
};

}  // namespace mw::anim
