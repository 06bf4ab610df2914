#pragma once
// Text assets read from a folder of the app package: asset "name" is the file "name.json" in the first of
// the sub-folders that holds it (the content folder keeps tables, levels and tile sets apart).
#include <filesystem>
#include <vector>

#include "data/asset/IAssetSource.h"

namespace mw {

class PackageFolderAssetSource : public IAssetSource {
public:
    // With no sub-folders given, the files lie in root itself.
    explicit PackageFolderAssetSource(std::filesystem::path root, std::vector<std::string> subFolders = {});

    // The content folder as shipped: tables/, levels/ and tilesets/ below root.
    static std::shared_ptr<PackageFolderAssetSource> ForContentFolder(const std::filesystem::path& root);

    std::optional<std::string> GetTextAsset(std::string_view strAssetName) override;

    // The file that would serve the asset, or nothing (also for names that are not bare names).
    std::optional<std::filesystem::path> FindFile(std::string_view strAssetName) const;

private:
    std::filesystem::path root_;
    std::vector<std::string> subFolders_;
};

}  // namespace mw
