// The wired game in one process: start-up to the lobby over the app's own services, and the restart
// replacing the named plain singletons while keeping the others. The bundles come from a copy of the
// package the build made, checked against the content-server peer serving the build's content tree.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/GameApp.h"
#include "board/map/TileSetManager.h"
#include "data/GameConfig.h"
#include "online/standin/FirebaseForQT.h"
#include "online/standin/LocalPushManager.h"
#include "online/standin/NetworkManager.h"
#include "platform/io/Files.h"
#include "platform/engine/Time.h"
#include "platform/io/FaultyFileOps.h"
#include "platform/render/Layers.h"
#include "shell/app/Container.h"
#include "shell/util/EngineDialog.h"
#include "shell/app/PellmoorDK.h"
#include "shell/anim/RoutineHost.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/records/LocalDataManager.h"
#include "shell/records/LocalPacketManager.h"
#include "shell/services/StandIns.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupManager.h"
#include "ui/dialog/DialogManager.h"
#include "ui/localization/LocalizationManager.h"
#include "support/EngineHarness.h"
#include "tests/data/bundles/BundleTestSupport.h"

namespace mw::test {
namespace {

class GameAppTest : public EngineTest {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("mw-app-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        GameConfig::ResetToDefaults();
        // The package beside the program, and a content server of the test's own.
        const std::filesystem::path built = bundletest::BinaryDir();
        std::filesystem::copy(built / "package", dir / "package", std::filesystem::copy_options::recursive);
        std::filesystem::copy(built / "cdn", dir / "cdn", std::filesystem::copy_options::recursive);
        cdn = std::make_unique<bundletest::ServerProcess>(dir / "cdn");
        std::ofstream(dir / "settings.json") << "{\"contentServerUrl\": \"" << cdn->url() << "\"}";
        GameAppOptions o;
        o.headless = true;
        o.dataDir = dir.string();
        o.settingsPath = (dir / "settings.json").string();
        o.programFolder = dir.string();
        app = std::make_unique<GameApp>(o);
    }
    void TearDown() override {
        app.reset();
        cdn.reset();
        std::filesystem::remove_all(dir);
    }
    bool Start() { return app->Start(harness.engine()); }
    // Frames until the predicate holds: the bundles answer over HTTP, so the limit is in real time, and
    // far enough that only a start-up that never ends runs into it.
    bool StepUntil(const std::function<bool()>& done, double seconds = 60.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            harness.Step(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    ::testing::AssertionResult StepToLobby() {
        if (StepUntil([] { return Container::TryGet() && Container::TryGet()->startupComplete(); }))
            return ::testing::AssertionSuccess();
        std::string calls;
        for (const std::string& c : app->trace()->calls()) calls += "\n  " + c;
        for (const log::Entry& e : harness.logEntries())
            if (e.level == log::Level::Error) calls += "\n  error: " + e.text;
        return ::testing::AssertionFailure() << "start-up did not end; calls so far:" << calls;
    }
    int ContainerScenes() const {
        int n = 0;
        for (std::size_t i = 0; i < SceneManager::sceneCount(); ++i)
            if (SceneManager::GetSceneAt(i)->name() == Container::kSceneName) ++n;
        return n;
    }

    std::filesystem::path dir;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<bundletest::ServerProcess> cdn;
};

TEST_F(GameAppTest, StartsToTheLobbyAndKeepsWhatItWasGiven) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StepToLobby());
    // The stores and preferences took the device id; the advertising id went to the preferences file.
    const std::string uid = LocalDataManager::Instance()->uid();
    EXPECT_FALSE(uid.empty());
    EXPECT_TRUE(LocalPacketManager::Instance()->isReady());
    EXPECT_EQ(PrefsManager::GetString("ad_id", "0"), app->settings().sdk.advertisingId);
    // The analytics file has the user id, the zone and the session's start, in that order.
    std::ifstream in(dir / FirebaseForQT::kFileName);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto userId = text.find("\"user_id\"");
    const auto zone = text.find("\"zone\"");
    const auto session = text.find("\"SessionStart\"");
    ASSERT_NE(userId, std::string::npos);
    EXPECT_LT(userId, zone);
    EXPECT_LT(zone, session);
    // The tables answer from the string and config tables loaded through the seeded bundles.
    services::StartupServices& services = services::StartupServices::Get();
    EXPECT_EQ(dynamic_cast<services::StandInTables*>(services.tables.get()), nullptr);
    EXPECT_TRUE(services.tables->isLoaded());
    EXPECT_EQ(services.tables->LocalString(1002), std::optional<std::string>("Getting the kitchen ready..."));
    EXPECT_EQ(services.tables->ConfigValue(6), 1800);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "JsonData/tables"));
    EXPECT_FALSE(services.contentBundles->IsDownloadedContentBundle("Intro_041")) << "dish art comes on request";
    // The build constants hold the configured servers, the layers by name and the versioned game-server
    // address the chain built from the config table.
    EXPECT_EQ(GameConfig::CDN_SERVER_URL, app->settings().contentServerUrl);
    EXPECT_EQ(GameConfig::GAME_SERVER_URL, app->settings().gameServerUrl);
    EXPECT_EQ(GameConfig::gameServerURL,
              app->settings().gameServerUrl + std::to_string(services.tables->ConfigValue(13)) + "/");
    EXPECT_EQ(GameConfig::CAMERA_GAME_EFFECT_LAYER, render::LayerMask::kGameEffect);
    EXPECT_EQ(harness.errorCount(), 0u);
}

