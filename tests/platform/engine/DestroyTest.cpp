/*
 * Checks when objects and components really go away, and which hooks run on the way out. Destroy
 * marks its target and leaves it usable until the end of the frame, while DestroyImmediate removes
 * it inside the call. The tests attach components that append to a shared event list or act from
 * their own hooks, run frames through the harness, then look at the list, the object count and the
 * Ref handles, which read as empty once their target is gone. A raw pointer gives no such sign, so
 * what may have been destroyed is checked through a Ref taken beforehand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

using ::testing::ElementsAre;

class Destruction : public ::testing::Test {
protected:
    // Declared before the harness so that it is destroyed after it: hooks run by the harness
    // teardown still write here.
    Events ev;
    EngineHarness harness;
};

TEST_F(Destruction, DestroyTakesEffectAtTheEndOfTheFrameChildrenFirst) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p);
    AddRecorder(p, ev, "p");
    AddRecorder(c, ev, "c");
    // This frame uses up Start, so the list checked below begins with Update.
    harness.Step(1);
    Ref<GameObject> pr(p), cr(c);
    ev.clear();
    Destroy(p);
    EXPECT_TRUE(pr);  // still there until the end of the frame
    EXPECT_TRUE(p->destroyPending());
    harness.Step(1);
    // The marked objects still get a full frame of updates, parent first. Removal then goes the
    // other way, so a child's OnDestroy runs while its parent still exists.
    EXPECT_THAT(ev, ElementsAre("p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "c.OnDisable", "c.OnDestroy",
                                "p.OnDisable", "p.OnDestroy"));
    EXPECT_FALSE(pr);
    EXPECT_FALSE(cr);
    EXPECT_TRUE(pr == nullptr);
    EXPECT_EQ(pr.get(), nullptr);
    EXPECT_EQ(harness.engine().objectCount(), 0u);
}

TEST_F(Destruction, DestroyCalledInUpdateRemovesAtTheEndOfThatFrame) {
    struct SelfDestroy : Component {
        void Update() override { Destroy(gameObject()); }
    };
    auto* go = GameObject::Create("x");
    // Held as a Ref because the component is gone after the step, when a raw pointer could not be
    // tested.
    Ref<SelfDestroy> comp = go->AddComponent<SelfDestroy>();
    AddRecorder(go, ev, "x");
    harness.Step(1);
    EXPECT_FALSE(comp);
    EXPECT_THAT(ev, ElementsAre("x.Awake", "x.OnEnable", "x.Start", "x.Update", "x.LateUpdate", "x.OnDisable",
                                "x.OnDestroy"));
}

TEST_F(Destruction, DestroyImmediateActsAtOnce) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p);
    Ref<Recorder> r = AddRecorder(c, ev, "c");
    ev.clear();
    Ref<GameObject> cr(c);
    DestroyImmediate(c);
    EXPECT_FALSE(cr);
    EXPECT_FALSE(r);
    EXPECT_EQ(p->childCount(), 0u);
    EXPECT_THAT(ev, ElementsAre("c.OnDisable", "c.OnDestroy"));
}

TEST_F(Destruction, DestroyingAComponentKeepsTheObject) {
    auto* go = GameObject::Create("x");
    Ref<Recorder> r = AddRecorder(go, ev, "x");
    ev.clear();
    Destroy(r.get());
    EXPECT_TRUE(r);
    harness.Step(1);
    EXPECT_FALSE(r);
    EXPECT_EQ(go->componentCount(), 0u);
    // Start is in the list because no frame had run before Destroy: a marked component still gets
    // its first Start and updates.
    EXPECT_THAT(ev, ElementsAre("x.Start", "x.Update", "x.LateUpdate", "x.OnDisable", "x.OnDestroy"));
}

TEST_F(Destruction, OnDestroyOnlyForComponentsThatAwoke) {
    auto* go = GameObject::Create("x");
    // Switched off before the recorder is added, so Awake is held back. A component that never
    // awoke gets neither OnDisable nor OnDestroy.
    go->SetActive(false);
    AddRecorder(go, ev, "x");
    Destroy(go);
    harness.Step(1);
    EXPECT_TRUE(ev.empty());
}

TEST_F(Destruction, RefsCopyCompareAndCast) {
    struct Special : Component {};
    auto* go = GameObject::Create("x");
    auto* s = go->AddComponent<Special>();
    Ref<Special> a = s;
    Ref<Component> base = a;  // upcast
    EXPECT_TRUE(base == a.As<Component>());
    EXPECT_EQ(base.As<Special>().get(), s);
    // A cast to a type the component does not have gives an empty Ref, not an exception.
    EXPECT_FALSE(base.As<Recorder>());
    Ref<Transform> t = go->transform();
    EXPECT_TRUE(t);
    DestroyImmediate(go);
    EXPECT_FALSE(a);
    EXPECT_FALSE(t);  // the transform goes with its object
    EXPECT_TRUE(a == base);  // both read as nothing
    // Going through an empty Ref throws, where a raw pointer would read freed memory.
    EXPECT_THROW(a->enabled(), MissingReference);
}

TEST_F(Destruction, HookThatDestroysItselfImmediatelyIsSafe) {
    struct Kamikaze : Component {
        int after = 0;
        void Update() override {
            DestroyImmediate(gameObject());
            after = 1;  // memory stays readable until the frame ends
        }
    };
    GameObject::Create("k")->AddComponent<Kamikaze>();
    // The second frame shows that the loop carries on after a component vanished in the middle of
    // its Update.
    harness.Step(2);
    EXPECT_EQ(harness.engine().objectCount(), 0u);
}

TEST_F(Destruction, DestroyFromOnDestroyIsProcessedInTheSamePhase) {
    struct Chain : Component {
        Ref<GameObject> next;
        void OnDestroy() override {
            if (next) Destroy(next.get());
        }
    };
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    // The test destroys a alone. Its OnDestroy marks b while removal is already under way, and the
    // single step below must take b as well.
    a->AddComponent<Chain>()->next = b;
    Ref<GameObject> br(b);
    Destroy(a);
    harness.Step(1);
    EXPECT_FALSE(br);
}

TEST_F(Destruction, ObjectsCreatedInOnDestroySurvive) {
    struct Spawner : Component {
        void OnDestroy() override { GameObject::Create("spawned"); }
    };
    GameObject::Create("a")->AddComponent<Spawner>();
    Destroy(GameObject::Find("a"));
    harness.Step(1);
    EXPECT_NE(GameObject::Find("spawned"), nullptr);
}

TEST_F(Destruction, AddComponentOnADestroyingObjectIsRefused) {
    struct Adder : Component {
        Component* added = reinterpret_cast<Component*>(1);
        void OnDestroy() override { added = gameObject()->AddComponent<Recorder>(); }
    };
    auto* go = GameObject::Create("a");
    auto* adder = go->AddComponent<Adder>();
    Ref<Adder> keep = adder;
    // OnDestroy runs inside this call, so the refusal is logged before the next line without a
    // frame being run.
    DestroyImmediate(go);
    EXPECT_TRUE(harness.LoggedError("AddComponent"));
}

}  // namespace
}  // namespace mw::test
