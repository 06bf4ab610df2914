/*
 * Fetches a text asset through the data loader of ContentBundleManager and releases the asset
 * object once its text is copied. Before the manager and its loader exist, a request is logged and
 * gives nothing, so callers can ask early.
 */
#include "data/bundles/ContentBundleAssetSource.h"

#include "data/bundles/ContentBundleManager.h"
#include "platform/core/Log.h"

namespace mw {

std::optional<std::string> ContentBundleAssetSource::GetTextAsset(std::string_view strAssetName) {
    ContentBundleManager* manager = ContentBundleManager::TryGet();
    if (!manager || !manager->jsonData()) {
        log::Error("asset " + std::string(strAssetName) + " asked before the data bundles exist");
        return std::nullopt;
    }
    auto asset = manager->jsonData()->GetAssetFromContentBundle<bundle::TextAsset>(strAssetName, true, true);
    if (!asset) return std::nullopt;
    std::string text = asset->text();
    // The text is copied out; the asset object is not kept.
    bundle::UnloadAsset(asset);
    return text;
}

}  // namespace mw