// A record write that finds the disk full shows the system's disk-full message, drawn in the game, and
// its button writes the record once there is room; the wait before it runs on the SDK object.
TEST_F(GameAppTest, AFullDiskShowsTheDiskFullMessageWhoseButtonWritesTheRecord) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StepToLobby());
    EXPECT_EQ(RoutineHost::Get(), PellmoorDK::TryGet());
    auto* dialog = dynamic_cast<EngineDialog*>(app->devices().dialog.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsShowing());

    io::FaultyFileOps ops;
    io::Files files{ops};
    LocalStoreShared::SetFiles(&files);
    struct Restore {
        ~Restore() { LocalStoreShared::SetFiles(nullptr); }
    } restore;
    ops.FillDiskAfter(0);
    const io::DateTime when{638'400'000'000'000'000, io::DateTimeKind::Utc};
    ASSERT_FALSE(LocalDataManager::Instance()->Write(when).ok());
    harness.Step(1);
    EXPECT_FALSE(dialog->IsShowing()) << "the message waits half a second";
    harness.StepTo(Time::unscaledTime() + PellmoorDK::kSpacePopupDelay + 0.1);
    ASSERT_TRUE(dialog->IsShowing());
    EXPECT_EQ(dialog->Top().message, "Disk Full!\nPlease free up some space and try again");
    GameObject* button = dialog->view()->transform()->Find("Dim/Button")->gameObject();
    EXPECT_TRUE(button->activeInHierarchy());

    ops.Clear();
    ASSERT_TRUE(dialog->Press());
    io::DateTime back;
    ASSERT_TRUE(LocalDataManager::Instance()->Open(back));
    EXPECT_EQ(back, when);
    harness.Step(1);
    EXPECT_FALSE(button->activeInHierarchy());
}

TEST_F(GameAppTest, RestartReplacesTheNamedSingletonsAndKeepsTheOthers) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StepToLobby());
    const std::shared_ptr<NetworkManager> network = NetworkManager::Instance();
    const std::shared_ptr<LocalizationManager> localization = LocalizationManager::Instance();
    const std::shared_ptr<DialogManager> dialogs = DialogManager::Instance();
    const std::shared_ptr<TileSetManager> tileSets = TileSetManager::Instance();
    const std::shared_ptr<services::Player> player = services::StartupServices::Get().player;
    const std::shared_ptr<LocalPushManager> push = LocalPushManager::Instance();
    const std::shared_ptr<LocalDataManager> records = LocalDataManager::Instance();
    const std::shared_ptr<LocalPacketManager> packets = LocalPacketManager::Instance();
    const std::string uid = records->uid();
    Ref<Container> before(Container::TryGet());

    before->Reconnect();
    harness.Step(3);
    // Torn down: the stores have no owner until the new start-up gives it again.
    EXPECT_FALSE(records->isReady());
    EXPECT_EQ(PrefsManager::GetKeyByUID("coin"), "_coin");
    ASSERT_TRUE(StepUntil([&] { return !before && Container::TryGet() && Container::TryGet()->startupComplete(); }));

    EXPECT_NE(NetworkManager::Instance(), network);
    EXPECT_NE(LocalizationManager::Instance(), localization);
    EXPECT_NE(DialogManager::Instance(), dialogs);
    EXPECT_NE(TileSetManager::Instance(), tileSets);
    EXPECT_NE(services::StartupServices::Get().player, player);
    EXPECT_EQ(LocalPushManager::Instance(), push);
    EXPECT_EQ(LocalDataManager::Instance(), records);
    EXPECT_EQ(LocalPacketManager::Instance(), packets);
    EXPECT_EQ(records->uid(), uid);
    EXPECT_EQ(ContainerScenes(), 1);
    EXPECT_EQ(SceneManager::GetSceneByName(Container::kRestartSceneName), nullptr);
    // The start-up notices do not show again: the analytics hub starts once per process.
    EXPECT_EQ(app->trace()->Count("AppEvents.init"), 1);
    EXPECT_EQ(app->trace()->Count("Lobby.SetEventButtons(true)"), 2);
}

TEST_F(GameAppTest, ServerError1004ShowsTheRestartMessageWhoseOkRestartsOnce) {
    std::ofstream(dir / GameServerStandIn::kScriptFileName) << R"({"errors": [{"packet": "USER", "code": 1004}]})";
    ASSERT_TRUE(Start());
    auto open = [] {
        PopupManager* popups = PopupManager::TryGet();
        return popups && popups->IsShow(E_Resource::PopupCommon);
    };
    ASSERT_TRUE(StepUntil(open));
    PopupCommon* box = PopupManager::TryGet()->Find<PopupCommon>(E_Resource::PopupCommon);
    EXPECT_EQ(box->message(), "Your account data has changed. The game will restart.");
    // The failure goes on as the chain does: the lobby is entered behind the message.
    ASSERT_TRUE(StepToLobby());
    Ref<Container> before(Container::TryGet());
    box->OnOneButton();
    ASSERT_TRUE(StepUntil([&] { return !before && Container::TryGet() && Container::TryGet()->startupComplete(); }));
    EXPECT_EQ(app->trace()->Count("PlainSingletons.NewInstances"), 1);
    EXPECT_FALSE(open());  // the server answered the error once
    EXPECT_EQ(ContainerScenes(), 1);
}

}  // namespace
}  // namespace mw::test
