#pragma once
// Joins the game-server client to the player's state (UserInfo): the packets are filled from it and
// clear its change-set, the login replies and the server's copies are applied to it.
#include <functional>

#include "online/NetworkManager.h"

namespace mw::online {

// Fills the player's slots of the environment: player, onLoginReply, updateServerData, updateChallenge,
// setIsError (setForceUpdate goes through the start-up's player interface, the app's to fill). A slot finds no player (null) and then does nothing.
//   VERIFY: the server id, the new-member flag and the daily value replace the phone's.
//   USER: the login rule (UserInfo::SetServerData); when the phone's copy wins, the automatic user
//   update follows so the server gets it.
void ConnectPlayer(NetworkEnvironment& env, std::function<UserInfo*()> player);

}  // namespace mw::online
