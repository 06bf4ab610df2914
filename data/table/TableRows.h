#pragma once
// The rows of the ten data tables. Fields are read from the table files by name; the _ref fields are not
// in the files and point at rows of other tables once the tables are loaded (nothing when the id is
// missing). A row lives as long as the TableManager that loaded it.
#include <cstdint>
#include <string>
#include <vector>

namespace mw {

struct Table_stringtableRow;
struct Table_itemRow;

struct Table_configRow {
    static constexpr int32_t TARGET_FRAME = 1;
    static constexpr int32_t LOW_FRAME = 2;
    static constexpr int32_t CONTINUE_MOVE = 3;
    static constexpr int32_t CONTINUE_TIME = 4;

    int32_t id = 0;
    int32_t value = 0;

    template <class V>
    void VisitFields(V& v) {
        v("id", id);
        v("value", value);
    }
};

struct Table_dailylevelRow {
    int32_t id = 0;  // day of the month, 1-31
    int32_t level1 = 0;
    int32_t level2 = 0;
    int32_t level3 = 0;
    int32_t level4 = 0;
    int32_t level5 = 0;
    int32_t reward1_type = 0;  // an item kind
    const Table_itemRow* reward1_type_ref = nullptr;
    int32_t reward1_count = 0;
    int32_t reward2_type = 0;
    const Table_itemRow* reward2_type_ref = nullptr;
    int32_t reward2_count = 0;

    template <class V>
    void VisitFields(V& v) {
        v("id", id);
        v("level1", level1);
        v("level2", level2);
        v("level3", level3);
        v("level4", level4);
        v("level5", level5);
        v("reward1_type", reward1_type);
        v("reward1_count", reward1_count);
        v("reward2_type", reward2_type);
        v("reward2_count", reward2_count);
    }
};

struct Table_decoRow {
    int32_t id = 0;
    int32_t cost = 0;        // credits
    int32_t depth_type = 0;  // 0 below the cat, 1 the cat's layer

    template <class V>
    void VisitFields(V& v) {
        v("id", id);
        v("cost", cost);
        v("depth_type", depth_type);
    }
};

struct Table_exchangeRow {
    int32_t id = 0;
    int32_t from_coins = 0;
    int32_t to_credits = 0;
    int32_t bonus_rate = 0;  // percent shown, 0 for none

    template <class V>
    void VisitFields(V& v) {
        v("id", id);
        v("from_coins", from_coins);
        v("to_credits", to_credits);
        v("bonus_rate", bonus_rate);
    }
};

struct Table_foodRow {
    int32_t id = 0;  // dish index from 0
    int32_t name = 0;
    const Table_stringtableRow* name_ref = nullptr;
    int32_t sns_image = 0;
    int32_t sns_likes = 0;
    std::vector<int32_t> sns_profile;
    std::vector<int32_t> sns_id;  // emptied once resolved into sns_id_ref
    std::vector<const Table_stringtableRow*> sns_id_ref;
    std::vector<int32_t> sns_comment;  // emptied once resolved into sns_comment_ref
    std::vector<const Table_stringtableRow*> sns_comment_ref;
    int32_t mood_type = 0;  // 0 stirring, 1 comic

    template <class V>
    void VisitFields(V& v) {
        v("id", id);
        v("name", name);
        v("sns_image", sns_image);
        v("sns_likes", sns_likes);
        v("sns_profile", sns_profile);
        v("sns_id", sns_id);
        v("sns_comment", sns_comment);
        v("mood_type", mood_type);
    }
};

struct Table_goodsRow {
    static constexpr int32_t CONTINUE = 0;

    int32_t id = 0;
    int32_t type = 0;
    int32_t cost = 0;  // coins
    int32_t cost_sale = 0;
    int32_t value = 0;

    template <class V>
    void VisitFields(V& v) {
        v("id", id);
        v("type", type);
        v("cost", cost);
        v("cost_sale", cost_sale);
        v("value", value);
    }
};

struct Table_itemRow {
    int32_t id = 0;  // item kind
    int32_t cost = 0;
    int32_t cost_ad = 0;
    int32_t value = 0;
    int32_t unlock_level = 0;
    int32_t init_count = 0;

