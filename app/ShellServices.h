#pragma once
// The shell's own parts behind the start-up chain's service interfaces: the record stores, the stored
// preferences, the countdown timers and the sound. The timers and the sound live in the main scene.
#include <map>

#include "shell/services/StartupServices.h"
#include "shell/timer/TimerManager.h"

namespace mw::app {

class ShellRecordStores : public services::RecordStores {
public:
    void SetUID(const std::string& uid) override;
    void Reset() override;
};

class ShellPreferences : public services::StoredPreferences {
public:
    void SetUID(const std::string& uid) override;
    void Reset() override;
    int32_t GetInt(const std::string& key, int32_t defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override;
};

class ShellTimers : public services::Timers {
public:
    void PlaceInScene(const services::SceneParts& parts) override;
    void SetInterval(float seconds) override;
    int SubscribeApplication(std::function<void(bool)> handler) override;
    void UnsubscribeApplication(int id) override;

private:
    std::map<int, Subscription> listeners_;
    int nextId_ = 1;
};

class ShellSound : public services::Sound {
public:
    void PlaceInScene(const services::SceneParts& parts) override;
    void SetMuteBGM(bool mute) override;
    void SetMuteJingle(bool mute) override;
    void SetMuteSFX(bool mute) override;
    void StopBGM() override;
};

}  // namespace mw::app
