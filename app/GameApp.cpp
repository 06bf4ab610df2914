#include "app/GameApp.h"

#include <filesystem>

#include "app/DataServices.h"
#include "app/InterfaceServices.h"
#include "app/Settings.h"
#include "app/ShellServices.h"
#include "board/BlockDropsManager.h"
#include "board/SkillChildObserver.h"
#include "board/map/TileSetManager.h"
#include "board/portal/PortalManager.h"
#include "data/GameConfig.h"
#include "data/bundles/ContentBundleLoaderBase.h"
#include "data/bundles/ContentBundleManager.h"
#include "data/table/JsonManager.h"
#include "online/standin/FirebaseForQT.h"
#include "online/standin/LocalPushManager.h"
#include "online/standin/NetworkManager.h"
#include "online/standin/OnlineStandIns.h"
#include "online/standin/PlatformManager.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceId.h"
#include "platform/device/Language.h"
#include "platform/device/Quit.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/net/Http.h"
#include "platform/render/Layers.h"
#include "shell/ObjectPool.h"
#include "shell/anim/RoutineHost.h"
#include "shell/app/AppBuilderInfo.h"
#include "shell/app/Container.h"
#include "shell/app/PellmoorDK.h"
#include "shell/log/Debug.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/records/LocalManagerBase.h"
#include "shell/util/EngineDialog.h"
#include "shell/util/Utility.h"
#include "ui/UiServices.h"
#include "ui/dialog/DialogManager.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/template/FrameworkTemplates.h"

