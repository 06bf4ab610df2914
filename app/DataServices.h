#pragma once
// The game data behind the start-up chain's service interfaces: the content-bundle store and the data
// tables read through it.
#include <functional>
#include <string>

#include "shell/services/StartupServices.h"

namespace mw {
namespace sdk {
class NativeDialog;
}

namespace app {

// The build constants of GameConfig as the start-up chain reads them; the game-server address the chain
// builds is kept there for the rest of the game.
class DataBuildConfig : public services::BuildConfig {
public:
    float fixedDeltaTime() override;
    std::string GAME_SERVER_URL() override;
    void SetGameServerURL(const std::string& url) override;
    int32_t DOWNLOAD_RESOURCE_FOOD_INDEX() override;
};

// The ten tables of TableManager. A load that fails names the table in the log and tells the player
// on the system dialog, whose button quits: without the tables the game cannot go on, and waiting for a
// completion that never comes would leave the start screen hanging.
class DataTables : public services::Tables {
public:
    DataTables(sdk::NativeDialog* dialog, services::Action quit);
    void LoadAllData(services::Action onLoaded) override;
    bool isLoaded() override;
    int32_t ConfigValue(int32_t row) override;
    // In the display language of the localisation service.
    std::optional<std::string> LocalString(int32_t row) override;

    static constexpr const char* kLoadFailedMessage =
        "The game data could not be loaded. Please reinstall the game.";

private:
    sdk::NativeDialog* dialog_;
    services::Action quit_;
};

// The two loaders of ContentBundleManager. Once the data bundles are ready the data assets are read
// through them, before the chain goes on to the tables.
class DataContentBundles : public services::ContentBundles {
public:
    void Initialize(services::Action onReady) override;
    void UnloadAll() override;
    void CheckPatch(services::Action onComplete, std::function<void(int32_t)> onFail) override;
    bool IsDownloadedContentBundle(const std::string& bundleName) override;
};

}  // namespace app
}  // namespace mw
