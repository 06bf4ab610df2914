/*
 * Feeds small JSON texts to the animation parser and moves the resulting data through time by
 * hand, checking states, events and particles after chosen steps. ParseTemplateAnimData yields
 * controllers and particle settings; an AnimatorPlayback takes a controller through SetController,
 * and a ParticlePlayback takes settings through SetData before Play. Time passes only in Update,
 * which also fires events and takes transitions. The log sink, the random generator and the
 * AnimLibrary instance are shared by the whole process, so a test that swaps the sink puts the
 * previous one back before its captured locals go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/AnimData.h"
#include "platform/anim/AnimatorPlayback.h"
#include "platform/anim/ParticlePlayback.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "support/TestPaths.h"

using namespace mw::anim;

namespace {

// The event times and lengths the playback tests use are multiples of 0.125, exact in binary. The
// "*" transition needs "open" false, which is its default, and "level" above 5, so the default
// level of 2 is all that keeps it from firing in the other tests. Exit times are shares of the
// length: 1.0 on "Popupstart" means 0.5 s.
const char* kPopup = R"({
  "animators": {
    "": {
      "parameters": [{"name": "open", "type": "bool", "default": false},
                     {"name": "go", "type": "trigger"},
                     {"name": "level", "type": "int", "default": 2}],
      "layers": [
        {"name": "Base Layer", "default": "Idle",
         "states": [
           {"name": "Idle", "length": 1.0, "loop": true,
            "events": [{"time": 0.25, "function": "Play", "string": "tick"}]},
           {"name": "Popupstart", "length": 0.5,
            "events": [{"time": 0.0, "function": "Play", "string": "pop_in"},
                       {"time": 0.375, "function": "Play", "string": "sparkle"}]},
           {"name": "Popupout", "length": 0.25},
           {"name": "Opened", "length": 0.5, "loop": true}
         ],
         "transitions": [
           {"from": "Popupstart", "to": "Opened", "exitTime": 1.0},
           {"from": "Idle", "to": "Popupstart", "conditions": [{"parameter": "go", "op": "if"}]},
           {"from": "*", "to": "Popupout", "conditions": [{"parameter": "open", "op": "ifnot"},
                                                        {"parameter": "level", "op": ">", "value": 5}]}
         ]},
        {"name": "Face", "states": [{"name": "Blink", "length": 0.125, "loop": true}, {"name": "Smile", "length": 2}]}
      ]
    },
    "Cat": {"layers": [{"states": [{"name": "walk", "length": 0.8, "loop": true}]}]}
  },
  "particles": {"psCollect": {"duration": 0.5, "lifetime": 0.25, "rate": 40}}
})";

// Gives each test a fresh player on the two-layer controller, every layer in its starting state.
// The parse is asserted first because the next line reads through the pointer.
struct Playback : ::testing::Test {
    void SetUp() override {
        data = ParseTemplateAnimData("PopupTest", kPopup);
        ASSERT_TRUE(data);
        a.SetController(data->animators.at(""));
    }
    // Steps with an exactly representable delta so event frames are exact.
    std::vector<std::string> Step(int frames, float dt = 0.125f) {
        std::vector<std::string> got;
        // Events from all the frames go into one list in firing order, so a test that cares about
        // the exact frame has to step one at a time.
        for (int i = 0; i < frames; ++i) a.Update(dt, [&](const AnimEvent& e) { got.push_back(e.stringParameter); });
        return got;
    }
    std::shared_ptr<const TemplateAnimData> data;
    AnimatorPlayback a;
};

}  // namespace

TEST_F(Playback, StartsInEachLayersDefaultState) {
    EXPECT_EQ(a.LayerCount(), 2);
    EXPECT_EQ(a.Current(0).name, "Idle");
    EXPECT_EQ(a.Current(1).name, "Blink");  // no default named: the first state
    EXPECT_FLOAT_EQ(a.Current(0).normalizedTime, 0);
}

TEST_F(Playback, NormalisedTimeGrowsPastOneAndStateStaysAtItsEnd) {
    ASSERT_TRUE(a.Play("Popupout"));
    Step(3);  // 0.375 s of a 0.25 s state without a transition
    EXPECT_EQ(a.Current(0).name, "Popupout");
    EXPECT_FLOAT_EQ(a.Current(0).normalizedTime, 1.5f);
    a.Play("Smile");  // found on layer 1 by name
    Step(2);
    EXPECT_EQ(a.Current(1).name, "Smile");
    // Two frames are 0.25 s, and 0.25 / 2 s of "Smile" is 0.125. The time belongs to the layer, so
    // layer 0 keeps its own.
    EXPECT_FLOAT_EQ(a.Current(1).normalizedTime, 0.125f);
    // The last argument is a share of the length, not seconds: 1.0 on this 0.5 s loop is 0.5 s in.
    a.Play("Opened", 0, 1.0f);  // from the end of the first pass
    EXPECT_FLOAT_EQ(a.Current(0).normalizedTime, 1.0f);
}

TEST_F(Playback, EventsFireOnTheFrameTheirTimeIsReachedOncePerPass) {
    a.Play("Popupstart");
    EXPECT_EQ(Step(1), (std::vector<std::string>{"pop_in"}));  // time 0 fires on the first update
    EXPECT_TRUE(Step(1).empty());                               // 0.25
    EXPECT_EQ(Step(1), (std::vector<std::string>{"sparkle"}));  // 0.375 reached exactly
    EXPECT_TRUE(Step(1).empty());
    a.Play("Idle");  // loops: 0.25 of each pass
    // The ticks come at 0.25 s and 1.25 s. The single step of 3 s further down passes 0.25, 1.25
    // and 2.25, hence three events from one update.
    auto loop = Step(16);  // two seconds, two passes
    EXPECT_EQ(loop, (std::vector<std::string>{"tick", "tick"}));
    // A big step over several passes fires each pass once.
    a.Play("Idle");
    EXPECT_EQ(Step(1, 3.0f).size(), 3u);
}

// One looping state of the given length with one event at its start.
std::shared_ptr<const AnimatorController> LoopOf(const std::string& length) {
    // The length is passed as text so that a case can give the exact JSON number, such as 1e-30,
    // without a float being formatted on the way. No default is named, so the single state is the
    // starting one.
    auto d = ParseTemplateAnimData("Loop", R"({"animators": {"": {"layers": [{"states": [{"name": "s", "length": )" +
                                               length + R"(, "loop": true, "events": [{"time": 0, "string": "e"}]}]}]}}})");
    return d ? d->animators.at("") : nullptr;
}

// A short loop under a long step could fire an event without end, so past some number of passes an
// event fires once per update. The cases show 512 passes still counted in full and ten thousand
// collapsed.
TEST(PlaybackPasses, AStepOverTooManyPassesFiresEachEventOnce) {
    struct Case {
        const char* length;
        int fired;  // by one 1 s update from the start
    };
    const Case cases[] = {
        {"0.001953125", 513},  // 512 passes, and the start: under the bound each pass fires
        {"0.0001", 1},         // ten thousand passes
        {"1e-10", 1},          // ten billion: the loop once ran for seconds
        {"1e-30", 1},          // more passes than a counter holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        auto controller = LoopOf(c.length);
        ASSERT_TRUE(controller);
        AnimatorPlayback p;
        p.SetController(controller);
        int fired = 0;
        p.Update(1.0f, [&](const AnimEvent&) { ++fired; });
        EXPECT_EQ(fired, c.fired);
        fired = 0;
        p.Update(1.0f, [&](const AnimEvent&) { ++fired; });
        // The second update covers 512 more passes but has no start to add, so 513 becomes 512. A
        // collapsed loop gives 1 again, because every such update is over the bound.
        EXPECT_EQ(fired, c.fired == 1 ? 1 : c.fired - 1);  // the start fired with the first update
    }
}

TEST_F(Playback, PlayingFromALaterTimeSkipsEarlierEvents) {
    // Half of 0.5 s skips "pop_in" at 0. One frame then goes from 0.25 to 0.375, where "sparkle"
    // waits.
    a.Play("Popupstart", -1, 0.5f);  // 0.25 s in
    EXPECT_EQ(Step(1), (std::vector<std::string>{"sparkle"}));
}

TEST_F(Playback, ExitTimeAndTriggerTransitions) {
    a.Play("Popupstart");
    // Three frames reach 0.375 / 0.5 = 0.75, short of the exit time. The fourth lands exactly on
    // 1.0, so no time is left over and the new state reads 0.
    Step(3);
    EXPECT_EQ(a.Current(0).name, "Popupstart");
    Step(1);  // reaches normalised 1.0: moves on in that update
    EXPECT_EQ(a.Current(0).name, "Opened");
    EXPECT_FLOAT_EQ(a.Current(0).normalizedTime, 0);

    a.Play("Idle");
    Step(1);
    EXPECT_EQ(a.Current(0).name, "Idle");
    a.SetTrigger("go");
    Step(1);
    EXPECT_EQ(a.Current(0).name, "Popupstart");
    EXPECT_FALSE(a.GetBool("go"));  // the trigger was used up
    // Going back to "Idle" offers the same transition again; a trigger still set would leave it
    // within the next frame.
    a.Play("Idle");
    Step(1);
    EXPECT_EQ(a.Current(0).name, "Idle");  // and does not fire again
}

TEST_F(Playback, AnyStateTransitionNeedsAllConditions) {
    a.SetInteger("level", 9);
    a.SetBool("open", true);
    // Level 9 passes "> 5" but "open" is true, so one of the two conditions fails and the state
    // stays.
    Step(1);
    EXPECT_EQ(a.Current(0).name, "Idle");
    a.SetBool("open", false);
    Step(1);
    EXPECT_EQ(a.Current(0).name, "Popupout");
    // Both conditions still hold here. Were the target entered again on each update, its time
    // would stay at 0 and a wait for its end would never finish.
    Step(1);
    EXPECT_EQ(a.Current(0).name, "Popupout");  // an any-state transition does not restart its own target
    EXPECT_GT(a.Current(0).normalizedTime, 0);
}

TEST_F(Playback, ResetRestoresDefaultsAndParametersCheckTheirType) {
    a.SetInteger("level", 7);
    a.Play("Popupout");
    std::vector<std::string> warnings;
    auto prev = mw::log::SetSink([&](const mw::log::Entry& e) { warnings.push_back(e.text); });
    a.SetFloat("level", 1.5f);  // wrong type: refused
    a.SetBool("nope", true);    // unknown: refused
    // The sink captures the local vector by reference, so the old one must return before the test
    // ends. Both refusals are logged, and the refused write leaves level at 7.
    mw::log::SetSink(prev);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(a.GetInteger("level"), 7);
    a.Reset();
    EXPECT_EQ(a.GetInteger("level"), 2);
    EXPECT_EQ(a.Current(0).name, "Idle");
}

// Play reports failure yet still makes the missing state current. Its time stays at or below 1
// until the next update and then goes past 1, so code that polls for the end sees it one update
// later.
TEST_F(Playback, AMissingStateIsLoggedAndEndsOnTheNextUpdate) {
    std::vector<std::string> errors;
    auto prev = mw::log::SetSink([&](const mw::log::Entry& e) {
        if (e.level == mw::log::Level::Error) errors.push_back(e.text);
    });
    EXPECT_FALSE(a.Play("NoSuchState"));
    mw::log::SetSink(prev);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NoSuchState"), std::string::npos);
    EXPECT_TRUE(a.Current(0).missing);
    EXPECT_LE(a.Current(0).normalizedTime, 1);
    Step(1);
    EXPECT_GT(a.Current(0).normalizedTime, 1);  // a waiter for its end is released, never stuck
}

// Without a controller the requested name is still kept as the current state. A step of only 0.1 s
// takes it past 1, so the end does not depend on any length.
TEST_F(Playback, NoDataAtAllBehavesLikeMissingStates) {
    AnimatorPlayback empty;
    auto prev = mw::log::SetSink([](const mw::log::Entry&) {});
    EXPECT_FALSE(empty.Play("Popupstart"));
    mw::log::SetSink(prev);
    empty.Update(0.1f);
    EXPECT_EQ(empty.Current(0).name, "Popupstart");
    EXPECT_GT(empty.Current(0).normalizedTime, 1);
}

TEST(AnimData, ClipsInStoredOrderAndBadEntriesSkipped) {
    // The broken inputs below log their faults; the empty sink keeps these expected messages out
    // of the test output.
    auto prev = mw::log::SetSink([](const mw::log::Entry&) {});
    auto d = ParseTemplateAnimData("PopupTest", kPopup);
    auto bad = ParseTemplateAnimData("Broken", "{ not json");
    auto partial = ParseTemplateAnimData("Partial", R"({"animators": {"": {"layers": [{"default": "gone",
        "states": [{"length": 1}, {"name": "a", "length": -3}],
        "transitions": [{"from": "a", "to": "b", "exitTime": 1}, {"from": "a", "to": "a"}]}]}}})");
    mw::log::SetSink(prev);
    ASSERT_TRUE(d);
    std::vector<std::string> names;
    // Clips go layer by layer in the order of the file, not by name: four from the first layer,
    // then two from the second.
    for (auto* s : d->animators.at("")->Clips()) names.push_back(s->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Idle", "Popupstart", "Popupout", "Opened", "Blink", "Smile"}));
    EXPECT_EQ(d->animators.at("Cat")->layers[0].states[0].name, "walk");
    EXPECT_FLOAT_EQ(d->particles.at("psCollect").lifetime, 0.25f);
    // Text that is not JSON gives a null pointer, not an exception, so a caller has to test the
    // result.
    EXPECT_FALSE(bad);
    ASSERT_TRUE(partial);
    const auto& layer = partial->animators.at("")->layers[0];
    ASSERT_EQ(layer.states.size(), 1u);         // the nameless state is dropped
    EXPECT_FLOAT_EQ(layer.states[0].length, 0);  // a negative length becomes 0
    EXPECT_EQ(layer.defaultState, "a");          // a missing default falls back to the first state
    EXPECT_TRUE(layer.transitions.empty());      // a missing target and a condition-less transition are dropped
}

// The values are valid doubles but do not fit their target: a float ends near 3.4e38 and an int at
// 2147483647. A bad event time or int drops the event, while a bad length, speed or event float
// falls back to a default and the rest is kept.
TEST(AnimData, NumbersPastTheirTypeAreRefused) {
    std::vector<std::string> warnings;
    auto prev = mw::log::SetSink([&](const mw::log::Entry& e) { warnings.push_back(e.text); });
    auto d = ParseTemplateAnimData("Ranges", R"({"animators": {"": {"layers": [{"states": [
        {"name": "long", "length": 1e300, "speed": -1e39, "events": [
            {"time": 0.5, "int": 7, "string": "kept"},
            {"time": 0.5, "int": 1e10, "string": "int too big"},
            {"time": 0.5, "int": -3e9, "string": "int too small"},
            {"time": 1e39, "string": "late"},
            {"time": 0.25, "int": -2147483648, "float": 1e40, "string": "edge"}]}]}]}},
        "particles": {"ps": {"lifetime": 1e300}}})");
    mw::log::SetSink(prev);
    ASSERT_TRUE(d);
    const AnimState& s = d->animators.at("")->layers[0].states[0];
    EXPECT_FLOAT_EQ(s.length, 0);  // as a negative length
    EXPECT_FLOAT_EQ(s.speed, 1);
    ASSERT_EQ(s.events.size(), 2u);
    // "edge" is last in the file but first here, because events are ordered by time: 0.25 before
    // 0.5. Its int is the lowest that fits, and its float of 1e40 becomes 0 without losing the
    // event.
    EXPECT_EQ(s.events[0].stringParameter, "edge");
    EXPECT_EQ(s.events[0].intParameter, -2147483647 - 1);
    EXPECT_FLOAT_EQ(s.events[0].floatParameter, 0);
    EXPECT_EQ(s.events[1].stringParameter, "kept");
    EXPECT_EQ(s.events[1].intParameter, 7);
    EXPECT_FLOAT_EQ(d->particles.at("ps").lifetime, ParticleData{}.lifetime);
    int skipped = 0;
    // Other fallbacks may log too, so only the skip messages are counted: two ints and one time.
    for (const auto& w : warnings) skipped += w.find("out of range, skipped") != std::string::npos;
    EXPECT_EQ(skipped, 3);
}

TEST(AnimLibrary, LoadsTemplateFilesFromTheContentFolder) {
    auto& lib = AnimLibrary::Instance();
    // The library is one shared instance, so this folder stays set for tests that run later in the
    // process.
    lib.SetFolder(mw::test::TestSourceDir() + "/content/anim");
    auto c = lib.Controller("SamplePopup", "");
    ASSERT_TRUE(c);
    EXPECT_GE(c->LayerOf("Popupstart"), 0);
    EXPECT_TRUE(lib.Particles("SamplePopup", "psBurst").has_value());
    std::vector<std::string> errors;
    auto prev = mw::log::SetSink([&](const mw::log::Entry& e) { errors.push_back(e.text); });
    EXPECT_FALSE(lib.Controller("NoSuchTemplate", ""));
    EXPECT_FALSE(lib.Controller("NoSuchTemplate", ""));  // remembered: logged once
    mw::log::SetSink(prev);
    EXPECT_EQ(errors.size(), 1u);
}

TEST(Particles, AliveWhileEmittingAndWhileParticlesLive) {
    ParticlePlayback p;
    ParticleData d;
    d.duration = 0.5f;
    d.lifetime = 0.25f;
    d.rate = 40;
    p.SetData(d);
    EXPECT_FALSE(p.IsAlive());  // never played
    p.Play();
    EXPECT_TRUE(p.IsAlive());
    // Emission ends at 0.5 s, but a particle born just before that lives 0.25 s more. The player
    // is therefore alive at 0.625 s and done at 0.75 s.
    for (int i = 0; i < 4; ++i) p.Update(0.125f);  // 0.5 s: emission over
    EXPECT_FALSE(p.IsEmitting());
    EXPECT_TRUE(p.IsAlive());
    EXPECT_FALSE(p.Particles().empty());
    p.Update(0.125f);
    EXPECT_TRUE(p.IsAlive());
    p.Update(0.125f);  // 0.75 s = duration + lifetime
    EXPECT_FALSE(p.IsAlive());
    EXPECT_TRUE(p.Particles().empty());
}

TEST(Particles, StopEndsEmissionClearDropsParticlesLoopKeepsGoing) {
    ParticleData d;
    d.duration = 1;
    d.lifetime = 0.5f;
    ParticlePlayback p;
    p.SetData(d);
    p.Play();
    p.Update(0.25f);
    p.Stop();
    EXPECT_TRUE(p.IsAlive());  // what was emitted lives on
    // Every particle was born before the stop, so one full lifetime of 0.5 s outlasts them all.
    // Stop(true) below needs no such wait.
    p.Update(0.5f);
    EXPECT_FALSE(p.IsAlive());
    p.Play();
    p.Update(0.25f);
    p.Stop(true);
    EXPECT_FALSE(p.IsAlive());
    d.loop = true;
    ParticlePlayback loop;
    loop.SetData(d);
    loop.Play();
    loop.Update(30);
    EXPECT_TRUE(loop.IsEmitting());
    // The settings are reused, so looping is switched off again. Half of the 1 s delay then passes
    // with nothing emitted, yet the player counts as alive.
    d.loop = false;
    d.startDelay = 1;
    ParticlePlayback delayed;
    delayed.SetData(d);
    delayed.Play();
    delayed.Update(0.5f);
    EXPECT_TRUE(delayed.IsAlive());  // waiting to start counts as alive
    EXPECT_TRUE(delayed.Particles().empty());
}

// Draws four numbers from a seed, then repeats the draws with a particle burst between them. If
// the scatter used the same generator, every draw after the first burst would shift and the lists
// would differ.
TEST(Particles, TheScatterDrawsNothingFromTheGamesGenerator) {
    mw::random::Seed(99);
    std::vector<int> expected;
    for (int i = 0; i < 4; ++i) expected.push_back(mw::random::Range(0, 1 << 30));

    ParticleData d;
    d.rate = 100;
    ParticlePlayback p;
    p.SetData(d);
    mw::random::Seed(99);
    std::vector<int> drawn;
    for (int i = 0; i < 4; ++i) {
        drawn.push_back(mw::random::Range(0, 1 << 30));
        p.Play();
        p.Update(0.1f);
        // 100 per second over 0.1 s gives 10. The count holds in each round only because
        // Stop(true) empties the player before the next Play.
        ASSERT_EQ(p.Particles().size(), 10u);
        // Scattered: not every particle flies the same way.
        EXPECT_NE(p.Particles().front().vx, p.Particles().back().vx);
        p.Stop(true);
    }
    EXPECT_EQ(drawn, expected);
}
