/*
 * Plays animator states and particle effects through AnimationPlayer and counts how often, and in
 * which frame, the completion callback comes. Each test loads a small template into the animation
 * library, starts a state or effect, then steps fixed frames of 0.125 s so that the expected frame
 * can be worked out by hand. Completions come from routines that look at the animator or effect
 * once per frame, before the animation phase moves it on, so they trail the visible end slightly.
 * Interrupted, hidden and missing targets must still complete once, while a stopped routine or a
 * destroyed host must not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimData.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/runner/Presentation.h"
#include "shell/anim/AnimationPlayer.h"
#include "shell/anim/RoutineHost.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

// The lengths are multiples of the 0.125 s test frame: a pass of "blockmatch" or "spin" takes 4
// frames, "idle" 8 and "smile" 16. The different lengths on the two layers show which layer a wait
// follows.
const char* kBlock = R"({"animators": {"": {
  "parameters": [{"name": "level", "type": "int", "default": 2}],
  "layers": [
    {"name": "Base Layer", "default": "idle", "states": [
        {"name": "idle", "length": 1, "loop": true},
        {"name": "blockmatch", "length": 0.5},
        {"name": "spin", "length": 0.5, "loop": true}]},
    {"name": "Face", "default": "blink", "states": [
        {"name": "blink", "length": 0.25, "loop": true},
        {"name": "smile", "length": 2}]}]}},
  "particles": {"": {"duration": 0.25, "lifetime": 0.25}, "Trail": {"duration": 0.5, "lifetime": 0.5}}})";

class AnimationPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        runner::InstallPresentation(harness.engine());
        harness.SetDefaultDelta(0.125);  // exact: half a second is four frames
        // The template is stored under the name that Load asks for below, so it has to be in the
        // library first.
        anim::AnimLibrary::Instance().Put("TestBlock", anim::ParseTemplateAnimData("TestBlock", kBlock));
        block = GameObject::Create("Block");
        animator = block->AddComponent<anim::Animator>();
        animator->Load("TestBlock");
    }
    // The library is a shared instance that outlives the fixture, so the template is removed for
    // whatever test runs next.
    void TearDown() override { anim::AnimLibrary::Instance().Clear(); }

    AnimationPlayer::Completion Count() {
        return [this] { ++calls; };
    }
    // Frames stepped until the completion came (or the limit).
    int FramesUntilCalled(int limit = 100) {
        // Counts from 1, so a completion in the first stepped frame gives 1. It looks at the
        // running total in calls, so a test that uses it twice must set calls back to 0 in
        // between.
        for (int i = 1; i <= limit; ++i) {
            harness.Step();
            if (calls > 0) return i;
        }
        // No frame count can be -1, so a completion that never comes fails the comparison instead
        // of hanging the test.
        return -1;
    }

    GameObject* block = nullptr;
    anim::Animator* animator = nullptr;
    int calls = 0;
};

TEST_F(AnimationPlayerTest, TheCompletionComesOnceAfterTheFirstPass) {
    AnimationPlayer::PlayAnimator(animator, "blockmatch", Count());
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "blockmatch");
    // Four frames to the end of the pass (normalised time 1), one more to pass it, read in the next.
    EXPECT_EQ(FramesUntilCalled(), 6);
    harness.Step(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationPlayerTest, ALoopingStateCompletesAfterItsFirstPassAndGoesOn) {
    AnimationPlayer::PlayAnimator(animator, "spin", Count());
    EXPECT_EQ(FramesUntilCalled(), 6);
    harness.Step(12);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "spin");
    // By now 18 frames of 0.125 s have run, about 2.25 s or more than four passes of 0.5 s, so the
    // loop clearly went on after its completion.
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 2);
}

TEST_F(AnimationPlayerTest, TheWaitFollowsLayerZero) {
    // "smile" plays on the second layer for 2 s; layer 0 ("idle", 1 s) is what is watched.
    AnimationPlayer::PlayAnimator(animator, "smile", Count());
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).name, "smile");
    // "idle" needs 8 frames for its 1 s, plus the same two as above, which makes 10. A wait on
    // "smile" would take 16 frames for the pass alone.
    EXPECT_EQ(FramesUntilCalled(), 10);
    EXPECT_LT(animator->GetCurrentAnimatorStateInfo(1).normalizedTime, 1);
}

TEST_F(AnimationPlayerTest, HiddenSwitchedOffOrDestroyedMidStateTheCompletionComesOnceInTheNextFrame) {
    struct Case {
        const char* what;
        void (*interrupt)(GameObject*, anim::Animator*);
        int framesToComplete;  // a deferred destroy takes effect at the end of the next frame
    };
    const Case cases[] = {
        {"hidden", [](GameObject* go, anim::Animator*) { go->SetActive(false); }, 1},
        {"parent hidden",
         [](GameObject* go, anim::Animator*) {
             GameObject* parent = GameObject::Create("Parent");
             go->SetParent(parent);
             parent->SetActive(false);
         },
         1},
        {"switched off", [](GameObject*, anim::Animator* a) { AnimationPlayer::StopAnimator(a); }, 1},
        {"animator destroyed", [](GameObject*, anim::Animator* a) { DestroyImmediate(a); }, 1},
        {"object destroyed", [](GameObject* go, anim::Animator*) { Destroy(go); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = GameObject::Create("Piece");
        // Goes empty when the object is destroyed, so the check further down does not touch a dead
        // object through the raw pointer.
        Ref<GameObject> piece(go);
        auto* a = go->AddComponent<anim::Animator>();
        a->Load("TestBlock");
        int n = 0;
        AnimationPlayer::PlayAnimator(a, "blockmatch", [&n] { ++n; });
        // Two frames are 0.25 s, half of "blockmatch", so the interruption falls in the middle of
        // the state.
        harness.Step(2);
        c.interrupt(go, a);
        EXPECT_EQ(n, 0);
        // Steps up to the frame before the expected one: no frame for most cases, one for the
        // deferred destroy. The count must still be 0 here and become 1 with the next step.
        harness.Step(c.framesToComplete - 1);
        EXPECT_EQ(n, 0);
        harness.Step();
        EXPECT_EQ(n, 1);
        // Showing the object again must not bring a second completion. An object hidden through
        // its parent still has its own flag on, so it is left as it is.
        if (piece && !piece->activeSelf()) piece->SetActive(true);
        harness.Step(20);
        EXPECT_EQ(n, 1);
    }
}

TEST_F(AnimationPlayerTest, OnAnInactiveObjectNothingPlaysAndTheCompletionComesAfterOneFrame) {
    block->SetActive(false);
    AnimationPlayer::PlayAnimator(animator, "blockmatch");
    AnimationPlayer::PlayAnimator(animator, "blockmatch", Count());
    // The play request is dropped, not kept for later: the layer is still in its default state.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "idle");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(FramesUntilCalled(), 1);

    // Without this reset the helper would take the earlier completion for the new one.
    calls = 0;
    AnimationPlayer::PlayAnimator(nullptr, "blockmatch", Count());
    EXPECT_EQ(FramesUntilCalled(), 1);
}

TEST_F(AnimationPlayerTest, AStoppedWaitOrAGoneHostNeverCompletes) {
    RoutineHandle h = AnimationPlayer::PlayAnimator(animator, "blockmatch", Count());
    ASSERT_TRUE(h.running());
    harness.Step(2);
    // The first wait is ended through its handle and the second one by destroying its host. They
    // share one counter, so a late call from either would show.
    RoutineHost::Stop(h);
    AnimationPlayer::PlayAnimator(animator, "blockmatch", Count());
    harness.Step(2);
    DestroyImmediate(RoutineHost::Get()->gameObject());  // the main scene's host goes
    harness.Step(20);
    EXPECT_EQ(calls, 0);
}

TEST_F(AnimationPlayerTest, PlayingTurnsTheAnimatorBackOnAndStoppingAtAStateRewindsIt) {
    AnimationPlayer::StopAnimator(animator);
    EXPECT_FALSE(animator->enabled());
    AnimationPlayer::PlayAnimator(animator, "spin");
    EXPECT_TRUE(animator->enabled());

    // Moves the parameter off its default of 2, so that the check below can tell whether stopping
    // at a state resets parameters as well as time.
    animator->SetInteger("level", 7);
    harness.Step(3);
    AnimationPlayer::StopAnimator(animator, "blockmatch");
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "blockmatch");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    EXPECT_EQ(animator->GetInteger("level"), 2);
    harness.Step(4);  // switched off: it stays there
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimationPlayerTest, StoppingAtAStateWhileHiddenShowsThatStateWhenShownAgain) {
    struct Case {
        const char* what;
        bool parentHidden;  // else the object itself
        const char* state;
        int layer;
    };
    GameObject* parent = GameObject::Create("Board");
    block->SetParent(parent);
    // The cases run on the same block, one after the other. Each starts by playing "spin", which
    // switches the animator back on after the previous stop and gives the stop something to
    // replace.
    for (const Case& c : std::vector<Case>{{"object hidden", false, "blockmatch", 0},
                                           {"parent hidden", true, "blockmatch", 0},
                                           {"state of the second layer", false, "smile", 1}}) {
        SCOPED_TRACE(c.what);
        AnimationPlayer::PlayAnimator(animator, "spin");
        animator->SetInteger("level", 7);
        harness.Step(3);
        GameObject* hidden = c.parentHidden ? parent : block;
        hidden->SetActive(false);
        AnimationPlayer::StopAnimator(animator, c.state);
        // No frame is stepped between showing the object and the checks, so the requested state
        // has to be there at once, with nothing left over from "spin".
        hidden->SetActive(true);

        EXPECT_FALSE(animator->enabled());
        EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(c.layer).name, c.state);
        EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(c.layer).normalizedTime, 0);
        EXPECT_EQ(animator->GetInteger("level"), 2);
        harness.Step(2);
        EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(c.layer).normalizedTime, 0);
    }
}

TEST_F(AnimationPlayerTest, AnEffectCompletesInTheFirstFrameNothingInItIsAlive) {
    GameObject* effect = GameObject::Create("Effect");
    auto* ps = effect->AddComponent<anim::ParticleSystem>();
    ps->Load("TestBlock", "");
    GameObject* trail = GameObject::Create("Trail", effect);
    trail->AddComponent<anim::ParticleSystem>()->Load("TestBlock", "Trail");
    // Hidden first, so that the check after the play call proves that playing switches the object
    // on.
    effect->SetActive(false);

    AnimationPlayer::PlayParticleSystem(ps, Count());
    EXPECT_TRUE(effect->activeSelf());
    ASSERT_TRUE(ps->IsAlive(true));
    // The routine tests in the routine phase; the effect ages in the animation phase after it.
    bool deadAfterLastFrame = false;
    int frames = 0;
    // The effect dies in the animation phase of one frame and the routine notices in the next. The
    // flag keeps the result of the previous frame, so calls must turn 1 exactly one frame after it
    // does.
    while (!deadAfterLastFrame || calls == 0) {
        ASSERT_LT(++frames, 100);
        harness.Step();
        EXPECT_EQ(calls, deadAfterLastFrame ? 1 : 0) << "frame " << frames;
        deadAfterLastFrame = !ps->IsAlive(true);
    }
    // Duration plus lifetime is 0.25 + 0.25 = 0.5 s, or 4 frames, for the parent and 0.5 + 0.5 = 1
    // s, or 8 frames, for the child.
    EXPECT_GE(frames, 8);  // the child's second of life, not the parent's half
    harness.Step(20);
    EXPECT_EQ(calls, 1);
}

TEST_F(AnimationPlayerTest, AnEffectThatIsNotThereCompletesAtOnce) {
    // The callback runs inside the call, with no step needed; a null animator, in contrast,
    // completes one frame later.
    AnimationPlayer::PlayParticleSystem(nullptr, Count());
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace mw::test
