#pragma once
// The game's start: settings, folders, the device's identity, the platform stand-ins, the services the
// start-up chain reaches, and the two scenes ("Container" and the restart scene "Reconnect"). main()
// makes one, calls Start once the engine exists, and keeps it until the loop has ended.
//
// What Start installs into the process (folders, ids, addresses, handlers, services) it holds as a
// scope each; when the app goes they go back, newest first, to what was there before it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/GameConfig.h"
#include "online/NetworkManager.h"
#include "data/asset/IAssetSource.h"
#include "data/bundles/ContentBundleEnvironment.h"
#include "data/player/PlayerServices.h"
#include "data/topbar/TopGoodsUI.h"
#include "platform/core/Scoped.h"
#include "platform/io/Files.h"
#include "platform/io/Preferences.h"
#include "platform/runner/GameHooks.h"
#include "platform/sdk/StandIns.h"
#include "platform/settings/Settings.h"
#include "shell/anim/RoutineHost.h"
#include "shell/app/AppBuilderInfo.h"
#include "shell/log/Debug.h"
#include "shell/records/LocalManagerBase.h"
#include "shell/services/StartupServices.h"
#include "ui/UiServices.h"
#include "ui/localization/TextSource.h"

namespace mw {

class AwayCoinPopup;
class Engine;
class FirebaseForQT;
class PlatformManager;
namespace net {
class HttpClient;
}
namespace sdk {
class LocalNotifications;
}

struct GameAppOptions {
    bool headless = false;
    std::string dataDir;       // overrides the settings' data folder when set
    std::string settingsPath;  // empty: the compiled-in defaults
    std::string programFolder;  // empty: the running program's folder
    // Given the service table before it is installed; what it returns is installed (a test build wraps
    // each service to record its calls). Empty: the table as it is.
    std::function<services::StartupServices(services::StartupServices)> decorateServices;
};

class GameApp {
public:
    explicit GameApp(GameAppOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // False (logged) when the settings do not load, the data folder cannot be made or a service slot is
    // left empty.
    bool Start(Engine& engine);

    const Settings& settings() const { return settings_; }
    FirebaseForQT* firebase() const { return firebase_.get(); }
    sdk::DeviceStandIns& devices() { return devices_; }

private:
    services::StartupServices MakeServices();
    void SetUpContentBundles();

    GameAppOptions options_;
    Settings settings_;
    sdk::DeviceStandIns devices_;
    std::shared_ptr<FirebaseForQT> firebase_;
    std::shared_ptr<PlatformManager> platform_;
    std::unique_ptr<net::HttpClient> http_;
    std::unique_ptr<io::Preferences> preferences_;  // the device-wide store, in the data folder

    // The installs, in the order Start makes them. Declared after the objects they point at, so they
    // are undone before those go.
    Scoped<io::Folders> folders_;
    Scoped<std::string> deviceId_;
    Scoped<AppBuilderInfo::Record> builderInfo_;
    GameConfig::ServerAddressScope servers_;
    GameConfig::CameraLayerScope cameraLayers_;
    Scoped<std::function<void()>> quitHandler_;
    Scoped<std::shared_ptr<Debug::Breadcrumbs>> breadcrumbs_;
    Scoped<io::Preferences*> preferenceStore_;
    Scoped<std::string> bundleKey_;
    Scoped<std::optional<ContentBundleEnvironment>> bundleEnvironment_;
    Scoped<std::shared_ptr<IAssetSource>> assetSource_;  // empty until the start-up chain sets it
    Scoped<LocalStoreShared::DiskFullHandler> diskFull_;
    Scoped<RoutineHost::Provider> routineProvider_;
    Scoped<UiServices> uiServices_;
    Scoped<std::shared_ptr<TextSource>> textSource_;
    Scoped<sdk::LocalNotifications*> notifications_;
    Scoped<NetworkEnvironment> network_;
    Scoped<std::shared_ptr<AwayCoinPopup>> awayCoinPopup_;
    Scoped<PlayerServices> playerServices_;
    Scoped<TopGoodsUI::Services> topBarServices_;
    Scoped<runner::GameHooks> scriptHooks_;  // the board for headless scripts
    Scoped<services::StartupServices> services_;  // last in, first out
};

// Registers the builders of "Container" and "Reconnect".
void RegisterGameScenes();

}  // namespace mw
