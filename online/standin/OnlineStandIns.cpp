#include "online/standin/OnlineStandIns.h"

#include <stdexcept>

#include "online/standin/LocalPushManager.h"
#include "online/standin/NetworkManager.h"
#include "platform/core/Log.h"
#include "shell/MainThreadQueue.h"

namespace mw::online {

Dispatcher MainThreadDispatcher() {
    return [](std::function<void()> action) {
        if (MainThreadQueue* q = MainThreadQueue::TryGet()) {
            q->AddThread(std::move(action));
        } else {
            log::Error("main-thread queue: not made yet; an answer is dropped");
        }
    };
}

void FirebaseAnalytics::Initialize(services::Action onComplete) {
    Trace("Analytics.Initialize");
    // Taken here, on the main thread: the check's thread only posts.
    MainThreadQueue* queue = MainThreadQueue::Instance();
    Dispatcher post = [queue](std::function<void()> action) {
        if (queue) queue->AddThread(std::move(action));
    };
    firebase_->Initialize(std::move(post), std::move(onComplete));
}

void FirebaseAnalytics::SetUserId(const std::string& id) {
    Trace("Analytics.SetUserId");
    firebase_->SetUserId(id);
}

void FirebaseAnalytics::SetZone() {
    Trace("Analytics.SetZone");
    firebase_->SetZone();
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    Trace("Analytics.SetUserProperty(" + name + "," + value + ")");
    firebase_->SetUserProperty(name, value);
}

void AnalyticsAppEvents::Event(const std::string& name, const std::map<std::string, std::string>& parameters) {
    Trace("AppEvents." + name);
    firebase_->LogEvent(name, parameters);
}

void AnalyticsAppEvents::init() {
    if (initialised_) return;  // once per process
    initialised_ = true;
    Event("init");
}
void AnalyticsAppEvents::SetSessionStartedAs(bool focus) {
    const std::string f = focus ? "true" : "false";
    Trace("AppEvents.SetSessionStartedAs(" + f + ")");
    firebase_->LogEvent("SetSessionStartedAs", {{"focus", f}});
}
void AnalyticsAppEvents::FirstSessionTimeFunnel() { Event("FirstSessionTimeFunnel"); }
void AnalyticsAppEvents::PlayTime() { Event("PlayTime"); }
void AnalyticsAppEvents::DailyPlayerStatus() { Event("DailyPlayerStatus"); }
void AnalyticsAppEvents::SessionStart() { Event("SessionStart"); }

void StandInAttributionService::Start(const services::AttributionSetup& setup) {
    Trace("Attribution.Start");
    log::Info("attribution: started for " + setup.appId + (setup.developerKey.empty() ? " without a developer key" : ""));
    if (throws_) throw std::runtime_error("attribution stand-in: start failed");
}

void PlatformSocialLogin::Initialize(services::Action onSuccess, services::Action onFail) {
    Trace("SocialLogin.Initialize");
    platform_->Initialize(PlatformManager::E_Platform::FACEBOOK, std::move(onSuccess), std::move(onFail));
}

void NetworkGameServer::Config(services::Action onSuccess, services::Action onFail) {
    Trace("GameServer.Config");
    NetworkManager::Instance()->Config(std::move(onSuccess), std::move(onFail));
}
void NetworkGameServer::Verify(services::Action onSuccess, services::Action onFail) {
    Trace("GameServer.Verify");
    NetworkManager::Instance()->Verify(std::move(onSuccess), std::move(onFail));
}
void NetworkGameServer::User(services::Action onSuccess, services::Action onFail) {
    Trace("GameServer.User");
    NetworkManager::Instance()->User(std::move(onSuccess), std::move(onFail));
}

void LocalPushService::CancelLocalPushNotification(int32_t id) {
    Trace("LocalPush.Cancel(" + std::to_string(id) + ")");
    LocalPushManager::Instance()->CancelLocalPushNotification(id);
}

}  // namespace mw::online
