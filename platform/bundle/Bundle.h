#pragma once
// The content-bundle facility: our own bundle file (see README.md), loaded from a file or from memory,
// its assets handed out by name, and unloaded with or without the objects taken from it.
//
// Bundle and asset objects belong to the main thread. A bundle name can be loaded only once at a time,
// so two copies of one bundle never answer the same asset name.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/BundleManifest.h"

namespace mw::bundle {

inline constexpr char kMagic[4] = {'M', 'W', 'B', 'F'};
inline constexpr uint32_t kFormatVersion = 1;
inline constexpr size_t kDigestSize = 32;
// The single asset of a platform manifest bundle.
inline constexpr std::string_view kManifestAssetName = "BundleManifest";
// File extension of object templates inside bundles.
inline constexpr std::string_view kTemplateExtension = ".tmpl";

enum class AssetType : uint8_t { Binary = 0, Text = 1, Template = 2, Image = 3, Audio = 4, Font = 5, Manifest = 6 };

// The asset type a builder gives a source file, by its extension.
AssetType TypeForPath(std::string_view path);
// The name an asset is found by: the file name up to its first ".".
std::string AssetNameForPath(std::string_view path);

class Bundle;

// An object taken from a bundle. It stays usable after its bundle is unloaded alone; unloading the bundle
// with its objects (or UnloadAsset) destroys it, after which it reads as empty and IsDestroyed() is true.
class Asset {
public:
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    AssetType type() const { return type_; }
    bool IsDestroyed() const { return destroyed_; }

    static bool Accepts(AssetType) { return true; }

protected:
    Asset(std::string name, std::string path, AssetType type)
        : name_(std::move(name)), path_(std::move(path)), type_(type) {}
    virtual void ReleaseContent() = 0;

private:
    friend class Bundle;
    friend void UnloadAsset(const std::shared_ptr<Asset>& asset);
    void Destroy();

    std::string name_;
    std::string path_;
    AssetType type_;
    bool destroyed_ = false;
};

// JSON text: tables, level maps, tile sets.
class TextAsset final : public Asset {
public:
    TextAsset(std::string name, std::string path, std::string text)
        : Asset(std::move(name), std::move(path), AssetType::Text), text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    static bool Accepts(AssetType t) { return t == AssetType::Text; }

private:
    void ReleaseContent() override { std::string().swap(text_); }
    std::string text_;
};

// An object template: a JSON object naming registered component types and their data fields. It is data
// only; the game decides what the names mean.
class TemplateAsset final : public Asset {
public:
    TemplateAsset(std::string name, std::string path, nlohmann::ordered_json data)
        : Asset(std::move(name), std::move(path), AssetType::Template), data_(std::move(data)) {}
    const nlohmann::ordered_json& data() const { return data_; }
    static bool Accepts(AssetType t) { return t == AssetType::Template; }

private:
    void ReleaseContent() override { data_ = nlohmann::ordered_json(); }
    nlohmann::ordered_json data_;
};

// Raw bytes: images, audio, fonts and anything else.
class BinaryAsset final : public Asset {
public:
    BinaryAsset(std::string name, std::string path, AssetType type, std::vector<uint8_t> bytes)
        : Asset(std::move(name), std::move(path), type), bytes_(std::move(bytes)) {}
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    static bool Accepts(AssetType t) {
        return t == AssetType::Binary || t == AssetType::Image || t == AssetType::Audio || t == AssetType::Font;
    }

private:
    void ReleaseContent() override { std::vector<uint8_t>().swap(bytes_); }
    std::vector<uint8_t> bytes_;
};

// The manifest object of a platform manifest bundle.
class ManifestAsset final : public Asset {
public:
    ManifestAsset(std::string name, std::string path, BundleManifest manifest)
        : Asset(std::move(name), std::move(path), AssetType::Manifest), manifest_(std::move(manifest)) {}
    const BundleManifest& manifest() const { return manifest_; }
    static bool Accepts(AssetType t) { return t == AssetType::Manifest; }

private:
    void ReleaseContent() override { manifest_ = BundleManifest(); }
    BundleManifest manifest_;
};

class Bundle {
public:
    struct AssetInfo {
        std::string name;
        std::string path;
        AssetType type;
    };

    // A handle, or nothing when the bytes are not a loadable bundle (wrong magic or version, truncated,
    // damaged, garbage). `error` is set - and nothing returned - when the load failed for another reason:
    // the file cannot be read, or a bundle of the same name is already loaded.
    static std::shared_ptr<Bundle> LoadFromMemory(std::span<const uint8_t> bytes, std::string* error = nullptr);
    static std::shared_ptr<Bundle> LoadFromMemory(std::vector<uint8_t>&& bytes, std::string* error = nullptr);
    // A missing file gives nothing without an error.
    static std::shared_ptr<Bundle> LoadFromFile(const std::filesystem::path& path, std::string* error = nullptr);

    // Whether the bytes are a well-formed bundle, without loading it.
    static bool IsWellFormed(std::span<const uint8_t> bytes);

    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;
    // Dropping the last handle unloads the bundle alone.
    ~Bundle();

    const std::string& name() const { return name_; }
    bool IsLoaded() const { return loaded_; }
    const std::vector<AssetInfo>& assets() const { return infos_; }
    std::vector<std::string> GetAllAssetNames() const;

    // The named asset as T (Asset for any type), or nothing when it is absent, of another type, unreadable,
    // or the bundle is unloaded. While a taken object lives, the same object is handed out again.
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::static_pointer_cast<T>(LoadAsset(name, &T::Accepts));
    }
    // The same with the type given as a filter (T::Accepts of the asset classes).
    std::shared_ptr<Asset> LoadAsset(std::string_view name, bool (*accepts)(AssetType));
    // The manifest object of a platform manifest bundle, or nothing for any other bundle.
    std::shared_ptr<ManifestAsset> LoadManifest() { return LoadAsset<ManifestAsset>(kManifestAssetName); }

    // Alone (false): objects already taken stay usable. With objects (true): every object taken from this
    // bundle is destroyed too. Unloading an unloaded bundle does nothing.
    void Unload(bool unloadAllLoadedObjects);

private:
    struct Entry {
        AssetInfo info;
        size_t offset;
        size_t size;
        std::weak_ptr<Asset> object;
    };
    Bundle() = default;
    static std::shared_ptr<Bundle> Make(std::vector<uint8_t>&& bytes, std::string* error, std::string_view source);
    std::shared_ptr<Asset> MakeObject(const Entry& e) const;

    std::string name_;
    std::vector<uint8_t> data_;
    std::vector<Entry> entries_;
    std::vector<AssetInfo> infos_;
    std::vector<std::weak_ptr<Asset>> taken_;
    bool loaded_ = false;
};

// Destroys one object taken from a bundle; the bundle hands out a fresh one next time.
void UnloadAsset(const std::shared_ptr<Asset>& asset);

// Readiness of the facility. It is ready from the start on this platform; the loaders still wait for it,
// a frame at a time, as they would on a device that readies it later.
bool IsReady();
void SetReady(bool ready);

}  // namespace mw::bundle
