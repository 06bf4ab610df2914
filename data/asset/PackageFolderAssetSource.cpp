/*
 * Serves text assets as .json files found by trying the sub-folders in their given order.
 * GetTextAsset checks the name, lets FindFile choose the path and reads the whole file. A refused
 * name is logged, while a file that is absent or cannot be read gives nothing without a log line.
 */
#include "data/asset/PackageFolderAssetSource.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/core/Log.h"

namespace mw {

PackageFolderAssetSource::PackageFolderAssetSource(std::filesystem::path root, std::vector<std::string> subFolders)
    : root_(std::move(root)), subFolders_(std::move(subFolders)) {
    // One empty entry makes the search loop run once, with root itself as the folder.
    if (subFolders_.empty()) subFolders_.emplace_back();
}

std::shared_ptr<PackageFolderAssetSource> PackageFolderAssetSource::ForContentFolder(const std::filesystem::path& root) {
    return std::make_shared<PackageFolderAssetSource>(root, std::vector<std::string>{"tables", "levels", "tilesets"});
}

std::optional<std::filesystem::path> PackageFolderAssetSource::FindFile(std::string_view strAssetName) const {
    if (!IsValidAssetName(strAssetName)) return std::nullopt;
    const std::string fileName = std::string(strAssetName) + ".json";
    for (const auto& sub : subFolders_) {
        std::filesystem::path p = sub.empty() ? root_ / fileName : root_ / sub / fileName;
        // With an error code the lookup does not throw on a file system error; it gives false and
        // the search goes on.
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> PackageFolderAssetSource::GetTextAsset(std::string_view strAssetName) {
    if (!IsValidAssetName(strAssetName)) {
        log::Error("asset name refused (not a bare name): \"" + std::string(strAssetName) + "\"");
        return std::nullopt;
    }
    auto path = FindFile(strAssetName);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // Only a read error counts here: an empty file sets the fail bit of text, not of in, and gives
    // an empty string.
    if (in.bad()) return std::nullopt;
    return std::move(text).str();
}

}  // namespace mw
