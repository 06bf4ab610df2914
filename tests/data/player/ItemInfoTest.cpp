// Item counts: unlocks by level, the counts the packets carry, the server's counts, and the pre-level
// choices.
#include <gtest/gtest.h>

#include <limits>

#include "PlayerFixture.h"
#include "tests/data/table/TableTestSupport.h"

namespace mw::test {
namespace {

using Kind = ItemInfo::E_Type;

class ItemInfoTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // Tests that start again must use the reference they get back, because this pointer and
        // items() stay with the first start.
        user = &Start();
    }
    ItemInfo& items() { return user->item; }
    UserInfo* user = nullptr;
};

// Shipped unlock levels: LINE 6, RANGE 8, COLOR 12 (boosters); HAMMER 7, CUTTER 9, STONE_MORTAR 11,
// CHANGE_PLACE 14 (in-level items).
TEST_F(ItemInfoTest, AnUnlockIsReportedOnceAtItsLevelAndNeverAboveTheHighest) {
    struct Case {
        int32_t level;
        int32_t booster, item;
    };
    // Results are kind numbers, with -1 for no unlock. The levels rise because the rows share one
    // ItemInfo, which remembers what it has reported. At level 7 the booster question comes first
    // and finds nothing, and the item question still gets 101: one group's check does not use up
    // the other's.
    for (const Case& c : {Case{1, -1, -1}, Case{6, 1, -1}, Case{7, -1, 101}, Case{8, 2, -1}, Case{9, -1, 102},
                          Case{11, -1, 103}, Case{12, 3, -1}, Case{14, -1, 104}, Case{15, -1, -1},
                          Case{100, -1, -1}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // The current level is one above the cleared one, so level 6 needs 5 cleared.
        user->set_clearedLevel(c.level - 1);
        EXPECT_EQ(items().CheckUnlockItem(true), c.booster);
        EXPECT_EQ(items().CheckUnlockItem(false), c.item);
        EXPECT_EQ(items().CheckUnlockItem(true), -1) << "once per level";
        EXPECT_EQ(items().CheckUnlockItem(false), -1) << "once per level";
    }
    // Still 14 after level 100: the value stops at the last level that unlocked something and does
    // not follow the player's level.
    EXPECT_EQ(items().highestUnlockLevel(), 14);
}

TEST_F(ItemInfoTest, IsUnlockFollowsTheCurrentLevel) {
    // LINE opens at 6 and HAMMER at 7, so one more cleared level flips only the second.
    user->set_clearedLevel(5);  // level 6
    EXPECT_TRUE(items().IsUnlock(Kind::LINE));
    EXPECT_FALSE(items().IsUnlock(Kind::HAMMER));
    user->set_clearedLevel(6);
    EXPECT_TRUE(items().IsUnlock(Kind::HAMMER));
    EXPECT_FALSE(items().IsUnlock(Kind::MOVE)) << "no item row";
}

TEST_F(ItemInfoTest, UseTakesOneMarksItAndNeverGoesBelowZero) {
    // MOVE has no count to take from, so using it must leave no mark.
    items().Use(Kind::MOVE);
    EXPECT_FALSE(user->updateLocalData.IsModified("MOVE"));
    items().Use(Kind::CUTTER);
    EXPECT_EQ(items().GetCount(Kind::CUTTER), 0);
    EXPECT_TRUE(user->updateLocalData.IsModified("CUTTER"));
    // The mark of the successful use is lowered first; if the next use, at count 0, raised it
    // again, the last check would see it.
    user->updateLocalData.Reset();
    items().Use(Kind::CUTTER);
    EXPECT_EQ(items().GetCount(Kind::CUTTER), 0);
    EXPECT_EQ(StoredInt("CUTTER"), 0);
    EXPECT_FALSE(user->updateLocalData.IsModified("CUTTER")) << "nothing was used";
}

TEST_F(ItemInfoTest, AddCountMarksAndAsksForOneUpdateSetCountDoesNeither) {
    struct Case {
        int32_t start, add;
        bool ok;
        int32_t after;
    };
    const int32_t max = std::numeric_limits<int32_t>::max();
    // A negative amount may take the count down to exactly 0, but 1 - 2 is refused whole and stays
    // 1. At the top, max - 1 plus 1 fits and max plus 1 is refused instead of wrapping.
    for (const Case& c : {Case{1, 3, true, 4}, Case{4, -4, true, 0}, Case{1, -2, false, 1}, Case{max - 1, 1, true, max},
                          Case{max, 1, false, max}}) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.add));
        ASSERT_TRUE(items().SetCount(Kind::RANGE, c.start));
        user->updateLocalData.Reset();
        calls.lines.clear();
        EXPECT_FALSE(user->updateLocalData.IsModified("RANGE")) << "SetCount marks nothing";
        EXPECT_EQ(items().AddCount(Kind::RANGE, c.add), c.ok);
        EXPECT_EQ(items().GetCount(Kind::RANGE), c.after);
        EXPECT_EQ(StoredInt("RANGE"), c.after);
        EXPECT_EQ(user->updateLocalData.IsModified("RANGE"), c.ok);
        // The complete log is compared, so a successful change asks for exactly one update and a
        // refused one asks for none.
        EXPECT_EQ(calls.lines, c.ok ? std::vector<std::string>{"user update"} : std::vector<std::string>{});
    }
    EXPECT_FALSE(items().SetCount(Kind::RANGE, -1));
    EXPECT_FALSE(items().SetCount(Kind::MOVE, 3)) << "not held";
    EXPECT_EQ(items().GetCount(Kind::MOVE), 0);
}

