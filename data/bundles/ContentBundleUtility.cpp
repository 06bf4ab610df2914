/*
 * Stateless text helpers for the bundle store: they put together addresses and folder paths, vet
 * names, and find the hash and asset list of a text manifest by searching for fixed markers
 * instead of parsing its structure. A failed search comes back as an ordinary value, not an error,
 * so callers have to test the result.
 */
#include "data/bundles/ContentBundleUtility.h"

#include <algorithm>

#include "platform/bundle/Bundle.h"

namespace mw {

// Plain concatenation, so the base must end in its own slash: "x/" with "1.0", "JsonData" and
// "Android" gives "x/AssetBundles/1.0/JsonData/Android/".
std::string ContentBundleUtility::GetURL(std::string_view base, std::string_view version, std::string_view kind,
                                         std::string_view platform) {
    std::string url(base);
    url += "AssetBundles/";
    url += version;
    url += "/";
    url += kind;
    url += "/";
    url += platform;
    url += "/";
    return url;
}

std::string ContentBundleUtility::BUNDLE_JSON_DATA_REAL_PATH(std::string_view persistentDataFolder) {
    return std::string(persistentDataFolder) + "/JsonData";
}

std::string ContentBundleUtility::BUNDLE_DOWNLOAD_RESOURCE_REAL_PATH(std::string_view persistentDataFolder) {
    return std::string(persistentDataFolder) + "/DownloadResource";
}

bundle::Hash128 ContentBundleUtility::GetContentBundleHash(std::string_view text) {
    static constexpr std::string_view kMarker = "    Hash: ";
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (line.find(kMarker) != std::string::npos) {
            // Every copy of the marker is cut out and the whole rest of the line goes to Parse,
            // including whatever stood before the marker.
            for (size_t at; (at = line.find(kMarker)) != std::string::npos;) line.erase(at, kMarker.size());
            return bundle::Hash128::Parse(line);
        }
        start = end + 1;
    }
    return bundle::Hash128::Parse("");
}

bool ContentBundleUtility::IsSafeBundleName(std::string_view n) {
    if (n.empty() || n.size() > 128 || n == "." || n == ".." || n == "temp" || n == "temp.tmp") return false;
    // Compared in lower case because the character test below refuses capitals anyway; "android"
    // is the one spelling that could get through.
    if (n == ToLower(PLATFORM_ANDROID)) return false;
    if (n.size() >= 9 && n.substr(n.size() - 9) == ".manifest") return false;
    return std::all_of(n.begin(), n.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
    });
}

// Only A to Z are changed, so the result does not depend on the locale and other bytes pass as
// they are.
std::string ContentBundleUtility::ToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string ContentBundleUtility::AsciiText(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) > 127) c = '?';
    }
    return out;
}

std::string ContentBundleManifestUtility::GetMinimal(std::string_view text) {
    static constexpr std::string_view kStart = "Assets:\n";
    static constexpr std::string_view kEnd = "\nDependencies:";
    const size_t marker = text.find(kStart);
    if (marker == std::string_view::npos) return "";
    const size_t start = marker + kStart.size();
    // Searched from the start on, so a manifest listing no assets ("Assets:\nDependencies:") gives "".
    const size_t end = text.find(kEnd, start);
    if (end == std::string_view::npos) return "";
    std::string list(text.substr(start, end - start));
    std::string out;
    out.reserve(list.size());
    // Each "- " becomes the separator and other spaces and newlines are dropped: "- a.json\n-
    // b.ogg" turns into "?a.json?b.ogg". The leading "?" is why a split yields an empty first
    // item.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == '-' && i + 1 < list.size() && list[i + 1] == ' ') {
            out += '?';
            ++i;
        } else if (list[i] != '\n' && list[i] != ' ') {
            out += list[i];
        }
    }
    return out;
}

// A case-sensitive search anywhere in the path, not only at its end: "a.json.bak" passes, "a.JSON"
// does not.
bool ContentBundleManifestUtility::IsValid(std::string_view path) {
    if (path.empty()) return false;
    for (std::string_view ext : {bundle::kTemplateExtension, std::string_view(".ogg"), std::string_view(".wav"),
                                 std::string_view(".otf"), std::string_view(".json")}) {
        if (path.find(ext) != std::string_view::npos) return true;
    }
    return false;
}

bool IsDiskFullMessage(std::string_view message) { return message.find("full") != std::string_view::npos; }

}  // namespace mw
