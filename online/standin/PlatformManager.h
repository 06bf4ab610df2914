#pragma once
// Stand-in of the sign-in platforms, as far as start-up uses them: starting a platform's SDK. It answers on
// a later frame through the dispatcher, succeeding unless the settings say the social login fails.
#include <cstdint>
#include <functional>

#include "platform/core/Dispatch.h"

namespace mw {

class PlatformManager {
public:
    enum class E_Platform : int32_t { NONE = 0, FACEBOOK = 1, GOOGLE_PLAY = 2, SIGNIN_WITH_APPLE = 3 };
    using DelegateSuccessInitilize = std::function<void()>;
    using DelegateFailInitilize = std::function<void()>;

    struct Options {
        bool socialLoginFails = false;  // the social login (FACEBOOK) never starts
        bool gamesServiceFails = false;  // the games service (GOOGLE_PLAY) never starts
    };

    PlatformManager(Options options, Dispatcher mainThread)
        : options_(options), mainThread_(std::move(mainThread)) {}

    void Initialize(E_Platform platform, DelegateSuccessInitilize onSuccess, DelegateFailInitilize onFail);
    int initializeCount() const { return initializeCount_; }

private:
    Options options_;
    Dispatcher mainThread_;
    int initializeCount_ = 0;
};

const char* PlatformName(PlatformManager::E_Platform platform);

}  // namespace mw
