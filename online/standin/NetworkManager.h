#pragma once
// Stand-in of the game-server client for the three requests of start-up. The "server" is a local stand-in
// object that lives for the process (the real server does not restart with the game); its answers come on
// a later frame. A scripted error code makes the request fail; error 1004 also shows the restart message,
// whose OK restarts the game, as the real client does.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/Scoped.h"
#include "shell/Singleton.h"
#include "shell/util/EnumNames.h"

namespace mw {

class NetworkManager : public Singleton<NetworkManager> {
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
    using DelegateOnSuccess = std::function<void()>;
    using DelegateOnFail = std::function<void()>;

    static constexpr int32_t BUILD_CODE = 42;
    // A server config version below this asks for no update.
    static constexpr int32_t CONFIG_VERSION_FOR_UPDATE = 43;
    static constexpr int32_t ERROR_RESTART = 1004;
    static constexpr int32_t STRING_RESTART = 120012;

    void Config(DelegateOnSuccess onSuccess, DelegateOnFail onFail);
    void Verify(DelegateOnSuccess onSuccess, DelegateOnFail onFail);
    void User(DelegateOnSuccess onSuccess, DelegateOnFail onFail);

    // UserInfo.force_update for a config reply: 0 below version 43, else 2 for a force value of 0 or
    // less, else 1.
    static int8_t ForceUpdateFor(int32_t serverVersion, int32_t serverForceUpdate);

    // Requests this client sent, oldest first.
    const std::vector<E_Packet>& sent() const { return sent_; }

private:
    void Send(E_Packet packet, DelegateOnSuccess onSuccess, DelegateOnFail onFail);
    std::vector<E_Packet> sent_;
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

// What the stand-in server answers. Read from "standin-game-server.json" in the data folder when there is
// one, e.g. {"configVersion": 43, "forceUpdate": 1, "errors": [{"packet": "USER", "code": 1004}]}.
struct GameServerScript {
    struct Error {
        std::string packet;  // an E_Packet member name
        int32_t code = 0;
    };
    int32_t configVersion = 42;
    int32_t forceUpdate = 0;
    std::vector<Error> errors;  // each answered once, in order, to the first request of its packet
};

class GameServerStandIn {
public:
    static constexpr const char* kScriptFileName = "standin-game-server.json";

    explicit GameServerStandIn(GameServerScript script = {});
    // A missing file gives the default script; a file that does not read is logged and gives it too.
    static GameServerScript LoadScript(const std::string& path);

    // The error code for this request (0: none); a scripted error is used up by its answer.
    int32_t Answer(NetworkManager::E_Packet packet);
    const GameServerScript& script() const { return script_; }

private:
    GameServerScript script_;
    std::vector<std::pair<NetworkManager::E_Packet, int32_t>> errors_;
};

// What the client stand-in is connected to: the app's for as long as it lives (tests install their own).
struct NetworkEnvironment {
    std::shared_ptr<GameServerStandIn> server;
    Dispatcher mainThread;                       // answers come through it (a later frame)
    std::function<void(int8_t)> setForceUpdate;  // UserInfo.force_update
    std::function<void()> reconnect;             // Container.Reconnect
};
// Installed until the returned Scoped goes; the previous environment comes back then.
[[nodiscard]] Scoped<NetworkEnvironment> InstallNetworkEnvironment(NetworkEnvironment environment);
const NetworkEnvironment& GetNetworkEnvironment();

}  // namespace mw
