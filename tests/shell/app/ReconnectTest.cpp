// The restart through the scene "Reconnect".
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "tests/shell/app/ContainerFixture.h"

namespace mw::test {
namespace {

class ReconnectTest : public ContainerTest {
protected:
    int ContainerScenes() const {
        int n = 0;
        for (std::size_t i = 0; i < SceneManager::sceneCount(); ++i)
            if (SceneManager::GetSceneAt(i)->name() == Container::kSceneName) ++n;
        return n;
    }
    bool RestartSceneLoaded() const { return SceneManager::GetSceneByName(Container::kRestartSceneName) != nullptr; }
};

TEST_F(ReconnectTest, TearsDownInTheFourthFrameAndBringsTheMainSceneBack) {
    ASSERT_TRUE(StartToLobby());
    Container* before = Container::TryGet();
    GameObject* uiCameraObject = GameObject::Create("UICamera");
    before->uiCamera = uiCameraObject->AddComponent<render::Camera>();
    Ref<GameObject> binding = before->goContainerBindingList;
    trace->Clear();

    before->Reconnect();  // frame 1 is the call's own
    harness.Step(2);
    EXPECT_FALSE(trace->Has("Popups.HideAll"));
    EXPECT_EQ(Container::TryGet(), before);
    harness.Step();  // the fourth frame
    EXPECT_EQ(trace->calls(), (std::vector<std::string>{"Popups.HideAll", "LevelScene.UnregistAllHighlights",
                                                        "Sound.StopBGM", "ContentBundles.UnloadAll",
                                                        "RecordStores.Reset", "Preferences.Reset",
                                                        "PlainSingletons.NewInstances", "Purchases.Clear"}));
    EXPECT_FALSE(before->uiCamera->enabled());
    EXPECT_FALSE(binding);  // destroyed before the switch

    // Between the teardown and the new start-up the preferences have no owner.
    EXPECT_EQ(prefs->uid, "");
    Ref<Container> old(before);
    ASSERT_TRUE(harness.StepUntil([&] { return !old && Container::TryGet() && Container::TryGet()->startupComplete(); }, 20));
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(ContainerScenes(), 1);
    EXPECT_FALSE(RestartSceneLoaded());
    EXPECT_EQ(prefs->uid, "device01");
    EXPECT_FALSE(Container::restartPending());
}

TEST_F(ReconnectTest, ASecondCallWhileOneIsOnItsWayDoesNothing) {
    ASSERT_TRUE(StartToLobby());
    trace->Clear();
    Container::TryGet()->Reconnect();
    Container::TryGet()->Reconnect();  // the same frame: both would tear down together
    harness.Step();
    Container::TryGet()->Reconnect();  // a later frame
    Ref<Container> old(Container::TryGet());
    ASSERT_TRUE(harness.StepUntil([&] { return !old && Container::TryGet() && Container::TryGet()->startupComplete(); }, 20));
    harness.Step(10);
    EXPECT_EQ(trace->Count("PlainSingletons.NewInstances"), 1);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(ContainerScenes(), 1);
    // The next container can restart again.
    Container::TryGet()->Reconnect();
    ASSERT_TRUE(harness.StepUntil([&] { return builds == 3 && Container::TryGet()->startupComplete(); }, 20));
    EXPECT_EQ(ContainerScenes(), 1);
}

TEST_F(ReconnectTest, OldAnswersDoNothingAndQueuedActionsSurvive) {
    // A sign-in panel that keeps every start action it is given.
    class Panel : public services::SignInPanel {
    public:
        std::vector<services::Action> actions;
        void Show(services::Action onStart) override { actions.push_back(std::move(onStart)); }
    };
    auto panel = std::make_shared<Panel>();
    services::StartupServices::Get().signInPanel = panel;
    LoadMainScene();
    ASSERT_TRUE(harness.StepUntil([&] { return panel->actions.size() == 1; }, 10));
    int ranAfterRestart = 0;
    bool sdkRoutineEnded = false;
    struct Flag {
        bool* ended;
        ~Flag() { *ended = true; }
    };
    auto longWait = [](bool* ended) -> Routine {
        Flag f{ended};
        co_await WaitForSeconds{1000};
    };
    PellmoorDK::StartRoutine(longWait(&sdkRoutineEnded));
    Container::TryGet()->Reconnect();
    harness.Step(3);
    MainThreadQueue::Instance()->AddThread([&] { ++ranAfterRestart; });
    ASSERT_TRUE(harness.StepUntil([&] { return panel->actions.size() == 2; }, 20));
    EXPECT_TRUE(sdkRoutineEnded);  // routines on the SDK object end with the main scene
    EXPECT_EQ(ranAfterRestart, 1);  // the queue survives the load
    trace->Clear();
    panel->actions[0]();  // the first chain's answer comes late: nothing happens
    EXPECT_FALSE(trace->Has("GameServer.Config"));
    panel->actions[1]();
    EXPECT_EQ(trace->Count("GameServer.Config"), 1);
}

}  // namespace
}  // namespace mw::test
