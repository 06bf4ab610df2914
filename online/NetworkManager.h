#pragma once
// The game server's one client. Every packet is a POST of a JSON body to
// GameConfig::gameServerURL + the packet's path, sent on the app's HTTP client (its own worker thread);
// the reply routine polls the request once per frame on the routine host and runs the packet's handler,
// then exactly one of the caller's callbacks. Requests end within the HTTP client's total time-out, so a
// server that never answers ends as a transport failure (code -1) and gives the input back.
//
// A restart replaces this object: the old client's requests are aborted, its cover keys released, and
// no reply of it reaches a callback after that (the new scene's popups are not the ones it was given).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/player/UpdateUserLocalData.h"
#include "online/GameServerRecords.h"
#include "platform/core/Scoped.h"
#include "platform/engine/Routine.h"
#include "shell/Singleton.h"
#include "shell/util/EnumNames.h"

namespace mw {
class UserInfo;
namespace net {
class HttpClient;
class HttpRequest;
}  // namespace net

class NetworkManager : public Singleton<NetworkManager>, public std::enable_shared_from_this<NetworkManager> {
public:
    enum class E_Packet : int32_t {
        NONE = 0,
        VERIFY = 1,
        CONFIG = 2,
        USER = 3,
        AUTH_TAG = 4,
        GAME_END = 5,
        SHOP = 6,
        SHOP_BUY_COIN = 7,
        USER_UPDATE = 8,
        GAME_END_BONUS = 9,
        GAME_AD_REWARD = 10,
        SHOP_EXCHANGE = 11,
        GAME_CHALLENGE = 12,
        USER_POST_LIST = 13,
        USER_POST_GET = 14,
        USER_DAILY = 15,
        USER_NACHO = 16,
        USER_SPIN = 17,
    };
    // Cover keys of this client: a type of their own, so they never equal another requester's key.
    enum class E_Network : int32_t { MIN = INT32_MIN, MAX = INT32_MAX };

    // What a reply handler made of a reply: applied (success runs), failed (the routine runs the failure
    // callback), or failed with the failure callback already taken by the error handling.
    enum class E_Receive { APPLIED, FAILED, FAIL_TAKEN };

    using DelegateOnSuccess = std::function<void()>;
    using DelegateOnFail = std::function<void()>;
    using DelegateOnReceive = std::function<E_Receive(const std::string& text, E_Packet packet, const DelegateOnFail& onFail)>;

    static constexpr const char* CATEGORY_AUTH = "auth";
    static constexpr int32_t BUILD_CODE = 42;
    // A server config version below this asks for no update.
    static constexpr int32_t CONFIG_VERSION_FOR_UPDATE = 43;

    // Error codes and the strings of their messages.
    static constexpr int32_t ERROR_TRANSPORT = -1;
    static constexpr int32_t ERROR_RESTART = 1004;
    static constexpr int32_t ERROR_GOODS = 1013;
    static constexpr int32_t ERROR_CHALLENGE = 1014;
    static constexpr int32_t STRING_REQUEST_FAILED = 120004;
    static constexpr int32_t STRING_RESTART = 120012;
    static constexpr int32_t STRING_BUSY = 120013;
    static constexpr int32_t STRING_RESULT_NOT_SAVED = 120014;
    static constexpr int32_t STRING_NOT_CHECKED = 120015;
    static constexpr int32_t STRING_NETWORK_ERROR = 130000;
    static constexpr int32_t STRING_GOODS_ADJUSTED = 130005;
    static constexpr int32_t STRING_150010 = 150010;

    NetworkManager();
    ~NetworkManager();

    // ---- the start-up's packets ----
    void Config(DelegateOnSuccess onSuccess, DelegateOnFail onFail);
    void Verify(DelegateOnSuccess onSuccess, DelegateOnFail onFail);
    void User(DelegateOnSuccess onSuccess, DelegateOnFail onFail);

    // ---- the user update ----
    // The automatic form: the phone's balances and changed goods, no cover, no callbacks; an error
    // 1004/1013 takes the server's copy.
    void UserUpdate();
    // The living-room purchase: coin = the balance after the price (nSpendedCoin), room 1; no
    // reconciliation, the callbacks report the outcome.
    void UserUpdate(int32_t nSpendedCoin, DelegateOnSuccess onSuccess, DelegateOnFail onFail);
    UserUpdateReq GetUserUpdateReq(int32_t nSpendedCoin, int32_t nRoom);