    template <class V>
    void VisitFields(V& v) {
        v("id", id);
        v("cost", cost);
        v("cost_ad", cost_ad);
        v("value", value);
        v("unlock_level", unlock_level);
        v("init_count", init_count);
    }
};

struct Table_modeRow {
    int32_t id = 0;
    int32_t mode = 0;  // Board.E_Mode of the cooking phase
    int32_t name = 0;
    const Table_stringtableRow* name_ref = nullptr;
    int32_t start_level = 0;  // first and last level of the phase, from 1 inside the dish
    int32_t end_level = 0;
    int32_t mission_title = 0;
    const Table_stringtableRow* mission_title_ref = nullptr;

    int32_t GetStartLevel() const { return start_level; }
    int32_t GetEndLevel() const { return end_level; }

    template <class V>
    void VisitFields(V& v) {
        v("id", id);
        v("mode", mode);
        v("name", name);
        v("start_level", start_level);
        v("end_level", end_level);
        v("mission_title", mission_title);
    }
};

struct Table_shopRow {
    static constexpr int32_t PRODUCT_1 = 2001;
    static constexpr int32_t PRODUCT_2 = 2002;
    static constexpr int32_t PRODUCT_3 = 2003;
    static constexpr int32_t PRODUCT_4 = 2004;
    static constexpr int32_t PRODUCT_5 = 2005;
    static constexpr int32_t PACKAGE_1 = 2101;
    static constexpr int32_t PACKAGE_2 = 2102;
    static constexpr int32_t PACKAGE_3 = 2103;
    static constexpr int32_t PACKAGE_4 = 2104;
    static constexpr int32_t PACKAGE_STARTER = 2105;
    static constexpr int32_t PACKAGE_CATTOWER2 = 2106;
    static constexpr int32_t PACKAGE_ITEM = 2107;
    static constexpr int32_t PACKAGE_BASIC2 = 2108;
    static constexpr int32_t PACKAGE_ALL_AD = 2109;

    int32_t id = 0;
    int32_t coin = 0;
    int32_t price_cash_aos = 0;
    const Table_stringtableRow* price_cash_aos_ref = nullptr;
    int32_t price_cash_ios = 0;
    const Table_stringtableRow* price_cash_ios_ref = nullptr;

    // The Android price text in the given display language; empty when its string row is missing.
    std::string GetPriceCash(int32_t language) const;

    template <class V>
    void VisitFields(V& v) {
        v("id", id);
        v("coin", coin);
        v("price_cash_aos", price_cash_aos);
        v("price_cash_ios", price_cash_ios);
    }
};

struct Table_stringtableRow {
    static constexpr int32_t OK = 1;
    static constexpr int32_t CANCEL = 2;
    static constexpr int32_t RETRY = 3;
    static constexpr int32_t SECOND = 6;
    static constexpr int32_t PURCHASE_NOT_AVAILABLE = 120000;
    static constexpr int32_t PURCHASE_NOT_INITIALIZE = 120001;
    static constexpr int32_t PURCHASE_EXCEPTION = 120002;
    static constexpr int32_t PURCHASE_UPLOADED_INCORRECT = 120003;
    static constexpr int32_t PURCHASE_BILLING_DISABLED = 120004;
    static constexpr int32_t PURCHASE_NO_PRODUCT = 120005;
    static constexpr int32_t PURCHASE_RETRY_AGAIN = 120006;
    static constexpr int32_t PURCHASE_RETRY_COMPLETE = 120007;
    static constexpr int32_t PURCHASE_DUPLICATION_TRANSACTION = 120008;
    static constexpr int32_t PURCHASE_LOGIN_AT_DEVICE = 120009;
    static constexpr int32_t PURCHASE_CANCEL = 120010;
    static constexpr int32_t NETWORK_ERROR = 130000;

    // The engine's system-language values that have their own column; every other value reads English.
    static constexpr int32_t LANGUAGE_JAPANESE = 22;
    static constexpr int32_t LANGUAGE_KOREAN = 23;

    int32_t id = 0;
    std::string Korean;
    std::string English;
    std::string Japanese;

    const std::string& GetLocalString(int32_t language) const;

    template <class V>
    void VisitFields(V& v) {
        v("id", id);
        v("Korean", Korean);
        v("English", English);
        v("Japanese", Japanese);
    }
};

}  // namespace mw
