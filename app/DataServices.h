#pragma once
// The game data behind the start-up chain's service interfaces: the content-bundle store and the data
// tables read through it.
#include <functional>
#include <memory>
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

// The lives (LifeManager, an object of the main scene) as the start-up chain starts them. The top goods
// bar, which grants the due lives, is placed with them, beside the popups under the registry's object.
class DataLives : public services::Lives {
public:
    void PlaceInScene(const services::SceneParts& parts) override;
    void SetGoalTime() override;
    void StartTimer(int32_t nMaxLife, float nChargeSeconds) override;
    bool IsAvailable() override;
    // Through the player's heart operations, so the top bar follows.
    void DecreaseHeart() override;
    void IncreaseHeart() override;
};

// The away-time coin clock (NachoCoin) on the focus changes.
class DataAwayCoins : public services::AwayCoins {
public:
    void Save() override;
    void Load() override;
};

// The lobby placeholder with what the lobby does with the top goods bar: shown and hidden with it, and
// slid in when the prologue ends. Goes when the lobby stands.
class LobbyWithTopBar : public services::Lobby {
public:
    explicit LobbyWithTopBar(std::shared_ptr<services::Lobby> inner) : inner_(std::move(inner)) {}
    void PlaceInScene(const services::SceneParts& parts) override { inner_->PlaceInScene(parts); }
    bool IsRegistered() override { return inner_->IsRegistered(); }
    void Hide() override;
    void Show() override;
    bool IsShow() override { return inner_->IsShow(); }
    void ChangeViewInitialize() override { inner_->ChangeViewInitialize(); }
    void ShowPrologue(services::Action onComplete) override;
    void SetNewIcons() override { inner_->SetNewIcons(); }
    void SetEventButtons(bool open) override { inner_->SetEventButtons(open); }
    bool IsFoodIntroShown() override { return inner_->IsFoodIntroShown(); }
    void ShowDownloadPopup(services::Action onHide) override { inner_->ShowDownloadPopup(std::move(onHide)); }
    void LocalizationTexts() override { inner_->LocalizationTexts(); }

private:
    std::shared_ptr<services::Lobby> inner_;
};

}  // namespace app
}  // namespace mw
