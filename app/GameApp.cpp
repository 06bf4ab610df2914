#include "app/GameApp.h"

#include <cmath>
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
#include "data/lives/LifeManager.h"
#include "data/lives/NachoCoin.h"
#include "data/player/UserInfo.h"
#include "data/table/JsonManager.h"
#include "data/topbar/TopGoodsUI.h"
#include "level/BoardDump.h"
#include "level/LevelScene.h"
#include "level/result/LevelResultPopups.h"
#include "level/effect/GameEffectManager.h"
#include "online/FirebaseForQT.h"
#include "online/standin/LocalPushManager.h"
#include "online/AccessToken.h"
#include "online/NetworkManager.h"
#include "online/OnlineServices.h"
#include "online/PlayerLink.h"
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
#include "shell/services/Placeholders.h"
#include "shell/util/EngineDialog.h"
#include "shell/util/Utility.h"
#include "ui/UiServices.h"
#include "ui/dialog/DialogManager.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/option/PopupOption.h"
#include "level/popup/LevelPopupTemplates.h"
#include "ui/template/FrameworkTemplates.h"

namespace mw {

class Block;

namespace {

// The plain singletons a restart replaces, in their fixed order, and the player's state, made fresh
// through the service table. ADMobManager (before NetworkManager) joins this list when it is built.
class RestartSingletons : public services::PlainSingletons {
public:
    void NewInstances() override {
        // The log line lists what was replaced, in order, from the same calls.
        std::string renewed;
        auto renew = [&renewed](const char* name, auto&& make) {
            make();
            renewed += renewed.empty() ? name : std::string(", ") + name;
        };
        renew("AccessToken", [] { AccessToken::NewInstance(); });
        renew("NetworkManager", [] { NetworkManager::NewInstance(); });
        renew("BlockDropsManager", [] { BlockDropsManager::NewInstance(); });
        renew("DialogManager", [] { DialogManager::NewInstance(); });
        renew("JsonManager", [] { JsonManager::NewInstance(); });
        renew("LocalizationManager", [] { LocalizationManager::NewInstance(); });
        renew("PortalManager", [] { PortalManager::NewInstance(); });
        renew("SkillChildObserver", [] { SkillChildObserver::NewInstance(); });
        renew("TileSetManager", [] { TileSetManager::NewInstance(); });
        renew("UserInfo", [] {
            services::StartupServices& s = services::StartupServices::Get();
            s.player = s.newPlayer();
        });
        // Only the pool object is new; its lists belong to the item type.
        renew("ObjectPool<BlockList>", [] { ObjectPool<std::vector<Block*>>::NewInstance(); });
        log::Info("restart: new " + renewed);
    }
};

}  // namespace

GameApp::GameApp(GameAppOptions options) : options_(std::move(options)) {}

// The installs go back as their members go (GameApp.h).
GameApp::~GameApp() = default;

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
    notifications_ = LocalPushManager::InstallNotifications(devices_.notifications.get());