namespace mw {

class Block;

namespace {

// The plain singletons a restart replaces, in their fixed order. AccessToken and ADMobManager (before
// NetworkManager) join this list when they are built.
class RestartSingletons : public services::PlainSingletons, public services::StandIn {
public:
    using StandIn::StandIn;
    void NewInstances() override {
        Trace("PlainSingletons.NewInstances");
        NetworkManager::NewInstance();
        Trace("PlainSingletons.NewInstance(NetworkManager)");
        BlockDropsManager::NewInstance();
        Trace("PlainSingletons.NewInstance(BlockDropsManager)");
        DialogManager::NewInstance();
        Trace("PlainSingletons.NewInstance(DialogManager)");
        JsonManager::NewInstance();
        Trace("PlainSingletons.NewInstance(JsonManager)");
        LocalizationManager::NewInstance();
        Trace("PlainSingletons.NewInstance(LocalizationManager)");
        PortalManager::NewInstance();
        Trace("PlainSingletons.NewInstance(PortalManager)");
        SkillChildObserver::NewInstance();
        Trace("PlainSingletons.NewInstance(SkillChildObserver)");
        TileSetManager::NewInstance();
        Trace("PlainSingletons.NewInstance(TileSetManager)");
        // UserInfo: the player's state stand-in.
        services::StartupServices::Get().player = std::make_shared<services::StandInPlayer>(trace_);
        Trace("PlainSingletons.NewInstance(UserInfo)");
        // Only the pool object is new; its lists belong to the item type.
        ObjectPool<std::vector<Block*>>::NewInstance();
        Trace("PlainSingletons.NewInstance(ObjectPool<BlockList>)");
    }
};

}  // namespace

GameApp::GameApp(GameAppOptions options) : options_(std::move(options)) {}

// The installs go back as their members go (GameApp.h).
GameApp::~GameApp() {
    if (!started_) return;
    LocalPushManager::SetNotifications(nullptr);
    SetNetworkEnvironment({});
    services::StartupServices::Set(services::MakeStandIns());
}

bool GameApp::Start(Engine& engine) {
    if (!options_.settingsPath.empty()) {
        SettingsLoad load = LoadSettings(options_.settingsPath, settings_);
        if (!load.ok) return false;
    }
    if (!options_.dataDir.empty()) settings_.dataFolder = options_.dataDir;
    std::string programFolder = options_.programFolder;
    if (programFolder.empty()) {
        std::error_code ec;
        programFolder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    }
    ResolveFolders(settings_, programFolder);
    io::IoStatus made = io::DefaultFiles().CreateDirectories(settings_.dataFolder);
    if (!made) {
        log::Error("start: the data folder cannot be made: " + made.message);
        return false;
    }
    folders_ = io::InstallFolders({settings_.dataFolder, settings_.packageFolder});

    device::DeviceIdSources ids;
    ids.overrideId = settings_.deviceId;
    ids.fallbackFile = io::JoinPath(settings_.dataFolder, "device-id");
    deviceId_ = Utility::InstallDeviceID(device::ResolveDeviceId(ids));
    builderInfo_ = AppBuilderInfo::InstallFromSettings(settings_.applicationId, settings_.attributionKey);
    servers_ = GameConfig::InstallServerAddresses(settings_.gameServerUrl, settings_.contentServerUrl);
    cameraLayers_ = GameConfig::InstallCameraLayers(render::LayerMask::NameToLayer(GameConfig::CAMERA_DEFAULT),
                                                    render::LayerMask::NameToLayer(GameConfig::CAMERA_GAME_EFFECT));

    quitHandler_ = device::InstallQuitHandler([&engine] { engine.RequestQuit(); });
    devices_ = sdk::MakeDeviceStandIns(settings_, online::MainThreadDispatcher(), options_.headless);
    devices_.dialog = std::make_unique<EngineDialog>();  // drawn, so a player or a script can press it
    LocalPushManager::SetNotifications(devices_.notifications.get());

    firebase_ = std::make_shared<FirebaseForQT>(io::JoinPath(settings_.dataFolder, FirebaseForQT::kFileName));
    std::weak_ptr<FirebaseForQT> crashLog = firebase_;
    breadcrumbs_ = Debug::InstallBreadcrumbs([crashLog](const std::string& line) {
        if (auto f = crashLog.lock()) f->CrashlyticsLog(line);
    });
    platform_ = std::make_shared<PlatformManager>(
        PlatformManager::Options{settings_.sdk.socialLoginFails, settings_.sdk.gamesServiceFails},
        online::MainThreadDispatcher());
    server_ = std::make_shared<GameServerStandIn>(
        GameServerStandIn::LoadScript(io::JoinPath(settings_.dataFolder, GameServerStandIn::kScriptFileName)));
    NetworkEnvironment network;
    network.server = server_;
    network.mainThread = online::MainThreadDispatcher();
    network.setForceUpdate = [](int8_t value) {
        if (auto* p = dynamic_cast<services::StandInPlayer*>(services::StartupServices::Get().player.get()))
            p->forceUpdate = value;
    };
    network.reconnect = [] {
        if (Container* c = Container::TryGet()) c->Reconnect();
    };
    SetNetworkEnvironment(std::move(network));
    SetUpContentBundles();
    // Record writes that find the disk full go to the system's disk-full message, whose button retries them.
    diskFull_ = LocalStoreShared::InstallDiskFullHandler(
        [](LocalStoreShared::RetryAction retry) { PellmoorDK::ShowLocalSpaceLackPopup(std::move(retry)); });
    // Routines that outlive their caller run on the SDK object while the main scene stands.
    routineProvider_ = RoutineHost::InstallProvider([]() -> Component* { return PellmoorDK::TryGet(); });

    UiServices ui;
    const int32_t language = static_cast<int32_t>(device::CurrentSystemLanguage(settings_.language));
    ui.deviceLanguage = [language] { return language; };
    ui.nativeDialog = devices_.dialog.get();
    uiServices_ = UiServices::Install(std::move(ui));
    RegisterFrameworkTemplates();
    textSource_ = TextSource::Install(std::make_shared<app::ServicesTextSource>());

    services::StartupServices::Set(MakeServices());
    RegisterGameScenes(trace_);
    SceneManager::LoadScene(Container::kSceneName);
    started_ = true;
    return true;
}

// The bundle store: seeded from the package folder, checked against the content server, with the
// shell's dialogs. The art loader and the data loader share one HTTP client.
void GameApp::SetUpContentBundles() {
    // The device-wide preferences of this data folder ("appVersion", the language, ...).
    preferences_ = std::make_unique<io::Preferences>(io::JoinPath(settings_.dataFolder, "preferences.dat"));
    preferenceStore_ = PrefsManager::InstallStore(preferences_.get());
    bundleKey_ = ContentBundleLoaderBase::InstallDecryptKey(settings_.bundlePassword);
    if (!bundleKey_.active()) log::Error("start: the bundle password is not 8 characters; the bundles will not read");
    http_ = std::make_unique<net::HttpClient>(
        net::HttpOptions{settings_.httpConnectTimeoutSeconds, settings_.httpTimeoutSeconds});
    ContentBundleEnvironment env;
    env.persistentDataFolder = settings_.dataFolder;
    env.packageFolder = settings_.packageFolder;
    env.cdnBaseUrl = settings_.contentServerUrl;
    env.http = http_.get();
    env.devicePreferences = preferences_.get();  // "appVersion" is device-wide, not per player
    env.showLocalSpaceLackPopup = [](std::function<void()> onRetry) {
        PellmoorDK::ShowLocalSpaceLackPopup(std::move(onRetry));
    };
    env.showOneButton = [](const std::string& text, const std::string& button, std::function<void()> onPress) {
        DialogManager::Instance()->ShowOneButton(text, std::move(onPress), button);
    };
    env.quitApp = [] { device::RequestQuit(); };
    env.breadcrumb = [crashLog = std::weak_ptr<FirebaseForQT>(firebase_)](const std::string& line) {
        if (auto f = crashLog.lock()) f->CrashlyticsLog(line);
    };
    bundleEnvironment_ = ContentBundleManager::InstallEnvironment(std::move(env));
    assetSource_ = InstallDataAssetSource(nullptr);
}

// The seam: every slot holds a stand-in until its part stands; a real part replaces one line here.
services::StartupServices GameApp::MakeServices() {
    const int32_t language = static_cast<int32_t>(device::CurrentSystemLanguage(settings_.language));
    services::StartupServices s = services::MakeStandIns(trace_, language);
    // The shell's own stores, timers and sound.
    s.recordStores = std::make_shared<app::ShellRecordStores>(trace_);
    s.preferences = std::make_shared<app::ShellPreferences>(trace_);
    s.timers = std::make_shared<app::ShellTimers>(trace_);
    s.sound = std::make_shared<app::ShellSound>(trace_);
    // The interface framework: language and fonts, the message box, the popups and the input cover.
    s.localization = std::make_shared<app::UiLocalization>(trace_);
    auto popups = std::make_shared<app::UiPopups>(trace_);
    s.messageBoxes = popups;
    s.popups = popups;
    // Online services: the stand-ins of the analytics, the social login, the server client and push.
    s.analytics = std::make_shared<online::FirebaseAnalytics>(trace_, firebase_);
    s.appEvents = std::make_shared<online::AnalyticsAppEvents>(trace_, firebase_);
    s.attribution = std::make_shared<online::StandInAttributionService>(trace_, settings_.sdk.attributionStartThrows);
    s.socialLogin = std::make_shared<online::PlatformSocialLogin>(trace_, platform_);
    s.gameServer = std::make_shared<online::NetworkGameServer>(trace_);
    s.localPush = std::make_shared<online::LocalPushService>(trace_);
    s.plainSingletons = std::make_shared<RestartSingletons>(trace_);
    // Game data: the build constants, the bundle store and the tables read through it.
    s.buildConfig = std::make_shared<app::DataBuildConfig>(trace_);
    s.contentBundles = std::make_shared<app::DataContentBundles>(trace_);
    s.tables = std::make_shared<app::DataTables>(trace_, devices_.dialog.get(), [] { device::RequestQuit(); });
    // Platform.
    s.nativeDialog = devices_.dialog.get();
    s.advertisingId = devices_.advertisingId.get();
    s.links = devices_.links.get();
    s.quit = [] { device::RequestQuit(); };
    return s;
}

}  // namespace mw
