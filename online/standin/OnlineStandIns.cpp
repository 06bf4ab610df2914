/*
 * Adapters that put the start-up services on top of concrete back ends: app events go to Firebase
 * analytics, social sign-in goes to a shared PlatformManager, and cancelled pushes go to
 * LocalPushManager. Attribution has no back end and only logs its start. MainThreadDispatcher
 * supplies the route by which answers reach the main-thread queue.
 */
#include "online/standin/OnlineStandIns.h"

#include <stdexcept>

#include "online/standin/LocalPushManager.h"
#include "platform/core/Log.h"
#include "shell/MainThreadQueue.h"

namespace mw::online {

// The queue is looked up at each call, not captured, so the dispatcher may be built before the
// queue exists. An action sent while there is none is lost, and its callback never runs.
Dispatcher MainThreadDispatcher() {
    return [](std::function<void()> action) {
        if (MainThreadQueue* q = MainThreadQueue::TryGet()) {
            q->AddThread(std::move(action));
        } else {
            log::Error("main-thread queue: not made yet; an answer is dropped");
        }
    };
}

void AnalyticsAppEvents::Event(const std::string& name, const std::map<std::string, std::string>& parameters) {
    firebase_->LogEvent(name, parameters);
}

void AnalyticsAppEvents::init() {
    // The flag covers this event alone; the other events are sent on every call.
    if (initialised_) return;  // once per process
    initialised_ = true;
    Event("init");
}
void AnalyticsAppEvents::SetSessionStartedAs(bool focus) {
    const std::string f = focus ? "true" : "false";
    firebase_->LogEvent("SetSessionStartedAs", {{"focus", f}});
}
void AnalyticsAppEvents::FirstSessionTimeFunnel() { Event("FirstSessionTimeFunnel"); }
void AnalyticsAppEvents::PlayTime() { Event("PlayTime"); }
void AnalyticsAppEvents::DailyPlayerStatus() { Event("DailyPlayerStatus"); }
void AnalyticsAppEvents::SessionStart() { Event("SessionStart"); }

void StandInAttributionService::Start(const services::AttributionSetup& setup) {
    // Logged before the possible throw, so a failed start still leaves a trace. Only the absence
    // of the key is shown.
    log::Info("attribution: started for " + setup.appId + (setup.developerKey.empty() ? " without a developer key" : ""));
    if (throws_) throw std::runtime_error("attribution stand-in: start failed");
}

void PlatformSocialLogin::Initialize(services::Action onSuccess, services::Action onFail) {
    platform_->Initialize(PlatformManager::E_Platform::FACEBOOK, std::move(onSuccess), std::move(onFail));
}

namespace {
PlatformManager::E_Platform ToPlatform(services::SignInPlatform p) {
    // The number is carried over unchanged, so both enums must number their platforms alike: 2 has
    // to mean GOOGLE_PLAY in each.
    return static_cast<PlatformManager::E_Platform>(static_cast<int32_t>(p));
}
}  // namespace

bool PlatformSocialLogin::IsSignIn(services::SignInPlatform p) { return platform_->IsSignIn(ToPlatform(p)); }
bool PlatformSocialLogin::IsExistSignInLocal(services::SignInPlatform p) {
    return platform_->IsExistSignInLocal(ToPlatform(p));
}
void PlatformSocialLogin::SignIn(services::SignInPlatform p, services::Action onSuccess, services::Action onFail) {
    platform_->SignIn(ToPlatform(p), std::move(onSuccess), std::move(onFail));
}
void PlatformSocialLogin::SignOut(services::SignInPlatform p) { platform_->SignOut(ToPlatform(p)); }

void LocalPushService::CancelLocalPushNotification(int32_t id) {
    LocalPushManager::Instance()->CancelLocalPushNotification(id);
}

}  // namespace mw::online