    firebase_ = std::make_shared<FirebaseForQT>(io::JoinPath(settings_.dataFolder, FirebaseForQT::kFileName));
    std::weak_ptr<FirebaseForQT> crashLog = firebase_;
    breadcrumbs_ = Debug::InstallBreadcrumbs([crashLog](const std::string& line) {
        if (auto f = crashLog.lock()) f->CrashlyticsLog(line);
    });
    platform_ = std::make_shared<PlatformManager>(
        PlatformManager::Options{settings_.sdk.socialLoginFails, settings_.sdk.gamesServiceFails},
        online::MainThreadDispatcher());
    SetUpContentBundles();
    // The game server's client sends on the same HTTP client as the bundles, within its time-outs.
    NetworkEnvironment network;
    network.http = http_.get();
    network.setForceUpdate = [](int8_t value) {
        if (services::Player* p = services::StartupServices::Get().player.get()) p->set_force_update(value);
    };
    // The packets are filled from the player and their replies applied to it (the restart's new one too).
    online::ConnectPlayer(network, [] { return UserInfo::Instance().get(); });
    network.reconnect = [] {
        if (Container* c = Container::TryGet()) c->Reconnect();
    };
    network.crashLog = [crashLog](const std::string& line) {
        if (auto f = crashLog.lock()) f->CrashlyticsLog(line);
    };
    network.verifyFacts = [] {
        VerifyFacts facts;
        facts.deviceId = Utility::GetDeviceID();
        const auto& prefs = services::StartupServices::Get().preferences;
        facts.adId = prefs ? prefs->GetString("ad_id", "") : "";
        facts.afId = Utility::GetDeviceID();  // the attribution stand-in's install id is the device's
        return facts;
    };
    network_ = InstallNetworkEnvironment(std::move(network));
    // What the player's state reaches above the data folder. Analytics, decorations and popups join as
    // their parts are built; until then the goods change and are stored without them.
    PlayerServices player;
    using GoodsType = TopGoodsUI::E_Type;
    player.setGoods = [](E_GoodsType type, int32_t value) {
        if (TopGoodsUI* bar = TopGoodsUI::TryGet()) bar->SetGoods(static_cast<GoodsType>(type), value);
    };
    player.setGoodsImmediately = [](E_GoodsType type, int32_t value) {
        if (TopGoodsUI* bar = TopGoodsUI::TryGet()) bar->SetGoodsImmediately(static_cast<GoodsType>(type), value);
    };
    player.setHeart = [](int32_t lives) {
        if (TopGoodsUI* bar = TopGoodsUI::TryGet()) bar->SetHeart(lives);
    };
    player.playGoodsAni = [](E_GoodsType type, float x, float y, PlayerServices::Action onArrive) {
        if (TopGoodsUI* bar = TopGoodsUI::TryGet()) {
            bar->PlayGoodsAni(static_cast<GoodsType>(type), Vector2{x, y}, std::move(onArrive));
        } else if (onArrive) {
            onArrive();
        }
    };
    player.currentLife = [] {
        LifeManager* lives = LifeManager::TryGet();
        return lives ? lives->currentLife() : 0;
    };
    player.increaseLife = [](int32_t n) {
        if (LifeManager* lives = LifeManager::TryGet()) lives->Increase(n);
    };
    player.decreaseLife = [] {
        LifeManager* lives = LifeManager::TryGet();
        if (lives && !lives->isInfinite()) lives->Decrease(1);
    };
    player.addInfiniteTime = [](int32_t seconds) {
        if (LifeManager* lives = LifeManager::TryGet()) lives->AddInfiniteTime(static_cast<float>(seconds));
    };
    player.setInfiniteGoalTime = [](double endSeconds) {
        if (LifeManager* lives = LifeManager::TryGet())
            lives->SetGoalTime(static_cast<int64_t>(std::llround(endSeconds)));
    };
    player.userUpdate = [] { NetworkManager::Instance()->UserUpdate(); };
    player.isLevelShown = [] {
        services::LevelScene* level = services::StartupServices::Get().levelScene.get();
        return level && level->IsShow();
    };
    playerServices_ = PlayerServices::Install(std::move(player));
    // The top bar's buttons: the options stand, the goods fly on the effects layer; the shops join as they are built.
    TopGoodsUI::Services bar;
    bar.showOptionLobby = [] { app::OpenLobbyOptions(); };
    bar.showGoods = [](GoodsType type, Vector2 from, Vector3 to, std::function<void()> onArrive) {
        if (GameEffectManager* effects = GameEffectManager::TryGet()) {
            effects->ShowGoods(type, from, to, std::move(onArrive));
        } else if (onArrive) {
            onArrive();
        }
    };
    topBarServices_ = TopGoodsUI::Services::Install(std::move(bar));
    // Record writes that find the disk full go to the system's disk-full message, whose button retries them.
    diskFull_ = LocalStoreShared::InstallDiskFullHandler(
        [](LocalStoreShared::RetryAction retry) { PellmoorDK::ShowLocalSpaceLackPopup(std::move(retry)); });
    // Routines that outlive their caller run on the SDK object while the main scene stands.
    routineProvider_ = RoutineHost::InstallProvider([]() -> Component* { return PellmoorDK::TryGet(); });

    UiServices ui;
    const int32_t language = static_cast<int32_t>(device::CurrentSystemLanguage(settings_.language));
    ui.deviceLanguage = [language] { return language; };
    ui.nativeDialog = devices_.dialog.get();
    ui.appVersion = std::string(GameConfig::DEV_VERSION);
    ui.supportMailAddress = settings_.supportMail;
    ui.photoPageUrl = settings_.photoPageUrl;
    uiServices_ = UiServices::Install(std::move(ui));
    RegisterFrameworkTemplates();
    RegisterOptionTemplates();
    RegisterLevelPopupTemplates();
    RegisterLevelResultTemplates();
    textSource_ = TextSource::Install(std::make_shared<app::ServicesTextSource>());

