#pragma once
// The game server's wire records: request records written in declaration order, reply records read by
// key (unknown keys ignored, missing fields left at their defaults). Reading is a pure function of the
// reply's bytes, so it can be driven by any input.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/JsonRecord.h"

namespace mw {

struct UserResData {
    int32_t uid = 0;
    int32_t level = 0;  // the current level: cleared = level - 1
    int32_t room = 0;
    int32_t life_time = 0;
    int32_t coin = 0;
    int32_t credit = 0;
    float pay_total = 0;
    int32_t pay_cnt = 0;
    int32_t pay_date = 0;
    int32_t login_date = 0;
    int32_t reg_date = 0;
    int32_t ad = 0;
};
MW_JSON_FIELDS(UserResData, uid, level, room, life_time, coin, credit, pay_total, pay_cnt, pay_date, login_date,
               reg_date, ad)

struct ItemResData {
    int32_t item_id = 0;
    int32_t cnt = 0;
};
MW_JSON_FIELDS(ItemResData, item_id, cnt)

struct BoosterResData {
    int32_t booster_id = 0;
    int32_t cnt = 0;
};
MW_JSON_FIELDS(BoosterResData, booster_id, cnt)

struct DecoResData {
    int32_t room = 0;
    int32_t object_id = 0;
    int32_t pos_x = 0;
    int32_t pos_y = 0;
    int32_t placement = 0;
};
MW_JSON_FIELDS(DecoResData, room, object_id, pos_x, pos_y, placement)

struct ChallengeResData {
    int32_t step = 0;
    int32_t reward = 0;
    int32_t client_time = 0;
};
MW_JSON_FIELDS(ChallengeResData, step, reward, client_time)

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

// USER: the same fields.
using UserRes = GoodsRes;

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
