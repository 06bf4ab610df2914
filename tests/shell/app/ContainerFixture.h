#pragma once
// A main scene as small as the container needs (container, start screen with its text, SDK object, the
// places the stand-ins put their objects) over the stand-in services, with typed handles on the knobs.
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
#include "shell/services/StandIns.h"
#include "shell/util/Utility.h"
#include "support/EngineHarness.h"

namespace mw::test {

class ContainerTest : public EngineTest {
protected:
    using Trace = services::CallTrace;

    void SetUp() override {
        trace = std::make_shared<Trace>();
        services::StartupServices s = services::MakeStandIns(trace);
        popups = std::dynamic_pointer_cast<services::StandInPopups>(s.popups);
        player = std::dynamic_pointer_cast<services::StandInPlayer>(s.player);
        prefs = std::dynamic_pointer_cast<services::StandInPreferences>(s.preferences);
        social = std::dynamic_pointer_cast<services::StandInSocialLogin>(s.socialLogin);
        server = std::dynamic_pointer_cast<services::StandInGameServer>(s.gameServer);
        bundles = std::dynamic_pointer_cast<services::StandInContentBundles>(s.contentBundles);
        lobby = std::dynamic_pointer_cast<services::StandInLobby>(s.lobby);
        level = std::dynamic_pointer_cast<services::StandInLevelScene>(s.levelScene);
        tutorials = std::dynamic_pointer_cast<services::StandInTutorials>(s.tutorials);
        analytics = std::dynamic_pointer_cast<services::StandInAnalytics>(s.analytics);
        attribution = std::dynamic_pointer_cast<services::StandInAttribution>(s.attribution);
        sound = std::dynamic_pointer_cast<services::StandInSound>(s.sound);
        timers = std::dynamic_pointer_cast<services::StandInTimers>(s.timers);
        signIn = std::dynamic_pointer_cast<services::StandInSignInPanel>(s.signInPanel);
        tables = std::dynamic_pointer_cast<services::StandInTables>(s.tables);
        s.nativeDialog = &dialog;
        s.advertisingId = &adId;
        s.links = &links;
        s.quit = [this] { ++quits; };
        adId.SetAnswer({"ad-0001", true, ""});
        services::StartupServices::Set(std::move(s));
        deviceId = Utility::InstallDeviceID("device01");

        SceneManager::Register(Container::kSceneName, [this](Scene&) { Build(); });
        SceneManager::Register(Container::kRestartSceneName,
                               [](Scene&) { GameObject::Create(Container::kRestartSceneName)->AddComponent<Reconnect>(); });
    }

    void TearDown() override {
        // The platform stand-ins below go before the engine does.
        services::StartupServices& s = services::StartupServices::Get();
        s.nativeDialog = nullptr;
        s.advertisingId = nullptr;
        s.links = nullptr;
        s.quit = nullptr;
    }

    void Build() {
        ++builds;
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
        services::StartupServices::Get().ForEach([&](services::Service& s) { s.PlaceInScene(parts); });
    }

    // Loads the main scene and steps until start-up has ended (or the frames run out).
    bool StartToLobby(int maxFrames = 30) {
        SceneManager::LoadScene(Container::kSceneName);
        return harness.StepUntil([] { return Container::TryGet() && Container::TryGet()->startupComplete(); }, maxFrames);
    }
    void LoadMainScene() {
        SceneManager::LoadScene(Container::kSceneName);
        harness.Step();
    }
    std::string ProgressText() {
        Container* c = Container::TryGet();
        InitScreen* screen = c ? c->initScreen.get() : nullptr;
        return screen && screen->textLoading ? screen->textLoading->text() : std::string("<none>");
    }

    Scoped<std::string> deviceId;
    std::shared_ptr<Trace> trace;
    std::shared_ptr<services::StandInPopups> popups;
    std::shared_ptr<services::StandInPlayer> player;
    std::shared_ptr<services::StandInPreferences> prefs;
    std::shared_ptr<services::StandInSocialLogin> social;
    std::shared_ptr<services::StandInGameServer> server;
    std::shared_ptr<services::StandInContentBundles> bundles;
    std::shared_ptr<services::StandInLobby> lobby;
    std::shared_ptr<services::StandInLevelScene> level;
    std::shared_ptr<services::StandInTutorials> tutorials;
    std::shared_ptr<services::StandInAnalytics> analytics;
    std::shared_ptr<services::StandInAttribution> attribution;
    std::shared_ptr<services::StandInSound> sound;
    std::shared_ptr<services::StandInTimers> timers;
    std::shared_ptr<services::StandInSignInPanel> signIn;
    std::shared_ptr<services::StandInTables> tables;
    sdk::HeadlessDialog dialog;
    device::ScriptedAdvertisingId adId;
    device::LoggedLinkOpener links;
    int quits = 0;
    int builds = 0;
};

}  // namespace mw::test
