/*
 * Runs the container against replaceable services, in three stages. SetUp makes the services,
 * keeps typed pointers to them, wraps them in a call trace, installs them and registers the two
 * scenes; Build then creates the objects when the main scene loads, and lets each service place
 * its own. Tests start that load through StartToLobby or LoadMainScene, so a knob that start-up or
 * scene building reads must be turned before either call.
 */
#pragma once
// A main scene as small as the container needs (container, start screen with its text, SDK object, the
// places the services put their objects) over the fake services and the game's placeholders, traced, with
// typed handles on the knobs.
#include <memory>
#include <string>

#include "platform/device/AdvertisingId.h"
#include "platform/device/LinkOpener.h"
#include "platform/sdk/NativeDialog.h"
#include "platform/ui/Text.h"
#include "shell/MainThreadQueue.h"
#include "shell/app/Container.h"
#include "shell/app/InitScreen.h"
#include "shell/app/PellmoorDK.h"
#include "shell/app/Reconnect.h"
#include "shell/services/Placeholders.h"
#include "shell/util/Utility.h"
#include "support/EngineHarness.h"
#include "support/services/FakeServices.h"
#include "support/services/TracedServices.h"

namespace mw::test {

class ContainerTest : public EngineTest {
protected:
    using Trace = CallTrace;

    void SetUp() override {
        trace = std::make_shared<Trace>();
        services::StartupServices s = MakeFakeServices();
        // These pointers are taken before Traced wraps the services and the set is moved away. A
        // cast to the wrong type gives null, so a change in what MakeFakeServices returns shows up
        // here as an empty pointer.
        popups = std::dynamic_pointer_cast<FakePopups>(s.popups);
        player = std::dynamic_pointer_cast<FakePlayer>(s.player);
        prefs = std::dynamic_pointer_cast<FakePreferences>(s.preferences);
        social = std::dynamic_pointer_cast<FakeSocialLogin>(s.socialLogin);
        server = std::dynamic_pointer_cast<FakeGameServer>(s.gameServer);
        bundles = std::dynamic_pointer_cast<FakeContentBundles>(s.contentBundles);
        lobby = std::dynamic_pointer_cast<placeholders::Lobby>(s.lobby);
        level = std::dynamic_pointer_cast<FakeLevelScene>(s.levelScene);
        tutorials = std::dynamic_pointer_cast<placeholders::Tutorials>(s.tutorials);
        analytics = std::dynamic_pointer_cast<FakeAnalytics>(s.analytics);
        attribution = std::dynamic_pointer_cast<FakeAttribution>(s.attribution);
        sound = std::dynamic_pointer_cast<FakeSound>(s.sound);
        timers = std::dynamic_pointer_cast<FakeTimers>(s.timers);
        signIn = std::dynamic_pointer_cast<FakeSignInPanel>(s.signInPanel);
        tables = std::dynamic_pointer_cast<FakeTables>(s.tables);
        // The set receives plain addresses of fixture members, so it has to be gone before they
        // are; the member order at the end of the class sees to that.
        s.nativeDialog = &dialog;
        s.advertisingId = &adId;
        s.links = &links;
        // Counts the request, so a test can go through the quit path and carry on.
        s.quit = [this] { ++quits; };
        adId.SetAnswer({"ad-0001", true, ""});
        installed = services::StartupServices::Install(Traced(std::move(s), trace));
        deviceId = Utility::InstallDeviceID("device01");

        // This stores the builder without running it; each load of the main scene calls it again,
        // a load after a restart included.
        SceneManager::Register(Container::kSceneName, [this](Scene&) { Build(); });
        SceneManager::Register(Container::kRestartSceneName,
                               [](Scene&) { GameObject::Create(Container::kRestartSceneName)->AddComponent<Reconnect>(); });
    }

    void Build() {
        ++builds;
        // Called for its effect: the queue exists before the container and the services that may
        // post to it.
        MainThreadQueue::Instance();
        GameObject* root = GameObject::Create("Container");
        auto* c = root->AddComponent<Container>();
        GameObject::Create("PellmoorDK", root)->AddComponent<PellmoorDK>();
        c->goContainerBindingList = GameObject::Create("ContainerBindingList", root);
        GameObject* canvas = GameObject::Create("Canvas", root);
        GameObject* scenes = GameObject::Create("Scenes", canvas);
        GameObject* screen = GameObject::Create("InitScreen", canvas);
        auto* init = screen->AddComponent<InitScreen>();
        init->goKorea = GameObject::Create("TitleKorea", screen);
        init->goEnglish = GameObject::Create("TitleEnglish", screen);
        init->goJapan = GameObject::Create("TitleJapan", screen);
        init->textLoading = GameObject::Create("TextLoading", screen)->AddComponent<ui::Text>();
        c->initScreen = init;
        GameObject* popupLayer = GameObject::Create("Popups", canvas);
        services::SceneParts parts{root, canvas, scenes, popupLayer};
        // Comes last because the services are handed the root, canvas and layers made above.
        services::StartupServices::Get().ForEach([&](services::Service& s) { s.PlaceInScene(parts); });
    }

    // Loads the main scene and steps until start-up has ended (or the frames run out).
    bool StartToLobby(int maxFrames = 30) {
        SceneManager::LoadScene(Container::kSceneName);
        // The container does not exist until the load has taken effect, hence the null test in
        // front of the start-up check. The result is false if maxFrames run out first.
        return harness.StepUntil([] { return Container::TryGet() && Container::TryGet()->startupComplete(); }, maxFrames);
    }
    void LoadMainScene() {
        SceneManager::LoadScene(Container::kSceneName);
        // One frame lets the requested load happen. Start-up may still be under way on return,
        // which suits tests of its early stages.
        harness.Step();
    }
    std::string ProgressText() {
        Container* c = Container::TryGet();
        InitScreen* screen = c ? c->initScreen.get() : nullptr;
        return screen && screen->textLoading ? screen->textLoading->text() : std::string("<none>");
    }

    // Members are destroyed in reverse order, so this device ID stays in place until the services
    // and everything else below are gone.
    Scoped<std::string> deviceId;
    std::shared_ptr<Trace> trace;
    std::shared_ptr<FakePopups> popups;
    std::shared_ptr<FakePlayer> player;
    std::shared_ptr<FakePreferences> prefs;
    std::shared_ptr<FakeSocialLogin> social;
    std::shared_ptr<FakeGameServer> server;
    std::shared_ptr<FakeContentBundles> bundles;
    std::shared_ptr<placeholders::Lobby> lobby;
    std::shared_ptr<FakeLevelScene> level;
    std::shared_ptr<placeholders::Tutorials> tutorials;
    std::shared_ptr<FakeAnalytics> analytics;
    std::shared_ptr<FakeAttribution> attribution;
    std::shared_ptr<FakeSound> sound;
    std::shared_ptr<FakeTimers> timers;
    std::shared_ptr<FakeSignInPanel> signIn;
    std::shared_ptr<FakeTables> tables;
    sdk::HeadlessDialog dialog;
    device::ScriptedAdvertisingId adId;
    device::LoggedLinkOpener links;
    int quits = 0;
    // Goes up by one each time the main scene is built, so a value of 2 means it was loaded again.
    int builds = 0;
    // Last, so the services (and the platform pointers above) leave the slot before anything else goes.
    Scoped<services::StartupServices> installed;
};

}  // namespace mw::test
