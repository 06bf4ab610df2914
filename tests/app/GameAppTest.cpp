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
#include "data/bundles/ContentBundleLoaderBase.h"
#include "data/bundles/ContentBundleManager.h"
#include "data/asset/PackageFolderAssetSource.h"
#include "online/FirebaseForQT.h"
#include "online/standin/LocalPushManager.h"
#include "online/NetworkManager.h"
#include "platform/io/Files.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tween.h"
#include "platform/io/FaultyFileOps.h"
#include "platform/device/Quit.h"
#include "platform/render/Layers.h"
#include "platform/sdk/NativeDialog.h"
#include "shell/app/Container.h"
#include "shell/util/EngineDialog.h"
#include "shell/app/PellmoorDK.h"
#include "platform/ui/Button.h"
#include "ui/login/LoginPanel.h"
#include "shell/anim/RoutineHost.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/records/LocalDataManager.h"
#include "shell/log/Debug.h"
#include "shell/records/LocalPacketManager.h"
#include "app/DataServices.h"
#include "data/player/UserInfo.h"
#include "shell/services/Placeholders.h"
#include "shell/util/Utility.h"
#include "ui/UiServices.h"
#include "ui/localization/TextSource.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupManager.h"
#include "ui/dialog/DialogManager.h"
#include "ui/localization/LocalizationManager.h"
#include "support/EngineHarness.h"
#include "support/GameServerProcess.h"
#include "support/services/TracedServices.h"
#include "tests/data/bundles/BundleTestSupport.h"