    // The away-coin popup belongs to the lobby; until it stands, offers are logged and recorded.
    awayCoinPopup_ = NachoCoin::InstallPopup(std::make_shared<AwayCoinPopupStandIn>());

    services::StartupServices services = MakeServices();
    if (options_.decorateServices) services = options_.decorateServices(std::move(services));
    if (const std::string missing = services.MissingSlot(); !missing.empty()) {
        log::Error("start: no service in the slot '" + missing + "'");
        return false;
    }
    scriptHooks_ = runner::InstallGameHooks(MakeLevelScriptHooks());
    services_ = services::StartupServices::Install(std::move(services));
    RegisterGameScenes();
    SceneManager::LoadScene(Container::kSceneName);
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

// The service table: one line per slot, the real part where it stands and a placeholder
// (shell/services/Placeholders.h) where it does not; the online slots hold the local stand-ins of
// online/standin where no real one stands yet. A real part replaces its line here; a slot left empty stops the start, naming it.
services::StartupServices GameApp::MakeServices() {
    namespace ph = placeholders;
    services::StartupServices s;
    // The shell's own stores, timers and sound.
    s.recordStores = std::make_shared<app::ShellRecordStores>();
    s.preferences = std::make_shared<app::ShellPreferences>();
    s.timers = std::make_shared<app::ShellTimers>();
    s.sound = std::make_shared<app::ShellSound>();
    // The interface framework: language and fonts, the message box, the popups and the input cover.
    s.localization = std::make_shared<app::UiLocalization>();
    auto popups = std::make_shared<app::UiPopups>();
    s.messageBoxes = popups;
    s.popups = popups;
    s.signInPanel = std::make_shared<app::UiSignInPanel>();
    // Game data: the build constants, the bundle store and the tables read through it.
    s.buildConfig = std::make_shared<app::DataBuildConfig>();
    s.tables = std::make_shared<app::DataTables>(devices_.dialog.get(), [] { device::RequestQuit(); });
    s.contentBundles = std::make_shared<app::DataContentBundles>();
    // The player's state: a restart replaces the singleton and the slot with it.
    s.newPlayer = []() -> std::shared_ptr<services::Player> {
        UserInfo::NewInstance();
        return UserInfo::Instance();
    };
    s.player = s.newPlayer();
    s.lives = std::make_shared<app::DataLives>();
    s.awayCoins = std::make_shared<app::DataAwayCoins>();
    // The level scene and the lobby.
    s.levelScene = std::make_shared<LevelSceneService>();
    s.tutorials = std::make_shared<ph::Tutorials>();  // placeholder
    // The lobby's options open from the top bar's button.
    s.lobby = std::make_shared<app::LobbyWithTopBar>(std::make_shared<ph::Lobby>());  // placeholder
    s.notices = std::make_shared<ph::Notices>();  // placeholder
    // Online services: the game-server client and the analytics wrapper, with stand-ins of online/standin
    // for sign-in, attribution and the app-event hub.
    s.analytics = std::make_shared<online::FirebaseAnalytics>(firebase_);
    s.attribution = std::make_shared<online::StandInAttributionService>(settings_.sdk.attributionStartThrows);
    s.appEvents = std::make_shared<online::AnalyticsAppEvents>(firebase_);
    s.socialLogin = std::make_shared<online::PlatformSocialLogin>(platform_);
    s.gameServer = std::make_shared<online::NetworkGameServer>();
    s.adverts = std::make_shared<ph::Adverts>();  // placeholder
    s.localPush = std::make_shared<online::LocalPushService>();
    s.purchases = std::make_shared<ph::Purchases>();  // placeholder
    // The restart.
    s.plainSingletons = std::make_shared<RestartSingletons>();
    // Platform.
    s.nativeDialog = devices_.dialog.get();
    s.advertisingId = devices_.advertisingId.get();
    s.links = devices_.links.get();
    s.quit = [] { device::RequestQuit(); };
    return s;
}

}  // namespace mw
