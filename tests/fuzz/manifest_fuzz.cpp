// Both kinds of bundle manifest: the platform manifest's JSON (the first byte 0) and the text manifest
// the store reads a hash and an asset list from (anything else). A platform manifest that reads must
// write back to itself; names the store takes as safe never reach outside its folder.
#include <string>
#include <string_view>

#include "data/bundles/ContentBundleUtility.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/Hash128.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    if (size == 0) return 0;
    const std::string_view text = fuzz::Text(data + 1, size - 1);
    if (data[0] == 0) {
        const auto manifest = bundle::BundleManifest::FromJson(text);
        if (!manifest) return 0;
        for (const std::string& name : manifest->GetAllBundles()) {
            (void)manifest->GetDirectDependencies(name);
            (void)manifest->GetBundleHash(name).ToString();
        }
        const auto again = bundle::BundleManifest::FromJson(manifest->ToJson());
        fuzz::Require(again.has_value(), "a written platform manifest reads back");
        fuzz::Require(again->ToJson() == manifest->ToJson(), "a platform manifest reads back as written");
        return 0;
    }
    const std::string ascii = ContentBundleUtility::AsciiText(text);
    const bundle::Hash128 hash = ContentBundleUtility::GetContentBundleHash(ascii);
    if (!hash.IsZero()) fuzz::Require(bundle::Hash128::Parse(hash.ToString()) == hash, "a hash reads as written");
    const std::string list = ContentBundleManifestUtility::GetMinimal(ascii);
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find('?', start);
        if (end == std::string::npos) end = list.size();
        const std::string_view item = std::string_view(list).substr(start, end - start);
        (void)ContentBundleManifestUtility::IsValid(item);
        if (ContentBundleUtility::IsSafeBundleName(item)) {
            fuzz::Require(item.find('/') == std::string_view::npos && item != "." && item != "..",
                          "a safe bundle name stays inside its folder");
        }
        start = end + 1;
    }
    return 0;
}
