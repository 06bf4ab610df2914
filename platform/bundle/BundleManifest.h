#pragma once
// The manifest object of a platform manifest bundle: every bundle of one kind in a fixed order, with each
// bundle's direct dependencies and 128-bit content hash.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/Hash128.h"

namespace mw::bundle {

class BundleManifest {
public:
    struct Entry {
        std::string name;
        Hash128 hash;
        std::vector<std::string> dependencies;
    };

    BundleManifest() = default;
    explicit BundleManifest(std::vector<Entry> entries);

    // Bundle names in manifest order.
    std::vector<std::string> GetAllBundles() const;
    // Direct dependencies of a bundle; empty for a bundle the manifest does not list.
    std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
    // All zero for a bundle the manifest does not list.
    Hash128 GetBundleHash(std::string_view bundle) const;
    bool Contains(std::string_view bundle) const { return Find(bundle) != nullptr; }
    const std::vector<Entry>& entries() const { return entries_; }

    // The stored form: {"bundles":[{"name":..,"hash":"<32 hex>","dependencies":[..]},..]}.
    std::string ToJson() const;
    // Nothing when the text is not that shape (bad JSON, a missing or mistyped field, a hash that is not
    // 32 hex digits, a name listed twice).
    static std::optional<BundleManifest> FromJson(std::string_view text);

private:
    const Entry* Find(std::string_view bundle) const;
    std::vector<Entry> entries_;
};

}  // namespace mw::bundle
