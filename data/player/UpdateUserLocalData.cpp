/*
 * Keeps a stored list of flags and, beside it in memory, a count of marks per key. SetModified
 * raises both, Snapshot copies the counts of the raised flags, and Reset(sent) lowers a flag only
 * while its count still equals the copy.
 */
#include "data/player/UpdateUserLocalData.h"

#include "shell/records/LocalDataManager.h"

namespace mw {

void UpdateUserLocalData::Initialize() {
    // A flag read from the record has no count in this run; Snapshot and Reset(sent) both take
    // that as 0, so such a flag can still be lowered.
    _markCount.clear();
    if (!LocalDataManager::Instance()->Open(_listModified, FILE_NAME)) {
        _listModified = {};
        SaveToLocal();
    }
}

UpdateLocalData* UpdateUserLocalData::Find(std::string_view key) {
    for (UpdateLocalData& e : _listModified) {
        if (e.key == key) return &e;
    }
    return nullptr;
}

void UpdateUserLocalData::SetModified(std::string_view key) {
    if (UpdateLocalData* e = Find(key)) {
        e->modified = true;
    } else {
        _listModified.Add(UpdateLocalData{std::string(key), true});
    }
    // Counts even when the flag is already up: a key sent at count 1 and marked again stands at 2,
    // so the answer to the first body leaves it raised.
    ++_markCount[std::string(key)];
    SaveToLocal();
}

bool UpdateUserLocalData::IsModified(std::string_view key) const {
    for (const UpdateLocalData& e : _listModified) {
        if (e.key == key) return e.modified;
    }
    return false;
}

void UpdateUserLocalData::Reset() {
    for (UpdateLocalData& e : _listModified) e.modified = false;
    SaveToLocal();
}

void UpdateUserLocalData::Reset(const SentMarks& sent) {
    bool changed = false;
    for (const auto& [key, count] : sent.keys) {
        UpdateLocalData* e = Find(key);
        if (!e || !e->modified) continue;
        auto it = _markCount.find(key);
        const uint64_t now = it == _markCount.end() ? 0 : it->second;
        if (now != count) continue;  // marked again after the body was built
        e->modified = false;
        changed = true;
    }
    if (changed) SaveToLocal();
}

UpdateUserLocalData::SentMarks UpdateUserLocalData::Snapshot() const {
    SentMarks sent;
    for (const UpdateLocalData& e : _listModified) {
        if (!e.modified) continue;
        auto it = _markCount.find(e.key);
        sent.keys.emplace_back(e.key, it == _markCount.end() ? 0 : it->second);
    }
    return sent;
}

void UpdateUserLocalData::SaveToLocal() { LocalDataManager::Instance()->Write(_listModified, FILE_NAME); }

}  // namespace mw
