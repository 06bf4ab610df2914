/*
 * Connects the start-up chain's service interfaces to the game's data singletons, mostly by
 * forwarding calls. The bundle service makes the data assets readable, the table service loads
 * from them and answers lookups, and the lives service places the heart object and the goods bar
 * in the main scene. Apart from the tables' dialog and quit action and the wrapped lobby, the
 * adapters hold no state and look the singletons up on each call. Queries made before a manager
 * exists get a neutral answer such as false, zero or no value.
 */
#include "app/DataServices.h"

#include <memory>

#include "data/GameConfig.h"
#include "data/asset/IAssetSource.h"
#include "data/bundles/ContentBundleAssetSource.h"
#include "data/bundles/ContentBundleManager.h"
#include "data/lives/LifeManager.h"
#include "data/lives/NachoCoin.h"
#include "data/player/UserInfo.h"
#include "data/table/TableManager.h"
#include "data/topbar/TopGoodsUI.h"
#include "platform/core/Log.h"
#include "platform/sdk/NativeDialog.h"

namespace mw::app {

float DataBuildConfig::fixedDeltaTime() { return GameConfig::fixedDeltaTime; }

std::string DataBuildConfig::GAME_SERVER_URL() { return GameConfig::GAME_SERVER_URL; }

// Writes a separate field from the constant that GAME_SERVER_URL() reads, so that getter keeps
// returning the configured address after this call.
void DataBuildConfig::SetGameServerURL(const std::string& url) {
    GameConfig::gameServerURL = url;
}

int32_t DataBuildConfig::DOWNLOAD_RESOURCE_FOOD_INDEX() { return GameConfig::DOWNLOAD_RESOURCE_FOOD_INDEX; }

DataTables::DataTables(sdk::NativeDialog* dialog, services::Action quit) : dialog_(dialog), quit_(std::move(quit)) {}

void DataTables::LoadAllData(services::Action onLoaded) {
    // Success is reported through onLoaded alone; the returned result is used here only to detect
    // and describe a failure.
    const TableManager::LoadResult result = TableManager::Instance()->LoadAllData(std::move(onLoaded));
    // A second call after a completed load does nothing and reports no table.
    if (result.ok || TableManager::Instance()->isLoadComplete()) return;
    log::Error("start: the tables did not load: " + result.message);
    // With no dialog to carry the message, the quit action runs at once.
    if (!dialog_) {
        if (quit_) quit_();
        return;
    }
    // The button handler holds its own copy of the action, so a late press does not depend on this
    // object still existing.
    services::Action quit = quit_;
    dialog_->ShowOneButton(kLoadFailedMessage, "OK", [quit] {
        if (quit) quit();
    });
}

bool DataTables::isLoaded() {
    TableManager* tables = TableManager::TryGet();
    return tables && tables->isLoadComplete();
}

// Zero stands for tables not yet loaded and for a missing row, as well as for a stored zero.
int32_t DataTables::ConfigValue(int32_t row) {
    TableManager* tables = TableManager::TryGet();
    if (!tables || !tables->isLoadComplete()) return 0;
    const Table_configRow* r = tables->GetconfigRow(row);
    return r ? r->value : 0;
}

// No value means the tables are not loaded or the row is absent, which keeps both cases distinct
// from a row whose text is empty.
std::optional<std::string> DataTables::LocalString(int32_t row) {
    TableManager* tables = TableManager::TryGet();
    if (!tables || !tables->isLoadComplete()) return std::nullopt;
    const Table_stringtableRow* r = tables->GetstringtableRow(row);
    if (!r) return std::nullopt;
    const auto& localization = services::StartupServices::Get().localization;
    return r->GetLocalString(localization ? localization->GetCurrentLanguage() : 10);
}

// The source is set before onReady runs, so a table load started from that callback already reads
// through the bundles.
void DataContentBundles::Initialize(services::Action onReady) {
    ContentBundleManager::Instance()->Initialize([onReady = std::move(onReady)] {
        SetDataAssetSource(std::make_shared<ContentBundleAssetSource>());
        if (onReady) onReady();
    });
}

void DataContentBundles::UnloadAll() {
    if (ContentBundleManager* manager = ContentBundleManager::TryGet()) manager->UnloadAll();
}

// A missing loader is reported through onFail before this call returns, with the reason passed as
// its integer value.
void DataContentBundles::CheckPatch(services::Action onComplete, std::function<void(int32_t)> onFail) {
    ContentBundleManager* manager = ContentBundleManager::TryGet();
    ContentBundleLoaderDownloadResource* art = manager ? manager->downloadResource() : nullptr;
    if (!art) {
        log::Error("ContentBundles.CheckPatch: the art loader is not ready");
        if (onFail) onFail(static_cast<int32_t>(ContentBundleLoaderDownloadResource::E_FailReason::MANAGE_NOT_EXIST));
        return;
    }
    // Exactly one of the two runs, once: both handlers go as soon as either fires.
    // The handlers own their subscriptions, so they go with the loader if it goes first.
    struct Subscriptions {
        Subscription complete, fail;
    };
    // Shared because each handler must release both subscriptions, and the second is assigned only
    // after the first handler has been built.
    auto subs = std::make_shared<Subscriptions>();
    auto detach = [subs] {
        subs->complete.Reset();
        subs->fail.Reset();
    };
    subs->complete = art->delegateDownloadComplete.Subscribe([detach, onComplete] {
        detach();
        if (onComplete) onComplete();
    });
    subs->fail = art->delegateDownloadFail.Subscribe([detach, onFail](ContentBundleLoaderDownloadResource::E_FailReason reason) {
        detach();
        if (onFail) onFail(static_cast<int32_t>(reason));
    });
    // Started last, so a result delivered during the call itself still finds both handlers
    // subscribed.
    art->CheckPatch();
}

// Without a loader the answer is false, the same as for a bundle that has not been downloaded.
bool DataContentBundles::IsDownloadedContentBundle(const std::string& bundleName) {
    ContentBundleManager* manager = ContentBundleManager::TryGet();
    ContentBundleLoaderDownloadResource* art = manager ? manager->downloadResource() : nullptr;
    return art && art->IsDownloadedContentBundle(bundleName);
}

// ---- lives and away-time coins ----

void DataLives::PlaceInScene(const services::SceneParts& parts) {
    GameObject::Create("LifeManager", parts.root)->AddComponent<LifeManager>();
    GameObject* layer = parts.popupLayer ? parts.popupLayer : parts.uiCanvas;
    // The registry object must already be in the scene when this runs. If it is not found, the
    // lives still stand but there is no bar, which the lobby wrapper tolerates.
    GameObject* registry = layer ? layer->FindChild("PopupManager") : nullptr;
    if (!registry) {
        log::Error("start: no popup registry to place the top goods bar beside");
        return;
    }
    BuildTopGoodsUI(registry)->transform()->SetAsFirstSibling();
}

void DataLives::SetGoalTime() { LifeManager::Instance()->SetGoalTime(); }

void DataLives::StartTimer(int32_t nMaxLife, float nChargeSeconds) {
    LifeManager::Instance()->StartTimer(nMaxLife, nChargeSeconds);
}

bool DataLives::IsAvailable() {
    LifeManager* lives = LifeManager::TryGet();
    return lives && lives->IsAvailable();
}

void DataLives::DecreaseHeart() { UserInfo::Instance()->DecreaseHeart(); }

void DataLives::IncreaseHeart() { UserInfo::Instance()->IncreaseHeart(); }

void LobbyWithTopBar::Hide() {
    inner_->Hide();
    if (TopGoodsUI* bar = TopGoodsUI::TryGet()) bar->Hide();
}

void LobbyWithTopBar::Show() {
    inner_->Show();
    if (TopGoodsUI* bar = TopGoodsUI::TryGet()) bar->Show();
}

// The bar is looked up when the prologue ends, not when it starts. It is shown and slid in before
// onComplete, so the caller continues with the bar in place.
void LobbyWithTopBar::ShowPrologue(services::Action onComplete) {
    inner_->ShowPrologue([onComplete = std::move(onComplete)] {
        if (TopGoodsUI* bar = TopGoodsUI::TryGet()) {
            bar->Show();
            bar->InitShow();
        }
        if (onComplete) onComplete();
    });
}

void DataAwayCoins::Save() { NachoCoin::Save(); }

void DataAwayCoins::Load() { NachoCoin::Load(); }

}  // namespace mw::app
