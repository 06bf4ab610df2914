#pragma once
// Stand-in of the sign-in platforms: starting a platform's SDK, signing in and out. Answers come on a later
// frame through the dispatcher, succeeding unless the settings say that platform fails (its SDK then neither
// starts nor signs in). A sign-in stores a user id in the device-wide preference named after the platform
// ("GOOGLE_PLAY"); a sign-out sets it to "0". Who is signed in now lasts as long as the process.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>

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

    using DelegateSuccessSignIn = std::function<void()>;
    using DelegateFailSignIn = std::function<void()>;

    void Initialize(E_Platform platform, DelegateSuccessInitilize onSuccess, DelegateFailInitilize onFail);
    int initializeCount() const { return initializeCount_; }

    bool IsSignIn(E_Platform platform) const { return signedIn_.count(platform) > 0; }
    // The device-wide preference named after the platform holds a user id other than "0".
    bool IsExistSignInLocal(E_Platform platform) const;
    // Exactly one of the two runs once, on a later frame; either may be empty.
    void SignIn(E_Platform platform, DelegateSuccessSignIn onSuccess, DelegateFailSignIn onFail);
    void SignOut(E_Platform platform);

private:
    bool Fails(E_Platform platform) const;

    Options options_;
    Dispatcher mainThread_;
    int initializeCount_ = 0;
    std::set<E_Platform> signedIn_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // late answers find the stand-in gone
};

const char* PlatformName(PlatformManager::E_Platform platform);

}  // namespace mw
