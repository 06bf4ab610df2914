#pragma once
// The real online services behind the start-up chain's service interfaces (app/ fills the slots).
#include <memory>
#include <string>

#include "online/FirebaseForQT.h"
#include "shell/services/StartupServices.h"

namespace mw::online {

// The analytics service on FirebaseForQT; the completion of its start comes through the main-thread
// queue, posted from the check's thread.
class FirebaseAnalytics : public services::Analytics {
public:
    explicit FirebaseAnalytics(std::shared_ptr<FirebaseForQT> firebase) : firebase_(std::move(firebase)) {}
    void Initialize(services::Action onComplete) override;
    void SetUserId(const std::string& id) override;
    void SetZone() override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

private:
    std::shared_ptr<FirebaseForQT> firebase_;
};

// The game server's client: NetworkManager::Instance() at each call, so a restart's new client is used.
class NetworkGameServer : public services::GameServer {
public:
    void Config(services::Action onSuccess, services::Action onFail) override;
    void Verify(services::Action onSuccess, services::Action onFail) override;
    void User(services::Action onSuccess, services::Action onFail) override;
    void GameEnd(bool bSuccess, int32_t nBonus, int32_t nReward, services::Action onSuccess,
                 services::Action onFail) override;
    void GameChallenge(int32_t nReward, services::Action onSuccess, services::Action onFail) override;
    void GameEndBonus(int32_t nReward, int32_t nSkip, services::Action onSuccess, services::Action onFail) override;
    void GameADReward() override;
};

}  // namespace mw::online
