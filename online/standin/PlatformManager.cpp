/*
 * Plays the part of the sign-in platforms, with the options deciding each outcome at the time of
 * the call. Answers are posted through the dispatcher, and a sign-in is recorded only in that
 * posted step, so IsSignIn stays false until it has run; SignOut takes effect at once. Two records
 * are kept: a set in memory and a stored preference, which may still hold an id when the set is
 * empty after a restart.
 */
#include "online/standin/PlatformManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "shell/prefs/PrefsManager.h"

namespace mw {

// The text doubles as the preference key, so changing a name would cut off ids already stored
// under it.
const char* PlatformName(PlatformManager::E_Platform platform) {
    switch (platform) {
        case PlatformManager::E_Platform::NONE: return "NONE";
        case PlatformManager::E_Platform::FACEBOOK: return "FACEBOOK";
        case PlatformManager::E_Platform::GOOGLE_PLAY: return "GOOGLE_PLAY";
        case PlatformManager::E_Platform::SIGNIN_WITH_APPLE: return "SIGNIN_WITH_APPLE";
    }
    return "?";
}

bool PlatformManager::Fails(E_Platform platform) const {
    if (platform == E_Platform::FACEBOOK) return options_.socialLoginFails;
    if (platform == E_Platform::GOOGLE_PLAY) return options_.gamesServiceFails;
    return true;  // no other platform stands on this machine
}

bool PlatformManager::IsExistSignInLocal(E_Platform platform) const {
    const std::string id = PrefsManager::Store().GetString(PlatformName(platform), "0");
    // A missing key reads as "0", the same as after a sign-out, and an empty id counts as none:
    // "standin-GOOGLE_PLAY" gives true, "0" and "" give false.
    return !id.empty() && id != "0";
}

void PlatformManager::SignIn(E_Platform platform, DelegateSuccessSignIn onSuccess, DelegateFailSignIn onFail) {
    const std::string name = PlatformName(platform);
    const bool fails = Fails(platform);
    std::weak_ptr<int> alive = alive_;
    Dispatch(mainThread_, [this, alive, platform, name, fails, onSuccess = std::move(onSuccess),
                           onFail = std::move(onFail)] {
        // Once the manager is destroyed alive_ is gone, so this returns before touching any
        // member, and neither callback runs.
        if (alive.expired()) return;
        if (fails) {
            log::Warning("PlatformManager.SignIn(" + name + "): refused");
            if (onFail) onFail();
            return;
        }
        // Both records are written before onSuccess, so the callback already finds the platform
        // signed in.
        signedIn_.insert(platform);
        PrefsManager::Store().SetString(name, "standin-" + name);
        log::Info("PlatformManager.SignIn(" + name + "): signed in");
        if (onSuccess) onSuccess();
    });
}

void PlatformManager::SignOut(E_Platform platform) {
    signedIn_.erase(platform);
    PrefsManager::Store().SetString(PlatformName(platform), "0");
    log::Info(std::string("PlatformManager.SignOut(") + PlatformName(platform) + ")");
}

void PlatformManager::Initialize(E_Platform platform, DelegateSuccessInitilize onSuccess, DelegateFailInitilize onFail) {
    ++initializeCount_;
    bool fails = false;
    if (platform == E_Platform::FACEBOOK) fails = options_.socialLoginFails;
    if (platform == E_Platform::GOOGLE_PLAY) fails = options_.gamesServiceFails;
    if (platform == E_Platform::NONE) fails = true;
    const std::string name = PlatformName(platform);
    if (fails) {
        log::Warning("PlatformManager.Initialize(" + name + "): the platform did not start (attempt " +
                     std::to_string(initializeCount_) + ")");
        // This captures the callback but not the manager, so unlike in SignIn no alive_ check is
        // needed.
        Dispatch(mainThread_, [onFail = std::move(onFail)] {
            if (onFail) onFail();
        });
        return;
    }
    log::Info("PlatformManager.Initialize(" + name + "): ready");
    Dispatch(mainThread_, [onSuccess = std::move(onSuccess)] {
        if (onSuccess) onSuccess();
    });
}

}  // namespace mw
