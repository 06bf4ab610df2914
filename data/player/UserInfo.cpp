/*
 * Keeps the player's profile, level progress and balances in cached fields, in step with
 * PrefsManager. Initialize fills them at the start, and a server copy may replace them later:
 * items and decorations first, the profile and balances last. Spending passes through the
 * two-argument SpendGoods and gains through AddTo; both check before they touch a balance, so a
 * refusal changes nothing. The top bar, lives, decorations and analytics are reached through hooks
 * that are tested for empty before a call.
 */
#include "data/player/UserInfo.h"

#include <limits>

#include "data/GameConfig.h"
#include "data/player/PlayerDates.h"
#include "data/table/TableManager.h"
#include "shell/log/Debug.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/sound/SoundManager.h"
#include "shell/util/Utility.h"

namespace mw {
namespace {

constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
constexpr const char* kPackageEvent = "In-App Purchased Package";

// Fetched anew at each use, so a set installed later takes effect without a new UserInfo.
PlayerServices& Hooks() { return PlayerServices::Get(); }

// One row of the table below: the item kind that was bought and the three texts its coin event
// carries.
struct ItemEvent {
    ItemInfo::E_Type kind;
    const char* category;
    const char* text;
    const char* where;
};
// The spend event of each kind sold in its own popup.
constexpr ItemEvent kItemEvents[] = {
    {ItemInfo::E_Type::LINE, "Booster", "Booster : Knife x3", "Lobby"},
    {ItemInfo::E_Type::RANGE, "Booster", "Booster : Cooker x3", "Lobby"},
    {ItemInfo::E_Type::COLOR, "Booster", "Booster : Blender x3", "Lobby"},
    {ItemInfo::E_Type::HAMMER, "Item", "Item: Tenderizer x3", "IngameScene"},
    {ItemInfo::E_Type::CUTTER, "Item", "Item: Cutter x3", "IngameScene"},
    {ItemInfo::E_Type::STONE_MORTAR, "Item", "Item: Mortar x3", "IngameScene"},
    {ItemInfo::E_Type::CHANGE_PLACE, "Item", "Item: Change x3", "IngameScene"},
};

// The server's level as a cleared level: never below 0.
int32_t ClearedOfServerLevel(int32_t level) { return level < 1 ? 0 : level - 1; }

}  // namespace

// The item info keeps a reference to updateLocalData, and the lambda keeps this, so a UserInfo
// must stay at its address. The level is asked for at the time of each call, not copied here.
UserInfo::UserInfo() : item(updateLocalData, [this] { return currentLevel(); }) {}

// Gives the fallback until the tables are fully loaded and also when the row is missing, so a
// caller must pass a value it can work with.
int32_t UserInfo::ConfigValue(int32_t row, int32_t fallback) const {
    TableManager* tables = TableManager::TryGet();
    if (!tables || !tables->isLoadComplete()) return fallback;
    const Table_configRow* r = tables->GetconfigRow(row);
    return r ? r->value : fallback;
}

// ---- set-up ----

void UserInfo::Initialize() {
    _nUID = PrefsManager::GetInt(PrefsManager::UID, INVALID_UID2);
    // Without a stored value the default of 1 makes this start a new user's; the 0 written next
    // makes the following start an old one. InitailizeFromServer may still replace the flag.
    _bNewUser = PrefsManager::GetInt(PrefsManager::NEW_USER, 1) == 1;
    PrefsManager::SetInt(PrefsManager::NEW_USER, 0);

    const std::string today = player_dates::LocalToday();
    // The default is no real date, so a first start also counts as the first session of the day.
    // The stored date must be compared before it is overwritten below.
    _bFirstSessionToday = PrefsManager::GetString(PrefsManager::SESSION_DATE, "00000000") != today;
    if (_bFirstSessionToday) PrefsManager::SetInt(PrefsManager::SHOW_STARTERPACK, 0);
    PrefsManager::SetString(PrefsManager::SESSION_DATE, today);

    item.Initialize();
    if (const auto& init = Hooks().initializeDecorations) init();
    dailyCheckInfo = DailyCheckInfo{};
    updateLocalData.Initialize();
    challengeInfo = ChallengeInfo{};
    isError = false;
    transmissionReadyInfo = TransmissionReadyInfo{};

    // The config row counts only when no balance is stored yet.
    _nCoin = PrefsManager::GetInt(PrefsManager::COIN, ConfigValue(CONFIG_START_COIN, 0));
    _nCreditCard = PrefsManager::GetInt(PrefsManager::CREDIT_CARD, ConfigValue(CONFIG_START_CREDIT, 0));
    // A balance never reads below 0, whatever the store holds.
    if (_nCoin < 0) {
        Debug::LogError("UserInfo: the stored coins are below 0; read as 0");
        _nCoin = 0;
    }
    if (_nCreditCard < 0) {
        Debug::LogError("UserInfo: the stored credits are below 0; read as 0");
        _nCreditCard = 0;
    }
    // Stored at once, so the first start's balances do not follow a later change of the config rows.
    PrefsManager::SetInt(PrefsManager::COIN, _nCoin);
    PrefsManager::SetInt(PrefsManager::CREDIT_CARD, _nCreditCard);

    // Begins at -1, so the first start stores 0 and the second 1; at the 32-bit maximum the count
    // stays where it is.
    const int32_t sessions = PrefsManager::GetInt(PrefsManager::SESSION_COUNT, -1);
    PrefsManager::SetInt(PrefsManager::SESSION_COUNT, sessions == kMaxInt ? kMaxInt : sessions + 1);
}

// ---- the server's copy ----

void UserInfo::InitailizeFromServer(int32_t nUID, bool bNewUser, int32_t nDaily) {
    set_uid(nUID);
    _nDaily = nDaily;
    _bNewUser = bNewUser;
}

// Returns true when the server's copy was taken. The uid and the challenge are applied in both
// cases; the rest only when the server is further on or nothing is cleared here. With 12 levels
// cleared here, server level 13 means 12 cleared and the local state stays, while level 14 means
// 13 and the copy is taken.
bool UserInfo::SetServerData(const UserResData& user, const std::vector<BoosterResData>* boosters,
                             const std::vector<ItemResData>* items, const std::vector<DecoResData>* decos,
                             const ChallengeResData& challenge) {
    set_uid(user.uid);
    UpdateServerDataChallenge(challenge.step, challenge.reward, challenge.client_time);
    const int32_t local = clearedLevel();
    if (local != 0 && local >= ClearedOfServerLevel(user.level)) return false;
    UpdateServerData(user, boosters, items, decos);
    return true;
}

void UserInfo::UpdateServerData(const UserResData& user, const std::vector<BoosterResData>* boosters,
                                const std::vector<ItemResData>* items, const std::vector<DecoResData>* decos) {
    item.UpdateServerData(boosters, items);
    // Null means that no decorations came and leaves the owned ones alone; an empty list is still
    // passed on as a replacement.
    if (decos) {
        if (const auto& replace = Hooks().replaceDecorations) replace(*decos);
    }
    UpdateServerData(user, true);
}

void UserInfo::UpdateServerData(const UserResData& user, bool bUpdateGoods) {
    set_uid(user.uid);
    set_clearedLevel(ClearedOfServerLevel(user.level));
    set_isExtendedLivingroom(user.room > 0);
    if (const auto& goal = Hooks().setInfiniteGoalTime) goal(static_cast<double>(user.life_time));
    // A negative balance from the server is not a balance; it reads as 0.
    const int32_t coin = user.coin < 0 ? 0 : user.coin;
    const int32_t credit = user.credit < 0 ? 0 : user.credit;
    if (_bNewUser) {
        if (const auto& e = Hooks().coinEarned) e(coin, "Free Coins for New Player");
        if (const auto& e = Hooks().creditEarned) e(credit, 0, "Free Credits for New Player");
    }
    if (bUpdateGoods) {
        if (coin != user.coin || credit != user.credit) {
            Debug::LogError("UserInfo: the server's balance is below 0; read as 0");
        }
        _nCoin = coin;
        // The advert removal is stored like a purchase, so it outlives the next start; a removal bought
        // here is never taken back by a copy that lacks it.
        if (user.ad >= 1) set_isADPurchased(true);
        if (user.ad == 2) set_isAllADPurchased(true);
        SetCoin();
        _nCreditCard = credit;
        SetCreditCard();
        // SetCoin and SetCreditCard have just asked the bar to count towards the new values; this
        // shows them at once.
        if (const auto& show = Hooks().setGoodsImmediately) {
            show(E_GoodsType::COIN, _nCoin);
            show(E_GoodsType::CREDIT_CARD, _nCreditCard);
        }
    }
    PrefsManager::SetInt(PrefsManager::PURCHASED_COUNT, user.pay_cnt < 0 ? 0 : user.pay_cnt);
    // Follows the server both ways: a purchase count of 0 lowers the flag, unlike the advert flags
    // above, which are only raised.
    set_isPurchased(user.pay_cnt > 0);
}

void UserInfo::UpdateServerDataChallenge(int32_t step, int32_t reward, int32_t client_time) {
    challengeInfo.SetData(step, reward, client_time);
}

void UserInfo::UpdateServerDataChallengeForce(int32_t step, int32_t reward, int32_t client_time) {
    challengeInfo.SetDataForce(step, reward, client_time);
    challengeInfo.SetReward(reward);
}

// ---- ids and flags ----

int32_t UserInfo::uid() {
    // A store without an id answers INVALID_UID2, which differs from the mark for an id not read
    // yet, so the store is not asked again.
    if (_nUID == INVALID_UID1) _nUID = PrefsManager::GetInt(PrefsManager::UID, INVALID_UID2);
    return _nUID;
}

void UserInfo::set_uid(int32_t value) {
    _nUID = value;
    PrefsManager::SetInt(PrefsManager::UID, value);
}

bool UserInfo::isValidUID() {
    const int32_t id = uid();
    return id != INVALID_UID1 && id != INVALID_UID2;
}

int32_t UserInfo::clearedLevel() {
    // The -1 marks a level not read yet. The setter turns negative values into 0, so it cannot
    // bring the mark back by accident.
    if (_nClearedLevel == -1) {
        _nClearedLevel = PrefsManager::GetInt(PrefsManager::CLEARED_LEVEL, 0);
        if (_nClearedLevel < 0) {
            Debug::LogError("UserInfo: the stored cleared level is below 0; read as 0");
            _nClearedLevel = 0;
        }
    }
    return _nClearedLevel;
}

void UserInfo::set_clearedLevel(int32_t value) {
    if (value < 0) value = 0;
    _nClearedLevel = value;
    PrefsManager::SetInt(PrefsManager::CLEARED_LEVEL, value);
}

// One above the cleared level, held at the 32-bit maximum because adding 1 there would overflow.
int32_t UserInfo::currentLevel() {
    const int32_t cleared = clearedLevel();
    return cleared == kMaxInt ? kMaxInt : cleared + 1;
}

// Reads the store once per flag. The flag setters write the cache and the store together, so the
// cached value stays right; a key not stored reads as 0, which is false.
int32_t UserInfo::ReadFlag(int32_t& cache, std::string_view key) {
    if (cache == NOT_READ) cache = PrefsManager::GetInt(key, 0);
    return cache;
}

bool UserInfo::isExtendedLivingroom() { return ReadFlag(_nLivingRoomExtend, PrefsManager::LIVING_ROOM_EXTEND) > 0; }
void UserInfo::set_isExtendedLivingroom(bool value) {
    _nLivingRoomExtend = value ? 1 : 0;
    PrefsManager::SetInt(PrefsManager::LIVING_ROOM_EXTEND, _nLivingRoomExtend);
}

bool UserInfo::isADPurchased() { return ReadFlag(_nADPurchased, PrefsManager::AD_PURCHASED) > 0; }
void UserInfo::set_isADPurchased(bool value) {
    _nADPurchased = value ? 1 : 0;
    PrefsManager::SetInt(PrefsManager::AD_PURCHASED, _nADPurchased);
}

bool UserInfo::isAllADPurchased() { return ReadFlag(_nAllADPurchased, PrefsManager::ALL_AD_PURCHASED) > 0; }
void UserInfo::set_isAllADPurchased(bool value) {
    _nAllADPurchased = value ? 1 : 0;
    PrefsManager::SetInt(PrefsManager::ALL_AD_PURCHASED, _nAllADPurchased);
}

bool UserInfo::isPurchased() { return ReadFlag(_nStarterPurchased, PrefsManager::STARTER_AD_PURCHASED) > 0; }
void UserInfo::set_isPurchased(bool value) {
    _nStarterPurchased = value ? 1 : 0;
    PrefsManager::SetInt(PrefsManager::STARTER_AD_PURCHASED, _nStarterPurchased);
}

// ---- levels and dishes ----

int32_t UserInfo::GetModularLevel(int32_t level) {
    if (level < 1) return 0;  // before the first level: its position
    if (level <= GameConfig::FIRST_FOOD_LEVEL_RANGE) return (level - 1) % GameConfig::FIRST_FOOD_LEVEL_RANGE;
    return (level - GameConfig::FIRST_FOOD_LEVEL_RANGE - 1) % GameConfig::FOOD_LEVEL_RANGE;
}

int32_t UserInfo::GetCurrentLevelIndex(int32_t level) {
    if (level <= GameConfig::FIRST_FOOD_LEVEL_RANGE) return 0;
    // Rounds the division up, so the first and the last level of a later dish get the same index:
    // 1 and FOOD_LEVEL_RANGE levels past the first range both give 1, one more gives 2. The sum is
    // 64-bit because it could overflow near the largest level.
    const int64_t rest = int64_t{level} - GameConfig::FIRST_FOOD_LEVEL_RANGE;
    return static_cast<int32_t>((rest + GameConfig::FOOD_LEVEL_RANGE - 1) / GameConfig::FOOD_LEVEL_RANGE);
}

int32_t UserInfo::GetCurrentLevelIndex() { return GetCurrentLevelIndex(currentLevel()); }

bool UserInfo::isNewFood() {
    const int32_t cleared = clearedLevel();
    // Matches at 0 cleared levels, at 10 (10 - 9 leaves 1) and then once every FOOD_LEVEL_RANGE
    // levels. From 1 to 9 the difference is zero or negative, so its remainder cannot be 1.
    return cleared == 0 || (int64_t{cleared} - 9) % GameConfig::FOOD_LEVEL_RANGE == 1;
}

// True when the last cleared level closes a dish. With nothing cleared the remainder is 0 as well,
// so a new player also gets true.
bool UserInfo::IsCompleteFood() {
    const int32_t cleared = clearedLevel();
    if (cleared <= GameConfig::FIRST_FOOD_LEVEL_RANGE) return cleared % GameConfig::FIRST_FOOD_LEVEL_RANGE == 0;
    return (cleared - GameConfig::FIRST_FOOD_LEVEL_RANGE) % GameConfig::FOOD_LEVEL_RANGE == 0;
}

std::string UserInfo::GetFoodDownloadResource(int32_t nFoodIndex) {
    // Resource numbers start at 1, so index 0 becomes Intro_001. The index is widened before 1 is
    // added, so the largest one does not overflow.
    return Utility::UseStringBuilder("Intro_{0}", Utility::UseStringBuilder("{0:D3}", int64_t{nFoodIndex} + 1));
}

void UserInfo::AddClearedLevel() {
    const int32_t cleared = clearedLevel();
    if (cleared == kMaxInt) return;
    set_clearedLevel(cleared + 1);
    // Must follow the setter, since isNewFood looks at the level just stored. The mark is only
    // raised here, never lowered.
    if (isNewFood()) PrefsManager::SetInt(PrefsManager::NEW_FOOD, 1);
}

// Asking uses up the answer: today's date is stored on each call, so a second call on the same day
// gives false. The first call ever gives true.
bool UserInfo::IsChangeDay() {
    const std::string today = player_dates::LocalToday();
    const bool changed = PrefsManager::GetString(PrefsManager::DALY_CHECK_DAY, "00000000") != today;
    PrefsManager::SetString(PrefsManager::DALY_CHECK_DAY, today);
    return changed;
}

// ---- goods ----

bool UserInfo::IsOverLimitCoin(int32_t n) { return int64_t{_nCoin} + n > ConfigValue(CONFIG_COIN_LIMIT, kMaxInt); }

bool UserInfo::IsOverLimitCredit(int32_t n) {
    return int64_t{_nCreditCard} + n > ConfigValue(CONFIG_CREDIT_LIMIT, kMaxInt);
}

// Stores the balance before the bar hears of it, so the stored value does not depend on a bar
// being present.
void UserInfo::SetCoin() {
    PrefsManager::SetInt(PrefsManager::COIN, _nCoin);
    if (const auto& set = Hooks().setGoods) set(E_GoodsType::COIN, _nCoin);
}

void UserInfo::SetCreditCard() {
    PrefsManager::SetInt(PrefsManager::CREDIT_CARD, _nCreditCard);
    if (const auto& set = Hooks().setGoods) set(E_GoodsType::CREDIT_CARD, _nCreditCard);
}

// The other overloads pay through this one and send their event only after it returns true. A
// balance equal to n may be spent down to 0. A shortage returns false without a log, as it is an
// ordinary answer, while a negative n is logged because it would raise the balance.
bool UserInfo::SpendGoods(E_GoodsType eType, int32_t n) {
    if (n < 0) {
        Debug::LogError("UserInfo.SpendGoods: a spend of " + std::to_string(n) + " is refused");
        return false;
    }
    switch (eType) {
        case E_GoodsType::CREDIT_CARD:
            if (int64_t{_nCreditCard} - n < 0) return false;
            _nCreditCard -= n;
            SetCreditCard();
            break;
        case E_GoodsType::COIN:
            if (int64_t{_nCoin} - n < 0) return false;
            _nCoin -= n;
            SetCoin();
            break;
        default:
            // Lives and other goods are no balance to spend from.
            Debug::LogError("UserInfo.SpendGoods: goods kind " + std::to_string(static_cast<int32_t>(eType)) +
                            " cannot be spent");
            return false;
    }
    PlaySFX(E_SFX::zib_sfx_coin_value_change);
    return true;
}

bool UserInfo::SpendGoods(E_GoodsType eType, int32_t nCoin, ItemInfo::E_Type eItemType) {
    if (!SpendGoods(eType, nCoin)) return false;
    for (const ItemEvent& e : kItemEvents) {
        if (e.kind != eItemType) continue;
        if (const auto& spent = Hooks().coinSpent) spent(nCoin, e.category, e.text, e.where);
        // A kind without a row, such as MOVE, is paid for all the same but sends no event.
        break;
    }
    return true;
}

bool UserInfo::SpendGoods(E_GoodsType eType, int32_t nCredit, DecoId deco) {
    if (!SpendGoods(eType, nCredit)) return false;
    if (const auto& spent = Hooks().creditSpent) {
        spent(nCredit, "Deco", Utility::UseStringBuilder("Deco: {0}", deco.id));
    }
    return true;
}

bool UserInfo::SpendGoods(E_GoodsType eType, int32_t n, const std::string& strCategory,
                          const std::string& strSpecific) {
    if (!SpendGoods(eType, n)) return false;
    if (eType == E_GoodsType::CREDIT_CARD) {
        if (const auto& spent = Hooks().creditSpent) spent(n, strCategory, strSpecific);
    } else if (eType == E_GoodsType::COIN) {
        // Only the coin event carries the place; the credit event has no parameter for it.
        if (const auto& spent = Hooks().coinSpent) spent(n, strCategory, strSpecific, GetWhereForAppEvent());
    }
    return true;
}

std::string UserInfo::GetWhereForAppEvent() {
    const auto& shown = Hooks().isLevelShown;
    // An empty hook counts as no level shown and gives Lobby.
    return shown && shown() ? "IngameScene" : "Lobby";
}

bool UserInfo::AddTo(int32_t& balance, int32_t n, const char* what) {
    // Added in 64 bits so that the range test sees the true sum: 2147483000 + 1000 is 2147484000,
    // above 2147483647, and is refused with the balance unchanged.
    const int64_t next = int64_t{balance} + n;
    if (n < 0 || next > kMaxInt) {
        Debug::LogError(std::string("UserInfo: ") + what + " " + std::to_string(balance) + " + " + std::to_string(n) +
                        " is refused");
        return false;
    }
    balance = static_cast<int32_t>(next);
    return true;
}

// Adds and stores without telling the top bar, so the caller decides how the gain is shown. An
// empty strEvent grants the coins without an analytics event.
bool UserInfo::AcquireCoinNotDisplay(int32_t n, const std::string& strEvent) {
    if (!AddTo(_nCoin, n, "coins")) return false;
    if (!strEvent.empty()) {
        if (const auto& earned = Hooks().coinEarned) earned(n, strEvent);
    }
    PrefsManager::SetInt(PrefsManager::COIN, _nCoin);
    return true;
}

bool UserInfo::AcquireCreditNotDisplay(int32_t nCredit, int32_t nSpendCoin, const std::string& strEvent) {
    if (!AddTo(_nCreditCard, nCredit, "credits")) return false;
    if (!strEvent.empty()) {
        if (const auto& earned = Hooks().creditEarned) earned(nCredit, nSpendCoin, strEvent);
    }
    PrefsManager::SetInt(PrefsManager::CREDIT_CARD, _nCreditCard);
    return true;
}

// Grants one reward entry, whose r_idx changes meaning with the type: for hearts 0 is lives and 1
// is seconds of infinite lives, for boosters and items it is the item kind, for decorations the
// id. The position is only where the icons start to fly.
void UserInfo::TakeGoods(int32_t r_type, int32_t r_idx, int32_t r_cnt, float x, float y) {
    const auto fly = [x, y](E_GoodsType kind) {
        // No arrival action is passed, because nothing waits for the icons to land.
        if (const auto& play = Hooks().playGoodsAni) play(kind, x, y, nullptr);
    };
    if (r_cnt < 0) {
        Debug::LogError("UserInfo.TakeGoods: a reward count of " + std::to_string(r_cnt) + " is refused");
        return;
    }
    switch (static_cast<E_RewardType>(r_type)) {
        case E_RewardType::HEART:
            // Granted at once; the flight only shows it, so a flight cut short loses nothing.
            if (r_idx == 0) {
                if (const auto& inc = Hooks().increaseLife) inc(r_cnt);
            } else if (r_idx == 1) {
                if (const auto& add = Hooks().addInfiniteTime) add(r_cnt);
            } else {
                Debug::LogError("UserInfo.TakeGoods: heart reward index " + std::to_string(r_idx) + " is unknown");
                return;
            }
            fly(E_GoodsType::HEART);
            ShowHeart();
            break;
        case E_RewardType::COIN:
            // The icons fly only when the coins were accepted, so a refused amount is not shown as
            // a gain.
            if (AcquireCoinNotDisplay(r_cnt, kPackageEvent)) fly(E_GoodsType::COIN);
            break;
        case E_RewardType::CREDIT:
            // Credits are granted like coins; dropping them would lose a reward the server already paid.
            if (AcquireCreditNotDisplay(r_cnt, 0, kPackageEvent)) fly(E_GoodsType::CREDIT_CARD);
            break;
        case E_RewardType::BOOSTER:
        case E_RewardType::ITEM: {
            // The index comes from the server: only a held kind of the entry's own group is taken.
            const auto kind = static_cast<ItemInfo::E_Type>(r_idx);
            const bool booster = static_cast<E_RewardType>(r_type) == E_RewardType::BOOSTER;
            // A booster entry with index 101 is refused because 101 is an in-level item. MOVE, at
            // 100, passes as a booster but is not among the held kinds, so it is refused too.
            if (!ItemInfo::IsHeldKind(r_idx) || ItemInfo::IsBooster(kind) != booster) {
                Debug::LogError("UserInfo.TakeGoods: item reward index " + std::to_string(r_idx) + " is no " +
                                (booster ? "booster" : "in-level item"));
                return;
            }
            const int64_t next = int64_t{item.GetCount(kind)} + r_cnt;
            // SetCount stores the sum without marking the kind for the server or asking for a user
            // update, which AddCount would do. The range test comes first, so the cast cannot cut
            // the value.
            if (next > kMaxInt || !item.SetCount(kind, static_cast<int32_t>(next))) {
                Debug::LogError("UserInfo.TakeGoods: the count of " + std::string(ItemInfo::KeyOf(kind)) +
                                " would pass its range");
                return;
            }
            fly(E_GoodsType::ETC);
            break;
        }
        case E_RewardType::DECO:
            if (const auto& add = Hooks().addDecoration) add(r_idx);
            break;
        case E_RewardType::AD:
            set_isADPurchased(true);
            // Here r_cnt is a package kind, not an amount: 2 also removes the remaining adverts,
            // any other count sets just the first flag.
            if (r_cnt == 2) set_isAllADPurchased(true);
            fly(E_GoodsType::ETC);
            break;
        default:
            break;
    }
}

// ---- lives ----

void UserInfo::ShowHeart() {
    // Needs both hooks: without a source for the life count there is nothing to show.
    const auto& life = Hooks().currentLife;
    if (const auto& show = Hooks().setHeart; show && life) show(life());
}

void UserInfo::IncreaseHeart(int32_t n) {
    if (n <= 0) return;
    if (const auto& inc = Hooks().increaseLife) inc(n);
    ShowHeart();
}

void UserInfo::SetHeart(int32_t n) {
    const auto& life = Hooks().currentLife;
    const auto& inc = Hooks().increaseLife;
    if (!life || !inc) return;
    const int32_t current = life();
    // Only ever raises the lives: with 3 held, 5 adds 2, while 2 changes nothing.
    if (n > current) inc(n - current);
}

void UserInfo::DecreaseHeart() {
    if (const auto& dec = Hooks().decreaseLife) dec();
    // Shown again even when no life was taken, as happens while infinite lives run.
    ShowHeart();
}

}  // namespace mw
