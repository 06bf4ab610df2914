#pragma once
// Writing bundles: one bundle file, its text manifest, and a whole set with its platform manifest bundle.
// Used by the bundle builder and by tests that need bundles of their own.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/Bundle.h"
#include "platform/bundle/Hash128.h"

namespace mw::bundle {

struct AssetSource {
    std::string path;  // as listed in the text manifest, e.g. "Bundles/Tables/config.json"
    std::vector<uint8_t> bytes;
    std::optional<AssetType> type;  // by the path's extension when not given
};

struct BundleSource {
    std::string name;
    std::vector<AssetSource> assets;
    std::vector<std::string> dependencies;
};

struct BuiltBundle {
    std::string name;
    Hash128 hash;
    size_t size = 0;
};

// One bundle file. Empty, with `error` set, when a name or path is longer than 65535 bytes, a payload is
// 4 GiB or more, or two assets share a name and type.
std::vector<uint8_t> WriteBundle(std::string_view name, const std::vector<AssetSource>& assets,
                                 std::string* error = nullptr);

// The content hash of a bundle file: the first 16 bytes of its SHA-256.
Hash128 ContentHash(std::span<const uint8_t> bundleFile);

// The text manifest "<name>.manifest": LF line endings, the hash line "    Hash: <32 hex>", the asset paths
// between "Assets:" and "Dependencies:", one "- <path>" a line.
std::string WriteTextManifest(std::string_view name, const Hash128& hash, size_t size,
                              const std::vector<std::string>& assetPaths, const std::vector<std::string>& dependencies);

// The platform manifest bundle of a set: bundle name = the platform name lower-cased, one Manifest asset.
std::vector<uint8_t> WritePlatformManifestBundle(std::string_view platform, const BundleManifest& manifest);

// Writes "<dir>/<name>" and "<dir>/<name>.manifest" for every bundle, in order, and "<dir>/<platform>".
// Creates the folder. False, with `error` set, when a bundle cannot be built or a file cannot be written.
bool WriteBundleSet(const std::filesystem::path& dir, std::string_view platform,
                    const std::vector<BundleSource>& bundles, std::vector<BuiltBundle>* built = nullptr,
                    std::string* error = nullptr);

}  // namespace mw::bundle
