#pragma once
// The server's copies of the player's goods, as the game server sends and receives them. Fields are the
// JSON keys, in order (MW_FIELDS serves the JSON of the packets and the record files alike). The packets
// that carry them live with the server client; applying them to the player is UserInfo's and ItemInfo's.
#include <cstdint>

#include "platform/io/Fields.h"

namespace mw {

// The player's profile on the server.
struct UserResData {
    int32_t uid = 0;
    int32_t level = 0;      // the current level on the server: its cleared level is level - 1
    int32_t room = 0;       // the living room is open when above 0
    int32_t life_time = 0;  // end of the infinite lives, seconds since 1970-01-01 UTC
    int32_t coin = 0;
    int32_t credit = 0;
    float pay_total = 0;  // not used by the phone
    int32_t pay_cnt = 0;  // purchases made
    int32_t pay_date = 0;
    int32_t login_date = 0;
    int32_t reg_date = 0;
    int32_t ad = 0;  // 1 adverts removed, 2 the all-advert package (also removed), 0 none
};
MW_FIELDS(UserResData, uid, level, room, life_time, coin, credit, pay_total, pay_cnt, pay_date, login_date,
          reg_date, ad)

// One booster count: booster_id is an ItemInfo::E_Type value of 100 or less.
struct BoosterResData {
    int32_t booster_id = 0;
    int32_t cnt = 0;
    friend bool operator==(const BoosterResData&, const BoosterResData&) = default;
};
MW_FIELDS(BoosterResData, booster_id, cnt)

// One in-level item count: item_id is an ItemInfo::E_Type value above 100.
struct ItemResData {
    int32_t item_id = 0;
    int32_t cnt = 0;
    friend bool operator==(const ItemResData&, const ItemResData&) = default;
};
MW_FIELDS(ItemResData, item_id, cnt)

// The daily challenge on the server: the step reached, the reward mark and the phone time of that step.
struct ChallengeResData {
    int32_t step = 0;
    int32_t reward = 0;
    int32_t client_time = 0;
};
MW_FIELDS(ChallengeResData, step, reward, client_time)

// One owned decoration (also the element of the decorations' own record file).
struct DecoResData {
    int32_t room = 0;  // 0 kitchen, 1 living room
    int32_t object_id = 0;
    int32_t pos_x = 0;
    int32_t pos_y = 0;
    int32_t placement = 0;  // 0 owned, 1 placed
    friend bool operator==(const DecoResData&, const DecoResData&) = default;
};
MW_FIELDS(DecoResData, room, object_id, pos_x, pos_y, placement)

// One reward entry: r_type is an E_RewardType value.
struct UserDailyResDataReward {
    int32_t r_type = 0;
    int32_t r_idx = 0;
    int32_t r_cnt = 0;
};
MW_FIELDS(UserDailyResDataReward, r_type, r_idx, r_cnt)

// One day of the daily check-in.
struct UserDailyResData {
    int32_t day = 0;
    UserDailyResDataReward reward;
};
MW_FIELDS(UserDailyResData, day, reward)

}  // namespace mw