    // ---- the level results ----
    // Sent only while the player's server id is valid. Otherwise nothing leaves the phone and the failure
    // callback runs at once (a caller holding the cover for an answer gets the input back).
    void GameEnd(bool bSuccess, int32_t nBonus, int32_t nReward, DelegateOnSuccess onSuccess, DelegateOnFail onFail);
    void GameChallenge(int32_t nReward, DelegateOnSuccess onSuccess, DelegateOnFail onFail);
    void GameEndBonus(int32_t nReward, int32_t nSkip, DelegateOnSuccess onSuccess, DelegateOnFail onFail);
    void GameADReward();

    // A packet whose handler only reads the reply's frame: the error handling of its code and, for
    // the reconciled packets, the goods reconciliation. `automaticUpdate` marks the USER_UPDATE that
    // the login rule sends (the only reconciled form of it).
    void SendPacket(E_Packet packet, std::string body, DelegateOnSuccess onSuccess, DelegateOnFail onFail,
                    bool bShowLoading, bool automaticUpdate = false);

    // Sends a JSON text and arranges for its reply; held back while the token is renewed.
    void SendAndWaitPacket(std::string strData, E_Packet packet, DelegateOnReceive onReceive, DelegateOnSuccess onSuccess,
                           DelegateOnFail onFail, bool bShowLoading);

    static std::string GetURI(E_Packet packet, int32_t uid);
    // The icon's delay: 3 s while a level is shown, else 0.5 s.
    static float GetLoadingPopupDelay();

    // The message and the failure callback of an error code. True when the callback was taken here
    // (run at once, or handed to the network-error box): the routine must not run it again.
    bool ExecuteError(E_Packet packet, int32_t nErrorCode, const DelegateOnFail& onFail);
    // False for a code of 0 or less; otherwise ExecuteError and true.
    bool CheckError(int32_t nErrorCode, E_Packet packet, const DelegateOnFail& onFail);
    // Replaces the phone's goods by the reply's on 1004 and 1013 (false then); true otherwise. A reply
    // without its user record changes nothing (a zero record would wipe coins and the level).
    bool CheckGoodsPacket(int32_t code, const GoodsRes& reply, bool withArrays);
    // The same, then the daily challenge's state: taken on 1004/1013, forced on 1014.
    bool CheckGoodsPacketWithChallenge(int32_t code, const GoodsRes& reply);

    // UserInfo.force_update for a config reply: 0 below version 43, else 2 for a force value of 0 or
    // less, else 1.
    static int8_t ForceUpdateFor(int32_t serverVersion, int32_t serverForceUpdate);

    // The player's server id (the player's, else the last VERIFY's): -1 until a VERIFY succeeds.
    int32_t uid() const;
    // Neither -1 nor -999.
    bool isValidUID() const;
    // The restart box of 1004 is open (or about to be): later messages of this client wait behind it.
    bool IsRestartPending() const { return restartPending_; }
    // Requests sent and not yet handled, and idle request objects ready for reuse.
    size_t inUse() const { return _listUseRequest.size(); }
    const std::vector<std::shared_ptr<net::HttpRequest>>& available() const { return _listAvailableRequest; }
    int32_t nextCoverKey() const { return _nNetworkLoading; }

private:
    struct Pending;
    std::shared_ptr<net::HttpRequest> GetHttpRequest(const std::string& strURI);
    std::shared_ptr<net::HttpRequest> SendPacketToServer(const std::string& strData, const std::string& strURI,
                                                         E_Packet packet);
    static Routine WaitForResponseRoutine(std::weak_ptr<NetworkManager> self, std::shared_ptr<Pending> pending);
    void ShowMessage(int32_t stringId, DelegateOnFail action);
    void ShowRestartBox();

