// The player's stored form across restarts and damage, the session flags by calendar day, and the login
// merge with the server's copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PlayerFixture.h"

namespace mw::test {
namespace {

using Kind = ItemInfo::E_Type;

void WriteGarbage(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "\x01\x02not a store at all\xff";
}

// The first start on the shipped tables: the config row 11 and 16 balances, no level, each item's
// init_count, a new user with no server id.
void ExpectFreshPlayer(UserInfo& user) {
    EXPECT_EQ(user.GetCoin(), 500);
    EXPECT_EQ(user.GetCreditCard(), 100);
    EXPECT_EQ(user.clearedLevel(), 0);
    EXPECT_EQ(user.currentLevel(), 1);
    EXPECT_EQ(user.uid(), -1);
    EXPECT_FALSE(user.isValidUID());
    EXPECT_TRUE(user.isNewUser());
    EXPECT_FALSE(user.isADPurchased());
    EXPECT_FALSE(user.isPurchased());
    EXPECT_FALSE(user.isExtendedLivingroom());
    for (Kind k : ItemInfo::kHeldKinds) EXPECT_EQ(user.item.GetCount(k), 1) << ItemInfo::KeyOf(k);
    EXPECT_EQ(user.challengeInfo.step(), 1);
}

TEST_F(PlayerTest, AFirstStartIsAFreshPlayerAndStoresItsCountsAtOnce) {
    UserInfo& user = Start();
    ExpectFreshPlayer(user);
    for (Kind k : ItemInfo::kHeldKinds) EXPECT_FALSE(user.updateLocalData.IsModified(ItemInfo::KeyOf(k)));
    EXPECT_EQ(StoredInt("LINE"), 1);
    EXPECT_EQ(StoredInt("CHANGE_PLACE"), 1);
    EXPECT_EQ(StoredInt(PrefsManager::NEW_USER), 0);
    EXPECT_EQ(StoredInt(PrefsManager::SESSION_COUNT), 0);
    EXPECT_TRUE(std::filesystem::exists(ChangeSetPath())) << "the empty change-set is written at once";
}

TEST_F(PlayerTest, TheStoredFormWrittenInOneRunIsReadInTheNext) {
    {
        UserInfo& user = Start();
        user.set_uid(4711);
        ASSERT_TRUE(user.SpendGoods(E_GoodsType::COIN, 120));
        ASSERT_TRUE(user.AcquireCreditNotDisplay(25, 0, ""));
        for (int i = 0; i < 12; ++i) user.AddClearedLevel();
        user.item.Use(Kind::HAMMER);
        ASSERT_TRUE(user.item.AddCount(Kind::COLOR, 4));
        user.set_isExtendedLivingroom(true);
        user.set_isADPurchased(true);
        user.set_isPurchased(true);
        user.challengeInfo.set_step(4);
        user.challengeInfo.SetReward(3);
    }
    UserInfo& next = Relaunch();
    EXPECT_EQ(next.uid(), 4711);
    EXPECT_TRUE(next.isValidUID());
    EXPECT_EQ(next.GetCoin(), 380);
    EXPECT_EQ(next.GetCreditCard(), 125);
    EXPECT_EQ(next.clearedLevel(), 12);
    EXPECT_EQ(next.item.GetCount(Kind::HAMMER), 0);
    EXPECT_EQ(next.item.GetCount(Kind::COLOR), 5);
    EXPECT_EQ(next.item.GetCount(Kind::LINE), 1);
    EXPECT_TRUE(next.updateLocalData.IsModified("HAMMER"));
    EXPECT_TRUE(next.updateLocalData.IsModified("COLOR"));
    EXPECT_FALSE(next.updateLocalData.IsModified("LINE"));
    EXPECT_TRUE(next.isExtendedLivingroom());
    EXPECT_TRUE(next.isADPurchased());
    EXPECT_FALSE(next.isAllADPurchased());
    EXPECT_TRUE(next.isPurchased());
    EXPECT_FALSE(next.isNewUser());
    EXPECT_EQ(next.challengeInfo.step(), 4);
    EXPECT_EQ(next.challengeInfo.rewardStep(), 3);
    EXPECT_EQ(StoredInt(PrefsManager::SESSION_COUNT), 1);
}

// Whatever is damaged or missing, the next start reads a fresh player (no crash) and leaves stores that
// read again.
TEST_F(PlayerTest, ADamagedOrMissingRecordReadsAsAFreshPlayer) {
    struct Case {
        const char* what;
        bool damagePrefs, damageChangeSet, deleteAll;
    };
    for (const Case& c : {Case{"preferences damaged", true, false, false},
                          Case{"change-set damaged", false, true, false},
                          Case{"both damaged", true, true, false},
                          Case{"everything missing", false, false, true}}) {
        SCOPED_TRACE(c.what);
        {
            UserInfo& user = Start();
            ASSERT_TRUE(user.SpendGoods(E_GoodsType::COIN, 100));
            user.item.Use(Kind::LINE);
            for (int i = 0; i < 3; ++i) user.AddClearedLevel();
        }
        prefsScope.Restore();
        prefs.reset();
        if (c.damagePrefs) WriteGarbage(PrefsPath());
        if (c.damageChangeSet) WriteGarbage(ChangeSetPath());
        if (c.deleteAll) {
            std::filesystem::remove(PrefsPath());
            std::filesystem::remove_all(folder.path() + "/localdata");
        }
        UserInfo& next = Relaunch();
        if (c.damagePrefs || c.deleteAll) {
            ExpectFreshPlayer(next);
        } else {
            EXPECT_EQ(next.GetCoin(), 400) << "the preferences were sound";
            EXPECT_EQ(next.clearedLevel(), 3);
        }
        // A mark lives and dies with the change-set's own file.
        EXPECT_EQ(next.updateLocalData.IsModified("LINE"), !c.damageChangeSet && !c.deleteAll);
        // The change-set file reads again after the start.
        next.updateLocalData.SetModified("RANGE");
        EXPECT_TRUE(Relaunch().updateLocalData.IsModified("RANGE"));
        // Next case from nothing.
        prefsScope.Restore();
        prefs.reset();
        std::filesystem::remove(PrefsPath());
        std::filesystem::remove_all(folder.path() + "/localdata");
        Relaunch();
    }
}

TEST_F(PlayerTest, StoredValuesOutsideTheirRangeAreNotTaken) {
    PrefsManager::SetInt(PrefsManager::COIN, -40);
    PrefsManager::SetInt(PrefsManager::CREDIT_CARD, -1);
    PrefsManager::SetInt(PrefsManager::CLEARED_LEVEL, -7);
    PrefsManager::SetInt("CUTTER", -3);
    UserInfo& user = Start();
    EXPECT_EQ(user.GetCoin(), 0);
    EXPECT_EQ(user.GetCreditCard(), 0);
    EXPECT_EQ(user.clearedLevel(), 0);
    EXPECT_EQ(user.item.GetCount(Kind::CUTTER), 1) << "a count below 0 reads as the first-start count";
}

// The first start of a calendar day (local time, nine hours ahead of UTC here) sets the flag and clears
// the starter-pack offer; another start that day does neither.
TEST_F(PlayerTest, TheFirstStartOfALocalDayIsTheFirstSessionToday) {
    struct Step {
        int day, hh, mm, ss;
        bool first;
        const char* date;
    };
    const Step steps[] = {
        {1, 21, 0, 0, true, "20240301"},
        {1, 23, 59, 59, false, "20240301"},  // UTC is still 2024-03-01 14:59:59
        {2, 0, 0, 0, true, "20240302"},      // local midnight; UTC is 15:00 of the 1st
        {2, 8, 59, 59, false, "20240302"},   // UTC midnight passed in between: same local day
    };
    int sessions = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.date + std::string(" ") + std::to_string(s.hh));
        SetLocal(2024, 3, s.day, s.hh, s.mm, s.ss);
        PrefsManager::SetInt(PrefsManager::SHOW_STARTERPACK, 1);  // offered earlier
        UserInfo& user = Relaunch();
        EXPECT_EQ(user.isFirstSessionToday(), s.first);
        EXPECT_EQ(StoredInt(PrefsManager::SHOW_STARTERPACK), s.first ? 0 : 1);
        EXPECT_EQ(PrefsManager::GetString(PrefsManager::SESSION_DATE), s.date);
        EXPECT_EQ(StoredInt(PrefsManager::SESSION_COUNT), sessions++);
    }
}

