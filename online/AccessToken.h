#pragma once
// The bearer token of the last successful VERIFY. Its lifetime (exp - iat, read from the token) is
// measured on the monotonic clock from the moment it was stored, in 64-bit arithmetic, so neither clock
// of the phone or the server matters. A packet sent while it has expired is held, one VERIFY renews
// it, and the held packets then go out in the order they came.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/NetworkManager.h"
#include "shell/Singleton.h"

namespace mw {

class AccessToken : public Singleton<AccessToken> {
public:
    using E_Packet = NetworkManager::E_Packet;

    struct WaitPacketItem {
        std::string data;
        E_Packet ePacket = E_Packet::NONE;
        NetworkManager::DelegateOnReceive onReceive;
        NetworkManager::DelegateOnSuccess onSuccess;
        NetworkManager::DelegateOnFail onFail;
    };
    struct Times {
        int64_t iat = 0;
        int64_t exp = 0;
    };

    // VERIFY and CONFIG: sent without a token and never held.
    static bool IsAccessTokenPacket(E_Packet packet);
    // The issue and expiry times of a token: its second part in either Base64 alphabet, padded or not,
    // holding a JSON object with integer `iat` and `exp`. Nothing for anything else.
    static std::optional<Times> ReadTimes(std::string_view token);

    bool IsExpire() const;
    // "Bearer <token>", or "" before any token.
    const std::string& GetToken() const { return _strToken; }
    // Stores a token; false (and no token kept) when it cannot be read.
    bool SetData(const std::string& token);
    void SavePacketAndRequestAccesToken(std::string data, E_Packet packet, NetworkManager::DelegateOnReceive onReceive,
                                        NetworkManager::DelegateOnSuccess onSuccess, NetworkManager::DelegateOnFail onFail);

    bool loading() const { return _bLoading; }
    size_t heldPackets() const { return _listWaitPacketItem.size(); }
    Times times() const { return {iat, exp}; }

private:
    void OnSuccess();
    void OnFail();

    int64_t iat = 0;
    int64_t exp = 0;
    std::string _strToken;
    double _nTokenSaveSeconds = 0;
    std::vector<WaitPacketItem> _listWaitPacketItem;
    bool _bLoading = false;
};

}  // namespace mw
