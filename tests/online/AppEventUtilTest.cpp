// The analytics clocks and counters on a player's stores, with the clock under the test's control.
#include <gtest/gtest.h>

#include "data/player/AppEventUtil.h"
#include "tests/data/player/PlayerFixture.h"

namespace mw::test {
namespace {

using namespace std::chrono;

class AppEventUtilTest : public PlayerTest {};

TEST_F(AppEventUtilTest, TheClocksCountFromTheEpochAndRoundHalvesToEven) {
    // 2024-03-01 21:00:00 local, +9 h: 12:00 UTC.
    struct Case {
        // The part of a second added to the set time, which decides the rounding.
        double fraction;
        int32_t utc, local;
    };
    // 1709294400 is even, so the half stays there, where rounding halves up would give 1709294401.
    // At 0.75 both clocks go up by one. Local is UTC plus 32400 seconds in each row.
    for (Case c : {Case{0.0, 1709294400, 1709326800}, Case{0.5, 1709294400, 1709326800}, Case{0.75, 1709294401, 1709326801}}) {
        SetLocal(2024, 3, 1, 21, 0, 0, c.fraction);
        EXPECT_EQ(AppEventUtil::unixUTCTime(), c.utc) << c.fraction;
        EXPECT_EQ(AppEventUtil::unixLocalTime(), c.local) << c.fraction;
    }
    SetLocal(2024, 3, 1, 21, 0, 1, 0.5);  // an odd second: the half goes up
    // 1709294401.5 lies halfway between an odd and an even second and goes to the even one,
    // 1709294402.
    EXPECT_EQ(AppEventUtil::unixUTCTime(), 1709294402);
    EXPECT_EQ(AppEventUtil::unixLocalTime() - AppEventUtil::unixUTCTime(), 9 * 3600);
    // Whole days only: 1709294402 / 86400 is a little over 19783.5, and the started day is not
    // counted.
    EXPECT_EQ(AppEventUtil::GetDaysFromSinceToNow(), 19783);
    EXPECT_EQ(AppEventUtil::GetUtcNowMidnight(), sys_days{year{2024} / 3 / 1});
    // Past 2038 the packets' 32-bit clocks stay at their top instead of wrapping.
    harness.clock().SetUtc(sys_days{year{2040} / 1 / 1});
    // The start of 2040 is 2208988800 seconds after the epoch, above the 32-bit top of 2147483647.
    EXPECT_EQ(AppEventUtil::unixUTCTime(), INT32_MAX);
}

TEST_F(AppEventUtilTest, DaysSinceInstallPurchaseAndSessionEnd) {
    Start();
    // Before anything is recorded the answer is -1, which keeps "never" apart from 0, "today".
    EXPECT_EQ(AppEventUtil::GetDaysSinceLastPurchase(), -1);
    EXPECT_EQ(AppEventUtil::GetDaysSinceLastSessionEnd(), -1);
    EXPECT_EQ(AppEventUtil::GetDaysSinceInstall(), 0);
    EXPECT_EQ(AppEventUtil::GetDateOfInstall(), "03/01/2024");
    AppEventUtil::SetDaysSinceLastPurchase();
    AppEventUtil::SetDaysSinceLastSessionEnd();
    EXPECT_EQ(AppEventUtil::GetDaysSinceLastPurchase(), 0);
    // The clock moves by exactly three days, so each of the counts below must read 3.
    harness.clock().Advance(3 * 86400);
    EXPECT_EQ(AppEventUtil::GetDaysSinceInstall(), 3);
    EXPECT_EQ(AppEventUtil::GetDateOfInstall(), "03/01/2024") << "the install date is stored once";
    EXPECT_EQ(AppEventUtil::GetDaysSinceLastPurchase(), 3);
    EXPECT_EQ(AppEventUtil::GetDaysSinceLastSessionEnd(), 3);
    // A clock before 1970 reads as set back.
    harness.clock().SetUtc(sys_days{year{1969} / 12 / 31});
    EXPECT_EQ(AppEventUtil::GetDaysSinceLastSessionEnd(), -101);
}

TEST_F(AppEventUtilTest, HoursSinceTheLastPauseAreDeviceWide) {
    Start();
    EXPECT_EQ(AppEventUtil::GetHoursSinceLastSessionEnd(), -1);
    AppEventUtil::SaveLastSession();
    // Five hours and ten minutes; the ten minutes are dropped, so the answer is 5.
    harness.clock().Advance(5 * 3600 + 600);
    EXPECT_EQ(AppEventUtil::GetHoursSinceLastSessionEnd(), 5);
    // Another player on the same device sees the same pause.
    PrefsManager::SetUID("device-2");
    EXPECT_EQ(AppEventUtil::GetHoursSinceLastSessionEnd(), 5);
    // Seven hours back from 5 h 10 min after the pause is 1 h 50 min before it. A stored time
    // ahead of the clock gives -101, distinct from the -1 of no stored pause.
    harness.clock().SetUtc(harness.clock().UtcNow() - hours(7));  // set back
    EXPECT_EQ(AppEventUtil::GetHoursSinceLastSessionEnd(), -101);
}

TEST_F(AppEventUtilTest, CountersAndTheFirstSession) {
    Start();
    // Reading changes the answer: the first call returns YES and uses it up, so each later call
    // says NO. An extra call elsewhere would take the YES from the one that needs it.
    EXPECT_EQ(AppEventUtil::GetFirstSession(), "YES");
    EXPECT_EQ(AppEventUtil::GetFirstSession(), "NO");
    EXPECT_EQ(AppEventUtil::GetLevelFailCount(), 0);
    AppEventUtil::AddLevelFailCount();
    AppEventUtil::AddLevelFailCount();
    EXPECT_EQ(AppEventUtil::GetLevelFailCount(), 2);
    AppEventUtil::ResetLevelFailCount();
    EXPECT_EQ(AppEventUtil::GetLevelFailCount(), 0);
    EXPECT_EQ(AppEventUtil::GetPurchasedCount(), 0);
    UserResData server;
    server.level = 1;
    server.pay_cnt = 4;
    UserInfo::Instance()->UpdateServerData(server, false);
    // The purchase count follows the server's pay_cnt, here from 0 straight to 4, and is not
    // counted up locally.
    EXPECT_EQ(AppEventUtil::GetPurchasedCount(), 4);
    // Stored, so the next start reads them.
    Relaunch();
    EXPECT_EQ(AppEventUtil::GetFirstSession(), "NO");
    EXPECT_EQ(AppEventUtil::GetPurchasedCount(), 4);
}

TEST_F(AppEventUtilTest, SessionStartLevelsAndState) {
    Start();  // a first start: a new user
    // With false the answer depends on the player: a new user gives First Launch, and after the
    // Relaunch below the same call gives Relaunched. With true it reads Resumed.
    AppEventUtil::SetSessionStartedAs(false);
    EXPECT_EQ(AppEventUtil::GetSessionStartedAs(), "First Launch");
    AppEventUtil::SetSessionStartedAs(true);
    EXPECT_EQ(AppEventUtil::GetSessionStartedAs(), "Resumed");
    Relaunch();
    AppEventUtil::SetSessionStartedAs(false);
    EXPECT_EQ(AppEventUtil::GetSessionStartedAs(), "Relaunched");

    struct Case {
        int32_t cleared, highest, range, lastRange;
    };
    // The highest playable level is the cleared one plus 1, and an exact multiple of 50 falls in
    // the next band. With 49 cleared, level 50 gives 100, while the last played level, 49, still
    // gives 50.
    for (Case c : {Case{0, 1, 50, 50}, Case{48, 49, 50, 50}, Case{49, 50, 100, 50}, Case{99, 100, 150, 100}}) {
        UserInfo::Instance()->set_clearedLevel(c.cleared);
        EXPECT_EQ(AppEventUtil::GetHighestPlayableLevel(), c.highest) << c.cleared;
        EXPECT_EQ(AppEventUtil::GetHighestPlayableLevel50Range(), c.range) << c.cleared;
        EXPECT_EQ(AppEventUtil::GetLastPlayedLevel50Range(), c.lastRange) << c.cleared;
    }
    TransmissionReadyInfo& ready = UserInfo::Instance()->transmissionReadyInfo;
    EXPECT_EQ(AppEventUtil::GetNumberOfBoosterUsedLevelStart(), 0);
    ready.SetData(ItemInfo::E_Type::LINE, true);
    ready.SetData(ItemInfo::E_Type::COLOR, true);
    ready.SetData(ItemInfo::E_Type::MOVE, true);  // not a booster
    // Three items are set but MOVE is left out, so the count is 2.
    EXPECT_EQ(AppEventUtil::GetNumberOfBoosterUsedLevelStart(), 2);

    EXPECT_EQ(AppEventUtil::IsSoundOn(), "YES");
    PrefsManager::SetInt(PrefsManager::BGM, 0);
    // Music alone is off and the answer stays YES; it turns to NO only when the effects are off
    // too.
    EXPECT_EQ(AppEventUtil::IsSoundOn(), "YES");
    PrefsManager::SetInt(PrefsManager::SFX, 0);
    EXPECT_EQ(AppEventUtil::IsSoundOn(), "NO");
    EXPECT_EQ(AppEventUtil::GetDevicePlatform(), "Android");
}

TEST_F(AppEventUtilTest, TheLocalWeekdayAndHalfHour) {
    struct Case {
        int day, hh, mm;
        const char *weekday, *time;
    };
    // 2024-03-01 was a Friday; the local clock is 9 h ahead of UTC.
    for (Case c : {Case{1, 9, 47, "FRI", "09:30"}, Case{1, 9, 29, "FRI", "09:00"}, Case{2, 0, 5, "SAT", "00:00"},
                   Case{3, 23, 59, "SUN", "23:30"}}) {
        SetLocal(2024, 3, static_cast<unsigned>(c.day), c.hh, c.mm, 0);
        EXPECT_EQ(AppEventUtil::GetTimeStampDayOfWeek(), c.weekday);
        EXPECT_EQ(AppEventUtil::GetTimeStampTimeInADay(), c.time);
    }
}

TEST_F(AppEventUtilTest, DecorationListsJoinTheIdsInListOrder) {
    const std::vector<DecoResData> owned = {{0, 3, 0, 0, 0}, {1, 105, 10, 20, 1}, {0, 10201, 0, 0, 0}};
    // All three ids are joined by slashes in the order given, without sorting. The deployed list
    // keeps only 105, the one entry with non-zero values beside its id.
    EXPECT_EQ(AppEventUtil::GetDecoListPurchased(owned), "3/105/10201");
    EXPECT_EQ(AppEventUtil::GetDecoListDeployed(owned), "105");
    EXPECT_EQ(AppEventUtil::GetDecoListPurchased({}), "");
    // An owned item that is not deployed leaves the list empty, with no stray separator.
    EXPECT_EQ(AppEventUtil::GetDecoListDeployed({owned[0]}), "");
}

}  // namespace
}  // namespace mw::test