    E_Receive OnConfig(const std::string& text, const DelegateOnFail& onFail);
    E_Receive OnVerify(const std::string& text, const DelegateOnFail& onFail);
    E_Receive OnUser(const std::string& text, const DelegateOnFail& onFail);
    E_Receive OnFrame(const std::string& text, E_Packet packet, const DelegateOnFail& onFail, bool automaticUpdate);
    bool ReadReply(const std::string& text, E_Packet packet, auto& record);
    // Sends a packet that carries change-set marks; clearMarks: the marks it carried go as soon as a
    // body answers it (kept on a transport failure).
    void SendGoodsPacket(E_Packet packet, std::string body, UpdateUserLocalData::SentMarks marks, bool clearMarks,
                         DelegateOnSuccess onSuccess, DelegateOnFail onFail, bool bShowLoading, bool automaticUpdate);
    // The level-result guard: false (and the failure at once) while the server id is not valid.
    bool CheckSendable(E_Packet packet, const DelegateOnFail& onFail) const;

    std::vector<std::shared_ptr<net::HttpRequest>> _listAvailableRequest;
    std::vector<std::shared_ptr<net::HttpRequest>> _listUseRequest;
    int32_t _nNetworkLoading = INT32_MIN;
    std::vector<int32_t> heldKeys_;
    int32_t uid_ = -1;
    bool restartPending_ = false;
    bool restartShown_ = false;
};

template <>
struct EnumNames<NetworkManager::E_Packet> {
    using E = NetworkManager::E_Packet;
    static constexpr std::array<EnumName<E>, 18> entries{{
        {"NONE", E::NONE},
        {"VERIFY", E::VERIFY},
        {"CONFIG", E::CONFIG},
        {"USER", E::USER},
        {"AUTH_TAG", E::AUTH_TAG},
        {"GAME_END", E::GAME_END},
        {"SHOP", E::SHOP},
        {"SHOP_BUY_COIN", E::SHOP_BUY_COIN},
        {"USER_UPDATE", E::USER_UPDATE},
        {"GAME_END_BONUS", E::GAME_END_BONUS},
        {"GAME_AD_REWARD", E::GAME_AD_REWARD},
        {"SHOP_EXCHANGE", E::SHOP_EXCHANGE},
        {"GAME_CHALLENGE", E::GAME_CHALLENGE},
        {"USER_POST_LIST", E::USER_POST_LIST},
        {"USER_POST_GET", E::USER_POST_GET},
        {"USER_DAILY", E::USER_DAILY},
        {"USER_NACHO", E::USER_NACHO},
        {"USER_SPIN", E::USER_SPIN},
    }};
};

// The facts VERIFY carries about this phone.
struct VerifyFacts {
    std::string deviceId;
    std::string facebookId;  // "" without a social login
    std::string verifyId;    // the games-service id, "" without one
    std::string adId;        // normalised: "" when absent, "0" or all zeros
    std::string afId;        // the attribution service's install id
};

// What the client is connected to: the app's for as long as it lives (tests install their own).
struct NetworkEnvironment {
    net::HttpClient* http = nullptr;
    std::function<void(int8_t)> setForceUpdate;  // UserInfo.force_update
    std::function<void()> reconnect;             // Container.Reconnect
    std::function<void(const std::string&)> crashLog;
    std::function<VerifyFacts()> verifyFacts;
    // A successful VERIFY or USER reply, as it came, for the player's state.
    std::function<void(NetworkManager::E_Packet, const std::string&)> onLoginReply;
    // The server's copy replacing the phone's (reconciliation); arrays only where the reply has them.
    std::function<void(const GoodsRes&, bool withArrays)> updateServerData;
    // The daily challenge's state from the server; force also sets its reward.
    std::function<void(const ChallengeResData&, bool force)> updateChallenge;
    std::function<void()> setIsError;  // UserInfo.isError := true
    // The player the packets are filled from and whose change-set they clear; none: the packets carry
    // zeros and the client's own server id.
    std::function<UserInfo*()> player;
    // The owned decorations marked changed; none until the decorations are kept.
    std::function<std::vector<DecoResData>()> changedDecos;
    // Each request as it goes out (packet, address, whether it carries the token): for diagnostics.
    std::function<void(NetworkManager::E_Packet, const std::string& url, bool withToken)> onSend;
};
// Installed until the returned Scoped goes; the previous environment comes back then.
[[nodiscard]] Scoped<NetworkEnvironment> InstallNetworkEnvironment(NetworkEnvironment environment);
const NetworkEnvironment& GetNetworkEnvironment();

// "" for an advertising id that says "none": empty, "0" or the all-zero UUID.
std::string NormaliseAdId(const std::string& id);

}  // namespace mw
