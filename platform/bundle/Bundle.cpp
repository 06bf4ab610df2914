/*
 * Turns the bytes of a bundle file into a live handle and builds typed asset objects from its
 * payloads on demand. File and memory loads both end in Make, which checks the whole layout
 * through Parse, claims the bundle's name in a process-wide set and keeps the bytes with an offset
 * and size per asset. LoadAsset remembers what it hands out only weakly, so callers own the
 * objects. Unload drops the bytes and frees the name, after which a bundle of that name can be
 * loaded again.
 */
#include "platform/bundle/Bundle.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>

#include "platform/core/Log.h"
#include "platform/crypto/Hash.h"
#include "platform/json/JsonRecord.h"

namespace mw::bundle {
namespace {

std::atomic<bool> g_ready{true};

// Names of the bundles loaded now, so a second copy of one is refused.
std::mutex& LoadedMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string, std::less<>>& LoadedNames() {
    static std::set<std::string, std::less<>> names;
    return names;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Bounds-checked little-endian reader over the body (everything before the digest).
class Reader {
public:
    explicit Reader(std::span<const uint8_t> body) : body_(body) {}
    bool U8(uint8_t& v) {
        if (Left() < 1) return false;
        v = body_[pos_++];
        return true;
    }
    bool U16(uint16_t& v) {
        if (Left() < 2) return false;
        v = static_cast<uint16_t>(body_[pos_] | body_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (Left() < 4) return false;
        // Each byte is widened to 32 bits before its shift, because a plain byte promotes to
        // signed int and a high bit moved up by 24 would land in the sign.
        v = static_cast<uint32_t>(body_[pos_]) | static_cast<uint32_t>(body_[pos_ + 1]) << 8 |
            static_cast<uint32_t>(body_[pos_ + 2]) << 16 | static_cast<uint32_t>(body_[pos_ + 3]) << 24;
        pos_ += 4;
        return true;
    }
    // A 16-bit length, then that many bytes with no terminator: 02 00 61 62 reads as "ab". When
    // the text is cut short the length is already consumed, so reading must end at the first
    // failure.
    bool Str(std::string& s) {
        uint16_t n = 0;
        if (!U16(n) || Left() < n) return false;
        s.assign(reinterpret_cast<const char*>(body_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool Skip(size_t n, size_t& at) {
        if (Left() < n) return false;
        at = pos_;
        pos_ += n;
        return true;
    }
    size_t Left() const { return body_.size() - pos_; }

private:
    std::span<const uint8_t> body_;
    size_t pos_ = 0;
};

struct ParsedEntry {
    Bundle::AssetInfo info;
    size_t offset;
    size_t size;
};

struct Parsed {
    std::string name;
    std::vector<ParsedEntry> entries;
};

// Why the bytes are not a bundle, or empty when they are one.
std::string Parse(std::span<const uint8_t> bytes, Parsed& out) {
    // Magic, version, name length, asset count and digest: 4 + 4 + 2 + 4 + 32 = 46 bytes, before
    // any name or asset. The check also keeps the subtraction of the digest size below from
    // wrapping.
    constexpr size_t kMinSize = 4 + 4 + 2 + 4 + kDigestSize;
    if (bytes.size() < kMinSize) return "too short";
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return "not a bundle file";
    // The digest comes first: a wrong key, a cut-off download or garbage all fail here.
    std::span<const uint8_t> body = bytes.first(bytes.size() - kDigestSize);
    static_assert(sizeof(crypto::Digest256) == kDigestSize);
    const crypto::Digest256 digest = crypto::Sha256(body);
    if (std::memcmp(digest.data(), bytes.data() + body.size(), kDigestSize) != 0) return "damaged (digest mismatch)";

    Reader r(body.subspan(4));
    uint32_t version = 0;
    if (!r.U32(version)) return "truncated header";
    if (version != kFormatVersion) return "format version " + std::to_string(version) + " is not supported";
    uint32_t count = 0;
    if (!r.Str(out.name) || out.name.empty() || !r.U32(count)) return "bad header";
    // Each entry takes at least 9 bytes, so a count larger than that is a lie.
    if (count > r.Left() / 9) return "bad asset count";
    out.entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        ParsedEntry e;
        uint8_t type = 0;
        uint32_t size = 0;
        if (!r.Str(e.info.name) || !r.Str(e.info.path) || !r.U8(type) || !r.U32(size)) return "bad asset table";
        // Relies on Manifest being the highest type value, so 7 and above are refused before the
        // cast. A type added after it needs this bound moved.
        if (e.info.name.empty() || type > static_cast<uint8_t>(AssetType::Manifest)) return "bad asset entry";
        e.info.type = static_cast<AssetType>(type);
        size_t at = 0;
        if (!r.Skip(size, at)) return "asset payload runs past the end";
        // The reader starts after the magic, so its 4 bytes are added back: reader position 20 is
        // file offset 24.
        e.offset = 4 + at;
        e.size = size;
        out.entries.push_back(std::move(e));
    }
    if (r.Left() != 0) return "trailing bytes after the assets";
    return {};
}

}  // namespace

AssetType TypeForPath(std::string_view path) {
    size_t dot = path.rfind('.');
    size_t slash = path.find_last_of('/');
    // A dot in a folder name is no extension: in "a.b/file" the last dot comes before the last
    // slash, so the file counts as binary.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return AssetType::Binary;
    const std::string ext = Lower(path.substr(dot));
    if (ext == ".json" || ext == ".txt") return AssetType::Text;
    if (ext == kTemplateExtension) return AssetType::Template;
    if (ext == ".png") return AssetType::Image;
    if (ext == ".ogg" || ext == ".wav") return AssetType::Audio;
    if (ext == ".otf" || ext == ".ttf") return AssetType::Font;
    return AssetType::Binary;
}

std::string AssetNameForPath(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Cuts at the first dot, not the last: "maps/town.v2.json" is named "town", while TypeForPath
    // takes ".json" from the same path. Without a dot the whole file name stays; a leading dot
    // leaves an empty name.
    return std::string(file.substr(0, file.find('.')));
}

void Asset::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    ReleaseContent();
}

bool Bundle::IsWellFormed(std::span<const uint8_t> bytes) {
    Parsed p;
    return Parse(bytes, p).empty();
}

std::shared_ptr<Bundle> Bundle::LoadFromMemory(std::span<const uint8_t> bytes, std::string* error) {
    return Make(std::vector<uint8_t>(bytes.begin(), bytes.end()), error, "from memory");
}

std::shared_ptr<Bundle> Bundle::LoadFromMemory(std::vector<uint8_t>&& bytes, std::string* error) {
    return Make(std::move(bytes), error, "from memory");
}

std::shared_ptr<Bundle> Bundle::LoadFromFile(const std::filesystem::path& path, std::string* error) {
    // Cleared before the early return, so a caller can tell an absent file (null, empty error)
    // from one that cannot be read.
    if (error) error->clear();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in || !std::filesystem::is_regular_file(path, ec)) {
        if (error) *error = "cannot read " + path.string() + ": " + std::strerror(errno ? errno : EIO);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "cannot read " + path.string();
        return nullptr;
    }
    return Make(std::move(bytes), error, path.string());
}

// Null comes back in two ways: bytes that fail Parse are logged and leave the error empty, while a
// name clash fills it.
std::shared_ptr<Bundle> Bundle::Make(std::vector<uint8_t>&& bytes, std::string* error, std::string_view source) {
    if (error) error->clear();
    Parsed parsed;
    std::string why = Parse(bytes, parsed);
    if (!why.empty()) {
        log::Warning("bundle " + std::string(source) + " does not load: " + why);
        return nullptr;
    }
    {
        std::lock_guard lock(LoadedMutex());
        // The insert tests and claims the name in one step under the lock. Parsing comes first, so
        // a rejected file never holds a name; Unload gives the claim back.
        if (!LoadedNames().insert(parsed.name).second) {
            if (error) *error = "a bundle named " + parsed.name + " is already loaded";
            return nullptr;
        }
    }
    std::shared_ptr<Bundle> b(new Bundle());
    b->name_ = std::move(parsed.name);
    b->data_ = std::move(bytes);
    b->loaded_ = true;
    for (ParsedEntry& e : parsed.entries) {
        b->infos_.push_back(e.info);
        b->entries_.push_back(Entry{std::move(e.info), e.offset, e.size, {}});
    }
    return b;
}

Bundle::~Bundle() { Unload(false); }

std::vector<std::string> Bundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const AssetInfo& i : infos_) names.push_back(i.name);
    return names;
}

// Entries are tried in file order, and name and type must both match, so assets of different types
// can share a name. A matching payload that cannot be parsed gives null without a look at later
// entries.
std::shared_ptr<Asset> Bundle::LoadAsset(std::string_view name, bool (*accepts)(AssetType)) {
    if (!loaded_) {
        log::Error("asset " + std::string(name) + " asked of the unloaded bundle " + name_);
        return nullptr;
    }
    for (Entry& e : entries_) {
        if (e.info.name != name || !accepts(e.info.type)) continue;
        // A caller may still hold an object that was destroyed, so being alive is not enough; such
        // an entry gets a fresh object.
        if (auto live = e.object.lock(); live && !live->IsDestroyed()) return live;
        std::shared_ptr<Asset> obj = MakeObject(e);
        if (!obj) return nullptr;
        e.object = obj;
        taken_.push_back(obj);
        return obj;
    }
    return nullptr;
}

std::shared_ptr<Asset> Bundle::MakeObject(const Entry& e) const {
    // The cases below copy or parse these bytes, so no object points into data_, which Unload
    // frees.
    const uint8_t* p = data_.data() + e.offset;
    switch (e.info.type) {
        case AssetType::Text:
            return std::make_shared<TextAsset>(e.info.name, e.info.path,
                                               std::string(reinterpret_cast<const char*>(p), e.size));
        case AssetType::Template: {
            nlohmann::ordered_json tree;
            if (!json::Parse(std::string_view(reinterpret_cast<const char*>(p), e.size), tree) || !tree.is_object()) {
                log::Warning("template " + e.info.name + " of bundle " + name_ + " is not a JSON object");
                return nullptr;
            }
            return std::make_shared<TemplateAsset>(e.info.name, e.info.path, std::move(tree));
        }
        case AssetType::Manifest: {
            auto m = BundleManifest::FromJson(std::string_view(reinterpret_cast<const char*>(p), e.size));
            if (!m) {
                log::Warning("manifest of bundle " + name_ + " is unreadable");
                return nullptr;
            }
            return std::make_shared<ManifestAsset>(e.info.name, e.info.path, std::move(*m));
        }
        default:
            return std::make_shared<BinaryAsset>(e.info.name, e.info.path, e.info.type,
                                                 std::vector<uint8_t>(p, p + e.size));
    }
}

void Bundle::Unload(bool unloadAllLoadedObjects) {
    if (!loaded_) return;
    loaded_ = false;
    if (unloadAllLoadedObjects) {
        for (auto& w : taken_) {
            if (auto obj = w.lock()) obj->Destroy();
        }
    }
    taken_.clear();
    for (Entry& e : entries_) e.object.reset();
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // infos_ is left alone, so asset names can still be listed after unloading.
    std::vector<uint8_t>().swap(data_);
    std::lock_guard lock(LoadedMutex());
    // The name is released last, once the payloads are gone; the early return above keeps a second
    // Unload from releasing a later bundle's claim.
    LoadedNames().erase(name_);
}

void UnloadAsset(const std::shared_ptr<Asset>& asset) {
    if (asset) asset->Destroy();
}

bool IsReady() { return g_ready.load(); }
void SetReady(bool ready) { g_ready.store(ready); }

}  // namespace mw::bundle