TEST_F(PlayerTest, IsChangeDayAnswersOncePerLocalDayAndOnceForAClockSetBack) {
    UserInfo& user = Start();
    struct Step {
        int day, hh, mm, ss;
        bool changed;
    };
    const Step steps[] = {
        {1, 21, 0, 0, true}, {1, 21, 0, 1, false}, {1, 23, 59, 59, false},
        {2, 0, 0, 0, true},  {2, 0, 0, 1, false},
        // Set back a day: another day than the stored one (the server decides the check-in reward),
        // answered once, then that day is the stored one.
        {1, 12, 0, 0, true}, {1, 12, 0, 5, false},
    };
    for (const Step& s : steps) {
        SetLocal(2024, 3, s.day, s.hh, s.mm, s.ss);
        EXPECT_EQ(user.IsChangeDay(), s.changed) << "day " << s.day << " " << s.hh << ":" << s.mm << ":" << s.ss;
    }
}

// The login merge: the server's copy replaces the phone's unless the phone has cleared a level and is
// at least as far as the server.
TEST_F(PlayerTest, TheLoginMergeKeepsTheFurtherCopy) {
    struct Case {
        int32_t localCleared, serverLevel;
        bool serverWins;
        int32_t clearedAfter;
    };
    for (const Case& c : {Case{0, 1, true, 0}, Case{0, 30, true, 29}, Case{12, 13, false, 12},
                          Case{12, 14, true, 13}, Case{12, 2, false, 12}, Case{3, 0, false, 3},
                          Case{0, -5, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.localCleared) + " vs server level " + std::to_string(c.serverLevel));
        std::filesystem::remove(PrefsPath());
        UserInfo& user = Relaunch();
        user.set_clearedLevel(c.localCleared);
        UserResData server;
        server.uid = 77;
        server.level = c.serverLevel;
        server.coin = 9000;
        server.credit = 45;
        const std::vector<BoosterResData> boosters = {{1, 0}};
        const std::vector<ItemResData> items = {{103, 6}};
        EXPECT_EQ(user.SetServerData(server, &boosters, &items, nullptr, {}), c.serverWins);
        EXPECT_EQ(user.uid(), 77) << "the server's id is taken either way";
        EXPECT_EQ(user.clearedLevel(), c.clearedAfter);
        EXPECT_EQ(user.GetCoin(), c.serverWins ? 9000 : 500);
        EXPECT_EQ(user.item.GetCount(Kind::LINE), c.serverWins ? 0 : 1);
        EXPECT_EQ(user.item.GetCount(Kind::STONE_MORTAR), c.serverWins ? 6 : 1);
        EXPECT_EQ(user.item.GetCount(Kind::RANGE), 1) << "a kind the reply lacks keeps its count";
        EXPECT_EQ(StoredInt(PrefsManager::COIN), user.GetCoin());
    }
}

