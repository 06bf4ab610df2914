/*
 * Checks that an exception thrown by game code stays where it was thrown. Hooks, phase callbacks,
 * routines, wait predicates and scene builders each throw in turn; the engine must log the message
 * and keep running frames. Most tests pair the thrower with a counter or a healthy neighbour, so
 * that they show both the log entry and that the rest went on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "Recorder.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

class Exceptions : public ::testing::Test {
protected:
    // Outlives the harness below, whose teardown still sends hooks to the recorders.
    Events ev;
    EngineHarness harness;
};

// The flags choose which hooks throw. Update throws unless inUpdate is cleared, so a test about
// another hook has to switch it off.
struct Thrower : Component {
    bool inAwake = false, inStart = false, inUpdate = true, inLate = false;
    int updates = 0;
    void Awake() override {
        if (inAwake) throw std::runtime_error("awake broke");
    }
    void Start() override {
        if (inStart) throw std::runtime_error("start broke");
    }
    void Update() override {
        ++updates;
        if (inUpdate) throw std::runtime_error("update broke");
    }
    void LateUpdate() override {
        // An int is no std::exception and carries no message, so this takes the path that logs
        // "unknown exception".
        if (inLate) throw 42;
    }
};

TEST_F(Exceptions, HookExceptionsAreLoggedAndTheLoopGoesOn) {
    auto* t = GameObject::Create("bad")->AddComponent<Thrower>();
    t->inStart = true;
    t->inLate = true;
    AddRecorder(GameObject::Create("good"), ev, "g");
    harness.Step(3);
    // The count goes up before the throw, so 3 means that neither the failed Start nor the earlier
    // failed updates took the component out of the loop.
    EXPECT_EQ(t->updates, 3);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "g.Update"), 3);
    EXPECT_TRUE(harness.LoggedError("Update of"));
    EXPECT_TRUE(harness.LoggedError("update broke"));
    EXPECT_TRUE(harness.LoggedError("start broke"));
    EXPECT_TRUE(harness.LoggedError("unknown exception"));
    EXPECT_TRUE(harness.LoggedError("on 'bad'"));
}

TEST_F(Exceptions, AwakeExceptionStillEnables) {
    auto* go = GameObject::Create("x");
    // On an active object AddComponent would run Awake at once, before inAwake could be set.
    go->SetActive(false);
    auto* t = go->AddComponent<Thrower>();
    t->inAwake = true;
    t->inUpdate = false;
    go->SetActive(true);
    EXPECT_TRUE(t->isActiveAndEnabled());
    EXPECT_TRUE(harness.LoggedError("awake broke"));
}

TEST_F(Exceptions, PhaseCallbackExceptionsAreContained) {
    int after = 0;
    harness.engine().AddPhaseCallback(Phase::Draw, [] { throw std::runtime_error("draw broke"); });
    // Added after the throwing callback to the same phase, so it shows that later callbacks still
    // get their turn.
    harness.engine().AddPhaseCallback(Phase::Draw, [&] { ++after; });
    harness.Step(2);
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(harness.LoggedError("draw broke"));
}

TEST_F(Exceptions, RoutineExceptionEndsThatRoutineOnly) {
    struct Host : Component {};
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    int ticks = 0;
    // The lambda captures nothing and takes a pointer, because a coroutine copies its parameters
    // into its frame but reaches captures through the lambda object.
    auto bad = [](int* n) -> Routine {
        co_await WaitForNextFrame{};
        ++*n;
        throw std::runtime_error("routine broke");
    };
    auto good = [](int* n) -> Routine {
        for (;;) {
            co_await WaitForNextFrame{};
            ++*n;
        }
    };
    int goodTicks = 0;
    RoutineHandle hb = host->StartRoutine(bad(&ticks));
    RoutineHandle hg = host->StartRoutine(good(&goodTicks));
    harness.Step(3);
    // Frame 1 resumes the routine, which counts once and throws. It is not resumed again, while
    // the good one counts in all 3 frames.
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(hb.running());
    EXPECT_TRUE(hg.running());
    EXPECT_EQ(goodTicks, 3);
    EXPECT_TRUE(harness.LoggedError("routine broke"));
}

TEST_F(Exceptions, WaitPredicateExceptionStopsTheRoutine) {
    struct Host : Component {};
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    int calls = 0;
    auto body = [](int* calls) -> Routine {
        auto pred = [calls] {
            // Call 1 is made at the await and returns false, so the routine suspends. Call 2 comes
            // in the first frame and throws there.
            if (++*calls > 1) throw std::runtime_error("predicate broke");
            return false;
        };
        co_await WaitUntil(pred);
    };
    RoutineHandle h = host->StartRoutine(body(&calls));
    EXPECT_TRUE(h.running());
    harness.Step(1);
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(harness.LoggedError("predicate broke"));
}

TEST_F(Exceptions, SceneBuilderExceptionIsContained) {
    SceneManager::Register("broken", [](Scene&) {
        GameObject::Create("half");
        throw std::runtime_error("builder broke");
    });
    SceneManager::LoadScene("broken");
    harness.Step(2);
    EXPECT_TRUE(harness.LoggedError("builder broke"));
    // Nothing is rolled back: what the builder made before it threw stays in the scene.
    EXPECT_NE(GameObject::Find("half"), nullptr);
}

}  // namespace
}  // namespace mw::test
