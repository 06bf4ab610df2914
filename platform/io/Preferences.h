#pragma once
// The preference store: typed int, float and string values by key, kept in one file in the data folder.
// Every change is written at once (atomic replace) unless auto-save is off; then Save writes.
// A read of a missing key, or of a key that holds the other kind, gives the caller's default.
// A damaged file is logged and read as an empty store, never as garbage. An empty path keeps the values in
// memory only.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "platform/io/Files.h"

namespace mw::io {

class Preferences {
public:
    explicit Preferences(std::string path, Files& files = DefaultFiles());

    // Reads the file again, dropping unsaved changes.
    void Load();

    std::int32_t GetInt(const std::string& key, std::int32_t fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;

    void SetInt(const std::string& key, std::int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the store if anything changed since the last successful write.
    IoStatus Save();
    void SetAutoSave(bool on);

    const std::string& path() const { return path_; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    void Changed();
    IoStatus SaveLocked();

    std::string path_;
    Files& files_;
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool autoSave_ = true;
};

}  // namespace mw::io
