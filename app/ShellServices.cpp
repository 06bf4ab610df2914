/*
 * Forwards the start-up chain's calls to the record stores, the preferences, the timer and the
 * sound. The timer and sound objects exist only once PlaceInScene has created them; without them
 * the timer calls log an error and the sound calls do nothing. Only ShellTimers keeps state of its
 * own, the live subscriptions by id.
 */
#include "app/ShellServices.h"

#include "shell/log/Debug.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/records/LocalDataManager.h"
#include "shell/records/LocalPacketManager.h"
#include "shell/sound/SoundManager.h"

namespace mw::app {

// Both stores must be given the same user, so they are switched together here and cleared together
// in Reset.
void ShellRecordStores::SetUID(const std::string& uid) {
    LocalPacketManager::Instance()->SetUID(uid);
    LocalDataManager::Instance()->SetUID(uid);
}

void ShellRecordStores::Reset() {
    LocalPacketManager::Instance()->Reset();
    LocalDataManager::Instance()->Reset();
}

void ShellPreferences::SetUID(const std::string& uid) {
    PrefsManager::SetUID(uid);
}

void ShellPreferences::Reset() {
    PrefsManager::Reset();
}

int32_t ShellPreferences::GetInt(const std::string& key, int32_t defaultValue) {
    return PrefsManager::GetInt(key, defaultValue);
}

std::string ShellPreferences::GetString(const std::string& key, const std::string& defaultValue) {
    return PrefsManager::GetString(key, defaultValue);
}

void ShellPreferences::SetString(const std::string& key, const std::string& value) {
    PrefsManager::SetString(key, value);
}

void ShellTimers::PlaceInScene(const services::SceneParts& parts) {
    listeners_.clear();  // they went with the last scene's timer object
    GameObject::Create("TimerManager", parts.root)->AddComponent<TimerManager>();
}

// Without a timer object the interval is not remembered, so it has to be set again once one is
// placed.
void ShellTimers::SetInterval(float seconds) {
    if (TimerManager* t = TimerManager::TryGet()) {
        t->SetInterval(seconds);
    } else {
        Debug::LogError("Timers: no TimerManager in the main scene");
    }
}

int ShellTimers::SubscribeApplication(std::function<void(bool)> handler) {
    TimerManager* t = TimerManager::TryGet();
    if (!t) {
        Debug::LogError("Timers: no TimerManager in the main scene");
        return 0;
    }
    // Ids start at 1, which leaves 0 to mean failure, and they keep counting across scenes. If the
    // last scene gave out 1 and 2, the next listener gets 3, so a late unsubscribe of 1 cannot hit
    // it.
    const int id = nextId_++;
    // The subscription has to be stored, since letting go of it ends it.
    listeners_[id] = t->delegateOnApplication.Subscribe(std::move(handler));
    return id;
}

// An unknown id, or the 0 of a failed subscribe, erases nothing.
void ShellTimers::UnsubscribeApplication(int id) {
    listeners_.erase(id);  // the subscription ends with it
}

void ShellSound::PlaceInScene(const services::SceneParts& parts) {
    GameObject::Create("SoundManager", parts.root)->AddComponent<SoundManager>();
}

// The mute calls keep no copy of the value: one made before the sound object exists is lost and
// must be repeated after PlaceInScene.
void ShellSound::SetMuteBGM(bool mute) {
    if (SoundManager* s = SoundManager::TryGet()) s->bgm()->SetMute(mute);
}

void ShellSound::SetMuteJingle(bool mute) {
    if (SoundManager* s = SoundManager::TryGet()) s->jingle()->SetMute(mute);
}

void ShellSound::SetMuteSFX(bool mute) {
    if (SoundManager* s = SoundManager::TryGet()) s->sfx()->SetMute(mute);
}

void ShellSound::StopBGM() {
    if (SoundManager* s = SoundManager::TryGet()) s->bgm()->Stop();
}

}  // namespace mw::app
