#pragma once
// Plays a named animator state or a particle effect for anyone (blocks, pieces, popups, effects) and
// tells when it has finished. The wait is a routine on the shared routine host (RoutineHost), polled
// once per frame, so the caller needs no routine of its own and may be a plain or an inactive object.
//
// A completion runs exactly once, also when the animated object is hidden, switched off or destroyed
// while it plays (then in the next frame). It never runs when its routine is stopped by handle or the
// host goes with the main scene.
//
// Main thread only.
#include <functional>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/engine/Routine.h"

namespace mw {

class AnimationPlayer {
public:
    using Completion = std::function<void()>;

    // Switches the animator on and plays the state from its start (first layer holding it), only
    // when the animator's object is active in the hierarchy.
    static void PlayAnimator(anim::Animator* animator, const std::string& state);
    // The same, then runs the completion once layer 0's current state has passed the end of its
    // first pass (normalised time above 1). Other routines may wait on the handle.
    static RoutineHandle PlayAnimator(anim::Animator* animator, const std::string& state, Completion completion);

    // Switches the animator off; the pose stays.
    static void StopAnimator(anim::Animator* animator);
    // Back to the start of the state and the animator's defaults, then off; also on an inactive
    // object, which shows that state when shown again.
    static void StopAnimator(anim::Animator* animator, const std::string& state);

    // Shows and plays the effect with its children; the completion runs once in the first frame
    // (from the frame of the call) in which neither it nor a child is alive.
    static RoutineHandle PlayParticleSystem(anim::ParticleSystem* system, Completion completion);

private:
    static Routine PlayAnimatorRoutine(Ref<anim::Animator> animator, std::string state, Completion completion);
    static Routine PlayParticleSystemRoutine(Ref<anim::ParticleSystem> system, Completion completion);
};

}  // namespace mw
