// Away-time coins: the clock noted at focus loss, the time away accrued at focus regain, and the offer
// the lobby's check makes of it, against the config rows.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/lives/NachoCoin.h"
#include "data/table/TableManager.h"
#include "platform/io/Preferences.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/services/StartupServices.h"
#include "support/EngineHarness.h"
#include "support/services/FakeServices.h"
#include "tests/data/table/TableTestSupport.h"
#include "tests/shell/records/TempDataFolder.h"

namespace mw::test {
namespace {

std::string Tables(int32_t secondsPerUnit, int32_t coinsPerUnit, int32_t maxSeconds) {
    return R"({"listconfigRow":[{"id":28,"value":)" + std::to_string(secondsPerUnit) + R"(},{"id":29,"value":)" +
           std::to_string(coinsPerUnit) + R"(},{"id":30,"value":)" + std::to_string(maxSeconds) + "}]}";
}

class AwayCoins : public EngineTest {
protected:
    void SetUp() override {
        store = std::make_unique<io::Preferences>(folder.path() + "/prefs.dat");
        installedStore = PrefsManager::InstallStore(store.get());
        PrefsManager::SetUID("P1");
        popup = std::make_shared<AwayCoinPopupStandIn>();
        installedPopup = NachoCoin::InstallPopup(popup);
        services::StartupServices s;
        s.lobby = lobby;
        installedServices = services::StartupServices::Install(std::move(s));
        LoadConfig(600, 10, 28800);
    }
    void LoadConfig(int32_t secondsPerUnit, int32_t coinsPerUnit, int32_t maxSeconds) {
        // The table manager is dropped first so that the new rows are read into a fresh one; the
        // tests call this again to change the rates.
        if (TableManager* old = TableManager::TryGet()) DestroyImmediate(old->gameObject());
        source->assets["config"] = Tables(secondsPerUnit, coinsPerUnit, maxSeconds);
        // The other nine tables are supplied with empty row lists, so that LoadAllData has a
        // source for each and can report success.
        for (const char* name : {"dailylevel", "deco", "exchange", "food", "goods", "item", "mode", "shop", "stringtable"})
            source->assets[name] = std::string(R"({"list)") + name + R"(Row":[]})";
        ASSERT_TRUE(TableManager::Instance()->LoadAllData(nullptr).ok);
    }
    // The app goes to the background for the seconds and comes back.
    void Away(double seconds) {
        // Save must come before the clock moves, as Load measures from the time it stored. With
        // the lobby shown, Load also makes the offer, so the popup may already hold an amount on
        // return.
        NachoCoin::Save();
        harness.clock().Advance(seconds);
        NachoCoin::Load();
    }
    struct Offer {
        bool returned = false;
        // Tells whether the action had run by the time Check returned. It stays false when a popup
        // was offered, even though closing that popup then runs the action.
        bool completed = false;
        std::vector<int32_t> offers;
    };
    // Check with a close action; an offer is then closed as the player would, which runs the action.
    Offer CheckNow() {
        Offer o;
        bool ran = false;
        // The action writes to a local of this function, so an offered popup has to be closed
        // before returning; a later close would write to a variable that is gone.
        o.returned = NachoCoin::Check([&ran] { ran = true; });
        o.completed = ran;
        o.offers = popup->offers;
        // Emptied so that the next check in the same test reports only its own offers.
        popup->offers.clear();
        if (!o.offers.empty()) {
            EXPECT_FALSE(ran) << "the close action waits for the popup";
            EXPECT_TRUE(popup->Close());
            EXPECT_TRUE(ran) << "the popup's close runs the action";
        }
        return o;
    }

    TempDataFolder folder;
    testing::ScopedAssetSource source;
    std::unique_ptr<io::Preferences> store;
    Scoped<io::Preferences*> installedStore;
    std::shared_ptr<AwayCoinPopupStandIn> popup;
    Scoped<std::shared_ptr<AwayCoinPopup>> installedPopup;
    // Created with the fixture, so it exists when SetUp hands it to the services. The test keeps
    // its share and can switch the lobby on later.
    std::shared_ptr<FakeLobby> lobby = std::make_shared<FakeLobby>();
    Scoped<services::StartupServices> installedServices;
};

// Only whole units pay: 1250 / 600 gives 2 units and 20 coins. The time is cut to the cap before
// the division, so a cap of 1000 holds one unit and pays 10 however long the absence. An offer of
// 0 coins differs from no offer, since the popup opens for it.
TEST_F(AwayCoins, TheOfferFollowsTheTimeAwayAndTheConfigRows) {
    struct Case {
        int32_t perUnit, coins, cap;
        double away;
        std::optional<int32_t> offered;  // none: no popup, the close action runs at once
    };
    const Case cases[] = {
        {600, 10, 28800, 599, std::nullopt},
        {600, 10, 28800, 600, 10},
        {600, 10, 28800, 1250, 20},
        {600, 10, 28800, 28800, 480},
        {600, 10, 28800, 29000, 480},
        {600, 10, 28800, 40000, 480},
        {60, 3, 300, 299.6, 15},    // the clock rounds to whole seconds: 300 s away
        // A cap that is not a whole number of units: more time away never pays less.
        {600, 10, 1000, 1500, 10},
        {600, 10, 1000, 1600, 10},
        {600, 10, 1000, 5000, 10},
        {600, 0, 28800, 1200, 0},   // no coins per unit: the popup still shows the rate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.perUnit << "/" << c.coins << "/" << c.cap << ", away " << c.away);
        LoadConfig(c.perUnit, c.coins, c.cap);
        Away(c.away);
        const Offer o = CheckNow();
        EXPECT_TRUE(o.returned);
        if (c.offered) {
            EXPECT_EQ(o.offers, std::vector<int32_t>{*c.offered});
            EXPECT_TRUE(popup->offers.empty());
        } else {
            EXPECT_TRUE(o.offers.empty());
            EXPECT_TRUE(o.completed);
        }
        // This also holds for the 599 seconds that brought no offer: once a check has run, a short
        // absence is not saved up for the next one.
        EXPECT_EQ(NachoCoin::accrual(), 0) << "an offer clears the accrual";
    }
}

TEST_F(AwayCoins, NothingAccruedIsNoOfferAndTheCheckGoesOn) {
    const Offer o = CheckNow();
    // A false result means Check did not take over the close action, so the caller has to carry on
    // by itself.
    EXPECT_FALSE(o.returned);
    EXPECT_FALSE(o.completed);
    EXPECT_TRUE(o.offers.empty());
}

TEST_F(AwayCoins, AClockSetBackGivesNothingAndStillLetsTheCheckGoOn) {
    NachoCoin::Save();
    harness.clock().SetUtc(harness.clock().UtcNow() - std::chrono::hours(1));
    NachoCoin::Load();
    // A negative accrual is kept as it is until the check, which treats it as something to settle:
    // it runs the action and resets it to 0, so the hour is not taken off later coins.
    EXPECT_EQ(NachoCoin::accrual(), -3600);
    const Offer o = CheckNow();
    EXPECT_TRUE(o.returned);
    EXPECT_TRUE(o.completed);
    EXPECT_TRUE(o.offers.empty());
    EXPECT_EQ(NachoCoin::accrual(), 0);
}

TEST_F(AwayCoins, ARegainOutsideTheLobbyOnlyAccruesAndTheNextCheckOffersTheTotal) {
    Away(700);
    Away(600);
    EXPECT_TRUE(popup->offers.empty());
    EXPECT_EQ(NachoCoin::accrual(), 1300);
    // The two absences are summed before the division: 1300 / 600 gives 2 units, so 20 coins.
    EXPECT_EQ(CheckNow().offers, std::vector<int32_t>{20});
}

TEST_F(AwayCoins, ARegainInTheLobbyOffersAtOnceAndEachTimeAwayCountsOnce) {
    lobby->shown = true;
    Away(1250);
    EXPECT_EQ(popup->offers, std::vector<int32_t>{20});
    // Load removes the stored time once it has used it. This is why the second Load below adds
    // nothing, although 5000 more seconds have passed.
    EXPECT_FALSE(store->HasKey("coin_nacho"));
    EXPECT_FALSE(popup->Close());  // offered with no close action
    // A second regain without a focus loss between finds no stored clock.
    harness.clock().Advance(5000);
    NachoCoin::Load();
    EXPECT_EQ(popup->offers.size(), 1u);
    EXPECT_EQ(NachoCoin::accrual(), 0);
}

// Nine hours add 32400 seconds to the stored value. On return the clock reads 1 700 036 100.5,
// which rounds to 1 700 036 100, so the difference is 3700: one hour from the zone and 100 seconds
// of real time.
TEST_F(AwayCoins, TheClockIsTheLocalTimeAsUtcStoredForTheDevice) {
    harness.clock().SetUtc(std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)) +
                           std::chrono::milliseconds(500));
    harness.clock().SetUtcOffset(std::chrono::hours(9));
    NachoCoin::Save();
    // Device-wide: no owner prefix. 1 700 032 400.5 rounds to the even neighbour.
    EXPECT_EQ(store->GetInt("coin_nacho", -1), 1'700'032'400);
    EXPECT_FALSE(store->HasKey("P1_coin_nacho"));
    // A zone change while away counts as time away in that clock.
    harness.clock().SetUtcOffset(std::chrono::hours(10));
    harness.clock().Advance(100);
    NachoCoin::Load();
    EXPECT_EQ(NachoCoin::accrual(), 3700);
}

TEST_F(AwayCoins, ARateOfZeroSecondsOffersNothingAndIsReported) {
    LoadConfig(0, 10, 28800);
    Away(5000);
    const Offer o = CheckNow();
    // The check still reports true and runs the action, so a bad config row costs the player the
    // coins but does not hold up the lobby.
    EXPECT_TRUE(o.returned);
    EXPECT_TRUE(o.completed);
    EXPECT_TRUE(o.offers.empty());
    EXPECT_TRUE(harness.LoggedError("config row 28"));
}

TEST_F(AwayCoins, WithoutAPopupTheOfferIsLoggedAndTheCheckGoesOn) {
    installedPopup.Restore();
    Away(1250);
    const Offer o = CheckNow();
    EXPECT_TRUE(o.returned);
    EXPECT_TRUE(o.completed);
    EXPECT_TRUE(harness.LoggedError("no away-coin popup for 20 coins"));
}

// Negative time and a unit of zero or less give 0. In the last case the cap cuts the time to 2 000
// 000 000 seconds, and at a million coins each the product passes the 32-bit range, so the result
// stops at 2 147 483 647 instead of wrapping.
TEST(AwayCoinAmount, CoinsForAnAccrual) {
    struct Case {
        int64_t seconds;
        int32_t perUnit, coins, cap, expected;
    };
    const Case cases[] = {
        {1250, 600, 10, 28800, 20}, {-1, 600, 10, 28800, 0}, {1250, 0, 10, 28800, 0},
        {1250, -600, 10, 28800, 0}, {int64_t{1} << 40, 1, 1'000'000, 2'000'000'000, 2'147'483'647},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NachoCoin::CoinsFor(c.seconds, c.perUnit, c.coins, c.cap), c.expected) << c.seconds << " s at " << c.perUnit;
}

}  // namespace
}  // namespace mw::test
