#pragma once
// The game's start: settings, folders, the device's identity, the platform stand-ins, the services the
// start-up chain reaches, and the two scenes ("Container" and the restart scene "Reconnect"). main()
// makes one, calls Start once the engine exists, and keeps it until the loop has ended.
#include <functional>
#include <memory>
#include <string>

#include "online/standin/NetworkManager.h"
#include "platform/core/Scoped.h"
#include "platform/sdk/StandIns.h"
#include "platform/settings/Settings.h"
#include "shell/services/StartupServices.h"

namespace mw {

class Engine;
class FirebaseForQT;
class PlatformManager;
class GameServerStandIn;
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
    std::shared_ptr<GameServerStandIn> server_;
    std::unique_ptr<net::HttpClient> http_;
    // Installed for as long as the app lives, after what they point to (so they leave first).
    Scoped<sdk::LocalNotifications*> notifications_;
    Scoped<NetworkEnvironment> network_;
    Scoped<services::StartupServices> services_;
    bool started_ = false;
};

// Registers the builders of "Container" and "Reconnect".
void RegisterGameScenes();

}  // namespace mw
