// The wallet: spends that never go below zero, grants that never pass 32 bits, the events and the top bar,
// and the routing of reward entries.
#include <gtest/gtest.h>

#include <limits>

#include "PlayerFixture.h"

namespace mw::test {
namespace {

using Kind = ItemInfo::E_Type;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class GoodsTest : public PlayerTest {
protected:
    // The base fixture must be ready before the user data is started; the pointer is valid only
    // after this.
    void SetUp() override {
        PlayerTest::SetUp();
        user = &Start();
    }
    // Sets both balances through the stored form, as a start would read them.
    void SetBalances(int32_t coins, int32_t credits) {
        // Written before Start, which reads them. The pointer is then taken anew, and the log is
        // cleared last so that nothing recorded during the start reaches a test's checks.
        PrefsManager::SetInt(PrefsManager::COIN, coins);
        PrefsManager::SetInt(PrefsManager::CREDIT_CARD, credits);
        user = &Start();
        calls.lines.clear();
    }
    // Points at data the tests do not own; every start has to be followed by a new assignment.
    UserInfo* user = nullptr;
};

TEST_F(GoodsTest, ASpendNeverTakesABalanceBelowZero) {
    struct Case {
        E_GoodsType kind;
        int32_t balance, spend;
        bool ok;
        int32_t after;
    };
    // A balance may be spent to exactly 0, and a spend of 0 succeeds. Negative amounts are
    // refused, since subtracting -5 would raise 10 to 15; the smallest 32-bit value is the extreme
    // of that, as it cannot even be negated within the type.
    for (const Case& c : {Case{E_GoodsType::COIN, 300, 300, true, 0}, Case{E_GoodsType::COIN, 299, 300, false, 299},
                          Case{E_GoodsType::COIN, 0, 0, true, 0}, Case{E_GoodsType::COIN, 10, -5, false, 10},
                          Case{E_GoodsType::COIN, 0, kMax, false, 0},
                          Case{E_GoodsType::CREDIT_CARD, 40, 40, true, 0},
                          Case{E_GoodsType::CREDIT_CARD, 39, 40, false, 39},
                          Case{E_GoodsType::CREDIT_CARD, 5, std::numeric_limits<int32_t>::min(), false, 5}}) {
        const bool coin = c.kind == E_GoodsType::COIN;
        SCOPED_TRACE((coin ? "coins " : "credits ") + std::to_string(c.balance) + " - " + std::to_string(c.spend));
        // The balance not under test is set to 1, so a spend that took from the wrong one would be
        // noticed.
        SetBalances(coin ? c.balance : 1, coin ? 1 : c.balance);
        EXPECT_EQ(user->SpendGoods(c.kind, c.spend), c.ok);
        EXPECT_EQ(coin ? user->GetCoin() : user->GetCreditCard(), c.after);
        EXPECT_EQ(coin ? user->GetCreditCard() : user->GetCoin(), 1) << "the other balance is untouched";
        // The preferences are checked after refusals as well: a failed spend must leave the stored
        // balance as it was.
        EXPECT_EQ(StoredInt(coin ? PrefsManager::COIN : PrefsManager::CREDIT_CARD), c.after);
        // The expected line carries the goods kind as its enum number and the new balance, not the
        // amount spent. A spend of 0 therefore still yields a line.
        const std::string bar = "bar " + std::to_string(static_cast<int>(c.kind)) + "=" + std::to_string(c.after);
        EXPECT_EQ(calls.Has(bar), c.ok) << "the top bar counts to a spent balance only";
    }
}

TEST_F(GoodsTest, LivesAndOtherGoodsAreNoBalanceToSpendFrom) {
    SetBalances(100, 100);
    // Both the plain overload and the one with an event text must refuse. The empty log at the end
    // shows that a refused kind sends neither an event nor a top bar change.
    for (E_GoodsType kind : {E_GoodsType::HEART, E_GoodsType::ETC}) {
        EXPECT_FALSE(user->SpendGoods(kind, 1));
        EXPECT_FALSE(user->SpendGoods(kind, 1, "Category", "text"));
    }
    EXPECT_EQ(user->GetCoin(), 100);
    EXPECT_EQ(user->GetCreditCard(), 100);
    EXPECT_TRUE(calls.lines.empty());
}

TEST_F(GoodsTest, AGrantNeverPassesTheIntegerRange) {
    struct Case {
        int32_t balance, grant;
        bool ok;
        int32_t after;
    };
    // A grant that does not fit is refused whole, not cut to the maximum: kMax - 1 plus 2 stays at
    // kMax - 1. Filling up to exactly kMax is allowed, a negative grant is not, and a grant of 0
    // succeeds and still sends its event.
    for (const Case& c : {Case{500, 250, true, 750}, Case{kMax - 1, 1, true, kMax}, Case{kMax - 1, 2, false, kMax - 1},
                          Case{kMax, kMax, false, kMax}, Case{100, -1, false, 100}, Case{0, 0, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.grant));
        // Both balances get the same start, so one row checks the coin and the credit grant
        // against the same numbers.
        SetBalances(c.balance, c.balance);
        EXPECT_EQ(user->AcquireCoinNotDisplay(c.grant, "Reward"), c.ok);
        EXPECT_EQ(user->AcquireCreditNotDisplay(c.grant, 7, "Reward"), c.ok);
        EXPECT_EQ(user->GetCoin(), c.after);
        EXPECT_EQ(user->GetCreditCard(), c.after);
        EXPECT_EQ(StoredInt(PrefsManager::COIN), c.after);
        EXPECT_EQ(calls.Has("coin earned " + std::to_string(c.grant) + " Reward"), c.ok);
        // The second argument of the credit grant appears only in its event, between the amount
        // and the text.
        EXPECT_EQ(calls.Has("credit earned " + std::to_string(c.grant) + " 7 Reward"), c.ok);
    }
    SetBalances(10, 10);
    EXPECT_TRUE(user->AcquireCoinNotDisplay(5, ""));
    EXPECT_TRUE(calls.lines.empty()) << "no event without a text, and no top bar";
}

TEST_F(GoodsTest, TheLimitsAreConfigRows7And15) {
    SetBalances(500, 100);  // both limits are 999999 in the shipped config
    // The amount is added to the balance and the limit itself is still allowed: 500 + 999499 is
    // 999999 and passes, one coin more is over. For credits the same edge lies at 100 + 999899.
    EXPECT_FALSE(user->IsOverLimitCoin(999499));
    EXPECT_TRUE(user->IsOverLimitCoin(999500));
    EXPECT_FALSE(user->IsOverLimitCredit(999899));
    EXPECT_TRUE(user->IsOverLimitCredit(999900));
    // In 32 bits 500 + kMax would turn negative and look as if it were under the limit, so the sum
    // has to be formed without wrapping.
    EXPECT_TRUE(user->IsOverLimitCoin(kMax)) << "no wrap-around at the integer limit";
}

// The spend event of a booster or item bought in its popup names it, and only a spend that happened is
// reported.
TEST_F(GoodsTest, TheItemSpendEventFollowsASpendThatHappened) {
    struct Case {
        Kind kind;
        const char* event;
    };
    // The texts are matched to the letter, including the space before the colon that boosters have
    // and items lack. No level is marked as shown here, yet items report IngameScene: the place
    // follows from the kind, not from the scene.
    for (const Case& c : {Case{Kind::LINE, "coin spent 300 Booster | Booster : Knife x3 | Lobby"},
                          Case{Kind::COLOR, "coin spent 300 Booster | Booster : Blender x3 | Lobby"},
                          Case{Kind::HAMMER, "coin spent 300 Item | Item: Tenderizer x3 | IngameScene"},
                          Case{Kind::CHANGE_PLACE, "coin spent 300 Item | Item: Change x3 | IngameScene"}}) {
        // Exactly one purchase fits into 300 coins, which makes the second identical spend the
        // short one.
        SetBalances(300, 0);
        EXPECT_TRUE(user->SpendGoods(E_GoodsType::COIN, 300, c.kind));
        EXPECT_TRUE(calls.Has(c.event)) << c.event;
        // Cleared so that the check after the refused spend does not see the event of the first.
        calls.lines.clear();
        EXPECT_FALSE(user->SpendGoods(E_GoodsType::COIN, 300, c.kind));
        EXPECT_TRUE(calls.lines.empty()) << "a short balance reports no spend";
    }
    SetBalances(300, 0);
    EXPECT_TRUE(user->SpendGoods(E_GoodsType::COIN, 10, Kind::MOVE));
    // The full log is compared: the 10 coins are taken and the bar counts to 290, but no spend
    // event stands beside it.
    EXPECT_EQ(calls.lines, std::vector<std::string>{"bar 0=290"}) << "a kind without its own event sends none";
}

TEST_F(GoodsTest, OtherSpendsNameTheirPlaceAndDecorationsTheirId) {
    SetBalances(1000, 1000);
    EXPECT_TRUE(user->SpendGoods(E_GoodsType::COIN, 10, "Continue", "Continue: 5 moves"));
    // The same text is spent before and after this switch, so the place in the event can only come
    // from whether a level is shown. The amounts 10 and 20 tell the two events apart.
    calls.levelShown = true;
    EXPECT_TRUE(user->SpendGoods(E_GoodsType::COIN, 20, "Continue", "Continue: 5 moves"));
    EXPECT_TRUE(user->SpendGoods(E_GoodsType::CREDIT_CARD, 30, "Room", "Living room"));
    // The id travels in its own type, which picks the overload that builds the text from the
    // number instead of taking one. Credit events name no place.
    EXPECT_TRUE(user->SpendGoods(E_GoodsType::CREDIT_CARD, 40, UserInfo::DecoId{116}));
    EXPECT_TRUE(calls.Has("coin spent 10 Continue | Continue: 5 moves | Lobby"));
    EXPECT_TRUE(calls.Has("coin spent 20 Continue | Continue: 5 moves | IngameScene"));
    EXPECT_TRUE(calls.Has("credit spent 30 Room | Living room"));
    EXPECT_TRUE(calls.Has("credit spent 40 Deco | Deco: 116"));
    // 1000 less 30 and 40; the coin spends leave the credits alone.
    EXPECT_EQ(user->GetCreditCard(), 930);
}

// Each reward kind reaches its owner at once; an index or count the server sent that names nothing is
// refused.
TEST_F(GoodsTest, ARewardEntryReachesItsOwner) {
    struct Case {
        const char* what;
        E_RewardType type;
        int32_t idx, cnt;
        std::vector<std::string> lines;
        int32_t coins, credits, line, hammer;
        bool ad, allAd;
    };
    // The index must fit the type: 101 is held as an item but refused as a booster, and kind 100
    // is refused although the type is right. For adverts the count decides, 1 setting one flag and
    // 2 both. Refused entries leave no line and no change, including coins that would pass the
    // range (100 + kMax).
    const std::vector<Case> cases = {
        {"lives", E_RewardType::HEART, 0, 3, {"lives +3", "fly 2"}, 100, 50, 1, 1, false, false},
        {"infinite lives", E_RewardType::HEART, 1, 1800, {"infinite +1800", "fly 2"}, 100, 50, 1, 1, false, false},
        {"unknown heart", E_RewardType::HEART, 5, 3, {}, 100, 50, 1, 1, false, false},
        {"coins", E_RewardType::COIN, 0, 250, {"coin earned 250 In-App Purchased Package", "fly 0"}, 350, 50, 1, 1,
         false, false},
        {"credits", E_RewardType::CREDIT, 0, 20, {"credit earned 20 0 In-App Purchased Package", "fly 1"}, 100, 70, 1,
         1, false, false},
        {"booster", E_RewardType::BOOSTER, 1, 3, {"fly 3"}, 100, 50, 4, 1, false, false},
        {"item", E_RewardType::ITEM, 101, 2, {"fly 3"}, 100, 50, 1, 3, false, false},
        {"an item as a booster", E_RewardType::BOOSTER, 101, 2, {}, 100, 50, 1, 1, false, false},
        {"no such item", E_RewardType::ITEM, 999, 2, {}, 100, 50, 1, 1, false, false},
        {"extra moves", E_RewardType::BOOSTER, 100, 2, {}, 100, 50, 1, 1, false, false},
        {"decoration", E_RewardType::DECO, 205, 1, {"deco +205"}, 100, 50, 1, 1, false, false},
        {"advert removal", E_RewardType::AD, 0, 1, {"fly 3"}, 100, 50, 1, 1, true, false},
        {"all adverts", E_RewardType::AD, 0, 2, {"fly 3"}, 100, 50, 1, 1, true, true},
        {"nothing", E_RewardType::NONE, 0, 5, {}, 100, 50, 1, 1, false, false},
        {"negative coins", E_RewardType::COIN, 0, -250, {}, 100, 50, 1, 1, false, false},
        {"coins past the range", E_RewardType::COIN, 0, kMax, {}, 100, 50, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Item counts and advert flags are stored, so the file is removed before the relaunch;
        // otherwise one case's booster or flag would carry over into the next.
        std::filesystem::remove(PrefsPath());
        Relaunch();
        // Also renews the user pointer, which the relaunch above left unassigned.
        SetBalances(100, 50);
        calls.lives = 5;
        user->TakeGoods(static_cast<int32_t>(c.type), c.idx, c.cnt, 10.f, 20.f);
        std::vector<std::string> got;
        // A search from the back limited to position 0 is a prefix test: only lines that begin
        // with "bar " are dropped.
        for (const auto& l : calls.lines)
            if (l.rfind("bar ", 0) != 0) got.push_back(l);  // the life count shown is not the point here
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(user->GetCoin(), c.coins);
        EXPECT_EQ(user->GetCreditCard(), c.credits);
        EXPECT_EQ(user->item.GetCount(Kind::LINE), c.line);
        EXPECT_EQ(user->item.GetCount(Kind::HAMMER), c.hammer);
        EXPECT_EQ(user->isADPurchased(), c.ad);
        EXPECT_EQ(user->isAllADPurchased(), c.allAd);
        EXPECT_FALSE(user->updateLocalData.IsModified("LINE")) << "a reward count is not a change to report";
        EXPECT_FALSE(user->updateLocalData.IsModified("HAMMER"));
        // The new count must be in the preferences even though it is not marked for a report.
        EXPECT_EQ(StoredInt("LINE"), c.line);
    }
}

TEST_F(GoodsTest, HeartsGoThroughTheLives) {
    // Two lives plus the default of one plus three make 6. SetHeart then acts as a floor: 4
    // changes nothing, 9 raises the count. A negative increase is ignored, so lives are lowered
    // only through DecreaseHeart.
    calls.lives = 2;
    user->IncreaseHeart();
    user->IncreaseHeart(3);
    EXPECT_EQ(calls.lives, 6);
    user->SetHeart(4);
    EXPECT_EQ(calls.lives, 6) << "SetHeart never lowers";
    user->SetHeart(9);
    EXPECT_EQ(calls.lives, 9);
    user->DecreaseHeart();
    EXPECT_EQ(calls.lives, 8);
    user->IncreaseHeart(-4);
    EXPECT_EQ(calls.lives, 8);
}

}  // namespace
}  // namespace mw::test
