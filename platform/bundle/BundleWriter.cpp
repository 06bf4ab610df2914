/*
 * Builds bundle files in memory and writes whole sets of them to a folder. WriteBundle lays out a
 * header and then each asset's name, path, type, size and bytes, and closes with a SHA-256 digest
 * of everything before it, which is the layout the loader's Parse reads back. WriteBundleSet puts
 * a text manifest beside each bundle, gathers hashes and dependencies on the way, and ends with a
 * platform manifest bundle that lists them all.
 */
#include "platform/bundle/BundleWriter.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <utility>

#include "platform/crypto/Hash.h"

namespace mw::bundle {
namespace {

// Low byte first whatever the host's byte order, as the loader's reader expects: 0x1234 is stored
// as 34 12.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
bool PutStr(std::vector<uint8_t>& out, std::string_view s) {
    // The length field has 16 bits, so 65535 bytes is the longest text; beyond that nothing is
    // appended.
    if (s.size() > 0xFFFF) return false;
    PutU16(out, static_cast<uint16_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return true;
}

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check lets a failed flush, such as on a full disk, show in the stream
    // state. A failed open is caught here too.
    out.close();
    if (!out) return Fail(error, "cannot write " + path.string());
    return true;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

// An empty result means failure, since a finished bundle holds at least its header and digest.
std::vector<uint8_t> WriteBundle(std::string_view name, const std::vector<AssetSource>& assets, std::string* error) {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    PutU32(out, kFormatVersion);
    if (name.empty() || !PutStr(out, name)) {
        Fail(error, "bad bundle name");
        return {};
    }
    PutU32(out, static_cast<uint32_t>(assets.size()));
    std::set<std::pair<std::string, AssetType>> seen;
    for (const AssetSource& a : assets) {
        const AssetType type = a.type.value_or(TypeForPath(a.path));
        // A manifest takes the fixed name that LoadManifest asks for, whatever its path says.
        const std::string assetName =
            type == AssetType::Manifest ? std::string(kManifestAssetName) : AssetNameForPath(a.path);
        // Names must differ only within a type: "a/town.json" and "b/town.txt" are both text named
        // "town" and clash, while "town.json" and "town.png" can share a bundle because LoadAsset
        // filters by type.
        if (assetName.empty() || !seen.emplace(assetName, type).second) {
            Fail(error, "asset " + a.path + " of bundle " + std::string(name) + " has an empty or repeated name");
            return {};
        }
        if (a.bytes.size() > 0xFFFFFFFFull || !PutStr(out, assetName) || !PutStr(out, a.path)) {
            Fail(error, "asset " + a.path + " is too large");
            return {};
        }
        out.push_back(static_cast<uint8_t>(type));
        PutU32(out, static_cast<uint32_t>(a.bytes.size()));
        out.insert(out.end(), a.bytes.begin(), a.bytes.end());
    }
    static_assert(sizeof(crypto::Digest256) == kDigestSize);
    // Covers the magic as well, and has to be the last thing appended: Parse takes the final 32
    // bytes as the digest of all the rest.
    const crypto::Digest256 digest = crypto::Sha256(out);
    out.insert(out.end(), digest.begin(), digest.end());
    return out;
}

// Hashes the finished file, its own digest included, and keeps the first 16 of the 32 bytes.
Hash128 ContentHash(std::span<const uint8_t> bundleFile) {
    const crypto::Digest256 digest = crypto::Sha256(bundleFile);
    std::array<uint8_t, 16> bytes{};
    std::copy(digest.begin(), digest.begin() + 16, bytes.begin());
    return Hash128(bytes);
}

std::string WriteTextManifest(std::string_view name, const Hash128& hash, size_t size,
                              const std::vector<std::string>& assetPaths, const std::vector<std::string>& dependencies) {
    std::string t;
    t += "MirthwellBundleManifest: 1\n";
    t += "Bundle: " + std::string(name) + "\n";
    t += "Content:\n";
    t += "    Hash: " + hash.ToString() + "\n";
    t += "    Size: " + std::to_string(size) + "\n";
    t += "Assets:\n";
    for (const std::string& p : assetPaths) t += "- " + p + "\n";
    t += "Dependencies:\n";
    for (const std::string& d : dependencies) t += "- " + d + "\n";
    return t;
}

std::vector<uint8_t> WritePlatformManifestBundle(std::string_view platform, const BundleManifest& manifest) {
    const std::string json = manifest.ToJson();
    AssetSource a{std::string(kManifestAssetName) + ".json", std::vector<uint8_t>(json.begin(), json.end()),
                  AssetType::Manifest};
    // The name inside the bundle is lower-cased, while WriteBundleSet names the file with the
    // platform text as given.
    return WriteBundle(Lower(platform), {a});
}

bool WriteBundleSet(const std::filesystem::path& dir, std::string_view platform,
                    const std::vector<BundleSource>& bundles, std::vector<BuiltBundle>* built, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return Fail(error, "cannot create " + dir.string() + ": " + ec.message());
    std::vector<BundleManifest::Entry> entries;
    // The first failure ends the build and leaves the files written so far in place. The platform
    // manifest comes after the loop, so it is not written when a bundle fails.
    for (const BundleSource& b : bundles) {
        std::string why;
        std::vector<uint8_t> file = WriteBundle(b.name, b.assets, &why);
        if (file.empty()) return Fail(error, why);
        const Hash128 hash = ContentHash(file);
        std::vector<std::string> paths;
        for (const AssetSource& a : b.assets) paths.push_back(a.path);
        const std::string manifest = WriteTextManifest(b.name, hash, file.size(), paths, b.dependencies);
        if (!WriteFile(dir / b.name, file, error)) return false;
        if (!WriteFile(dir / (b.name + ".manifest"),
                       std::span(reinterpret_cast<const uint8_t*>(manifest.data()), manifest.size()), error)) {
            return false;
        }
        entries.push_back({b.name, hash, b.dependencies});
        if (built) built->push_back({b.name, hash, file.size()});
    }
    return WriteFile(dir / std::string(platform), WritePlatformManifestBundle(platform, BundleManifest(entries)),
                     error);
}

}  // namespace mw::bundle
