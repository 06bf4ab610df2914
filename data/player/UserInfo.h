#pragma once
// The one record of the player on the phone: the server's user id, progress (the highest cleared level),
// the wallet, purchase and living-room flags, the session flags, and the sub-records of items, the daily
// challenge and check-in, the change-set for the server and the pre-level choices. Every value is cached
// and written through to the stored preferences at once, so nothing needs a save step; a missing or
// damaged store reads as a fresh player.
//
// A plain singleton replaced by the restart; the start-up chain reaches it as services::Player. What it
// reaches above the data folder (the top bar, analytics, lives, decorations, popups, the server client)
// goes through PlayerServices. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "data/player/ChallengeInfo.h"
#include "data/player/ItemInfo.h"
#include "data/player/PlayerRecords.h"
#include "data/player/PlayerServices.h"
#include "data/player/UpdateUserLocalData.h"
#include "shell/Singleton.h"
#include "shell/services/StartupServices.h"

namespace mw {

class UserInfo : public Singleton<UserInfo>, public services::Player {
public:
    static constexpr int32_t INVALID_UID1 = -999;
    static constexpr int32_t INVALID_UID2 = -1;
    static constexpr int32_t NOT_READ = -999;
    // Config rows: the coin and credit limits, the starting coins and credits.
    static constexpr int32_t CONFIG_COIN_LIMIT = 7;
    static constexpr int32_t CONFIG_START_COIN = 11;
    static constexpr int32_t CONFIG_CREDIT_LIMIT = 15;
    static constexpr int32_t CONFIG_START_CREDIT = 16;

    // A decoration id, for the decoration form of SpendGoods.
    struct DecoId {
        int32_t id = 0;
    };

    UserInfo();
    // The item record keeps a reach back into this object.
    UserInfo(const UserInfo&) = delete;
    UserInfo& operator=(const UserInfo&) = delete;

    // ---- sub-records ----
    UpdateUserLocalData updateLocalData;
    ItemInfo item;
    DailyCheckInfo dailyCheckInfo;
    TransmissionReadyInfo transmissionReadyInfo;
    ChallengeInfo challengeInfo;
    std::string AdvertisingId;
    bool isError = false;  // a level-end, challenge or bonus reply carried an error

    // ---- set-up (services::Player) ----
    // Once per start, after the tables are loaded and the stores have their owner id.
    void Initialize() override;
    int32_t clearedLevel() override;
    int8_t force_update() override { return _force_update; }
    void set_force_update(int8_t value) override { _force_update = value; }
    void SetAdvertisingId(const std::string& id) override { AdvertisingId = id; }
    int32_t GetCurrentLevelIndex() override;
    int32_t GetLevelIndex(int32_t level) override { return GetCurrentLevelIndex(level); }
    std::string GetFoodDownloadResource(int32_t nFoodIndex) override;
    int32_t challengeStep() override { return challengeInfo.step(); }

    // ---- the server's copy ----
    void InitailizeFromServer(int32_t nUID, bool bNewUser, int32_t nDaily);
    void SetDailyBonus(int32_t nDaily) { _nDaily = nDaily; }
    // The login merge: takes the server's id and challenge, then keeps the local copy (false: the caller
    // sends a user update) when the local cleared level is not 0 and at least the server's; otherwise the
    // server's copy replaces it (true). A null array is one the reply did not carry.
    bool SetServerData(const UserResData& user, const std::vector<BoosterResData>* boosters,
                       const std::vector<ItemResData>* items, const std::vector<DecoResData>* decos,
                       const ChallengeResData& challenge);
    // The server's copy replaces the local one: items, decorations, then the profile with the goods.
    void UpdateServerData(const UserResData& user, const std::vector<BoosterResData>* boosters,
                          const std::vector<ItemResData>* items, const std::vector<DecoResData>* decos);
    // The profile part; the goods only when bUpdateGoods.
    void UpdateServerData(const UserResData& user, bool bUpdateGoods);
    void UpdateServerDataChallenge(int32_t step, int32_t reward, int32_t client_time);
    void UpdateServerDataChallengeForce(int32_t step, int32_t reward, int32_t client_time);