namespace mw::test {
namespace {

class GameAppTest : public EngineTest {
protected:
    void SetUp() override {
        dir = MakeFolder("");
        GameConfig::ResetToDefaults();
        cdn = std::make_unique<bundletest::ServerProcess>(dir / "cdn");
        gs = std::make_unique<GameServerProcess>(dir / "game-server.jsonl");
        app = MakeApp(dir, Servers());
    }
    void TearDown() override {
        app.reset();
        cdn.reset();
        gs.reset();
        for (const auto& d : folders) std::filesystem::remove_all(d);
    }
    // A data folder with the package beside the program and a content tree for a server of the test's own.
    std::filesystem::path MakeFolder(const std::string& suffix) {
        const std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("mw-app-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix);
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        const std::filesystem::path built = bundletest::BinaryDir();
        std::filesystem::copy(built / "package", d / "package", std::filesystem::copy_options::recursive);
        std::filesystem::copy(built / "cdn", d / "cdn", std::filesystem::copy_options::recursive);
        folders.push_back(d);
        return d;
    }
    // An app over that folder; `settings` is the inside of the settings file's object.
    // The table as the app made it is kept, a fault put into it when the test asks, then traced.
    std::unique_ptr<GameApp> MakeApp(const std::filesystem::path& folder, const std::string& settings) {
        std::ofstream(folder / "settings.json") << "{" << settings << "}";
        GameAppOptions o;
        o.headless = true;
        o.dataDir = folder.string();
        o.settingsPath = (folder / "settings.json").string();
        o.programFolder = folder.string();
        o.decorateServices = [this](services::StartupServices s) {
            table = s;
            if (emptySlot) emptySlot(s);
            return Traced(std::move(s), trace);
        };
        return std::make_unique<GameApp>(o);
    }
    bool Start() { return app->Start(harness.engine()); }
    // The settings' lines naming the test's own servers.
    std::string Servers() const {
        return "\"contentServerUrl\": \"" + cdn->url() + "\", \"gameServerUrl\": \"" + gs->url() + "\"";
    }
    // Frames until the predicate holds: the bundles answer over HTTP, so the limit is in real time, and
    // far enough that only a start-up that never ends runs into it. The player taps Play whenever the
    // sign-in panel waits for it (at every start and after each restart).
    bool StepUntil(const std::function<bool()>& done, double seconds = 60.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            PressPlayIfAsked();
            harness.Step(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void PressPlayIfAsked() {
        GameObject* go = GameObject::Find("Container/Canvas/InitScreen/LoginPanel");
        LoginPanel* panel = go ? go->GetComponent<LoginPanel>() : nullptr;
        if (panel && panel->IsShowInHierachy() && panel->buttonPlay) panel->buttonPlay->onClick().Raise();
    }
    ::testing::AssertionResult StepToLobby() {
        if (StepUntil([] { return Container::TryGet() && Container::TryGet()->startupComplete(); }))
            return ::testing::AssertionSuccess();
        std::string calls;
        for (const std::string& c : trace->calls()) calls += "\n  " + c;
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
    std::vector<std::filesystem::path> folders;
    std::shared_ptr<CallTrace> trace = std::make_shared<CallTrace>();
    services::StartupServices table;
    std::function<void(services::StartupServices&)> emptySlot;  // a fault put into the table
    std::unique_ptr<bundletest::ServerProcess> cdn;
    std::unique_ptr<GameServerProcess> gs;
    std::unique_ptr<GameApp> app;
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
    EXPECT_NE(dynamic_cast<app::DataTables*>(table.tables.get()), nullptr);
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
    const Scoped<io::Files*> installed = LocalStoreShared::InstallFiles(&files);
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
    // The restart's player comes from the table's own factory, traced like the first.
    EXPECT_EQ(trace->Count("Player.Initialize"), 2);
    // The start-up notices do not show again: the analytics hub starts once per process.
    std::ifstream in(dir / FirebaseForQT::kFileName);
    int inits = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"event\":\"init\"") != std::string::npos) ++inits;
    EXPECT_EQ(trace->Count("AppEvents.init"), 2);
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(trace->Count("Lobby.SetEventButtons(true)"), 2);
}

TEST_F(GameAppTest, ServerError1004ShowsTheRestartMessageWhoseOkRestartsOnce) {
    gs->Hook({{"path", "user/1"}, {"error", 1004}, {"times", 1}});  // the fresh server's first account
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
    EXPECT_EQ(trace->Count("PlainSingletons.NewInstances"), 1);
    EXPECT_FALSE(open());  // the server answered the error once
    EXPECT_EQ(ContainerScenes(), 1);
}

// A slot the table leaves empty stops the start with an error naming it; the table is not installed.
TEST_F(GameAppTest, ASlotLeftEmptyStopsTheStartNamingIt) {
    struct Case {
        const char* slot;
        std::function<void(services::StartupServices&)> empty;
    };
    const Case cases[] = {
        {"lobby", [](services::StartupServices& s) { s.lobby = nullptr; }},
        {"newPlayer", [](services::StartupServices& s) { s.newPlayer = nullptr; }},
        {"messageBoxes", [](services::StartupServices& s) { s.messageBoxes = nullptr; }},
        {"plainSingletons", [](services::StartupServices& s) { s.plainSingletons = nullptr; }},
    };
    for (const Case& c : cases) {
        emptySlot = c.empty;
        app = MakeApp(dir, Servers());
        EXPECT_FALSE(Start()) << c.slot;
        EXPECT_TRUE(harness.LoggedError(std::string("start: no service in the slot '") + c.slot + "'")) << c.slot;
        EXPECT_EQ(services::StartupServices::Get().MissingSlot(), "recordStores") << "the table was installed: " << c.slot;
        app.reset();
    }
}

// The server's config reply reaches the player through its own interface, and the app's services,
// network environment and notification service leave with the app.
TEST_F(GameAppTest, TheConfigReplySetsThePlayersForceUpdateAndTheAppsServicesLeaveWithIt) {
    gs = std::make_unique<GameServerProcess>(dir / "game-server-43.jsonl",
                                             std::vector<std::string>{"--config-version", "43", "--config-force-update", "0"});
    app = MakeApp(dir, Servers());
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StepUntil([&] { return trace->Has("Player.set_force_update(2)"); }));
    EXPECT_EQ(services::StartupServices::Get().player->force_update(), 2);
    EXPECT_NE(dynamic_cast<UserInfo*>(table.player.get()), nullptr);
    EXPECT_NE(GetNetworkEnvironment().http, nullptr);

    app.reset();
    EXPECT_EQ(services::StartupServices::Get().MissingSlot(), "recordStores");
    EXPECT_EQ(services::StartupServices::Get().nativeDialog, nullptr);
    EXPECT_EQ(GetNetworkEnvironment().http, nullptr);
    EXPECT_FALSE(static_cast<bool>(GetNetworkEnvironment().setForceUpdate));
}

// What the app installs into the process goes back, when it ends, to what was there before it.
struct BundleKey : ContentBundleLoaderBase {
    static std::string Current() { return _strDecriptKey; }
};
struct RecordWrites : LocalStoreShared {
    using LocalStoreShared::WriteBytes;
};
struct FixedText : TextSource {
    bool IsLoaded() const override { return true; }
    std::optional<std::string> GetLocalString(int32_t, int32_t) const override { return "before"; }
};
struct BeforeHost : Component {};

TEST_F(GameAppTest, AnEndedAppLeavesTheProcessAsItFoundIt) {
    // What an earlier owner installed.
    const auto folders = io::InstallFolders({"/before/data", "/before/package"});
    const auto deviceId = Utility::InstallDeviceID("before-device");
    const auto builder = AppBuilderInfo::InstallFromSettings("com.before.test", "before-key");
    const auto servers = GameConfig::InstallServerAddresses("https://before.test/v", "https://before-cdn.test/");
    GameConfig::gameServerURL = "https://before.test/v1/";
    const auto layers = GameConfig::InstallCameraLayers(17, 18);
    const auto key = ContentBundleLoaderBase::InstallDecryptKey("Before12");
    int quits = 0;
    const auto quit = device::InstallQuitHandler([&] { ++quits; });
    std::vector<std::string> crumbs;
    const auto breadcrumbs = Debug::InstallBreadcrumbs([&](const std::string& line) { crumbs.push_back(line); });
    int diskFulls = 0;
    const auto diskFull = LocalStoreShared::InstallDiskFullHandler([&](LocalStoreShared::RetryAction) { ++diskFulls; });
    Component* host = GameObject::Create("before host")->AddComponent<BeforeHost>();
    const auto provider = RoutineHost::InstallProvider([host] { return host; });
    sdk::HeadlessDialog beforeDialog;
    UiServices beforeUi;
    beforeUi.nativeDialog = &beforeDialog;
    const auto ui = UiServices::Install(beforeUi);
    const auto beforeText = std::make_shared<FixedText>();
    const auto text = TextSource::Install(beforeText);
    ContentBundleEnvironment beforeEnv;
    beforeEnv.persistentDataFolder = "/before/env";
    const auto environment = ContentBundleManager::InstallEnvironment(beforeEnv);
    io::Preferences beforePrefs("");
    const auto prefs = PrefsManager::InstallStore(&beforePrefs);
    const auto beforeAssets = std::make_shared<PackageFolderAssetSource>("/before/assets");
    const auto assets = InstallDataAssetSource(beforeAssets);

    ASSERT_TRUE(Start());
    ASSERT_TRUE(StepToLobby());
    ASSERT_EQ(io::GetFolders().persistentData, dir.string());
    ASSERT_NE(Utility::GetDeviceID(), "before-device");
    ASSERT_EQ(GameConfig::CDN_SERVER_URL, cdn->url());
    ASSERT_NE(UiServices::Get().nativeDialog, &beforeDialog);
    ASSERT_NE(&PrefsManager::Store(), &beforePrefs);
    app.reset();

    EXPECT_EQ(io::GetFolders().persistentData, "/before/data");
    EXPECT_EQ(io::GetFolders().package, "/before/package");
    EXPECT_EQ(Utility::GetDeviceID(), "before-device");
    EXPECT_EQ(AppBuilderInfo::FirstApplicationId(), "com.before.test");
    EXPECT_EQ(AppBuilderInfo::attributionKey(), "before-key");
    EXPECT_EQ(GameConfig::GAME_SERVER_URL, "https://before.test/v");
    EXPECT_EQ(GameConfig::CDN_SERVER_URL, "https://before-cdn.test/");
    EXPECT_EQ(GameConfig::gameServerURL, "https://before.test/v1/");
    EXPECT_EQ(GameConfig::CAMERA_DEFAULT_LAYER, 17);
    EXPECT_EQ(GameConfig::CAMERA_GAME_EFFECT_LAYER, 18);
    EXPECT_EQ(BundleKey::Current(), "Before12");
    device::RequestQuit();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(harness.engine().quitRequested()) << "the app's quit handler outlived it";
    Debug::LogError("after the app");
    EXPECT_EQ(crumbs.back(), "RecordCustomException::after the app");
    io::FaultyFileOps ops;
    io::Files files{ops};
    const auto installedFiles = LocalStoreShared::InstallFiles(&files);
    ops.FillDiskAfter(0);
    EXPECT_FALSE(RecordWrites::WriteBytes((dir / "probe").string(), std::make_shared<io::Bytes>(io::Bytes{1})).ok());
    EXPECT_EQ(diskFulls, 1);
    EXPECT_EQ(RoutineHost::Get(), host);
    EXPECT_EQ(UiServices::Get().nativeDialog, &beforeDialog);
    EXPECT_FALSE(UiServices::Get().deviceLanguage);
    EXPECT_EQ(TextSource::Current(), beforeText.get());
    EXPECT_EQ(ContentBundleManager::GetEnvironment().persistentDataFolder, "/before/env");
    EXPECT_EQ(ContentBundleManager::GetEnvironment().http, nullptr);
    EXPECT_EQ(&PrefsManager::Store(), &beforePrefs);
    EXPECT_EQ(GetDataAssetSource(), beforeAssets);
}

// The player's state written in one run of the app is what the next run starts with.
TEST_F(GameAppTest, ThePlayersStateWrittenInOneRunIsReadInTheNext) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StepToLobby());
    {
        UserInfo& user = *UserInfo::Instance();
        EXPECT_TRUE(user.isNewUser());
        ASSERT_TRUE(user.SpendGoods(E_GoodsType::COIN, 120));
        user.item.Use(ItemInfo::E_Type::HAMMER);
        for (int i = 0; i < 11; ++i) user.AddClearedLevel();
    }
    const int32_t coins = UserInfo::Instance()->GetCoin();
    app.reset();
    harness.RestartEngine();
    UserInfo::NewInstance();  // a new process starts with a new object

