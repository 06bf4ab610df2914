#pragma once
// Where the data bundle's text assets (tables, level maps, tile sets) come from. The content-bundle store
// serves them from the encrypted bundles; a package folder serves them straight from disk.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Scoped.h"

namespace mw {

class IAssetSource {
public:
    virtual ~IAssetSource() = default;
    // The text of the named asset, or nothing when no asset has that name.
    virtual std::optional<std::string> GetTextAsset(std::string_view strAssetName) = 0;
};

// The source that JsonManager and the tables read from. Nothing is set until start-up sets it, and
// every load then finds no asset. The app holds a scope over it (installed empty), so what its start-up
// set goes with the app.
void SetDataAssetSource(std::shared_ptr<IAssetSource> source);
[[nodiscard]] Scoped<std::shared_ptr<IAssetSource>> InstallDataAssetSource(std::shared_ptr<IAssetSource> source);
std::shared_ptr<IAssetSource> GetDataAssetSource();

// An asset name is a bare file name without a folder part: "config", "12", "4001_Base_Blocks(Element)".
bool IsValidAssetName(std::string_view strAssetName);

}  // namespace mw
