/*
 * Keeps an ordered list of bundles with their hashes and dependencies, and converts it to and from
 * JSON. Lookups by name scan the list from the front, and FromJson refuses repeated names, so at
 * most one entry of a parsed manifest matches. An unlisted bundle gives an empty result rather
 * than an error, so Contains is what tells it from a bundle without dependencies.
 */
#include "platform/bundle/BundleManifest.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/json/JsonRecord.h"

namespace mw::bundle {

BundleManifest::BundleManifest(std::vector<Entry> entries) : entries_(std::move(entries)) {}

std::vector<std::string> BundleManifest::GetAllBundles() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& e : entries_) names.push_back(e.name);
    return names;
}

std::vector<std::string> BundleManifest::GetDirectDependencies(std::string_view bundle) const {
    const Entry* e = Find(bundle);
    return e ? e->dependencies : std::vector<std::string>{};
}

Hash128 BundleManifest::GetBundleHash(std::string_view bundle) const {
    const Entry* e = Find(bundle);
    return e ? e->hash : Hash128{};
}

const BundleManifest::Entry* BundleManifest::Find(std::string_view bundle) const {
    for (const Entry& e : entries_) {
        if (e.name == bundle) return &e;
    }
    return nullptr;
}

std::string BundleManifest::ToJson() const {
    // The ordered JSON type writes keys in the order they are set here instead of sorting them,
    // and the array keeps the manifest order.
    nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
    for (const Entry& e : entries_) {
        nlohmann::ordered_json item;
        item["name"] = e.name;
        item["hash"] = e.hash.ToString();
        item["dependencies"] = e.dependencies;
        bundles.push_back(std::move(item));
    }
    nlohmann::ordered_json root;
    root["bundles"] = std::move(bundles);
    return root.dump(1);
}

std::optional<BundleManifest> BundleManifest::FromJson(std::string_view text) {
    nlohmann::json root;
    // One bad item rejects the whole text, so no partial manifest comes back. Dependencies need
    // only be strings; they are not matched against the listed names.
    if (!json::Parse(text, root) || !root.is_object()) return std::nullopt;
    auto list = root.find("bundles");
    if (list == root.end() || !list->is_array()) return std::nullopt;
    std::vector<Entry> entries;
    std::set<std::string> seen;
    for (const auto& item : *list) {
        if (!item.is_object()) return std::nullopt;
        auto name = item.find("name");
        auto hash = item.find("hash");
        auto deps = item.find("dependencies");
        if (name == item.end() || !name->is_string() || hash == item.end() || !hash->is_string() ||
            deps == item.end() || !deps->is_array()) {
            return std::nullopt;
        }
        Entry e;
        e.name = name->get<std::string>();
        const std::string hashText = hash->get<std::string>();
        e.hash = Hash128::Parse(hashText);
        if (e.name.empty() || !seen.insert(e.name).second) return std::nullopt;
        // A hash that parses to zero passes only when its text is 32 zeros; other text that comes
        // out as zero is refused.
        if (e.hash.IsZero() && hashText != std::string(32, '0')) return std::nullopt;
        for (const auto& d : *deps) {
            if (!d.is_string()) return std::nullopt;
            e.dependencies.push_back(d.get<std::string>());
        }
        entries.push_back(std::move(e));
    }
    return BundleManifest(std::move(entries));
}

}  // namespace mw::bundle