    app = MakeApp(dir, "\"contentServerUrl\": \"" + cdn->url() + "\"");
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StepToLobby());
    UserInfo& next = *UserInfo::Instance();
    EXPECT_FALSE(next.isNewUser());
    EXPECT_EQ(next.GetCoin(), coins);
    EXPECT_EQ(next.clearedLevel(), 11);
    EXPECT_EQ(next.GetCurrentLevelIndex(), 1);
    EXPECT_EQ(next.item.GetCount(ItemInfo::E_Type::HAMMER), 0);
    EXPECT_EQ(next.item.GetItemResData(), (std::vector<ItemResData>{{101, 0}})) << "the mark is still waiting";
}

// A second app after the first, on an engine of its own, starts from none of the first's.
TEST_F(GameAppTest, ASecondAppSeesNoneOfTheFirsts) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(StepToLobby());
    const std::string firstDevice = Utility::GetDeviceID();
    ASSERT_FALSE(GameConfig::gameServerURL.empty());
    PrefsManager::Store().SetString("probe", "first");
    app.reset();
    harness.RestartEngine();

    const std::filesystem::path second = MakeFolder("-second");
    bundletest::ServerProcess secondCdn(second / "cdn");
    app = MakeApp(second, "\"contentServerUrl\": \"" + secondCdn.url() +
                              "\", \"gameServerUrl\": \"http://127.0.0.1:9/second/v\", \"deviceId\": \"second-device\"");
    ASSERT_TRUE(Start());
    EXPECT_EQ(Utility::GetDeviceID(), "second-device");
    EXPECT_NE(firstDevice, "second-device");
    EXPECT_EQ(io::GetFolders().persistentData, second.string());
    EXPECT_EQ(GameConfig::CDN_SERVER_URL, secondCdn.url());
    EXPECT_EQ(GameConfig::GAME_SERVER_URL, "http://127.0.0.1:9/second/v");
    EXPECT_EQ(GameConfig::gameServerURL, "") << "the first app's versioned address is still set";
    EXPECT_EQ(PrefsManager::Store().GetString("probe"), "") << "the first app's preferences are still in use";
    EXPECT_EQ(ContentBundleManager::GetEnvironment().persistentDataFolder, second.string());
    EXPECT_EQ(GetDataAssetSource(), nullptr) << "the first app's table source is still set";
    EXPECT_EQ(tween::TweenRunner::Instance().ActiveCount(), 0u);
    ASSERT_TRUE(StepToLobby());
    EXPECT_EQ(LocalDataManager::Instance()->uid(), "second-device");
    app.reset();
}

}  // namespace
}  // namespace mw::test
