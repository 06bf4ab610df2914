/*
 * Drives scene loads and unloads through SceneManager and checks what exists after a chosen number
 * of frames. A request returns at once and takes effect during a later harness step, so the tests
 * ask, step, then look. The fixture registers two scene builders whose recorders append callback
 * names to one shared list, which lets a test check the order of callbacks as well as the
 * resulting scenes. A Ref turns false once its object is destroyed, so destruction can be observed
 * without touching a dead pointer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

using ::testing::ElementsAre;

// Empty on purpose: it gives an object something to start routines on, so a routine's life can be
// compared with that of its object.
struct Host : Component {};

class Scenes : public ::testing::Test {
protected:
    // Declared before the harness and therefore destroyed after it, so a recorder still alive
    // while the engine shuts down has a valid list to write to.
    Events ev;
    EngineHarness harness;

    void SetUp() override {
        // The builder runs when the scene is loaded, not here. It captures the fixture, so it must
        // not run after the fixture is gone.
        SceneManager::Register("Main", [this](Scene& scene) {
            EXPECT_TRUE(scene.isBuilding());
            auto* root = GameObject::Create("MainRoot");
            AddRecorder(root, ev, "main");
            auto* hidden = GameObject::Create("Hidden", root);
            // Switched off before the recorder is added, so the recorder joins an object that is
            // already inactive and gets no Awake during the load.
            hidden->SetActive(false);
            AddRecorder(hidden, ev, "hidden");
            // Marks the end of the builder. Any callback that ran during building would stand
            // before it in the list.
            ev.push_back("built");
        });
        SceneManager::Register("Extra", [this](Scene&) { AddRecorder(GameObject::Create("ExtraRoot"), ev, "extra"); });
    }
};

TEST_F(Scenes, LoadCompletesOnALaterFrameAndAwakeWaitsForTheWholeScene) {
    auto op = SceneManager::LoadScene("Main");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone);
    // The request alone builds nothing; the builder has not run yet.
    EXPECT_EQ(GameObject::Find("MainRoot"), nullptr);
    harness.Step(1);
    EXPECT_TRUE(op->isDone);
    Scene* main = SceneManager::GetActiveScene();
    EXPECT_EQ(main->name(), "Main");
    // Hidden is a child of MainRoot, so only one of the two objects counts as a root.
    EXPECT_EQ(main->rootCount(), 1u);
    // Built first, then Awake/OnEnable; the inactive object's Awake waits for its activation.
    EXPECT_THAT(ev, ElementsAre("built", "main.Awake", "main.OnEnable", "main.Start", "main.Update", "main.LateUpdate"));
    // Activation runs the callbacks inside this call, with no step in between. OnEnable is the
    // last entry because Start has to wait for a frame.
    GameObject::Find("MainRoot")->FindChild("Hidden")->SetActive(true);
    EXPECT_EQ(ev.back(), "hidden.OnEnable");
}

TEST_F(Scenes, SingleLoadDestroysEverythingButSurvivors) {
    auto* loose = GameObject::Create("Loose");  // in the initial scene
    AddRecorder(loose, ev, "loose");
    auto* keeper = GameObject::Create("Keeper");
    auto* keeperHost = keeper->AddComponent<Host>();
    EXPECT_EQ(SceneManager::GetPersistentScene(), nullptr) << "none until something is kept";
    // The move is immediate: the object reports the persistent scene before any frame runs.
    SceneManager::DontDestroyOnLoad(keeper);
    ASSERT_NE(SceneManager::GetPersistentScene(), nullptr);
    EXPECT_EQ(keeper->scene(), SceneManager::GetPersistentScene());
    auto* dying = loose->AddComponent<Host>();
    // Has no end of its own, so if such a routine is no longer running, the engine stopped it.
    auto forever = []() -> Routine {
        for (;;) co_await WaitForNextFrame{};
    };
    RoutineHandle survivorRoutine = keeperHost->StartRoutine(forever());
    RoutineHandle dyingRoutine = dying->StartRoutine(forever());
    // Taken before the load, because the raw pointer to the loose object dangles once its scene is
    // destroyed.
    Ref<GameObject> looseRef(loose), keeperRef(keeper);

    SceneManager::LoadScene("Main");
    harness.Step(1);
    EXPECT_FALSE(looseRef);
    EXPECT_TRUE(keeperRef);
    EXPECT_TRUE(keeper->scene()->isPersistent());
    EXPECT_FALSE(dyingRoutine.running());
    EXPECT_TRUE(survivorRoutine.running());
    // The count is 1 although the keeper's persistent scene also exists, so that scene is not
    // included in it.
    EXPECT_EQ(SceneManager::sceneCount(), 1u);
    EXPECT_EQ(SceneManager::GetSceneAt(0)->name(), "Main");
    EXPECT_NE(std::find(ev.begin(), ev.end(), "loose.OnDestroy"), ev.end());
    // The persistent scene is searched too.
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);

    // A second single load replaces Main again; the survivor stays.
    Ref<GameObject> mainRoot(GameObject::Find("MainRoot"));
    SceneManager::LoadScene("Extra");
    harness.Step(1);
    EXPECT_FALSE(mainRoot);
    EXPECT_TRUE(keeperRef);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Extra");
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveSceneAndUnloadCompletesLater) {
    SceneManager::LoadScene("Main");
    harness.Step(1);
    SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    harness.Step(1);
    // Main plus Extra: the earlier single load already replaced the initial scene, so that one is
    // not counted.
    EXPECT_EQ(SceneManager::sceneCount(), 2u);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
    Ref<GameObject> extra(GameObject::Find("ExtraRoot"));
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->scene()->name(), "Extra");

    // Unloading is deferred like loading. The object stays alive until the next step, so code
    // running in the current frame can still use it.
    auto op = SceneManager::UnloadScene("Extra");
    ASSERT_TRUE(op);
    EXPECT_TRUE(extra);  // not yet
    harness.Step(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(extra);
    EXPECT_EQ(SceneManager::sceneCount(), 1u);
    EXPECT_NE(std::find(ev.begin(), ev.end(), "extra.OnDestroy"), ev.end());
}

TEST_F(Scenes, UnloadingTheActiveScenePicksAnotherLoadedOne) {
    SceneManager::LoadScene("Main");
    harness.Step(1);
    SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    harness.Step(1);
    SceneManager::UnloadScene("Main");
    harness.Step(1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Extra");
    // New objects go to the active scene, so the choice made after the unload decides where this
    // one lands.
    EXPECT_EQ(GameObject::Create("new")->scene()->name(), "Extra");
}

TEST_F(Scenes, UnloadingASceneThatIsNotLoadedLogsAnIgnorableError) {
    // Null instead of an operation tells the caller that nothing was scheduled.
    EXPECT_EQ(SceneManager::UnloadScene("Reconnect"), nullptr);
    EXPECT_TRUE(harness.LoggedError("not loaded"));
    harness.Step(1);  // nothing else happens
    // Untitled is the name of the initial scene, which is still active because this test loads
    // nothing.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Untitled");
}

TEST_F(Scenes, LoadingAnUnregisteredSceneLogs) {
    EXPECT_EQ(SceneManager::LoadScene("Nowhere"), nullptr);
    EXPECT_TRUE(harness.LoggedError("Nowhere"));
}

TEST_F(Scenes, LoadRequestedDuringLoadCompletesOnTheNextFrame) {
    // Awake runs while the step is still completing the load of Chain, so this request arrives in
    // the middle of another load.
    struct Chainer : Component {
        void Awake() override { SceneManager::LoadScene("Extra", LoadSceneMode::Additive); }
    };
    SceneManager::Register("Chain", [](Scene&) { GameObject::Create("c")->AddComponent<Chainer>(); });
    SceneManager::LoadScene("Chain");
    // The first step builds Chain and wakes the component, which queues Extra. Extra is built by
    // the second step, not nested inside the first.
    harness.Step(1);
    EXPECT_EQ(GameObject::Find("ExtraRoot"), nullptr);
    harness.Step(1);
    EXPECT_NE(GameObject::Find("ExtraRoot"), nullptr);
}

TEST_F(Scenes, RestartShapedSequence) {
    // Load a small scene in single mode, which loads the main scene additively a frame later; the
    // main scene then unloads the small one.
    struct Reloader : Component {
        void Start() override {
            // The lambda must stay free of captures. It dies when Start returns while its
            // coroutine lives on, and captures are stored in the lambda object, not in the
            // coroutine frame.
            auto body = []() -> Routine {
                co_await WaitForNextFrame{};
                SceneManager::LoadScene("Main", LoadSceneMode::Additive);
            };
            StartRoutine(body());
        }
    };
    SceneManager::Register("Reconnect", [](Scene&) { GameObject::Create("R")->AddComponent<Reloader>(); });
    SceneManager::LoadScene("Main");
    harness.Step(1);
    Ref<GameObject> firstMain(GameObject::Find("MainRoot"));
    SceneManager::LoadScene("Reconnect");
    harness.Step(1);
    EXPECT_FALSE(firstMain);
    // Three frames cover the routine's one-frame wait and the load it then requests, which itself
    // completes on a later frame.
    harness.Step(3);
    EXPECT_NE(GameObject::Find("MainRoot"), nullptr);
    // Reconnect is still loaded beside the new Main, because an additive load removes nothing.
    EXPECT_EQ(SceneManager::sceneCount(), 2u);
    SceneManager::UnloadScene("Reconnect");
    harness.Step(1);
    EXPECT_EQ(SceneManager::sceneCount(), 1u);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Main");
}

TEST_F(Scenes, DontDestroyOnLoadOfAChildOnlyWarns) {
    auto* p = GameObject::Create("p");
    auto* c = GameObject::Create("c", p);
    // Only a root can be moved. The call on a child logs a warning and leaves the object in its
    // current scene.
    SceneManager::DontDestroyOnLoad(c);
    EXPECT_TRUE(harness.Logged(log::Level::Warning, "not a root"));
    EXPECT_FALSE(c->scene()->isPersistent());
}

TEST_F(Scenes, DontDestroyOnLoadInsideABuilderStillAwakes) {
    SceneManager::Register("Keep", [this](Scene&) {
        auto* go = GameObject::Create("Kept");
        AddRecorder(go, ev, "kept");
        // Takes the object out of the scene while that scene is still being built, so the wake-up
        // after the build must also reach objects that have left it.
        SceneManager::DontDestroyOnLoad(go);
    });
    SceneManager::LoadScene("Keep");
    harness.Step(1);
    // The match is exact, so it also shows that each callback ran once.
    EXPECT_THAT(ev, ElementsAre("kept.Awake", "kept.OnEnable", "kept.Start", "kept.Update", "kept.LateUpdate"));
}

}  // namespace
}  // namespace mw::test
