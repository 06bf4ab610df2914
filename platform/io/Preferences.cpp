/*
 * Keeps typed values in a map in memory and mirrors the whole map to one record file. Load fills
 * the map at construction; an edit then goes on to Changed, which marks the store dirty and, with
 * auto-save on, rewrites the file through SaveLocked. The public methods lock mutex_ themselves,
 * while Changed and SaveLocked expect it held, because a std::mutex cannot be locked twice by the
 * same thread.
 */
#include "platform/io/Preferences.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/io/RecordCodec.h"

namespace mw::io {

namespace {

// One stored value; the file is a record list of these.
struct PrefEntry {
    std::string key;
    std::int32_t kind = 0;  // 0 int, 1 float, 2 string
    std::int32_t intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};
// The reader matches these names in this order, so renaming, adding or reordering a field makes
// existing files decode as Damaged and the store start empty.
MW_FIELDS(PrefEntry, key, kind, intValue, floatValue, stringValue)

}  // namespace

Preferences::Preferences(std::string path, Files& files) : path_(std::move(path)), files_(files) { Load(); }

void Preferences::Load() {
    std::lock_guard lock(mutex_);
    values_.clear();
    dirty_ = false;
    if (path_.empty()) return;
    std::vector<PrefEntry> entries;
    IoStatus io;
    DecodeStatus s = ReadRecordFile(files_, path_, entries, &io);
    // Empty covers both an unreadable file and one of zero length; only io tells them apart.
    // ENOENT is the normal first start and is not logged.
    if (s == DecodeStatus::Empty) {
        if (!io && io.code != ENOENT) log::Error("preferences: " + io.message);
        return;
    }
    if (s != DecodeStatus::Ok) {
        log::Error("preferences: " + path_ + " is " + DecodeStatusName(s) + "; starting empty");
        return;
    }
    // If a key occurs twice, the later entry wins. An unknown kind also discards the entries
    // already taken, so a load is never partial.
    for (PrefEntry& e : entries) {
        switch (e.kind) {
            case 0: values_[e.key] = e.intValue; break;
            case 1: values_[e.key] = e.floatValue; break;
            case 2: values_[e.key] = std::move(e.stringValue); break;
            default:
                log::Error("preferences: " + path_ + " holds an unknown kind; starting empty");
                values_.clear();
                return;
        }
    }
}

std::int32_t Preferences::GetInt(const std::string& key, std::int32_t fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float Preferences::GetFloat(const std::string& key, float fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string Preferences::GetString(const std::string& key, const std::string& fallback) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

// Replaces the kind along with the value: a key that held a float becomes an int. Setting an equal
// value still counts as a change.
void Preferences::SetInt(const std::string& key, std::int32_t value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    Changed();
}

void Preferences::SetFloat(const std::string& key, float value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    Changed();
}

void Preferences::SetString(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
    Changed();
}

bool Preferences::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

void Preferences::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    // Deleting an absent key leaves the store clean and causes no write.
    if (values_.erase(key) != 0) Changed();
}

void Preferences::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    Changed();
}

IoStatus Preferences::Save() {
    std::lock_guard lock(mutex_);
    return SaveLocked();
}

void Preferences::SetAutoSave(bool on) {
    std::lock_guard lock(mutex_);
    autoSave_ = on;
}

// Drops the status of the automatic write; a failure shows only in the log and in dirty_ staying
// true.
void Preferences::Changed() {
    dirty_ = true;
    if (autoSave_) SaveLocked();
}

IoStatus Preferences::SaveLocked() {
    if (!dirty_ || path_.empty()) return IoStatus::Ok();
    std::vector<PrefEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        PrefEntry e;
        e.key = key;
        // The variant index is the stored kind: int32_t 0, float 1, string 2. Load's switch relies
        // on the same order, so reordering the alternatives of Value would misread existing files.
        e.kind = static_cast<std::int32_t>(value.index());
        if (const auto* i = std::get_if<std::int32_t>(&value)) e.intValue = *i;
        if (const auto* f = std::get_if<float>(&value)) e.floatValue = *f;
        if (const auto* s = std::get_if<std::string>(&value)) e.stringValue = *s;
        entries.push_back(std::move(e));
    }
    IoStatus s = IoStatus::Ok();
    auto slash = path_.find_last_of('/');
    // WriteFile needs an existing folder: "/data/prefs" creates "/data", while "prefs" and
    // "/prefs" have nothing to create.
    if (slash != std::string::npos && slash > 0) s = files_.CreateDirectories(path_.substr(0, slash));
    if (s) s = WriteRecordFile(files_, path_, entries);
    if (s) {
        dirty_ = false;
    } else {
        // The values stay in memory and marked unsaved, so the next change or Save tries again.
        log::Error("preferences: " + s.message);
    }
    return s;
}

}  // namespace mw::io