TEST_F(ItemInfoTest, TheServersCountsReplaceOnlyWhatTheReplyCarries) {
    // Each kind gets a start value that differs from what the reply offers, so a kept count cannot
    // be mistaken for a replaced one.
    items().SetCount(Kind::LINE, 5);
    items().SetCount(Kind::COLOR, 2);
    items().SetCount(Kind::HAMMER, 7);
    items().SetCount(Kind::CUTTER, 8);
    // Two records for kind 1 and an item among the boosters: the 0 comes first and wins over the
    // 9, and the 44 for kind 101 is ignored.
    const std::vector<BoosterResData> boosters = {{1, 0}, {1, 9}, {2, 3}, {101, 44}};
    // The reverse mix: kind 1 is a booster, so its 55 here does not count, and -6 is out of range.
    const std::vector<ItemResData> list = {{101, 2}, {102, -6}, {1, 55}};
    items().UpdateServerData(&boosters, &list);
    EXPECT_EQ(items().GetCount(Kind::LINE), 0) << "the first record of a kind counts, and 0 is a count";
    EXPECT_EQ(items().GetCount(Kind::RANGE), 3);
    EXPECT_EQ(items().GetCount(Kind::COLOR), 2) << "a missing record keeps the count";
    EXPECT_EQ(items().GetCount(Kind::HAMMER), 2) << "an item counts only from the item array";
    EXPECT_EQ(items().GetCount(Kind::CUTTER), 8) << "a negative count is not taken";
    EXPECT_EQ(StoredInt("HAMMER"), 2);
    // A null pointer stands for an array the reply did not carry, which is different from a count
    // of 0.
    items().UpdateServerData(nullptr, nullptr);
    EXPECT_EQ(items().GetCount(Kind::RANGE), 3) << "missing arrays keep every count";
    EXPECT_FALSE(user->updateLocalData.IsModified("LINE")) << "the server's counts are no change to report";
}

