/*
 * Runs the animator and particle components frame by frame against a small catalogue parsed from
 * JSON, and checks what a caller sees after a known number of steps. The fixture puts the
 * catalogue into the shared animation library before each test; components then load it by name,
 * are played between frames, and advance when the harness steps. Each step lasts 0.125 s unless
 * the time scale changes it, so expected times are step counts multiplied by that delta. The last
 * test compares two seeded runs to show that effects do not consume the game's random numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Random.h"
#include "platform/engine/Time.h"
#include "tests/platform/render/PresentationFixture.h"

using namespace mw;
using mw::testpres::PresentationTest;

namespace {

// The lengths are multiples of the 0.125 s step, so clip ends and the event fall exactly on a
// frame: jump takes four steps with its event on the second, and spin takes two steps a pass.
const char* kCat = R"({"animators": {"": {"layers": [
    {"name": "Base Layer", "default": "idle", "states": [
        {"name": "idle", "length": 1, "loop": true},
        {"name": "jump", "length": 0.5, "events": [{"time": 0.25, "function": "Play", "string": "zib_sfx_jump"}]},
        {"name": "spin", "length": 0.25, "loop": true}]}]}},
  "particles": {"": {"duration": 0.5, "lifetime": 0.25}, "Trail": {"duration": 1, "lifetime": 0.5}}})";

// Records which frame each event arrives in.
class Listener : public Component, public anim::AnimationEventReceiver {
public:
    std::vector<std::pair<int64_t, std::string>> got;
    void OnAnimationEvent(const anim::AnimEvent& e) override { got.push_back({Time::frameCount(), e.stringParameter}); }
};

class AnimComponents : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        anim::AnimLibrary::Instance().Put("TestCat", anim::ParseTemplateAnimData("TestCat", kCat));
        // 0.125 is exact in binary, so summed steps reach 0.25 or 0.5 without rounding error, and
        // the boundary checks below depend on that.
        harness.SetDefaultDelta(0.125);
    }
};

}  // namespace

TEST_F(AnimComponents, StatesEndAndEventsFireOnTheRightFrame) {
    GameObject* cat = GameObject::Create("Cat");
    auto* a = cat->AddComponent<anim::Animator>();
    auto* l = cat->AddComponent<Listener>();
    a->Load("TestCat");
    harness.Step();  // frame 1
    a->Play("jump");  // between frames, as a routine or a tap handler would
    // The frame number is read before stepping, so an event reached on the second step must carry
    // playedAt + 2.
    int64_t playedAt = Time::frameCount();
    harness.Step();  // +0.125
    EXPECT_TRUE(l->got.empty());
    harness.Step();  // +0.25: the event's time
    ASSERT_EQ(l->got.size(), 1u);
    EXPECT_EQ(l->got[0].first, playedAt + 2);
    EXPECT_EQ(l->got[0].second, "zib_sfx_jump");
    harness.Step(2);  // 0.5: the end of the pass
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
    harness.Step();
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 1.25f);  // grows past 1
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "jump");
    // The non-looping state keeps counting time past its end, but its event must not fire a second
    // time.
    EXPECT_EQ(l->got.size(), 1u);
}

TEST_F(AnimComponents, CompletionRunsOnceAfterLayerZerosFirstPass) {
    GameObject* cat = GameObject::Create("Cat");
    auto* a = cat->AddComponent<anim::Animator>();
    a->Load("TestCat");
    a->Play("spin");  // loops: completes after its first pass, keeps looping
    int done = 0;
    a->WhenLayer0Passes([&] { ++done; });
    // Two steps give 0.25 / 0.25 = 1.0, and the waiter needs more than 1; the third step gives 1.5
    // and releases it.
    harness.Step(2);  // normalised 1.0: not past yet
    EXPECT_EQ(done, 0);
    harness.Step();
    EXPECT_EQ(done, 1);
    harness.Step(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "spin");
    // A waiter is never stranded: deactivation releases it, and an inactive animator releases at once.
    a->Play("jump");
    a->WhenLayer0Passes([&] { ++done; });
    // No step runs between this call and the check, so the waiter has to be released inside
    // SetActive itself.
    cat->SetActive(false);
    EXPECT_EQ(done, 2);
    a->WhenLayer0Passes([&] { ++done; });
    EXPECT_EQ(done, 3);
    // Time stops for a hidden animator, and it takes no play requests.
    harness.Step(4);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0);
    a->Play("spin");
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo().name, "jump");
    EXPECT_TRUE(harness.Logged(log::Level::Warning, "not active"));
}

TEST_F(AnimComponents, AnimatorsFollowTheTimeScale) {
    GameObject* cat = GameObject::Create("Cat");
    auto* a = cat->AddComponent<anim::Animator>();
    a->Load("TestCat");
    a->Play("jump");
    Time::SetTimeScale(0.5f);
    harness.Step(2);
    // Two steps at half speed advance 0.125 s, which is a quarter of jump's 0.5 s.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
    // The scale is set through a static call and not on the animator, so it is put back before the
    // test ends.
    Time::SetTimeScale(1);
}

TEST_F(AnimComponents, MissingDataIsLoggedAndPlaysEndAtOnce) {
    GameObject* cat = GameObject::Create("Cat");
    auto* a = cat->AddComponent<anim::Animator>();
    a->Load("TestCat", "NoSuchChild");
    EXPECT_TRUE(harness.LoggedError("NoSuchChild"));
    a->Play("levelstart_cat");
    int done = 0;
    // Even with nothing loaded to play, the waiter must run, or code waiting on the animation
    // would hang.
    a->WhenLayer0Passes([&] { ++done; });
    harness.Step();
    EXPECT_EQ(done, 1);
}

TEST_F(AnimComponents, ParticlesPlayAndStopWithChildrenAndStayAliveWhileAnyChildIs) {
    GameObject* root = GameObject::Create("Burst");
    auto* ps = root->AddComponent<anim::ParticleSystem>();
    ps->Load("TestCat", "");
    GameObject* trail = GameObject::Create("Trail", root);
    auto* child = trail->AddComponent<anim::ParticleSystem>();
    child->Load("TestCat", "Trail");
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    EXPECT_TRUE(child->isPlaying());
    harness.Step(6);  // 0.75 s: the root is done (0.5 + 0.25), the trail emits until 1 s
    EXPECT_FALSE(ps->IsAlive(false));
    EXPECT_TRUE(ps->IsAlive());
    harness.Step(4);  // 1.25 s: trail particles live to 1.5 s
    EXPECT_TRUE(ps->IsAlive());
    harness.Step(2);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play();
    harness.Step();
    // The particles from the last step would still have time to live, so being dead at once shows
    // that this form of Stop also removes them, in the child too.
    ps->Stop(true, true);
    EXPECT_FALSE(ps->IsAlive());
    ps->Play(false);
    EXPECT_FALSE(child->isPlaying());
    // Hiding an effect ends it.
    root->SetActive(false);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(AnimComponents, PlayingEffectsLeavesTheSeededGameSequenceAlone) {
    // A seeded run draws one number a frame; effects bursting in between must not shift them, or
    // a replayed board would deal other blocks.
    auto drawPerFrame = [&](bool withEffects) {
        std::vector<GameObject*> effects;
        if (withEffects) {
            anim::ParticleData burst;
            burst.rate = 400;
            burst.loop = true;
            for (int i = 0; i < 3; ++i) {
                GameObject* root = GameObject::Create("Burst");
                GameObject* trail = GameObject::Create("Trail", root);
                root->AddComponent<anim::ParticleSystem>()->SetData(burst);
                trail->AddComponent<anim::ParticleSystem>()->SetData(burst);
                root->GetComponent<anim::ParticleSystem>()->Play();
                effects.push_back(root);
            }
        }
        // Seeding comes after the effects are built, so both runs start the sequence at the same
        // point and only the frames themselves can shift it.
        harness.SeedRandom(2024);
        std::vector<int> drawn;
        for (int frame = 0; frame < 8; ++frame) {
            drawn.push_back(random::Range(0, 1 << 30));
            harness.Step();
            // Guards against an empty pass: effects that had stopped emitting could not disturb
            // the sequence.
            for (GameObject* e : effects) EXPECT_TRUE(e->GetComponent<anim::ParticleSystem>()->isEmitting());
        }
        // One more draw after the last step catches a shift caused by that final frame.
        drawn.push_back(random::Range(0, 1 << 30));
        for (GameObject* e : effects) Destroy(e);
        harness.Step();
        return drawn;
    };
    const std::vector<int> quiet = drawPerFrame(false);
    EXPECT_EQ(drawPerFrame(true), quiet);
}
