// The daily challenge's day on the injected clock (local dates, nine hours ahead of UTC here), the merge of
// the server's copy, and the rewards of steps 3 and 5.
#include <gtest/gtest.h>

#include <chrono>

#include "PlayerFixture.h"
#include "data/player/PlayerDates.h"

namespace mw::test {
namespace {

// Seconds since 1970 of a local date and time taken as if it were UTC (the server's client_time).
int32_t ClientTimeOf(int y, unsigned m, unsigned d, int hh = 12) {
    using namespace std::chrono;
    // Counting whole days from 1970 and adding the hours keeps any time zone out of the sum: 1
    // March 2024 at the default noon gives 1709294400. The cast to 32 bits holds for dates up to
    // January 2038.
    return static_cast<int32_t>(
        duration_cast<seconds>((sys_days{year{y} / month{m} / day{d}} + hours{hh}).time_since_epoch()).count());
}

class ChallengeTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        Start();
    }
    // Looked up through the singleton on each call, so no test keeps a reference from before a
    // restart.
    ChallengeInfo& challenge() { return UserInfo::Instance()->challengeInfo; }
    // The row pointer is dereferenced unchecked, so the tables must be loaded and hold a row 1
    // before a test asks for it.
    const Table_dailylevelRow& Row() { return *TableManager::Instance()->GetdailylevelRow(1); }
    // The fallback "unset" tells a key that was never written from one that holds an empty string,
    // which one merge case below stores on purpose.
    std::string StoredDate() { return PrefsManager::GetString(PrefsManager::DAILY_CHALLENGE_DATE, "unset"); }
    // A challenge in progress on a stored day.
    void Stored(const std::string& date, int32_t step, int32_t reward) {
        // The day goes straight into the preferences with no restart, while step and reward go
        // through the live object. The merge cases therefore depend on the day being read from the
        // preferences at the time of the call.
        PrefsManager::SetString(PrefsManager::DAILY_CHALLENGE_DATE, date);
        challenge().set_step(step);
        challenge().SetReward(reward);
    }
};

// Asking is what starts the day: the first IsPlayChallengeToday answers false and writes the date,
// the second finds that date and answers true. The order of these checks matters, since the date
// is still "unset" only before the first question.
TEST_F(ChallengeTest, AFirstStartBeginsTheDayOnTheFirstQuestion) {
    EXPECT_EQ(challenge().step(), 1);
    EXPECT_EQ(challenge().rewardStep(), 0);
    EXPECT_EQ(StoredDate(), "unset");
    EXPECT_FALSE(challenge().IsPlayChallengeToday());
    EXPECT_EQ(StoredDate(), "20240301");
    EXPECT_TRUE(challenge().IsPlayChallengeToday());
}

// A new challenge day begins at local midnight, not at UTC midnight; a clock set back keeps the day that
// is under way, so its rewards cannot be had twice.
TEST_F(ChallengeTest, TheDayTurnsAtLocalMidnightAndAClockSetBackKeepsTheDay) {
    struct Step {
        int day, hh, mm, ss;
        bool underWay;
        const char* date;
    };
    // The rows run in order on one challenge, each starting from the date the row before it left.
    // Local midnight is 15:00 UTC of the previous day, so the row at 9:00 on day 2 is the moment
    // UTC changes date.
    const Step steps[] = {
        {1, 21, 0, 0, false, "20240301"},  {1, 23, 59, 59, true, "20240301"}, {2, 0, 0, 0, false, "20240302"},
        {2, 9, 0, 0, true, "20240302"},    // UTC midnight passed: same local day
        {1, 12, 0, 0, true, "20240302"},   // set back a day
        {2, 10, 0, 0, true, "20240302"},   // and forward again
        {3, 0, 0, 1, false, "20240303"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.day) + " " + std::to_string(s.hh) + ":" + std::to_string(s.mm));
        SetLocal(2024, 3, s.day, s.hh, s.mm, s.ss);
        // Asked once and kept, because the question itself stores a new day; a second call in the
        // same row would answer true.
        const bool underWay = challenge().IsPlayChallengeToday();
        EXPECT_EQ(underWay, s.underWay);
        if (!underWay) challenge().RefreshData();
        EXPECT_EQ(StoredDate(), s.date);
        // Step 6 lies past both reward steps, so two calls are enough to pay 3 and 5. No later row
        // calls CheckReward, and step 6 is set only once, on the fresh day.
        if (s.day == 2 && s.hh == 0) {
            challenge().set_step(6);
            EXPECT_TRUE(challenge().CheckReward(Row()));
            EXPECT_TRUE(challenge().CheckReward(Row()));
        }
    }
    // The whole log is compared, so a reward paid by the day question or by RefreshData would show
    // up here too.
    EXPECT_EQ(calls.lines, (std::vector<std::string>{"challenge reward 3", "challenge reward 5"}))
        << "the set-back clock paid nothing again";
}

