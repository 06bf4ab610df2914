/*
 * Adapts the start-up chain's analytics and game-server interfaces to the objects that do the
 * work. Analytics calls go to the FirebaseForQT object the adapter shares, while game-server calls
 * look up the current NetworkManager each time and keep no state here. Callbacks are moved on
 * untouched, so the target decides when they run.
 */
#include "online/OnlineServices.h"

#include "online/NetworkManager.h"
#include "shell/MainThreadQueue.h"

namespace mw::online {

void FirebaseAnalytics::Initialize(services::Action onComplete) {
    // Taken here, on the main thread: the check's thread only posts.
    MainThreadQueue* queue = MainThreadQueue::Instance();
    // The queue is captured as a plain pointer, so it must outlive the check's thread. With no
    // queue the action is dropped and onComplete does not run.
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

// While the server id is not valid the client runs onFail at once, so callers must be ready for it
// before this call returns.
void NetworkGameServer::GameEnd(bool bSuccess, int32_t nBonus, int32_t nReward, services::Action onSuccess,
                                services::Action onFail) {
    NetworkManager::Instance()->GameEnd(bSuccess, nBonus, nReward, std::move(onSuccess), std::move(onFail));
}
void NetworkGameServer::GameChallenge(int32_t nReward, services::Action onSuccess, services::Action onFail) {
    NetworkManager::Instance()->GameChallenge(nReward, std::move(onSuccess), std::move(onFail));
}
void NetworkGameServer::GameEndBonus(int32_t nReward, int32_t nSkip, services::Action onSuccess, services::Action onFail) {
    NetworkManager::Instance()->GameEndBonus(nReward, nSkip, std::move(onSuccess), std::move(onFail));
}
// Takes no callbacks, so the caller gets no word of the outcome.
void NetworkGameServer::GameADReward() { NetworkManager::Instance()->GameADReward(); }

}  // namespace mw::online
