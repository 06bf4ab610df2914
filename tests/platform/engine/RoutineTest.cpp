/*
 * Checks coroutines that components host: when they start, in which frame each kind of wait
 * resumes, and what stops them. StartRoutine runs a body up to its first wait inside the call;
 * harness frames then resume it after Update until it ends or is stopped. Bodies note their
 * progress with Mark, which pairs a text with the frame number, or in the event list, so the tests
 * can compare exact frames and order. A Tracker held as a local shows whether a stopped routine's
 * frame was really destroyed. Bodies get what they use as parameters, and what they point to must
 * outlive the routine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "Recorder.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

using ::testing::ElementsAre;

// Adds nothing to Component: a routine needs some component to belong to, and this is the plainest
// one.
struct Host : Component {};

// Counts constructions and destructions, to check that stopped routines destruct their locals.
struct Tracker {
    // Points to a counter in the test, which outlives the coroutine frame that holds the Tracker.
    int* alive;
    explicit Tracker(int* a) : alive(a) { ++*alive; }
    ~Tracker() { --*alive; }
};

// The members are public because free coroutines and local structs reach them through a Routines
// pointer.
class Routines : public ::testing::Test {
public:
    // Comes before the harness so that it outlives the hooks and routines of the teardown.
    Events ev;
    EngineHarness harness;
    // Must stay below the harness: its initialiser creates an object, and that needs the engine to
    // exist.
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    // Frame in which each mark was reached.
    std::vector<std::pair<std::string, int64_t>> marks;
    // The frame count is 0 until the first Step, so a mark made inside StartRoutine in the test
    // body carries frame 0.
    void Mark(const std::string& what) { marks.emplace_back(what, Time::frameCount()); }
};

TEST_F(Routines, FirstStepRunsInsideStartThenResumesAfterUpdate) {
    AddRecorder(GameObject::Create("r"), ev, "r");
    // The lambda captures nothing. Its closure may be gone by the time the routine resumes, while
    // parameters are kept in the coroutine frame.
    auto body = [](Events* ev) -> Routine {
        ev->push_back("routine.step1");
        co_await WaitForNextFrame{};
        ev->push_back("routine.step2");
    };
    ev.clear();
    RoutineHandle h = host->StartRoutine(body(&ev));
    EXPECT_THAT(ev, ElementsAre("routine.step1"));
    EXPECT_TRUE(h.running());
    harness.Step(1);
    // The resume point lies between Update and LateUpdate, so a routine sees the results of this
    // frame's Update and its own changes are seen by LateUpdate.
    EXPECT_THAT(ev, ElementsAre("routine.step1", "r.Start", "r.Update", "routine.step2", "r.LateUpdate"));
    EXPECT_FALSE(h.running());
}

TEST_F(Routines, RoutineWithoutWaitsEndsInsideStart) {
    auto body = [](int* n) -> Routine {
        ++*n;
        // Makes the lambda a coroutine although it awaits nothing.
        co_return;
    };
    int n = 0;
    RoutineHandle h = host->StartRoutine(body(&n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(h.running());
    // A routine that ended inside StartRoutine is not left behind in the engine's count.
    EXPECT_EQ(harness.engine().routineCount(), 0u);
}

TEST_F(Routines, WaitForSecondsResumesOnTheFirstFrameReachingTheDuration) {
    auto body = [](Routines* t) -> Routine {
        t->Mark("begin");
        co_await WaitForSeconds{0.5f};
        t->Mark("half");
        co_await WaitForSeconds{0.25f};
        t->Mark("threequarters");
    };
    host->StartRoutine(body(this));
    harness.Step(10, 0.1);
    // 0.1 per frame: 0.5 s is reached at frame 5 (time 0.5); no carry-over, so 0.25 more is
    // reached at frame 8 (0.3 elapsed), not at frame 7.
    EXPECT_THAT(marks, ElementsAre(std::pair<std::string, int64_t>{"begin", 0},
                                   std::pair<std::string, int64_t>{"half", 5},
                                   std::pair<std::string, int64_t>{"threequarters", 8}));
}

TEST_F(Routines, WaitForSecondsStartedMidFrameCountsFromThatFrame) {
    struct Starter : Component {
        Routines* t = nullptr;
        void Update() override {
            if (Time::frameCount() != 3) return;
            auto body = [](Routines* t) -> Routine {
                co_await WaitForSeconds{0.3f};
                t->Mark("done");
            };
            StartRoutine(body(t));
        }
    };
    GameObject::Create("s")->AddComponent<Starter>()->t = this;
    harness.Step(10, 0.1);
    ASSERT_EQ(marks.size(), 1u);
    // The wait begins in frame 3 and that frame adds nothing to it: 0.3 s at 0.1 per frame ends in
    // frame 6.
    EXPECT_EQ(marks[0].second, 6);
}

TEST_F(Routines, ZeroSecondsWaitsOneFrameAndScaledTimeFollowsTimeScale) {
    auto zero = [](Routines* t) -> Routine {
        co_await WaitForSeconds{0};
        t->Mark("zero");
    };
    auto scaled = [](Routines* t) -> Routine {
        co_await WaitForSeconds{1.0f};
        t->Mark("scaled");
    };
    auto real = [](Routines* t) -> Routine {
        co_await WaitForSecondsRealtime{1.0f};
        t->Mark("real");
    };
    // At half speed a frame of 0.1 s counts as 0.05 s of scaled time. One second then takes 20
    // frames scaled but 10 in real time, and the wait of zero still takes 1.
    Time::SetTimeScale(0.5f);
    host->StartRoutine(zero(this));
    host->StartRoutine(scaled(this));
    host->StartRoutine(real(this));
    harness.Step(25, 0.1);
    EXPECT_THAT(marks, ElementsAre(std::pair<std::string, int64_t>{"zero", 1},
                                   std::pair<std::string, int64_t>{"real", 10},
                                   std::pair<std::string, int64_t>{"scaled", 20}));
}

TEST_F(Routines, WaitCacheStyleSharedWaitValueServesManyRoutines) {
    // One constant object is awaited by both routines, so the time waited has to be kept per
    // routine and not in the wait itself.
    static const WaitForSeconds kShared{0.2f};
    auto body = [](Routines* t, std::string name) -> Routine {
        co_await kShared;
        t->Mark(name);
    };
    host->StartRoutine(body(this, "a"));
    harness.Step(1, 0.1);
    host->StartRoutine(body(this, "b"));
    harness.Step(5, 0.1);
    // Each wait counts from its own start: a from frame 0 to 2, b from frame 1 to 3.
    EXPECT_THAT(marks, ElementsAre(std::pair<std::string, int64_t>{"a", 2}, std::pair<std::string, int64_t>{"b", 3}));
}

TEST_F(Routines, EndOfFrameResumesAfterDrawing) {
    // These two callbacks mark the phases on either side of the point where the routine should
    // resume.
    harness.engine().AddPhaseCallback(Phase::Draw, [this] { ev.push_back("draw"); });
    harness.engine().AddPhaseCallback(Phase::Destroy, [this] { ev.push_back("destroy-phase"); });
    auto body = [](Events* ev) -> Routine {
        co_await WaitForEndOfFrame{};
        ev->push_back("eof1");
        co_await WaitForEndOfFrame{};  // awaited at the end of the frame: the next one
        ev->push_back("eof2");
    };
    host->StartRoutine(body(&ev));
    harness.Step(2);
    EXPECT_THAT(ev, ElementsAre("draw", "eof1", "destroy-phase", "draw", "eof2", "destroy-phase"));
}

TEST_F(Routines, WaitUntilAndWaitWhilePollEachFrame) {
    int value = 0;
    struct Counter : Component {
        int* v = nullptr;
        void Update() override { ++*v; }
    };
    GameObject::Create("c")->AddComponent<Counter>()->v = &value;
    auto body = [](Routines* t, int* value) -> Routine {
        auto reached3 = [value] { return *value >= 3; };
        co_await WaitUntil(reached3);
        t->Mark("until");
        auto below6 = [value] { return *value < 6; };
        co_await WaitWhile(below6);
        t->Mark("while");
        auto always = [] { return true; };
        co_await WaitUntil(always);  // met already: no suspension
        t->Mark("immediate");
    };
    host->StartRoutine(body(this, &value));
    harness.Step(8);
    // Update raises the value before the routine is polled, so frame 3 already sees 3. In the same
    // way frame 6 sees 6, which ends the WaitWhile, and the last wait passes within that frame.
    EXPECT_THAT(marks, ElementsAre(std::pair<std::string, int64_t>{"until", 3}, std::pair<std::string, int64_t>{"while", 6},
                                   std::pair<std::string, int64_t>{"immediate", 6}));
}

TEST_F(Routines, StopByHandleNeverRunsTheRestAndDestructsLocals) {
    int alive = 0;
    bool after = false;
    auto body = [](int* alive, bool* after) -> Routine {
        // Lives in the coroutine frame. The count falls back when the body ends or when the frame
        // is destroyed while suspended.
        Tracker t(alive);
        co_await WaitForSeconds{1.0f};
        *after = true;
    };
    RoutineHandle h = host->StartRoutine(body(&alive, &after));
    EXPECT_EQ(alive, 1);
    harness.Step(3);
    host->StopRoutine(h);
    EXPECT_FALSE(h.running());
    // Stopping destroys the suspended frame inside the call, locals included, without waiting for
    // the next frame.
    EXPECT_EQ(alive, 0);
    harness.Step(120);
    EXPECT_FALSE(after);
    host->StopRoutine(h);  // stopping an ended routine does nothing
    // A handle that refers to no routine is accepted and ignored.
    StopRoutine(RoutineHandle{});
}

TEST_F(Routines, StopRoutineOnAnotherHostIsIgnored) {
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    auto body = []() -> Routine { co_await WaitForSeconds{5}; };
    RoutineHandle h = host->StartRoutine(body());
    // The member function stops a component's own routines alone. Given a foreign handle it logs a
    // warning and leaves the routine running.
    other->StopRoutine(h);
    EXPECT_TRUE(h.running());
    EXPECT_TRUE(harness.Logged(log::Level::Warning, "another component"));
    StopRoutine(h);  // the free function stops it wherever it is hosted
    EXPECT_FALSE(h.running());
}

TEST_F(Routines, StopAllRoutinesOnAHost) {
    auto body = []() -> Routine {
        // Endless, so that the routines can end by being stopped and in no other way.
        for (;;) co_await WaitForNextFrame{};
    };
    RoutineHandle a = host->StartRoutine(body());
    RoutineHandle b = host->StartRoutine(body());
    host->StopAllRoutines();
    EXPECT_FALSE(a.running());
    EXPECT_FALSE(b.running());
    EXPECT_EQ(harness.engine().routineCount(), 0u);
}

TEST_F(Routines, DeactivatingTheHostStopsItsRoutinesForGood) {
    int alive = 0;
    bool after = false;
    auto body = [](int* alive, bool* after) -> Routine {
        Tracker t(alive);
        co_await WaitForSeconds{0.1f};
        *after = true;
    };
    auto* parent = GameObject::Create("parent");
    auto* h2 = GameObject::Create("child", parent)->AddComponent<Host>();
    RoutineHandle h = h2->StartRoutine(body(&alive, &after));
    // The host's own flag stays on. It is enough that the host becomes inactive through its
    // parent.
    parent->SetActive(false);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(alive, 0);
    // Being active again does not bring the routine back; the frames below would show it finishing
    // if it did.
    parent->SetActive(true);
    harness.Step(30);
    EXPECT_FALSE(after);
}

TEST_F(Routines, DisablingTheHostComponentKeepsItsRoutines) {
    auto body = [](Routines* t) -> Routine {
        co_await WaitForNextFrame{};
        t->Mark("ran");
    };
    RoutineHandle h = host->StartRoutine(body(this));
    // Routines follow the activity of the object and not the enabled flag of the component, so
    // this one still resumes, unlike after SetActive(false).
    host->SetEnabled(false);
    harness.Step(1);
    EXPECT_EQ(marks.size(), 1u);
}

TEST_F(Routines, DestroyingTheHostStopsItsRoutines) {
    int alive = 0;
    bool after = false;
    auto body = [](int* alive, bool* after) -> Routine {
        Tracker t(alive);
        co_await WaitForSeconds{0.05f};
        *after = true;
    };
    RoutineHandle h = host->StartRoutine(body(&alive, &after));
    Destroy(host->gameObject());
    EXPECT_TRUE(h.running());  // until the end of the frame
    // The removal at the end of this frame stops the routine and destroys its locals.
    harness.Step(1);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(alive, 0);
    harness.Step(30);
    EXPECT_FALSE(after);
}

TEST_F(Routines, StartingOnAnInactiveHostDoesNothingAndLogs) {
    host->gameObject()->SetActive(false);
    bool ran = false;
    auto body = [](bool* ran) -> Routine {
        *ran = true;
        co_return;
    };
    RoutineHandle h = host->StartRoutine(body(&ran));
    // Not even the part before the first wait was run. The caller still gets a handle, one that is
    // not running.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(harness.LoggedError("StartRoutine"));
    EXPECT_TRUE(harness.LoggedError("'host'"));
}

TEST_F(Routines, AwaitingAnotherRoutinesHandle) {
    auto worker = [](Routines* t) -> Routine {
        co_await WaitForSeconds{0.3f};
        t->Mark("worker");
    };
    auto waiter = [](Routines* t, RoutineHandle other) -> Routine {
        co_await other;
        t->Mark("waiter");
        co_await other;  // ended: no suspension
        t->Mark("again");
    };
    RoutineHandle w = host->StartRoutine(worker(this));
    host->StartRoutine(waiter(this, w));
    harness.Step(6, 0.1);
    // The worker ends in frame 3, as 0.3 s take three frames, and the waiter, started after it,
    // goes on in that same frame.
    EXPECT_THAT(marks, ElementsAre(std::pair<std::string, int64_t>{"worker", 3}, std::pair<std::string, int64_t>{"waiter", 3},
                                   std::pair<std::string, int64_t>{"again", 3}));
}

TEST_F(Routines, AwaitingAStoppedRoutineResumes) {
    auto forever = []() -> Routine {
        for (;;) co_await WaitForNextFrame{};
    };
    auto waiter = [](Routines* t, RoutineHandle other) -> Routine {
        co_await other;
        t->Mark("resumed");
    };
    auto* other = GameObject::Create("other")->AddComponent<Host>();
    // Runs on another object, so that switching that object off stops this routine but leaves the
    // waiter alone.
    RoutineHandle f = other->StartRoutine(forever());
    host->StartRoutine(waiter(this, f));
    harness.Step(2);
    EXPECT_TRUE(marks.empty());
    // The awaited routine is stopped between frames 2 and 3. For the waiter that counts as ended,
    // and it resumes when frame 3 polls it, instead of hanging.
    other->gameObject()->SetActive(false);
    harness.Step(1);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].second, 3);
}

// The name is taken by value, so the coroutine frame has its own copy after the caller's temporary
// is gone.
Routine Child(Routines* t, int* alive, std::string name) {
    Tracker tracker(alive);
    t->Mark(name + ".begin");
    co_await WaitForNextFrame{};
    t->Mark(name + ".end");
}

Routine Parent(Routines* t, int* alive) {
    t->Mark("parent.begin");
    // The child runs inline up to its first wait, and the parent stays suspended until the child
    // has ended.
    co_await Child(t, alive, "c1");
    t->Mark("parent.middle");
    // Creating the Routine runs none of its body. The child begins at the await on the next line.
    Routine second = Child(t, alive, "c2");
    co_await second;
    t->Mark("parent.end");
}

TEST_F(Routines, NestedRoutinesRunInlineOnTheSameHost) {
    int alive = 0;
    RoutineHandle h = host->StartRoutine(Parent(this, &alive));
    // The first child has begun inside StartRoutine and is waiting, so its Tracker is the one
    // alive.
    EXPECT_EQ(alive, 1);
    harness.Step(3);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(alive, 0);
    using M = std::pair<std::string, int64_t>;
    // Ending a child costs no extra frame: in frame 1 the first child ends, the parent goes on and
    // the second child begins. Frame 2 ends the second child and the parent together.
    EXPECT_THAT(marks, ElementsAre(M{"parent.begin", 0}, M{"c1.begin", 0}, M{"c1.end", 1}, M{"parent.middle", 1},
                                   M{"c2.begin", 1}, M{"c2.end", 2}, M{"parent.end", 2}));
}

TEST_F(Routines, StoppingDuringANestedChildDestroysAllFrames) {
    int alive = 0;
    RoutineHandle h = host->StartRoutine(Parent(this, &alive));
    EXPECT_EQ(alive, 1);
    host->gameObject()->SetActive(false);  // stops it while the child waits
    // The child's frame is destroyed with the parent's, though the stop came through the host and
    // not through the child.
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(h.running());
    host->gameObject()->SetActive(true);
    harness.Step(3);
    EXPECT_EQ(marks.size(), 2u);  // parent.begin, c1.begin
}

Routine FailingChild() {
    // Suspends first, so the exception is thrown on a later resume and has to find its way to the
    // parent from there, not from the starting call.
    co_await WaitForNextFrame{};
    throw std::runtime_error("child failed");
}

Routine CatchingParent(Routines* t) {
    try {
        co_await FailingChild();
    } catch (const std::exception& e) {
        t->Mark(std::string("caught:") + e.what());
    }
}

TEST_F(Routines, ChildExceptionPropagatesToTheAwaitingParent) {
    host->StartRoutine(CatchingParent(this));
    harness.Step(2);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].first, "caught:child failed");
    // A caught exception is the parent's own affair. One that leaves the outermost routine is
    // logged as an error.
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(Routines, RoutineThatStopsItselfRunsNoFurther) {
    // Takes a pointer to the handle, as the handle does not exist until StartRoutine returns. The
    // first wait makes sure it has been assigned before it is used.
    auto body = [](Routines* t, RoutineHandle* self) -> Routine {
        co_await WaitForNextFrame{};
        StopRoutine(*self);
        t->Mark("after-stop-same-step");  // the current step finishes
        // The stop takes hold here: the routine suspends and is not resumed.
        co_await WaitForNextFrame{};
        t->Mark("never");
    };
    RoutineHandle self;
    self = host->StartRoutine(body(this, &self));
    harness.Step(3);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].first, "after-stop-same-step");
}

TEST_F(Routines, RoutineThatDestroysItsHostImmediately) {
    int alive = 0;
    auto body = [](int* alive, Host* host) -> Routine {
        Tracker t(alive);
        co_await WaitForNextFrame{};
        // Removes the host while its routine is running. The coroutine frame has to last until the
        // next await, since the code is still executing in it.
        DestroyImmediate(host->gameObject());
        co_await WaitForNextFrame{};
        *alive += 100;
    };
    RoutineHandle h = host->StartRoutine(body(&alive, host));
    harness.Step(3);
    EXPECT_FALSE(h.running());
    // Zero shows both that the Tracker was destructed and that the line adding 100 was not
    // reached.
    EXPECT_EQ(alive, 0);
}

// Waits of no length started inside the frame: each resumes in the frame after the one it began in.
TEST_F(Routines, WaitsOfNoLengthStartedInStartOrUpdateResumeOnTheNextFrame) {
    struct Case {
        const char* name;
        float seconds;
        bool realtime;
    };
    // Static, because the member functions of a local struct cannot use the automatic variables of
    // the function around it.
    static const std::vector<Case> kCases = {
        {"zero", 0.0f, false},
        {"negative", -1.0f, false},
        {"nan", std::numeric_limits<float>::quiet_NaN(), false},
        {"-inf", -std::numeric_limits<float>::infinity(), false},
        {"real zero", 0.0f, true},
        {"real negative", -2.0f, true},
        {"real nan", std::numeric_limits<float>::quiet_NaN(), true},
    };
    struct Starter : Component {
        Routines* t = nullptr;
        static Routine Wait(Routines* t, std::string name, float seconds, bool realtime) {
            // Kept in the coroutine frame, so the number of frames waited can be worked out after
            // the resume.
            const int64_t began = Time::frameCount();
            if (realtime) {
                co_await WaitForSecondsRealtime{seconds};
            } else {
                co_await WaitForSeconds{seconds};
            }
            // Adds ":next" for a wait of exactly one frame, and otherwise the number of frames, so
            // that a failure shows how long the wait took.
            t->Mark(name + (Time::frameCount() == began + 1 ? ":next" : ":frame " + std::to_string(Time::frameCount() - began)));
        }
        void StartAll(const char* where) {
            for (const Case& c : kCases) StartRoutine(Wait(t, std::string(where) + " " + c.name, c.seconds, c.realtime));
        }
        void Start() override { StartAll("start"); }
        void Update() override {
            // The batch from Start begins in frame 1 and resumes in frame 2, so waiting until
            // frame 3 keeps the two apart. This one resumes in frame 4, within the six steps.
            if (Time::frameCount() == 3) StartAll("update");
        }
    };
    GameObject::Create("s")->AddComponent<Starter>()->t = this;
    harness.Step(6, 0.1);
    std::vector<std::string> got;
    for (const auto& [what, frame] : marks) got.push_back(what);
    std::vector<std::string> want;
    for (const char* where : {"start", "update"})
        for (const Case& c : kCases) want.push_back(std::string(where) + " " + c.name + ":next");
    // The order is compared as well: routines that resume in the same frame do so in the order
    // they were started.
    EXPECT_EQ(got, want);
}

// A routine that stops itself or destroys its host goes no further than the await it reaches next, even
// when that await would not suspend otherwise (a met condition, an ended routine, a child routine).
TEST_F(Routines, AStoppedRoutineRunsNothingPastItsNextAwait) {
    // The ways a routine can be stopped from inside its own step.
    enum class How { StopByHandle, StopAll, DestroyHost, DeactivateHost };
    // What the routine awaits after the stop. Except for NextFrame these would let it run on at
    // once, or start a child, if the stop were not checked at the await. ChildThatStops makes the
    // stop from within the child.
    enum class Next { MetCondition, EndedRoutine, DoneOperation, ChildRoutine, EmptyRoutine, ChildThatStops, NextFrame };
    // State of one combination. It holds handles and a counter that the routine reaches by
    // pointer, so it must stay in place until the routine is gone.
    struct Run {
        Routines* t;
        Host* host;
        RoutineHandle self;
        RoutineHandle ended;
        int alive = 0;
    };
    auto stop = [](Run* r, How how) {
        switch (how) {
            case How::StopByHandle: StopRoutine(r->self); break;
            case How::StopAll: r->host->StopAllRoutines(); break;
            case How::DestroyHost: DestroyImmediate(r->host->gameObject()); break;
            case How::DeactivateHost: r->host->gameObject()->SetActive(false); break;
        }
    };
    struct Bodies {
        static Routine Child(Run* r, std::string name) {
            // This mark must not turn up: a child awaited after the stop is not to begin.
            r->t->Mark(name + ": child ran");
            co_return;
        }
        static Routine StoppingChild(Run* r, std::string name, std::function<void()> stop) {
            // The stop hits the parent while the child is the one running. The child finishes its
            // step, and the parent must not continue after it.
            stop();
            r->t->Mark(name + ": same step");
            co_return;
        }
    };
    auto body = [](Run* r, std::string name, std::function<void()> stop, Next next) -> Routine {
        Tracker tracker(&r->alive);
        // Puts the stop into a later frame, when StartRoutine has returned and the handle in
        // r->self is set.
        co_await WaitForNextFrame{};
        if (next == Next::ChildThatStops) {
            co_await Bodies::StoppingChild(r, name, stop);
        } else {
            stop();
            r->t->Mark(name + ": same step");
            auto met = [] { return true; };
            auto done = std::make_shared<AsyncOperation>();
            // Set by hand, so that awaiting the operation would have no reason to suspend.
            done->isDone = true;
            switch (next) {
                case Next::MetCondition: co_await WaitUntil(met); break;
                case Next::EndedRoutine: co_await r->ended; break;
                case Next::DoneOperation: co_await done; break;
                case Next::ChildRoutine: co_await Bodies::Child(r, name); break;
                // An empty Routine has no body to run, so awaiting it is one more case that could
                // fall straight through.
                case Next::EmptyRoutine: co_await Routine{}; break;
                // Stands for NextFrame, as ChildThatStops has been dealt with above.
                default: co_await WaitForNextFrame{}; break;
            }
        }
        // Reached if the await let a stopped routine pass. The mark after the next wait would show
        // one that was resumed a frame later.
        r->t->Mark(name + ": ran on");
        co_await WaitForNextFrame{};
        r->t->Mark(name + ": next frame");
    };
    const std::pair<How, const char*> hows[] = {{How::StopByHandle, "handle"},
                                                {How::StopAll, "stop all"},
                                                {How::DestroyHost, "destroy host"},
                                                {How::DeactivateHost, "deactivate host"}};
    const std::pair<Next, const char*> nexts[] = {{Next::MetCondition, "met condition"},
                                                  {Next::EndedRoutine, "ended routine"},
                                                  {Next::DoneOperation, "done operation"},
                                                  {Next::ChildRoutine, "child"},
                                                  {Next::EmptyRoutine, "empty routine"},
                                                  {Next::ChildThatStops, "child that stops"},
                                                  {Next::NextFrame, "next frame"}};
    // Runs all 4 x 7 = 28 combinations, with the trace naming the one that failed.
    for (auto [how, howName] : hows) {
        for (auto [next, nextName] : nexts) {
            const std::string name = std::string(howName) + " / " + nextName;
            SCOPED_TRACE(name);
            marks.clear();
            // A new host for each combination, since two of the ways to stop leave it destroyed or
            // inactive.
            Run run{this, GameObject::Create("victim")->AddComponent<Host>()};
            // Ends inside StartRoutine and leaves a handle to a finished routine, for the case
            // that awaits one.
            run.ended = run.host->StartRoutine([]() -> Routine { co_return; }());
            // Holds a pointer to run, which is fine because the routine is over before this pass
            // of the loop ends.
            std::function<void()> doStop = [stopFn = stop, r = &run, how] { stopFn(r, how); };
            run.self = run.host->StartRoutine(body(&run, name, doStop, next));
            // Frame 1 resumes the routine and makes the stop. The other two give a routine that
            // wrongly survived the time to leave a mark.
            harness.Step(3);
            std::vector<std::string> got;
            for (const auto& m : marks) got.push_back(m.first);
            EXPECT_EQ(got, std::vector<std::string>{name + ": same step"});
            EXPECT_EQ(run.alive, 0) << "the frames are gone";
            EXPECT_FALSE(run.self.running());
            // After DestroyHost the pointer is dangling and must not be used. In the other cases
            // the host still exists, and the step below completes its removal before the next
            // pass.
            if (how != How::DestroyHost) Destroy(run.host->gameObject());
            harness.Step(1);
        }
    }
}

TEST_F(Routines, CapturingLambdaNamedBeforeTheAwait) {
    // The g++ 12 workaround: a capturing lambda is named on its own line, then awaited.
    auto body = [](std::string text, bool* done) -> Routine {
        auto longEnough = [text] { return text.size() > 3; };
        co_await WaitUntil(longEnough);
        auto flag = [done, text] { return !text.empty(); };
        co_await WaitUntil(flag);
        *done = true;
    };
    bool done = false;
    // 64 characters are more than a std::string usually stores in place, so the captured copies
    // own heap memory and a capture destroyed twice would do real harm.
    host->StartRoutine(body(std::string(64, 'x'), &done));
    // Both conditions hold at once, so the body runs to its end inside StartRoutine and no frame
    // is needed.
    EXPECT_TRUE(done);
}

TEST_F(Routines, AwaitingAnAsyncOperation) {
    SceneManager::Register("extra", [](Scene&) { GameObject::Create("extra-root"); });
    auto body = [](Routines* t) -> Routine {
        // Additive, so that the current scene stays and with it the host of this routine.
        auto op = SceneManager::LoadScene("extra", LoadSceneMode::Additive);
        co_await op;
        // Looks for the object at the moment of resuming: the operation may count as done only
        // after the scene builder has run.
        t->Mark(GameObject::Find("extra-root") ? "loaded" : "missing");
    };
    host->StartRoutine(body(this));
    harness.Step(2);
    using M = std::pair<std::string, int64_t>;
    // The load is asked for before the first frame, and is finished and noticed by the routine
    // within frame 1.
    EXPECT_THAT(marks, ElementsAre(M{"loaded", 1}));
}

}  // namespace
}  // namespace mw::test
