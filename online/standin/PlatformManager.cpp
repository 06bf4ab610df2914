#include "online/standin/PlatformManager.h"

#include <string>

#include "platform/core/Log.h"

namespace mw {

const char* PlatformName(PlatformManager::E_Platform platform) {
    switch (platform) {
        case PlatformManager::E_Platform::NONE: return "NONE";
        case PlatformManager::E_Platform::FACEBOOK: return "FACEBOOK";
        case PlatformManager::E_Platform::GOOGLE_PLAY: return "GOOGLE_PLAY";
        case PlatformManager::E_Platform::SIGNIN_WITH_APPLE: return "SIGNIN_WITH_APPLE";
    }
    return "?";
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
