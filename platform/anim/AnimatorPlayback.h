#pragma once
// The state machine behind an Animator, without a scene object: per-layer current state and time, parameters,
// transitions and events. Time is in seconds of the state; normalised time is time / length and keeps growing
// past 1 while the state stays (a looping state's first pass ends at 1, its second at 2).
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimData.h"

namespace mw::anim {

struct AnimStateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0;
    bool loop = false;
    bool missing = false;  // a placeholder for a state the data does not have
};

class AnimatorPlayback {
public:
    using EventSink = std::function<void(const AnimEvent&)>;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

    // Parameters to their defaults, every layer to its default state at time 0.
    void Reset();

    // Plays a state from a normalised time. layer -1: the first layer that holds the state. A state the data does
    // not have is logged and played as an empty state, so whoever waits for its end is released on the next update
    // instead of waiting forever. Returns whether the state exists.
    bool Play(const std::string& state, int layer = -1, float normalizedTime = 0);

    // Advances every layer by dt seconds; events whose time is reached fire in this call, in time order.
    void Update(float dt, const EventSink& onEvent = nullptr);

    AnimStateInfo Current(int layer = 0) const;
    int LayerCount() const { return static_cast<int>(layers_.size()); }

    void SetBool(const std::string& name, bool v);
    void SetFloat(const std::string& name, float v);
    void SetInteger(const std::string& name, int v);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;

private:
    struct LayerRun {
        const AnimState* state = nullptr;
        std::string missingName;  // set when playing a placeholder
        float time = 0;
        bool fresh = true;  // nothing of this state has been played yet (events at its time 0 still to fire)
    };
    const AnimParameter* Param(const std::string& name) const;
    void SetParam(const std::string& name, float v, ParamType expect);
    void Enter(LayerRun& run, const AnimState* state, float time);
    void FireEvents(const AnimState& s, float from, float to, bool inclusiveFrom, const EventSink& sink) const;
    bool ConditionsHold(const AnimTransition& t) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerRun> layers_ = std::vector<LayerRun>(1);
    std::unordered_map<std::string, float> values_;
};

}  // namespace mw::anim
