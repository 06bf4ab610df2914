#pragma once
// The tables, level maps and tile sets read through the data bundles: the data asset source once the
// data bundles are ready (SetDataAssetSource(std::make_shared<ContentBundleAssetSource>())).
#include "data/asset/IAssetSource.h"

namespace mw {

class ContentBundleAssetSource : public IAssetSource {
public:
    // The text of the named asset from ContentBundleManager's data loader, its bundle and dependencies
    // loaded on demand; nothing when no data bundle holds it.
    std::optional<std::string> GetTextAsset(std::string_view strAssetName) override;
};

}  // namespace mw
