/*
 * Turns a key into "{uid}_{key}" and passes the read or write to whichever preference store is
 * current. SetUID has to run before the first prefixed call, because the shared owner id is read
 * afresh each time. Store() picks the installed store if there is one, otherwise a fallback it
 * builds on demand and keeps while the data folder stays the same.
 */
#include "shell/prefs/PrefsManager.h"

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/engine/StaticState.h"
#include "platform/io/Preferences.h"
#include "shell/log/Debug.h"

namespace mw {

namespace {

struct PrefsState {
    io::Preferences* installed = nullptr;
    std::unique_ptr<io::Preferences> fallback;
    std::string fallbackFolder;  // the data folder the fallback was made for
};

PrefsState& State() {
    static PrefsState* state = [] {
        auto* s = new PrefsState();  // never destroyed: safe at process exit
        // Only what this file owns is reset: the installed pointer belongs to the scope that set
        // it.
        RegisterStaticReset([s] {
            s->fallback.reset();
            PrefsManager::Reset();
        });
        return s;
    }();
    return *state;
}

}  // namespace

std::string PrefsManager::_strUID;

std::string PrefsManager::DecoNewKey(std::string_view categoryName) {
    // Cuts the pattern at its placeholder: "deco_new_{0}" becomes "deco_new_", and "FOOD" then
    // gives "deco_new_FOOD".
    std::string key(DECO_NEW.substr(0, DECO_NEW.find('{')));
    key += categoryName;
    return key;
}

std::string PrefsManager::ZibstagramHeartKey(int photoIndex) {
    return std::string(ZIBSTAGRAM_HEART) + std::to_string(photoIndex);
}

void PrefsManager::SetUID(std::string uid) {
    // The first State() call registers the static reset, so the id stored below gets cleared by it
    // even if no store was opened yet.
    State();
    _strUID = std::move(uid);
}

void PrefsManager::Reset() { _strUID.clear(); }

const std::string& PrefsManager::uid() { return _strUID; }

std::string PrefsManager::GetKeyByUID(std::string_view key) {
    if (_strUID.empty())
        Debug::LogError("_strUID가 설정되지 않았습니다. SetUID()를 통해 uid를 설정한 후에 사용하세요.");
    std::string stored;
    stored.reserve(_strUID.size() + 1 + key.size());
    stored += _strUID;
    stored += '_';
    stored += key;
    return stored;
}

void PrefsManager::SetInt(std::string_view key, int32_t value) { Store().SetInt(GetKeyByUID(key), value); }

int32_t PrefsManager::GetInt(std::string_view key, int32_t defaultValue) {
    return Store().GetInt(GetKeyByUID(key), defaultValue);
}

void PrefsManager::SetString(std::string_view key, const std::string& value) {
    Store().SetString(GetKeyByUID(key), value);
}

std::string PrefsManager::GetString(std::string_view key, const std::string& defaultValue) {
    return Store().GetString(GetKeyByUID(key), defaultValue);
}

io::Preferences& PrefsManager::Store() {
    PrefsState& s = State();
    if (s.installed) return *s.installed;
    // Made again when the data folder changed: one folder's values never show under another.
    const std::string folder = io::GetFolders().persistentData;
    // Comparing folders also covers the empty one: while it stays empty the same memory store is
    // kept and the warning is not repeated. Replacing the fallback ends references obtained
    // earlier from Store().
    if (!s.fallback || s.fallbackFolder != folder) {
        // Without a data folder nothing is written, rather than a file in whatever folder the program runs in.
        if (folder.empty()) log::Warning("preferences: no data folder; values are kept in memory only");
        s.fallback = std::make_unique<io::Preferences>(folder.empty() ? "" : io::JoinPath(folder, "preferences.dat"));
        s.fallbackFolder = folder;
    }
    return *s.fallback;
}

Scoped<io::Preferences*> PrefsManager::InstallStore(io::Preferences* store) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<io::Preferences*>(State().installed, store);
}

}  // namespace mw
