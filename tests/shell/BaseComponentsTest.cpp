/*
 * Exercises the base classes that scene components and plain state objects build on. Scene
 * singletons are made on the first Instance call or register when a placed one wakes, and they
 * leave the registry on Release or when their object is destroyed. Display and transform
 * components are checked for showing, hiding and moving, also while the object is going away or
 * has not woken yet. Plain singletons are shared pointers, so replacing one leaves earlier holders
 * with theirs. Destruction takes effect at the end of a frame, which is why many checks follow a
 * harness step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "shell/DisplayComponent.h"
#include "shell/SceneBase.h"
#include "shell/Singleton.h"
#include "shell/SingletonForSceneObject.h"
#include "shell/TransformComponent.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

struct Counts {
    int awake = 0;
    int term = 0;
};
// Kept outside the components because the tests read the counts after the components have been
// destroyed.
Counts g_counts;

class Manager : public SingletonForSceneObject<Manager> {
public:
    int id = 0;
    void PellmoorAwake() override {
        // The base hook does the registering, so an override that leaves this call out would not
        // register a placed component.
        SingletonForSceneObject::PellmoorAwake();
        ++g_counts.awake;
        // Numbers the instances in the order they woke. A component that never woke keeps 0, which
        // is how the duplicate is recognised.
        id = g_counts.awake;
    }
    void Term() override { ++g_counts.term; }
};

class BaseComponents : public EngineTest {
protected:
    // The counts are global and would otherwise carry over from the test before.
    void SetUp() override { g_counts = {}; }
};

TEST_F(BaseComponents, InstanceCreatesAnAwakeComponentOnANewObject) {
    EXPECT_FALSE(Manager::IsRegistered());
    EXPECT_EQ(Manager::TryGet(), nullptr);
    EXPECT_FALSE(Manager::IsRegistered());  // the queries never create
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(g_counts.awake, 1);
    EXPECT_EQ(m->gameObject()->name(), GameObject::kDefaultName);
    EXPECT_EQ(m->gameObject()->scene(), SceneManager::GetActiveScene());
    EXPECT_EQ(Manager::Instance(), m);
    EXPECT_TRUE(Manager::IsRegistered());
    EXPECT_EQ(Manager::TryGet(), m);
    EXPECT_EQ(g_counts.awake, 1);
}

TEST_F(BaseComponents, DuplicateStaysUnregisteredAndDestroyingItLeavesTheRegisteredOne) {
    Manager* first = Manager::Instance();
    Manager* dup = GameObject::Create("dup")->AddComponent<Manager>();
    // A second component is still added to its object, but being unregistered it gets neither the
    // awake hook nor, later, Term.
    EXPECT_EQ(g_counts.awake, 1);  // no awake for the duplicate
    EXPECT_EQ(dup->id, 0);
    EXPECT_EQ(Manager::Instance(), first);
    Destroy(dup->gameObject());
    harness.Step(1);
    // Destroying the duplicate must not run the release path, or it would take the registered
    // instance down with it.
    EXPECT_EQ(g_counts.term, 0);
    EXPECT_TRUE(Manager::IsRegistered());
    EXPECT_EQ(Manager::Instance(), first);
}

TEST_F(BaseComponents, DestroyingTheRegisteredObjectReleasesItAndInstanceMakesAFreshOne) {
    Manager* first = Manager::Instance();
    Ref<Manager> firstRef = first;
    Destroy(first->gameObject());
    EXPECT_TRUE(Manager::IsRegistered());  // until the end of the frame
    harness.Step(1);
    // A Ref turns false once its object is destroyed, where the raw pointer first would be left
    // dangling.
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(g_counts.term, 1);
    EXPECT_FALSE(Manager::IsRegistered());
    Manager* second = Manager::Instance();
    // Id 2 shows that a new component woke, rather than the old one being handed out again.
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(g_counts.awake, 2);
    EXPECT_EQ(g_counts.term, 1);
}

TEST_F(BaseComponents, ReleaseRunsTermOnceAndDestroysTheObject) {
    // Held as a Ref because the object goes away during the test and is asked about afterwards.
    Ref<Manager> m = Manager::Instance();
    Manager::Release();
    EXPECT_EQ(g_counts.term, 1);
    // Release clears the registration at once, while the object itself lives until the frame ends.
    EXPECT_FALSE(Manager::IsRegistered());
    harness.Step(1);
    EXPECT_FALSE(m);
    EXPECT_EQ(g_counts.term, 1);  // the destruction hook does not release again
    Manager::Release();           // nothing registered: nothing happens
    EXPECT_EQ(g_counts.term, 1);
}

TEST_F(BaseComponents, SingletonPlacedInASceneRegistersAtLoad) {
    SceneManager::Register("S", [](Scene&) {
        auto* go = GameObject::Create("placed");
        go->AddComponent<Manager>();
        // Awake hooks wait until the builder has returned, so a component can count on the rest of
        // its scene being there.
        EXPECT_EQ(g_counts.awake, 0);  // not before the scene is complete
    });
    SceneManager::LoadScene("S");
    harness.Step(1);
    EXPECT_EQ(g_counts.awake, 1);
    ASSERT_TRUE(Manager::IsRegistered());
    EXPECT_EQ(Manager::Instance()->gameObject()->name(), "placed");
}

TEST_F(BaseComponents, InstanceInsideASceneBuilderIsTheOneThatWakes) {
    Manager* made = nullptr;
    SceneManager::Register("S", [&](Scene&) {
        // Asking for the instance while awakes are held back must already settle which component
        // is the one; the duplicate added next must not take its place.
        made = Manager::Instance();
        GameObject::Create("dup")->AddComponent<Manager>();
    });
    SceneManager::LoadScene("S");
    harness.Step(1);
    EXPECT_EQ(Manager::Instance(), made);
    EXPECT_EQ(g_counts.awake, 1);
}

TEST_F(BaseComponents, InstanceOffTheMainThreadDoesNotCreate) {
#if MW_MAIN_THREAD_CHECKS
    // Checked builds stop at the call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::thread t([] { Manager::Instance(); });
            t.join();
        },
        "main-thread only");
    // The statement above ran in the child process, so nothing can have been registered in this
    // one.
    EXPECT_FALSE(Manager::IsRegistered());
#else
    // Starts as a non-null marker that is never dereferenced, so a null afterwards proves that the
    // call returned and gave nothing.
    Manager* seen = reinterpret_cast<Manager*>(1);
    std::thread t([&] { seen = Manager::Instance(); });
    t.join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_FALSE(Manager::IsRegistered());
    EXPECT_TRUE(harness.LoggedError("main thread"));
#endif
}

TEST(BaseComponentsReset, RegistrationDoesNotLeakIntoTheNextEngine) {
    {
        EngineHarness h;
        Manager::Instance();
        EXPECT_TRUE(Manager::IsRegistered());
    }
    // The block above has ended the first engine, so a registration seen here would point to a
    // destroyed object.
    EngineHarness h;
    EXPECT_FALSE(Manager::IsRegistered());
}

// A singleton made the way its class says: a named object with a child, as a template would build it.
class MadeManager : public SingletonForSceneObject<MadeManager> {
public:
    static inline int made = 0;
    static inline bool refuse = false;
    static MadeManager* MakeInstance() {
        // Counted before the refusal, so a failed attempt shows up in made as well.
        ++made;
        if (refuse) return nullptr;
        GameObject* go = GameObject::Create("MadeFromTemplate");
        GameObject::Create("Part", go);
        return go->AddComponent<MadeManager>();
    }
    int awakes = 0;
    void PellmoorAwake() override {
        SingletonForSceneObject::PellmoorAwake();
        ++awakes;
    }
};

TEST_F(BaseComponents, InstanceUsesTheClassFactoryOnceAndOnlyWhenNothingIsRegistered) {
    // Both are static and outlive a test, so they are set before use.
    MadeManager::made = 0;
    MadeManager::refuse = false;
    MadeManager* m = MadeManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name(), "MadeFromTemplate");
    EXPECT_EQ(m->gameObject()->childCount(), 1u);
    EXPECT_EQ(m->awakes, 1);
    // A registered instance is returned directly, without another call to MakeInstance.
    EXPECT_EQ(MadeManager::Instance(), m);
    EXPECT_EQ(MadeManager::made, 1);
    // A factory that cannot make one leaves nothing registered.
    MadeManager::Release();
    harness.Step(1);
    MadeManager::refuse = true;
    EXPECT_EQ(MadeManager::Instance(), nullptr);
    EXPECT_FALSE(MadeManager::IsRegistered());
    EXPECT_EQ(MadeManager::made, 2);
}

class Panel : public DisplayComponent {
public:
    int awakes = 0;
    // Filled by PellmoorOnDestroy: what Show and the queries did while the object was going.
    struct Report {
        // The defaults are the opposite of what the test expects, so a hook that never ran cannot
        // pass for a correct one. The report belongs to the test because the panel is gone when it
        // is read.
        bool destroyed = false, activeAfterShow = true, inHierarchy = true, self = true;
    }* report = nullptr;
    void PellmoorAwake() override {
        DisplayComponent::PellmoorAwake();
        ++awakes;
    }
    void PellmoorOnDestroy() override {
        DisplayComponent::PellmoorOnDestroy();
        if (!report) return;
        report->destroyed = true;
        // Called while the object is being destroyed: it must not activate the object again, and
        // the queries after it must answer false.
        Show();
        report->activeAfterShow = gameObject()->activeSelf();
        report->inHierarchy = IsShowInHierachy();
        report->self = IsShowSelf();
    }
};

TEST_F(BaseComponents, DisplayComponentForwardsHooksAndShowsAndHides) {
    auto* parent = GameObject::Create("parent");
    auto* go = GameObject::Create("panel", parent);
    Panel* p = go->AddComponent<Panel>();
    EXPECT_EQ(p->awakes, 1);
    EXPECT_TRUE(p->IsShowSelf());
    EXPECT_TRUE(p->IsShowInHierachy());
    p->Hide();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(p->IsShowSelf());
    p->Show();
    EXPECT_TRUE(go->activeSelf());
    parent->SetActive(false);
    // The panel's own flag is untouched by the parent, so the two queries differ here.
    EXPECT_TRUE(p->IsShowSelf());
    EXPECT_FALSE(p->IsShowInHierachy());
}

// Hiding a display component stops the routines of every component of its object and below; they do
// not resume when it shows again.
TEST_F(BaseComponents, HideStopsTheRoutinesOfTheObjectAndItsChildren) {
    auto* go = GameObject::Create("panel");
    Panel* p = go->AddComponent<Panel>();
    Panel* child = GameObject::Create("child", go)->AddComponent<Panel>();
    int ownSteps = 0, childSteps = 0;
    // The counter comes in as a parameter, which the coroutine keeps in its own frame. A capture
    // would live in the lambda object and could be gone when the routine resumes.
    auto loop = [](int* steps) -> Routine {
        for (;;) {
            ++*steps;
            co_await WaitForNextFrame{};
        }
    };
    p->StartRoutine(loop(&ownSteps));
    child->StartRoutine(loop(&childSteps));
    harness.Step(2);
    // One pass runs when the routine starts and one in each of the two frames.
    EXPECT_EQ(ownSteps, 3);
    EXPECT_EQ(childSteps, 3);
    // Shown again straight away, so the frames below run with an active object and prove that the
    // routines were ended, not just held.
    p->Hide();
    p->Show();
    harness.Step(3);
    EXPECT_EQ(ownSteps, 3);
    EXPECT_EQ(childSteps, 3);
}

TEST_F(BaseComponents, DisplayComponentOnAGoingObjectDoesNothingAndAnswersFalse) {
    auto* go = GameObject::Create("panel");
    Panel* p = go->AddComponent<Panel>();
    Panel::Report report;
    p->report = &report;
    // Hidden first, so that a Show which wrongly took effect during destruction would be visible
    // as an active object.
    p->Hide();
    Ref<Panel> ref = p;
    Destroy(go);
    harness.Step(1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(report.destroyed);
    EXPECT_FALSE(report.activeAfterShow);
    EXPECT_FALSE(report.inHierarchy);
    EXPECT_FALSE(report.self);
}

class Piece : public TransformComponent {};

TEST_F(BaseComponents, SetLocalZKeepsXAndY) {
    auto* go = GameObject::Create("piece");
    go->transform()->SetLocalPosition(3, 4, 5);
    Piece* p = go->AddComponent<Piece>();
    EXPECT_EQ(p->cachedTransform(), go->transform());
    p->SetLocalZ(-7);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(3, 4, -7));
}

TEST_F(BaseComponents, SetLocalZWorksBeforeTheFirstAwake) {
    auto* go = GameObject::Create("piece");
    // Must come before AddComponent, as adding to an active object wakes the component at once.
    go->SetActive(false);  // PellmoorAwake has not run
    go->transform()->SetLocalPosition(1, 2, 0);
    Piece* p = go->AddComponent<Piece>();
    p->SetLocalZ(9);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 9));
}

class Root : public SceneBase<Root> {
public:
    int enables = 0, disables = 0;

protected:
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

TEST_F(BaseComponents, SceneBaseShowAndHideChangeOnlyWhenNeeded) {
    Root* r = Root::Instance();
    // The new object starts active, so creating it has already enabled the component once.
    EXPECT_EQ(r->enables, 1);
    r->Show();
    EXPECT_EQ(r->enables, 1);
    r->Hide();
    EXPECT_EQ(r->disables, 1);
    r->Hide();
    EXPECT_EQ(r->disables, 1);
    r->Show();
    EXPECT_EQ(r->enables, 2);
    // Hiding and showing does not affect the registration.
    EXPECT_EQ(Root::Instance(), r);
}

struct UserState : Singleton<UserState> {
    int level = 0;
};

TEST_F(BaseComponents, NewInstanceReplacesTheObjectButOldHoldersKeepTheirs) {
    // This copy of the shared pointer keeps the first object alive once the singleton has moved on
    // to a new one.
    std::shared_ptr<UserState> old = UserState::Instance();
    old->level = 12;
    EXPECT_EQ(UserState::Instance()->level, 12);
    UserState::Instance()->NewInstance();
    EXPECT_NE(UserState::Instance(), old);
    EXPECT_EQ(UserState::Instance()->level, 0);
    EXPECT_EQ(old->level, 12);  // still alive and intact
    old->level = 13;
    EXPECT_EQ(UserState::Instance()->level, 0);
}

// Each test's harness starts from fresh plain singletons, whatever an earlier one in the process left.
TEST(BaseComponentsAcrossHarnesses, APlainSingletonStartsFreshUnderTheNextHarness) {
    // A weak pointer, since a shared one would itself keep the old object alive and the check
    // would fail.
    std::weak_ptr<UserState> earlier;
    {
        EngineHarness first;
        UserState::Instance()->level = 99;
        earlier = UserState::Instance();
    }
    EngineHarness second;
    // Checked with the second harness up, so it does not matter whether the end of the first or
    // the start of the second lets the object go.
    EXPECT_TRUE(earlier.expired()) << "the earlier instance is let go";
    EXPECT_EQ(UserState::Instance()->level, 0);
}

}  // namespace
}  // namespace mw::test