TEST_F(ItemInfoTest, ThePacketsCarryOnlyTheMarkedKindsOfTheirGroup) {
    EXPECT_TRUE(items().GetBoosterResData().empty());
    EXPECT_TRUE(items().GetItemResData().empty());
    items().AddCount(Kind::LINE, 2);
    items().Use(Kind::HAMMER);
    // The record holds the total and not the change: one at the start plus two added gives 3.
    EXPECT_EQ(items().GetBoosterResData(), (std::vector<BoosterResData>{{1, 3}}));
    EXPECT_EQ(items().GetItemResData(), (std::vector<ItemResData>{{101, 0}}));
    // A kind marked twice still yields one record, filled when the packet is built, so the count
    // is now 2. CHANGE_PLACE joins after HAMMER with 1 + 1.
    items().Use(Kind::LINE);
    items().AddCount(Kind::CHANGE_PLACE, 1);
    EXPECT_EQ(items().GetBoosterResData(), (std::vector<BoosterResData>{{1, 2}})) << "the latest count";
    EXPECT_EQ(items().GetItemResData(), (std::vector<ItemResData>{{101, 0}, {104, 2}}));
}

TEST_F(ItemInfoTest, AKindWithoutAnItemRowIsNotHeld) {
    testing::ScopedAssetSource source;
    // The loaded tables have to be dropped, or the singleton would go on serving the full item
    // table.
    TableManager::Release();
    harness.Step(1);
    // The shipped tables without the row of CUTTER.
    auto shipped = PackageFolderAssetSource::ForContentFolder(std::filesystem::path(TestSourceDir()) / "content");
    // The replacement source starts without these texts, so the untouched tables are copied as
    // well; only the item table is altered afterwards.
    for (const char* t : {"config", "dailylevel", "deco", "exchange", "food", "goods", "item", "mode", "shop",
                          "stringtable"}) {
        source->assets[t] = *shipped->GetTextAsset(t);
    }
    std::string& item = source->assets["item"];
    // Cuts from the start of record 102 up to the start of 103. Both searches finish before the
    // erase changes the text. This relies on 103 directly following 102 and on the exact spacing
    // after "id"; if the first search failed, erase would throw.
    item.erase(item.find("{\"id\": 102"), item.find("{\"id\": 103") - item.find("{\"id\": 102"));
    ASSERT_TRUE(TableManager::Instance()->LoadAllData(nullptr).ok);
    // Started only after the shortened tables are loaded, so that the held kinds are worked out
    // from them.
    UserInfo& fresh = Start();
    EXPECT_EQ(fresh.item.GetCount(Kind::CUTTER), 0);
    EXPECT_FALSE(fresh.item.SetCount(Kind::CUTTER, 3));
    EXPECT_FALSE(fresh.item.AddCount(Kind::CUTTER, 3));
    fresh.item.Use(Kind::CUTTER);
    EXPECT_FALSE(fresh.updateLocalData.IsModified("CUTTER"));
    EXPECT_EQ(fresh.item.GetCount(Kind::HAMMER), 1) << "the other kinds are held";
}

TEST(TransmissionReadyInfoTest, HoldsTheFourPreLevelChoicesOnly) {
    TransmissionReadyInfo ready;
    // Each choice is checked before it is set, which shows that a new object starts with none and
    // that setting one does not switch on the next.
    for (Kind k : {Kind::LINE, Kind::RANGE, Kind::COLOR, Kind::MOVE}) {
        EXPECT_FALSE(ready.IsUseReadyItem(k));
        ready.SetData(k, true);
        EXPECT_TRUE(ready.IsUseReadyItem(k));
    }
    // A kind outside the four is dropped without an error, so callers learn of it only by asking.
    ready.SetData(Kind::HAMMER, true);
    EXPECT_FALSE(ready.IsUseReadyItem(Kind::HAMMER));
    // Taking back one choice must leave the others, which COLOR stands for here.
    ready.SetData(Kind::RANGE, false);
    EXPECT_FALSE(ready.IsUseReadyItem(Kind::RANGE));
    EXPECT_TRUE(ready.IsUseReadyItem(Kind::COLOR));
    ready.Reset();
    for (Kind k : {Kind::LINE, Kind::RANGE, Kind::COLOR, Kind::MOVE}) EXPECT_FALSE(ready.IsUseReadyItem(k));
}

}  // namespace
}  // namespace mw::test
