#pragma once
// Shared helpers of the content-bundle store: server addresses, local folders, bundle-name checks and
// the two things read from a text manifest (its hash line and its asset list).
#include <string>
#include <string_view>

#include "platform/bundle/Hash128.h"

namespace mw {

enum class E_ContentBundleType { JSON_DATA = 0, RESOURCE = 1 };
enum class E_LoadState { UNLOAD = 0, LOADING = 1, LOADED = 2 };

class ContentBundleUtility {
public:
    static constexpr std::string_view PLATFORM_ANDROID = "Android";
    static constexpr std::string_view KIND_JSON_DATA = "JsonData";
    static constexpr std::string_view KIND_DOWNLOAD_RESOURCE = "DownloadResource";

    // "{base}AssetBundles/{version}/{kind}/{platform}/".
    static std::string GetURL(std::string_view base, std::string_view version, std::string_view kind,
                              std::string_view platform);
    // "{persistent}/JsonData" and "{persistent}/DownloadResource".
    static std::string BUNDLE_JSON_DATA_REAL_PATH(std::string_view persistentDataFolder);
    static std::string BUNDLE_DOWNLOAD_RESOURCE_REAL_PATH(std::string_view persistentDataFolder);

    // The hash on the first line holding "    Hash: "; all zero when there is none.
    static bundle::Hash128 GetContentBundleHash(std::string_view manifestText);

    // Bundle names come from a downloaded manifest and become file names and address tails, so only plain
    // lower-case names are taken: [a-z0-9_.-]+, none of the store's own names ("temp", "temp.tmp", the
    // platform file), no "." or "..", no ".manifest" ending.
    static bool IsSafeBundleName(std::string_view name);

    static std::string ToLower(std::string_view s);
    // Manifests are read as ASCII: every byte above 127 becomes '?'.
    static std::string AsciiText(std::string_view bytes);
};

class ContentBundleManifestUtility {
public:
    // The asset list of a text manifest as one "?"-separated string that starts with an empty item;
    // "" when "Assets:\n" or a later "\nDependencies:" is missing.
    static std::string GetMinimal(std::string_view manifestText);
    // Whether a listed path is registered: templates, ".ogg", ".wav", ".otf", ".json".
    static bool IsValid(std::string_view path);
};

// Whether an I/O error message means the storage is full.
bool IsDiskFullMessage(std::string_view message);

}  // namespace mw