    // ---- ids and flags ----
    int32_t uid() override;
    void set_uid(int32_t value);
    bool isValidUID() override;
    void set_clearedLevel(int32_t value);
    int32_t currentLevel();
    bool isExtendedLivingroom();
    void set_isExtendedLivingroom(bool value);
    bool isADPurchased();
    void set_isADPurchased(bool value);
    bool isAllADPurchased();
    void set_isAllADPurchased(bool value);
    bool isPurchased();
    void set_isPurchased(bool value);
    bool isNewUser() const { return _bNewUser; }
    bool isFirstSessionToday() const { return _bFirstSessionToday; }
    bool isDailyBonus() const { return _nDaily == 0; }

    // ---- levels and dishes (levels count from 1, dishes from 0) ----
    // Position inside the dish, from 0.
    static int32_t GetModularLevel(int32_t level);
    // Dish index: 0 for levels 1-10, then one per 15 levels.
    static int32_t GetCurrentLevelIndex(int32_t level);
    // The next level opens a dish.
    bool isNewFood();
    // The cleared level ends a dish (also at 0).
    bool IsCompleteFood();
    void AddClearedLevel() override;
    // True at most once per calendar day of the clock: the stored "daily_check_day" differs from today.
    bool IsChangeDay();

    // ---- goods ----
    int32_t GetCoin() const override { return _nCoin; }
    int32_t GetCreditCard() const override { return _nCreditCard; }
    bool IsOverLimitCoin(int32_t n);
    bool IsOverLimitCredit(int32_t n);
    // Store the balance and let the top bar count to it.
    void SetCoin();
    void SetCreditCard();
    // Spends n coins or credits; false and nothing changes when the balance is short, n is negative or
    // the kind is not a balance.
    bool SpendGoods(E_GoodsType eType, int32_t n);
    // A booster or in-level item bought in its popup; the spend event follows a spend that happened.
    bool SpendGoods(E_GoodsType eType, int32_t nCoin, ItemInfo::E_Type eItemType);
    // A decoration bought with credits.
    bool SpendGoods(E_GoodsType eType, int32_t nCredit, DecoId deco);
    bool SpendGoods(E_GoodsType eType, int32_t n, const std::string& strCategory, const std::string& strSpecific);
    // "IngameScene" while the level scene shows, else "Lobby".
    std::string GetWhereForAppEvent();
    // Adds without cap and without the top bar; false (nothing changes) for a negative n or a balance that
    // would pass the 32-bit range. The earned event is sent when strEvent is not empty.
    bool AcquireCoinNotDisplay(int32_t n, const std::string& strEvent);
    bool AcquireCreditNotDisplay(int32_t nCredit, int32_t nSpendCoin, const std::string& strEvent);
    // Grants one reward entry (r_type an E_RewardType); the icon flies from (x, y) to the top bar.
    void TakeGoods(int32_t r_type, int32_t r_idx, int32_t r_cnt, float x, float y);

    // ---- lives ----
    void IncreaseHeart() { IncreaseHeart(1); }
    void IncreaseHeart(int32_t n);
    // Raises the lives to n; never lowers them.
    void SetHeart(int32_t n);
    void DecreaseHeart();

private:
    int32_t ConfigValue(int32_t row, int32_t fallback) const;
    int32_t ReadFlag(int32_t& cache, std::string_view key);
    void ShowHeart();
    bool AddTo(int32_t& balance, int32_t n, const char* what);

    int8_t _force_update = 0;
    int32_t _nCoin = 0;
    int32_t _nADPurchased = NOT_READ;
    int32_t _nAllADPurchased = NOT_READ;
    int32_t _nStarterPurchased = NOT_READ;
    int32_t _nCreditCard = 0;
    int32_t _nClearedLevel = -1;
    int32_t _nUID = INVALID_UID1;
    bool _bNewUser = false;
    int32_t _nDaily = 1;
    int32_t _nLivingRoomExtend = NOT_READ;
    bool _bFirstSessionToday = false;
};

}  // namespace mw
