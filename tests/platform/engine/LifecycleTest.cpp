/*
 * Pins down which hooks run, in which order and in which frame, as objects are created, switched
 * on and off, moved in the hierarchy and torn down. Recorders write tagged hook names to one list,
 * and the tests clear it after setup so that the exact comparison covers the step of interest
 * alone. Awake and OnEnable follow from calls such as AddComponent, SetActive and SetParent at
 * once; Start and the updates need a frame from the harness. The later tests cover hierarchy,
 * lookup and transform queries.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

using ::testing::ElementsAre;

// The event list outlives the harness, whose teardown still runs hooks.
class Lifecycle : public ::testing::Test {
protected:
    Events ev;
    EngineHarness harness;
};

TEST_F(Lifecycle, AddComponentOnActiveObjectRunsAwakeThenOnEnableAtOnce) {
    auto* go = GameObject::Create("a");
    AddRecorder(go, ev, "a");
    EXPECT_THAT(ev, ElementsAre("a.Awake", "a.OnEnable"));
}

TEST_F(Lifecycle, StartRunsBeforeTheFirstUpdateInTheNextFrame) {
    auto* go = GameObject::Create("a");
    AddRecorder(go, ev, "a");
    ev.clear();
    harness.Step(2);
    // Two frames give one Start, in the first of them, and an Update and LateUpdate in both.
    EXPECT_THAT(ev, ElementsAre("a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        Events* ev = nullptr;
        bool done = false;
        void Update() override {
            // Without this guard each frame would spawn another "late" and the lists below would
            // not match.
            if (done) return;
            done = true;
            AddRecorder(GameObject::Create("late"), *ev, "late");
        }
    };
    auto* sp = GameObject::Create("s")->AddComponent<Spawner>();
    sp->ev = &ev;
    harness.Step(1);  // Start of the spawner, then its Update spawns
    // Awake and OnEnable run inside the spawner's Update, but the new component gets no part of
    // the running frame, not even its LateUpdate.
    EXPECT_THAT(ev, ElementsAre("late.Awake", "late.OnEnable"));
    ev.clear();
    harness.Step(1);
    EXPECT_THAT(ev, ElementsAre("late.Start", "late.Update", "late.LateUpdate"));
}

TEST_F(Lifecycle, AwakeIsDeferredOnAnInactiveObjectUntilItsFirstActivation) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = AddRecorder(go, ev, "a");
    // Frames alone do not wake a component on an inactive object; the first activation does.
    harness.Step(3);
    EXPECT_TRUE(ev.empty());
    EXPECT_FALSE(r->isActiveAndEnabled());
    go->SetActive(true);
    EXPECT_THAT(ev, ElementsAre("a.Awake", "a.OnEnable"));
    ev.clear();
    harness.Step(1);
    EXPECT_THAT(ev, ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
    // A second activation does not repeat Awake.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_THAT(ev, ElementsAre("a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnEnable"));
}

TEST_F(Lifecycle, AwakeDeferredUnderAnInactiveParent) {
    auto* parent = GameObject::Create("p");
    parent->SetActive(false);
    auto* child = GameObject::Create("c", parent);
    // activeSelf is the object's own flag. activeInHierarchy also needs its ancestors to be
    // active, and it is the one that decides about hooks.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    AddRecorder(child, ev, "c");
    EXPECT_TRUE(ev.empty());
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_THAT(ev, ElementsAre("c.Awake", "c.OnEnable"));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesTheSubtreeParentFirst) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p);
    auto* g = GameObject::Create("g", c);
    AddRecorder(p, ev, "p");
    AddRecorder(c, ev, "c");
    AddRecorder(g, ev, "g");
    ev.clear();
    p->SetActive(false);
    // Switching off goes from parent to child, the reverse of destruction, where children go
    // first.
    EXPECT_THAT(ev, ElementsAre("p.OnDisable", "c.OnDisable", "g.OnDisable"));
    EXPECT_FALSE(g->activeInHierarchy());
    EXPECT_TRUE(g->activeSelf());
    ev.clear();
    p->SetActive(true);
    // Switching on is parent first too, so a child's OnEnable finds its parent already enabled.
    EXPECT_THAT(ev, ElementsAre("p.OnEnable", "c.OnEnable", "g.OnEnable"));
}

TEST_F(Lifecycle, ChildWithOwnFlagOffStaysDisabledWhenParentActivates) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p);
    AddRecorder(c, ev, "c");
    // The child goes off by its own flag first, so switching the parent off changes nothing more
    // for it. The clear below drops the one OnDisable that this caused.
    c->SetActive(false);
    p->SetActive(false);
    ev.clear();
    p->SetActive(true);
    EXPECT_TRUE(ev.empty());
    EXPECT_FALSE(c->activeInHierarchy());
}

TEST_F(Lifecycle, SetParentUnderInactiveParentDisablesAndBackEnables) {
    auto* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    auto* shown = GameObject::Create("shown");
    auto* obj = GameObject::Create("obj");
    AddRecorder(obj, ev, "o");
    ev.clear();
    // Moving an object works out its activity anew. Its own flag stays on, but the new parent is
    // inactive, so OnDisable runs inside the call.
    obj->SetParent(hidden);
    EXPECT_THAT(ev, ElementsAre("o.OnDisable"));
    EXPECT_FALSE(obj->activeInHierarchy());
    obj->SetParent(shown);
    EXPECT_THAT(ev, ElementsAre("o.OnDisable", "o.OnEnable"));
    EXPECT_EQ(obj->parent(), shown);
}

TEST_F(Lifecycle, SetParentToFirstActivationRunsDeferredAwake) {
    auto* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    auto* obj = GameObject::Create("obj", hidden);
    AddRecorder(obj, ev, "o");
    EXPECT_TRUE(ev.empty());
    // Without a parent the object becomes an active root. As this is its first activation, the
    // Awake held back until now comes before OnEnable.
    obj->SetParent(nullptr);
    EXPECT_THAT(ev, ElementsAre("o.Awake", "o.OnEnable"));
}

TEST_F(Lifecycle, DisabledComponentAwakesButGetsNoOnEnableStartOrUpdate) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = AddRecorder(go, ev, "a");
    // Cleared before the first activation. Awake depends on the object being active alone, while
    // OnEnable, Start and the updates also need the component to be enabled.
    r->SetEnabled(false);
    go->SetActive(true);
    harness.Step(2);
    EXPECT_THAT(ev, ElementsAre("a.Awake"));
    r->SetEnabled(true);
    EXPECT_THAT(ev, ElementsAre("a.Awake", "a.OnEnable"));
    harness.Step(1);
    // Enabling later adds OnEnable and then the first Start, without a second Awake.
    EXPECT_THAT(ev, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(Lifecycle, DisabledBeforeStartDelaysStartUntilEnabled) {
    auto* r = AddRecorder(GameObject::Create("a"), ev, "a");
    r->SetEnabled(false);
    harness.Step(2);
    // Two frames passed while the component was disabled, and neither Start nor an update was run
    // for it.
    EXPECT_THAT(ev, ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable"));
    ev.clear();
    r->SetEnabled(true);
    harness.Step(1);
    EXPECT_THAT(ev, ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(Lifecycle, HooksOfTwoComponentsInterleavePerComponent) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    AddRecorder(go, ev, "x");
    AddRecorder(go, ev, "y");
    go->SetActive(true);
    // Each component finishes its Awake and OnEnable before the next one begins. The OnEnable of x
    // therefore runs before the Awake of y, and must not rely on what y sets up there.
    EXPECT_THAT(ev, ElementsAre("x.Awake", "x.OnEnable", "y.Awake", "y.OnEnable"));
}

TEST_F(Lifecycle, FocusPauseAndQuitAreBroadcast) {
    AddRecorder(GameObject::Create("a"), ev, "a");
    auto* off = GameObject::Create("off");
    off->SetActive(false);
    // This recorder sits on an inactive object and has not awoken, so the broadcasts must pass it
    // by.
    AddRecorder(off, ev, "off");
    ev.clear();
    harness.engine().SetApplicationFocus(false);
    harness.engine().SetApplicationFocus(false);  // no change: no broadcast
    harness.engine().SetApplicationPause(true);
    harness.engine().SetApplicationFocus(true);
    // The second SetApplicationFocus(false) leaves no entry. Going back to true is a change again
    // and is sent, even while paused.
    EXPECT_THAT(ev, ElementsAre("a.Focus(false)", "a.Pause(true)", "a.Focus(true)"));
    ev.clear();
    harness.engine().RequestQuit();  // outside a frame: delivered at once
    EXPECT_THAT(ev, ElementsAre("a.Quit"));
    EXPECT_TRUE(harness.engine().quitRequested());
}

TEST_F(Lifecycle, QuitRequestedInAFrameIsDeliveredAtItsEnd) {
    struct Quitter : Component {
        void Update() override { Application::Quit(); }
    };
    AddRecorder(GameObject::Create("a"), ev, "a");
    GameObject::Create("q")->AddComponent<Quitter>();
    ev.clear();
    harness.Step(1);
    // Quit called from an Update does not cut the frame short: LateUpdate still runs, and the quit
    // hook comes after it.
    EXPECT_THAT(ev, ElementsAre("a.Start", "a.Update", "a.LateUpdate", "a.Quit"));
}

TEST_F(Lifecycle, NewObjectDefaultsAndHierarchyQueries) {
    auto* root = GameObject::Create();
    EXPECT_EQ(root->name(), "New Game Object");
    EXPECT_TRUE(root->activeSelf());
    // An object made without a parent lands in the active scene.
    EXPECT_EQ(root->scene(), SceneManager::GetActiveScene());
    auto* a = GameObject::Create("a", root);
    auto* b = GameObject::Create("b", root);
    auto* c = GameObject::Create("c", root);
    auto* deep = GameObject::Create("deep", b);
    EXPECT_EQ(root->childCount(), 3u);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    // Moves c to the front and shifts the others back: a, b, c becomes c, a, b.
    c->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), c);
    EXPECT_EQ(root->GetChild(1), a);
    EXPECT_EQ(root->GetChild(2), b);
    // An index past the end is clamped to the last place: c, a, b becomes c, b, a.
    a->SetSiblingIndex(99);
    EXPECT_EQ(root->GetChild(2), a);
    EXPECT_EQ(root->FindChild("b"), b);
    // The path is relative to root, which is not named in it. Each part between slashes goes one
    // level down.
    EXPECT_EQ(root->FindPath("b/deep"), deep);
    EXPECT_EQ(root->transform()->Find("b/deep"), deep->transform());
    EXPECT_EQ(root->FindPath("b/none"), nullptr);
    EXPECT_EQ(deep->transform()->parent(), b->transform());
    EXPECT_TRUE(deep->IsChildOf(root));
    root->SetName("root");
    // Find takes a path that starts at a root object, here under its new name, or a bare name at
    // any depth, as in the next check.
    EXPECT_EQ(GameObject::Find("root/b/deep"), deep);
    EXPECT_EQ(GameObject::Find("deep"), deep);
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("deep"), nullptr);  // only active objects
}

TEST_F(Lifecycle, SetParentRefusesCycles) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", a);
    // An object under itself, and then a parent under its own child. Both calls leave the
    // hierarchy as it was and log one error each.
    b->SetParent(b);
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(harness.errorCount(), 2u);
}

TEST_F(Lifecycle, GetComponentQueries) {
    struct A : Component {};
    struct B : Component {};
    // Derives from A, so that a lookup by base type has to find it as well.
    struct A2 : A {};
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", root);
    auto* hidden = GameObject::Create("hidden", root);
    hidden->SetActive(false);
    auto* a = root->AddComponent<A>();
    auto* a2 = child->AddComponent<A2>();
    auto* ah = hidden->AddComponent<A>();
    EXPECT_EQ(root->GetComponent<A>(), a);
    EXPECT_EQ(root->GetComponent<B>(), nullptr);
    EXPECT_EQ(child->GetComponent<A>(), a2);
    EXPECT_EQ(a2->GetComponent<A2>(), a2);
    // The search starts at the object itself, so the child's own a2 is found before the a on its
    // parent.
    EXPECT_EQ(child->GetComponentInParent<A>(), a2);
    EXPECT_THAT(root->GetComponentsInChildren<A>(), ElementsAre(a, a2));
    // The flag lets inactive objects in. Without it the component on hidden is left out.
    EXPECT_THAT(root->GetComponentsInChildren<A>(true), ElementsAre(a, a2, ah));
    // The object the search starts from is held to the same rule: hidden is inactive, so its own
    // component is not found.
    EXPECT_EQ(hidden->GetComponentInChildren<A>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<A>(true), ah);
}

TEST_F(Lifecycle, TransformLocalValuesAndChangeFlag) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p);
    Transform* pt = p->transform();
    Transform* ct = c->transform();
    // A new transform begins as changed, so code that polls the flag picks it up the first time.
    // Both flags are cleared below to see later changes alone.
    EXPECT_TRUE(pt->changed());
    pt->ClearChanged();
    ct->ClearChanged();
    pt->SetLocalPosition(1, 2, 3);
    EXPECT_EQ(pt->localPosition(), Vector3(1, 2, 3));
    EXPECT_TRUE(pt->changed());
    EXPECT_TRUE(ct->changed());  // descendants follow
    pt->ClearChanged();
    ct->ClearChanged();
    ct->SetLocalRotationZ(90);
    // Changes spread downwards and not upwards: turning the child leaves the parent's flag clear.
    EXPECT_FALSE(pt->changed());
    EXPECT_TRUE(ct->changed());
    ct->ClearChanged();
    ct->SetLocalScale(2, 2, 1);
    EXPECT_EQ(ct->localScale(), Vector3(2, 2, 1));
    EXPECT_FLOAT_EQ(ct->localRotationZ(), 90);
    ct->ClearChanged();
    c->SetParent(nullptr);
    // A new parent can move the object in the world although its local values are the same, so the
    // flag is raised. The old parent's (1, 2, 3) is not folded into the local position.
    EXPECT_TRUE(ct->changed());
    EXPECT_EQ(ct->localPosition(), Vector3(0, 0, 0));  // local values are kept on reparent
}

// Uses no fixture, because the harness has to be destroyed inside the test for its teardown to be
// checked.
TEST(EngineTeardown, DestroysEveryObjectAndRunsItsHooks) {
    Events ev;
    {
        EngineHarness h;
        auto* p = GameObject::Create("p");
        AddRecorder(p, ev, "p");
        AddRecorder(GameObject::Create("c", p), ev, "c");
        auto* kept = GameObject::Create("kept");
        SceneManager::DontDestroyOnLoad(kept);
        AddRecorder(kept, ev, "k");
        h.Step(1);
        // Drops the setup and first frame, so that what follows comes from the teardown alone.
        ev.clear();
    }
    // Scene objects go first, children before parents, then those kept across scene loads. An
    // object that no scene load removes still ends with its engine.
    EXPECT_THAT(ev, ElementsAre("c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy", "k.OnDisable",
                                "k.OnDestroy"));
    EXPECT_EQ(Engine::TryCurrent(), nullptr);
}

}  // namespace
}  // namespace mw::test
