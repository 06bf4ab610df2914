/*
 * Moves each layer's state forward in seconds, fires the events passed on the way and follows
 * transitions whose conditions hold. SetController and Reset build one run per layer and fill the
 * parameter map; Play and the transitions change a run through Enter; Update advances the runs and
 * Current reports them. Parameters of every type share one map of floats, which the setters write
 * after a type check and the conditions read. Runs point into the controller's data, so replacing
 * the controller must be followed by the Reset that SetController does.
 */
#include "platform/anim/AnimatorPlayback.h"

#include <cmath>

#include "platform/core/Log.h"

namespace mw::anim {

namespace {
// More passes than this in one update fire each event once instead of once per pass.
constexpr float kMaxPassesPerUpdate = 1000;
// Pass numbers past this no longer fit the counter (and a float time cannot tell them apart anyway).
constexpr float kMaxPass = 1e18f;
}  // namespace

void AnimatorPlayback::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    Reset();
}

void AnimatorPlayback::Reset() {
    values_.clear();
    // One run exists even without data, so Play has a layer 0 to put its placeholder on.
    size_t n = controller_ && !controller_->layers.empty() ? controller_->layers.size() : 1;
    layers_.assign(n, LayerRun{});
    if (!controller_) return;
    for (const auto& p : controller_->parameters) values_[p.name] = p.defaultValue;
    for (size_t i = 0; i < controller_->layers.size(); ++i) {
        const auto& l = controller_->layers[i];
        Enter(layers_[i], l.Find(l.defaultState), 0);
    }
}

// Marking the run fresh makes the next event window include its start, so an event exactly at the
// entry time still fires.
void AnimatorPlayback::Enter(LayerRun& run, const AnimState* state, float time) {
    run.state = state;
    run.missingName.clear();
    run.time = time;
    run.fresh = true;
}