TEST_F(ChallengeTest, TheServersCopyMergesByDay) {
    struct Case {
        const char* what;
        const char* storedDate;
        int32_t localStep, localReward;
        int32_t serverStep, serverReward, clientTime;
        int32_t step, reward;
        const char* date;
    };
    const int32_t today = ClientTimeOf(2024, 3, 1);
    // On the same day the higher step wins and the phone's reward mark stays: 2 against 4 gives 4,
    // yet the server's mark 3 is not taken. A later server day replaces both, even downwards (6
    // and 5 become 2 and 0), with step 0 raised to 1. An earlier day or a client time of 0 changes
    // nothing, and an empty stored date counts as older than any server day.
    const Case cases[] = {
        {"no server time", "20240301", 2, 0, 4, 3, 0, 2, 0, "20240301"},
        {"same day, server further", "20240301", 2, 0, 4, 3, today, 4, 0, "20240301"},
        {"same day, phone further", "20240301", 3, 0, 1, 0, today, 3, 0, "20240301"},
        {"later server day, lower step", "20240229", 6, 5, 2, 0, today, 2, 0, "20240301"},
        {"later server day, its reward", "20240229", 6, 5, 4, 3, today, 4, 3, "20240301"},
        {"later server day, step 0", "20240229", 3, 0, 0, 0, today, 1, 0, "20240301"},
        {"earlier server day", "20240301", 2, 0, 5, 3, ClientTimeOf(2024, 2, 29), 2, 0, "20240301"},
        {"nothing stored", "", 1, 0, 3, 0, today, 3, 0, "20240301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one challenge, so day, step and mark are all set again before each
        // merge.
        Stored(c.storedDate, c.localStep, c.localReward);
        UserInfo::Instance()->UpdateServerDataChallenge(c.serverStep, c.serverReward, c.clientTime);
        EXPECT_EQ(challenge().step(), c.step);
        EXPECT_EQ(challenge().rewardStep(), c.reward);
        EXPECT_EQ(StoredDate(), c.date);
    }
}

TEST_F(ChallengeTest, TheForcedCopyTakesStepDayAndReward) {
    struct Case {
        int32_t step, reward;
        int32_t stepAfter, rewardAfter;
    };
    // Step 0 is raised to 1, and a mark that is no reward step drops to the nearest one below: 4
    // becomes 3, 99 becomes 5. The mark is not bound to the step, as step 1 with mark 3 is kept
    // whole.
    for (const Case& c : {Case{0, 0, 1, 0}, Case{1, 3, 1, 3}, Case{4, 3, 4, 3}, Case{6, 5, 6, 5}, Case{6, 4, 6, 3},
                          Case{6, 99, 6, 5}}) {
        Stored("20240301", 2, 0);
        // 20 February is older than the stored 1 March, a day the ordinary merge would ignore;
        // here it replaces the stored date.
        UserInfo::Instance()->UpdateServerDataChallengeForce(c.step, c.reward, ClientTimeOf(2024, 2, 20));
        EXPECT_EQ(challenge().step(), c.stepAfter) << c.step;
        EXPECT_EQ(challenge().rewardStep(), c.rewardAfter) << c.reward;
        EXPECT_EQ(StoredDate(), "20240220");
    }
}

TEST_F(ChallengeTest, RewardsOfSteps3And5ArePaidOnceEach) {
    struct Case {
        int32_t step, mark;
        std::vector<std::string> paid;
    };
    // A reward falls due once the step has moved past it: step 3 pays nothing, 4 and 5 pay the
    // first reward, 6 pays both. The mark is the last reward already paid, so step 6 with mark 3
    // pays only the second.
    for (const Case& c : {Case{6, 0, {"challenge reward 3", "challenge reward 5"}}, Case{6, 3, {"challenge reward 5"}},
                          Case{6, 5, {}}, Case{4, 0, {"challenge reward 3"}}, Case{3, 0, {}},
                          Case{5, 0, {"challenge reward 3"}}}) {
        SCOPED_TRACE("step " + std::to_string(c.step) + " mark " + std::to_string(c.mark));
        Stored("20240301", c.step, c.mark);
        calls.lines.clear();
        // Three calls for at most two rewards, so the extra one would reveal a repeated payment.
        for (int i = 0; i < 3; ++i) challenge().CheckReward(Row());
        EXPECT_EQ(calls.lines, c.paid);
    }
    // Being on step 5 is not completion; the challenge is complete only when the step has passed
    // it.
    Stored("20240301", 5, 0);
    EXPECT_FALSE(challenge().IsCompleteStep());
    challenge().set_step(6);
    EXPECT_TRUE(challenge().IsCompleteStep());
}

TEST_F(ChallengeTest, ThePhoneTimeIsTheLocalTimeAsIfUtcRoundedHalfToEven) {
    struct Case {
        int ss;
        double fraction;
        int32_t expected;  // seconds past 2024-03-01 21:00:00 taken as UTC
    };
    const int32_t base = ClientTimeOf(2024, 3, 1, 21);
    // The halves are exact in binary, so they are true ties: 0.5 goes to 0, 1.5 to 2 and 2.5 to 2,
    // while 2.6 goes to 3. The base is a whole hour and thus even, so the parity of the full time
    // is that of the seconds.
    for (const Case& c : {Case{0, 0.0, 0}, Case{0, 0.4, 0}, Case{0, 0.5, 0}, Case{1, 0.5, 2}, Case{2, 0.5, 2},
                          Case{2, 0.6, 3}}) {
        SetLocal(2024, 3, 1, 21, 0, c.ss, c.fraction);
        EXPECT_EQ(ChallengeInfo::GetClilentTime() - base, c.expected) << c.ss << " + " << c.fraction;
    }
    // Just after local midnight UTC is still on the day before: the phone time carries the local date.
    SetLocal(2024, 3, 2, 1, 0, 0);  // UTC: 1 March 16:00
    EXPECT_EQ(player_dates::DateOfSeconds(ChallengeInfo::GetClilentTime()), "20240302");
    EXPECT_EQ(player_dates::LocalToday(), "20240302");
}

TEST(PlayerDatesTest, OnlyRealDatesReadAsDates) {
    // The result is an optional holding the eight digits read as one number, so dates compare in
    // calendar order as plain integers.
    EXPECT_EQ(player_dates::DateNumber("20240229"), 20240229);
    EXPECT_EQ(player_dates::DateNumber("19000101"), 19000101);
    // Both form and calendar are checked: 2023 has no 29 February, there is no month 13, and seven
    // digits or dashes are refused. Refusal is an empty optional, not 0.
    for (const char* bad : {"20230229", "20241301", "2024031", "2024-03-01", "", "00000000", "abcdefgh"}) {
        EXPECT_FALSE(player_dates::DateNumber(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace mw::test