TEST_F(PlayerTest, TheServersCopyStoresTheAdvertRemovalAndNeverTakesABoughtOneBack) {
    struct Case {
        int32_t ad;
        bool adBefore;
        bool ad1, adAll;
    };
    for (const Case& c : {Case{0, false, false, false}, Case{1, false, true, false}, Case{2, false, true, true},
                          Case{0, true, true, false}}) {
        SCOPED_TRACE("ad " + std::to_string(c.ad));
        std::filesystem::remove(PrefsPath());
        UserInfo& user = Relaunch();
        user.set_isADPurchased(c.adBefore);
        UserResData server;
        server.level = 20;
        server.ad = c.ad;
        server.pay_cnt = 2;
        server.life_time = 1'709'300'000;
        ASSERT_TRUE(user.SetServerData(server, nullptr, nullptr, nullptr, {}));
        EXPECT_TRUE(calls.Has("infinite until 1709300000"));
        UserInfo& next = Relaunch();  // the local copy wins from now on: what was stored is what stays
        EXPECT_EQ(next.isADPurchased(), c.ad1);
        EXPECT_EQ(next.isAllADPurchased(), c.adAll);
        EXPECT_TRUE(next.isPurchased());
        EXPECT_EQ(StoredInt(PrefsManager::PURCHASED_COUNT), 2);
    }
}

TEST_F(PlayerTest, ANewPlayersServerCopySendsTheFreeGoodsEventsAndABadBalanceReadsAsZero) {
    UserInfo& user = Start();
    user.InitailizeFromServer(12, true, 0);
    EXPECT_TRUE(user.isDailyBonus());
    UserResData server;
    server.uid = 12;
    server.level = 1;
    server.coin = -50;
    server.credit = 30;
    user.UpdateServerData(server, nullptr, nullptr, nullptr);
    EXPECT_TRUE(calls.Has("coin earned 0 Free Coins for New Player"));
    EXPECT_TRUE(calls.Has("credit earned 30 0 Free Credits for New Player"));
    EXPECT_EQ(user.GetCoin(), 0);
    EXPECT_EQ(user.GetCreditCard(), 30);
    EXPECT_FALSE(calls.Has("decos 0")) << "a reply without a decoration array leaves the decorations";
    const std::vector<DecoResData> none;
    user.UpdateServerData(server, nullptr, nullptr, &none);
    EXPECT_TRUE(calls.Has("decos 0"));
}

}  // namespace
}  // namespace mw::test