bool AnimatorPlayback::Play(const std::string& state, int layer, float normalizedTime) {
    int target = layer;
    if (controller_ && layer < 0) target = controller_->LayerOf(state);
    const AnimState* s = nullptr;
    if (controller_ && target >= 0 && target < static_cast<int>(controller_->layers.size()))
        s = controller_->layers[target].Find(state);
    if (!s) {
        log::Error("animator: " + (controller_ ? controller_->name : std::string("(no data)")) + " has no state '" +
                   state + "'" + (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
        // With no usable layer the placeholder goes on layer 0 and replaces what was playing
        // there.
        if (target < 0 || target >= static_cast<int>(layers_.size())) target = 0;
        LayerRun& run = layers_[target];
        Enter(run, nullptr, 0);
        run.missingName = state;
        return false;
    }
    // Normalised time becomes seconds here: 0.5 in a state of length 2 starts at 1 s. Events
    // before that point are not fired.
    Enter(layers_[target], s, normalizedTime * s->length);
    return true;
}

// Fires the events in the window (from, to]. The open start keeps an event that ended one update
// from firing again in the next; a fresh state closes it with inclusiveFrom.
void AnimatorPlayback::FireEvents(const AnimState& s, float from, float to, bool inclusiveFrom,
                                  const EventSink& sink) const {
    if (!sink || s.events.empty()) return;
    auto inWindow = [&](float t) { return (inclusiveFrom ? t >= from : t > from) && t <= to; };
    // A looping state without length is handled here too, since the pass arithmetic below divides
    // by the length.
    if (!s.loop || s.length <= 0) {
        for (const auto& e : s.events)
            if (e.time <= s.length && inWindow(e.time)) sink(e);
        return;
    }
    // A looping state fires its events once per pass. A state far shorter than a frame (or a time past
    // counting passes in) would make that millions of calls in one update: then each fires once.
    const float first = std::floor(from / s.length);
    const float last = std::floor(to / s.length);
    // The comparisons are negated so that NaN, which fails every "less than", also ends up here
    // and never reaches the casts to long.
    if (!(last - first < kMaxPassesPerUpdate) || !(std::fabs(first) < kMaxPass) || !(std::fabs(last) < kMaxPass)) {
        if (to > from)
            for (const auto& e : s.events)
                if (e.time < s.length) sink(e);
        return;
    }
    const long firstPass = static_cast<long>(first);
    const long lastPass = static_cast<long>(last);
    for (long pass = firstPass; pass <= lastPass; ++pass)
        for (const auto& e : s.events) {
            // In a loop the moment at the full length already belongs to the next pass, so an
            // event there is left out; a state that does not loop does fire it.
            if (e.time >= s.length) continue;
            if (inWindow(pass * s.length + e.time)) sink(e);
        }
}

// All conditions must hold, and a transition without conditions passes. A parameter with no value
// counts as 0, so IfNot holds for it.
bool AnimatorPlayback::ConditionsHold(const AnimTransition& t) const {
    for (const auto& c : t.conditions) {
        auto it = values_.find(c.parameter);
        float v = it == values_.end() ? 0 : it->second;
        bool ok = false;
        switch (c.op) {
            case AnimCondition::Op::If: ok = v != 0; break;
            case AnimCondition::Op::IfNot: ok = v == 0; break;
            case AnimCondition::Op::Greater: ok = v > c.threshold; break;
            case AnimCondition::Op::Less: ok = v < c.threshold; break;
            case AnimCondition::Op::Equals: ok = v == c.threshold; break;
            case AnimCondition::Op::NotEquals: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void AnimatorPlayback::Update(float dt, const EventSink& onEvent) {
    // A step of 0 is still useful: it fires events at the entry time of a fresh state and checks
    // the transitions.
    if (dt < 0) dt = 0;
    for (size_t li = 0; li < layers_.size(); ++li) {
        LayerRun& run = layers_[li];
        float speed = run.state ? run.state->speed : 1;
        float from = run.time;
        bool inclusive = run.fresh;
        // Time and the fresh mark are written before the events go out, so if a receiver calls
        // Play, the entry it makes is not overwritten by these assignments.
        run.time += dt * speed;
        run.fresh = false;
        if (run.state) FireEvents(*run.state, from, run.time, inclusive, onEvent);
        // A placeholder takes no transitions, not even those from any state; it stays until Play
        // or Reset replaces it.
        if (!run.state || !controller_ || li >= controller_->layers.size()) continue;
        const AnimLayer& layer = controller_->layers[li];
        float nt = Current(static_cast<int>(li)).normalizedTime;
        for (const auto& t : layer.transitions) {
            // An empty source means any state except the target itself; otherwise a condition that
            // stays true would restart the target on every update.
            bool fromHere = t.from.empty() ? t.to != run.state->name : t.from == run.state->name;
            if (!fromHere) continue;
            // Exit time is normalised: 0.75 in a state of length 2 holds the transition back until
            // 1.5 s. In a loop it stays satisfied after that, as normalised time keeps growing.
            if (t.exitTime && nt < *t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            // Only the transition taken uses up its triggers. Layers share the values and run in
            // order, so a later layer no longer sees a trigger spent by an earlier one in this
            // update.
            for (const auto& c : t.conditions) {
                const AnimParameter* p = Param(c.parameter);
                if (p && p->type == ParamType::Trigger) values_[c.parameter] = 0;  // a trigger is used up
            }
            // The first match in data order wins, and at most one transition is taken per layer
            // and update. The new state starts at 0; time left over from the step is not carried
            // into it.
            Enter(run, layer.Find(t.to), 0);
            break;
        }
    }
}

AnimStateInfo AnimatorPlayback::Current(int layer) const {
    AnimStateInfo info;
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return info;
    const LayerRun& run = layers_[layer];
    if (!run.state) {
        info.name = run.missingName;
        info.missing = true;
        // An empty state is over as soon as any time has passed.
        info.normalizedTime = run.time > 0 ? 1 + run.time : 0;
        return info;
    }
    info.name = run.state->name;
    info.length = run.state->length;
    info.loop = run.state->loop;
    // A state without length follows the placeholder's rule: 0 before any time has passed, then 1
    // plus its time, so 0.25 s reads as 1.25.
    info.normalizedTime = run.state->length > 0 ? run.time / run.state->length : (run.time > 0 ? 1 + run.time : 0);
    return info;
}

const AnimParameter* AnimatorPlayback::Param(const std::string& name) const {
    if (!controller_) return nullptr;
    for (const auto& p : controller_->parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// Unknown names and wrong types are logged and change nothing, so the map holds only parameters
// the controller declares.
void AnimatorPlayback::SetParam(const std::string& name, float v, ParamType expect) {
    const AnimParameter* p = Param(name);
    if (!p) {
        log::Warning("animator: parameter '" + name + "' does not exist");
        return;
    }
    if (p->type != expect) {
        log::Warning("animator: parameter '" + name + "' is of another type");
        return;
    }
    values_[name] = v;
}

void AnimatorPlayback::SetBool(const std::string& n, bool v) { SetParam(n, v ? 1.0f : 0.0f, ParamType::Bool); }
void AnimatorPlayback::SetFloat(const std::string& n, float v) { SetParam(n, v, ParamType::Float); }
void AnimatorPlayback::SetInteger(const std::string& n, int v) { SetParam(n, static_cast<float>(v), ParamType::Int); }
// The trigger stays set across updates until a transition that tests it is taken, or until
// ResetTrigger or Reset.
void AnimatorPlayback::SetTrigger(const std::string& n) { SetParam(n, 1, ParamType::Trigger); }
void AnimatorPlayback::ResetTrigger(const std::string& n) { SetParam(n, 0, ParamType::Trigger); }

bool AnimatorPlayback::GetBool(const std::string& n) const {
    auto it = values_.find(n);
    return it != values_.end() && it->second != 0;
}
float AnimatorPlayback::GetFloat(const std::string& n) const {
    auto it = values_.find(n);
    return it == values_.end() ? 0 : it->second;
}
// The getters do not check the type: a float parameter of 2.9 reads as 2 here, and an unknown name
// reads as 0 without a warning.
int AnimatorPlayback::GetInteger(const std::string& n) const { return static_cast<int>(GetFloat(n)); }

}  // namespace mw::anim
