#pragma once
// The game server's wire records: request records written in declaration order, reply records read by
// key (unknown keys ignored, missing fields left at their defaults). Reading is a pure function of the
// reply's bytes, so it can be driven by any input.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/player/PlayerRecords.h"
#include "platform/json/JsonRecord.h"

namespace mw {

// The goods records (UserResData, BoosterResData, ItemResData, DecoResData, ChallengeResData) are the
// player state's own.

struct ConfigResData {
    int32_t version = 0;
    int32_t force_update = 0;
    std::string title;
    std::string message;
    std::string link;
};
MW_JSON_FIELDS(ConfigResData, version, force_update, title, message, link)

// ---- requests ----

struct ConfigReq {
    std::string device = "android";
    int32_t version = 42;
};
MW_JSON_FIELDS(ConfigReq, device, version)

struct VerifyReq {
    std::string device = "android";
    std::string device_id;
    std::string facebook_id;
    std::string verify_type = "android";
    std::string verify_id;
    std::string ad_id;
    std::string af_id;
    std::string app_ver = "2.3.0";
    int32_t client_time = 0;
};
MW_JSON_FIELDS(VerifyReq, device, device_id, facebook_id, verify_type, verify_id, ad_id, af_id, app_ver, client_time)

struct UserReq {};
MW_JSON_FIELDS_EMPTY(UserReq)

struct UserUpdateReq {
    int32_t level = 0;
    int32_t room = 0;
    int32_t credit = 0;
    int32_t coin = 0;
    int32_t life_time = 0;
    std::vector<ItemResData> item;
    std::vector<BoosterResData> booster;
    std::vector<DecoResData> deco;
};
MW_JSON_FIELDS(UserUpdateReq, level, room, credit, coin, life_time, item, booster, deco)

struct GameEndReq {
    int32_t uid = 0;
    int32_t level = 0;
    int32_t coin = 0;
    int32_t credit = 0;
    bool success = false;
    int32_t reward = 0;
    int32_t bonus = 0;
    std::vector<ItemResData> item;
    std::vector<BoosterResData> booster;
    std::vector<DecoResData> deco;
};
MW_JSON_FIELDS(GameEndReq, uid, level, coin, credit, success, reward, bonus, item, booster, deco)

struct GameChallengeReq {
    int32_t uid = 0;
    int32_t step = 0;
    int32_t client_time = 0;
    int32_t credit = 0;
    int32_t reward = 0;
    std::vector<ItemResData> item;
    std::vector<BoosterResData> booster;
    std::vector<DecoResData> deco;
};
MW_JSON_FIELDS(GameChallengeReq, uid, step, client_time, credit, reward, item, booster, deco)

struct GameEndBonusReq {
    int32_t uid = 0;
    int32_t level = 0;
    int32_t coin = 0;
    int32_t credit = 0;
    int32_t reward = 0;
    int32_t skip = 0;
};
MW_JSON_FIELDS(GameEndBonusReq, uid, level, coin, credit, reward, skip)

struct GameADRewardReq {
    int32_t uid = 0;
};
MW_JSON_FIELDS(GameADRewardReq, uid)

// ---- replies ----

// Every reply's frame; what a packet without a reply record of its own is read into.
struct PacketRes {
    int32_t error = 0;
};
MW_JSON_FIELDS(PacketRes, error)

struct ConfigRes {
    int32_t error = 0;
    ConfigResData config;
};
MW_JSON_FIELDS(ConfigRes, error, config)

struct VerifyRes {
    int32_t error = 0;
    int32_t uid = 0;
    int32_t newmember = 0;
    int32_t daily_bonus = 0;
    std::string access_token;
};
MW_JSON_FIELDS(VerifyRes, error, uid, newmember, daily_bonus, access_token)

// The user record and the goods arrays a reply may carry; absent ones stay empty (std::nullopt), so a
// reply without `user` is told from one with a zero user.
struct GoodsRes {
    int32_t error = 0;
    std::optional<UserResData> user;
    std::optional<std::vector<ItemResData>> item;
    std::optional<std::vector<BoosterResData>> booster;
    std::optional<std::vector<DecoResData>> deco;
    std::optional<ChallengeResData> challenge;
};
MW_JSON_FIELDS(GoodsRes, error, user, item, booster, deco, challenge)

// USER, USER_UPDATE and the level-result replies: the same fields (each carries those it has).
using UserRes = GoodsRes;
using UserUpdateRes = GoodsRes;
using GameEndRes = GoodsRes;
using GameChallengeRes = GoodsRes;
using GameEndBonusRes = GoodsRes;
using GameADRewardRes = GoodsRes;

// Reads a reply text into its record: false (record left at its defaults) when the text is not a JSON
// object or a field has the wrong kind.
template <class T>
bool TryGetPacketFromString(std::string_view text, T& out) {
    T record{};
    if (!json::Read(text, record)) {
        out = T{};
        return false;
    }
    out = std::move(record);
    return true;
}

}  // namespace mw
