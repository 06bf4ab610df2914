#pragma once
// The online stand-ins behind the start-up chain's service interfaces. app/ puts these in the
// StartupServices slots; the real online services replace them one slot at a time.
#include <memory>
#include <string>

#include "online/FirebaseForQT.h"
#include "online/standin/PlatformManager.h"
#include "platform/core/Dispatch.h"
#include "shell/services/StartupServices.h"

namespace mw::online {

// The start-of-play events of the analytics hub, written as analytics events.
class AnalyticsAppEvents : public services::AppEvents {
public:
    explicit AnalyticsAppEvents(std::shared_ptr<FirebaseForQT> firebase) : firebase_(std::move(firebase)) {}
    void init() override;
    void SetSessionStartedAs(bool focus) override;
    void FirstSessionTimeFunnel() override;
    void PlayTime() override;
    void DailyPlayerStatus() override;
    void SessionStart() override;

private:
    void Event(const std::string& name, const std::map<std::string, std::string>& parameters = {});
    std::shared_ptr<FirebaseForQT> firebase_;
    bool initialised_ = false;
};

// The install attribution: records its start (never the developer key); throws when the settings say so.
class StandInAttributionService : public services::Attribution {
public:
    explicit StandInAttributionService(bool throws) : throws_(throws) {}
    void Start(const services::AttributionSetup& setup) override;

private:
    bool throws_;
};

class PlatformSocialLogin : public services::SocialLogin {
public:
    explicit PlatformSocialLogin(std::shared_ptr<PlatformManager> platform) : platform_(std::move(platform)) {}
    void Initialize(services::Action onSuccess, services::Action onFail) override;
    bool IsSignIn(services::SignInPlatform platform) override;
    bool IsExistSignInLocal(services::SignInPlatform platform) override;
    void SignIn(services::SignInPlatform platform, services::Action onSuccess, services::Action onFail) override;
    void SignOut(services::SignInPlatform platform) override;

private:
    std::shared_ptr<PlatformManager> platform_;
};

class LocalPushService : public services::LocalPush {
public:
    void CancelLocalPushNotification(int32_t id) override;
};

// A dispatcher onto the main-thread queue; call it on the main thread or from a thread that the main
// thread started after the queue existed.
Dispatcher MainThreadDispatcher();

}  // namespace mw::online
