#include "online/AccessToken.h"

#include "platform/core/Log.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Clock.h"

namespace mw {

namespace {

struct TokenPayload {
    int64_t iat = 0;
    int64_t exp = 0;
};
MW_JSON_FIELDS(TokenPayload, iat, exp)

}  // namespace

bool AccessToken::IsAccessTokenPacket(E_Packet packet) {
    return packet == E_Packet::VERIFY || packet == E_Packet::CONFIG;
}

std::optional<AccessToken::Times> AccessToken::ReadTimes(std::string_view token) {
    const size_t a = token.find('.');
    if (a == std::string_view::npos) return std::nullopt;
    const size_t b = token.find('.', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    const std::optional<std::string> payload = crypto::Base64Decode(token.substr(a + 1, b - a - 1));
    if (!payload) return std::nullopt;
    json::Json j;
    if (!json::Parse(*payload, j) || !j.is_object() || !j.contains("iat") || !j.contains("exp")) return std::nullopt;
    TokenPayload p;
    if (!json::Read(*payload, p)) return std::nullopt;
    if (p.exp < p.iat) return std::nullopt;
    return Times{p.iat, p.exp};
}

bool AccessToken::IsExpire() const {
    if (_strToken.empty()) return true;
    // Whole seconds against whole seconds in 64 bits: exact at any date.
    const double elapsed = Clock::Current().MonotonicSeconds() - _nTokenSaveSeconds;
    return elapsed > static_cast<double>(exp - iat);
}

bool AccessToken::SetData(const std::string& token) {
    const std::optional<Times> t = ReadTimes(token);
    if (!t) {
        _strToken.clear();
        iat = exp = 0;
        log::Warning("AccessToken: the server's token cannot be read; none is kept");
        return false;
    }
    _strToken = "Bearer " + token;
    _nTokenSaveSeconds = Clock::Current().MonotonicSeconds();
    iat = t->iat;
    exp = t->exp;
    return true;
}

void AccessToken::SavePacketAndRequestAccesToken(std::string data, E_Packet packet,
                                                 NetworkManager::DelegateOnReceive onReceive,
                                                 NetworkManager::DelegateOnSuccess onSuccess,
                                                 NetworkManager::DelegateOnFail onFail) {
    _listWaitPacketItem.push_back({std::move(data), packet, std::move(onReceive), std::move(onSuccess), std::move(onFail)});
    if (_bLoading) return;
    _bLoading = true;
    // The callbacks find the token through Instance(): a restart's new token object is not this one.
    std::weak_ptr<AccessToken> self = Instance();
    NetworkManager::Instance()->Verify(
        [self] {
            if (auto t = self.lock()) t->OnSuccess();
        },
        [self] {
            if (auto t = self.lock()) t->OnFail();
        });
}

void AccessToken::OnSuccess() {
    // The list is taken out and the renewal ended first: a packet sent from here (or held again) lands
    // in a fresh list, never in the one being walked.
    std::vector<WaitPacketItem> held = std::move(_listWaitPacketItem);
    _listWaitPacketItem.clear();
    _bLoading = false;
    if (IsExpire()) {
        // A renewal that brought no usable token: each held packet fails once instead of waiting forever.
        log::Warning("AccessToken: the renewal gave no usable token; " + std::to_string(held.size()) + " held packet(s) fail");
        for (WaitPacketItem& item : held) {
            if (item.onFail) item.onFail();
        }
        return;
    }
    const std::shared_ptr<NetworkManager> network = NetworkManager::Instance();
    for (WaitPacketItem& item : held) {
        if (!item.onReceive) continue;
        network->SendAndWaitPacket(std::move(item.data), item.ePacket, std::move(item.onReceive), std::move(item.onSuccess),
                                   std::move(item.onFail), true);
    }
}

void AccessToken::OnFail() {
    std::vector<WaitPacketItem> held = std::move(_listWaitPacketItem);
    _listWaitPacketItem.clear();
    _bLoading = false;
    for (WaitPacketItem& item : held) {
        if (item.onFail) item.onFail();
    }
}

}  // namespace mw
