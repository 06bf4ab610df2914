#include "online/OnlineServices.h"

#include "online/NetworkManager.h"
#include "platform/core/Log.h"
#include "shell/MainThreadQueue.h"

namespace mw::online {

void FirebaseAnalytics::Initialize(services::Action onComplete) {
    // Taken here, on the main thread: the check's thread only posts.
    MainThreadQueue* queue = MainThreadQueue::Instance();
    Dispatcher post = [queue](std::function<void()> action) {
        if (queue) queue->AddThread(std::move(action));
    };
    firebase_->Initialize(std::move(post), std::move(onComplete));
}

void FirebaseAnalytics::SetUserId(const std::string& id) {
    firebase_->SetUserId(id);
}

void FirebaseAnalytics::SetZone() {
    firebase_->SetZone();
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    firebase_->SetUserProperty(name, value);
}

void NetworkGameServer::Config(services::Action onSuccess, services::Action onFail) {
    NetworkManager::Instance()->Config(std::move(onSuccess), std::move(onFail));
}
void NetworkGameServer::Verify(services::Action onSuccess, services::Action onFail) {
    NetworkManager::Instance()->Verify(std::move(onSuccess), std::move(onFail));
}
void NetworkGameServer::User(services::Action onSuccess, services::Action onFail) {
    NetworkManager::Instance()->User(std::move(onSuccess), std::move(onFail));
}

// The level reports are not spoken yet: each says so and answers as a transport failure would.
namespace {
void NotSent(std::string_view packet, const services::Action& onFail) {
    log::Warning(std::string(packet) + ": not sent (the client does not speak it yet)");
    if (onFail) onFail();
}
}  // namespace

void NetworkGameServer::GameEnd(bool, int32_t, int32_t, services::Action, services::Action onFail) {
    NotSent("GAME_END", onFail);
}
void NetworkGameServer::GameChallenge(int32_t, services::Action, services::Action onFail) {
    NotSent("GAME_CHALLENGE", onFail);
}
void NetworkGameServer::GameEndBonus(int32_t, int32_t, services::Action, services::Action onFail) {
    NotSent("GAME_END_BONUS", onFail);
}
void NetworkGameServer::GameADReward() {
    NotSent("GAME_AD_REWARD", {});
}

}  // namespace mw::online
