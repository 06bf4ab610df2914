#pragma once
// Small saved values per owner id. Every key goes to the preference store as "{uid}_{key}", so each
// owner id (the device identifier) has values of its own; nothing is cached here, every call goes to
// the store. Keys marked device-wide below are used by their owners straight in Store(), unprefixed.
//
// Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Scoped.h"

namespace mw {

namespace io {
class Preferences;
}

class PrefsManager {
public:
    // ---- the key catalogue, as stored before the prefix ----
    static constexpr std::string_view LOCAL_LANG = "localLang";  // device-wide
    static constexpr std::string_view PURCHASE_ERROR_MARKET = "shop_errMarket";
    static constexpr std::string_view APP_VERSION = "appVersion";  // device-wide, string
    static constexpr std::string_view LIFE = "life_count";
    static constexpr std::string_view SHOW_INTRO = "show_intro";
    static constexpr std::string_view INTRO_BY_STAGE = "intro_b_s";
    static constexpr std::string_view ZIBSTAGRAM_HEART = "zibstaheart";  // + photo index, see ZibstagramHeartKey
    static constexpr std::string_view CLEARED_LEVEL = "cleared_lv";
    static constexpr std::string_view NEW_FOOD = "new_food";
    static constexpr std::string_view UID = "uid";
    static constexpr std::string_view COIN = "coin";
    static constexpr std::string_view CREDIT_CARD = "credit_card";
    static constexpr std::string_view BGM = "bgm";
    static constexpr std::string_view SFX = "sfx";
    static constexpr std::string_view ALARM = "alarm";
    static constexpr std::string_view NEW_USER = "new_user";
    static constexpr std::string_view SESSION_COUNT = "session_count";
    static constexpr std::string_view PLAYER_DAYS_SINCE_INSTALL = "PLAYER_DAYS_SINCE_INSTALL";
    static constexpr std::string_view PLAYER_DATE_OF_INSTALL = "PLAYER_DATE_OF_INSTALL";  // string
    static constexpr std::string_view PLAYER_DAYS_SINCE_LAST_PURCHASE = "PLAYER_DAYS_SINCE_LAST_PURCHASE";
    static constexpr std::string_view PLAYER_DAYS_SINCE_LAST_SESSION_END = "PLAYER_DAYS_SINCE_LAST_SESSION_END";
    static constexpr std::string_view PURCHASED_COUNT = "purchased_count";
    static constexpr std::string_view SESSION_LAST = "session_last";  // device-wide
    static constexpr std::string_view FIRST_SESSION = "first_session";
    static constexpr std::string_view AD_REWARDED = "ad_rewarded";
    static constexpr std::string_view USE_CONTINUE_AD = "use_continue_ad";
    static constexpr std::string_view USE_SHUFFLE_AD = "use_shuffle_ad";
    static constexpr std::string_view LEVEL_FAIL_COUNT = "lv_fail_cnt";
    static constexpr std::string_view ITEM_UNLOCK = "item_unlock";
    static constexpr std::string_view AD_ID = "ad_id";  // string
    static constexpr std::string_view TUTORIAL_1 = "tuto_deco";
    static constexpr std::string_view TUTORIAL_CAMERA = "tuto_camera";
    static constexpr std::string_view TUTORIAL_SHUTTER = "tuto_shutter";
    static constexpr std::string_view TUTORIAL_ZIBSTA = "tuto_zibsta";
    static constexpr std::string_view TUTORIAL_LOBBY_ZIBSTA_BUTTON = "tuto_zibsta_lobby";
    static constexpr std::string_view TUTORIAL_LOBBY_LIVINGROOM_BUTTON = "tuto_livingroom_lobby";
    static constexpr std::string_view TUTORIAL_MINI1 = "tuto_mini1";
    static constexpr std::string_view TUTORIAL_MINI2 = "tuto_mini2";
    static constexpr std::string_view TUTORIAL_MINI3 = "tuto_mini3";
    static constexpr std::string_view REVIEW = "review";
    static constexpr std::string_view DAILY_CHALLENGE_DATE = "daily_challenge_date";  // string
    static constexpr std::string_view DAILY_CHALLENGE_STEP = "daily_challenge_step";
    static constexpr std::string_view DAILY_CHALLENGE_REWARD_STEP = "daily_challenge_reward";
    static constexpr std::string_view TAKE_FOOD_COMPLETE_GIFT = "complete_gift";
    static constexpr std::string_view LOBBY_VIEW = "lobby_view";
    static constexpr std::string_view LIVING_ROOM_EXTEND = "livingroom_extend";
    static constexpr std::string_view LIVING_ROOM_EXTEND_FOR_LOG = "lr_extend_for_log";
    static constexpr std::string_view AD_PURCHASED = "ad_purchased";
    static constexpr std::string_view ALL_AD_PURCHASED = "all_ad_purchased";
    static constexpr std::string_view STARTER_AD_PURCHASED = "starter_purchased";
    static constexpr std::string_view SESSION_DATE = "session_date";  // string
    static constexpr std::string_view DECO_NEW = "deco_new_{0}";      // see DecoNewKey
    static constexpr std::string_view DECO_ALL_NEW = "deco_all_new";
    static constexpr std::string_view COIN_NACHO = "coin_nacho";  // device-wide
    static constexpr std::string_view SHOW_STARTERPACK = "show_starterpack";
    static constexpr std::string_view DALY_CHECK_DAY = "daily_check_day";  // string

    // Composite keys (prefixed afterwards like any other): "deco_new_FOOD", "zibstaheart3".
    static std::string DecoNewKey(std::string_view categoryName);
    static std::string ZibstagramHeartKey(int photoIndex);

    // ---- the owner id ----
    static void SetUID(std::string uid);
    static void Reset();
    static const std::string& uid();

    // "{uid}_{key}". With no owner id set it logs an error and still gives "_{key}".
    static std::string GetKeyByUID(std::string_view key);

    static void SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetString(std::string_view key, const std::string& value);
    static std::string GetString(std::string_view key, const std::string& defaultValue = "");

    // The platform store behind the wrapper, also the one device-wide keys are kept in: the installed one
    // (the app's, in its data folder; a test's), else one in memory or in the data folder of the moment.
    static io::Preferences& Store();
    [[nodiscard]] static Scoped<io::Preferences*> InstallStore(io::Preferences* store);

private:
    static std::string _strUID;
};

}  // namespace mw
