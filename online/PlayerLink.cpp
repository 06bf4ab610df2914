/*
 * Builds the closures through which the game-server client reads and changes the player's state.
 * Each one keeps a copy of the player getter and calls it when it runs, so it works on the player
 * of that moment. Login replies come as raw text and are parsed here, while reconciliation and
 * challenge data come as records.
 */
#include "online/PlayerLink.h"

#include "data/player/UserInfo.h"
#include "platform/core/Log.h"

namespace mw::online {

namespace {
// The pointer leads into the optional itself, so it is valid only while the parsed reply lives.
// Null tells the player that the reply had no such list, which differs from an empty one.
template <class T>
const T* OrNull(const std::optional<T>& v) {
    return v ? &*v : nullptr;
}
}  // namespace

void ConnectPlayer(NetworkEnvironment& env, std::function<UserInfo*()> player) {
    env.player = player;
    env.onLoginReply = [player](NetworkManager::E_Packet packet, const std::string& text) {
        UserInfo* p = player();
        if (!p) return;
        if (packet == NetworkManager::E_Packet::VERIFY) {
            VerifyRes res;
            if (!TryGetPacketFromString(text, res)) return;  // the client read it already
            // Only a newmember of exactly 1 marks a new member; 0 or 2 gives false.
            p->InitailizeFromServer(res.uid, res.newmember == 1, res.daily_bonus);
            return;
        }
        if (packet != NetworkManager::E_Packet::USER) return;
        UserRes res;
        // Without a user record nothing is applied and no update is sent back.
        if (!TryGetPacketFromString(text, res) || !res.user) return;
        // A missing challenge becomes a default record, since this argument has no null form.
        const ChallengeResData challenge = res.challenge.value_or(ChallengeResData{});
        if (!p->SetServerData(*res.user, OrNull(res.booster), OrNull(res.item), OrNull(res.deco), challenge)) {
            // The phone is ahead: the server gets the phone's copy.
            log::Info("login: the phone's progress is kept and sent to the server");
            NetworkManager::Instance()->UserUpdate();
        }
    };
    env.updateServerData = [player](const GoodsRes& reply, bool withArrays) {
        UserInfo* p = player();
        if (!p || !reply.user) return;
        if (withArrays) {
            p->UpdateServerData(*reply.user, OrNull(reply.booster), OrNull(reply.item), OrNull(reply.deco));
        } else {
            p->UpdateServerData(*reply.user, true);
        }
    };
    env.updateChallenge = [player](const ChallengeResData& c, bool force) {
        UserInfo* p = player();
        if (!p) return;
        if (force) {
            p->UpdateServerDataChallengeForce(c.step, c.reward, c.client_time);
        } else {
            p->UpdateServerDataChallenge(c.step, c.reward, c.client_time);
        }
    };
    env.setIsError = [player] {
        if (UserInfo* p = player()) p->isError = true;
    };
}

}  // namespace mw::online
