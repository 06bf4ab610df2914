// Lives on the timers and the fake clock: the refill at each period, due lives after time away, the
// clocks' texts, infinite lives, the server's goal, and a clock set back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/lives/LifeManager.h"
#include "data/lives/RoundHalfEven.h"
#include "platform/io/Preferences.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/records/LocalDataManager.h"
#include "shell/timer/TimerManager.h"
#include "support/EngineHarness.h"
#include "tests/shell/records/TempDataFolder.h"

namespace mw::test {
namespace {

// Drives the life manager through simulated time, one second per frame, and checks the count, its
// stored copy and the refill timer against each other. A fixture test calls Start, which waits for
// readiness, then spends, gains or moves a timer, and lets frames pass. Lives that fall due are
// added when something asks for them: Play calls Grant after each frame, while bare harness steps
// leave the count alone. The managers are reached through singletons, so fixture tests that loop
// over cases destroy the life manager and drop the timer concerned before each case.
constexpr int32_t kMax = 5;
// In seconds: at one second per frame a period is 1800 frames, and a fresh refill clock reads
// 30:00.
constexpr float kPeriod = 1800;

// The duration in double keeps fractions of a second, which the rounding of the server's goal
// depends on: a clock at half past a second gives a value ending in .5.
double NowSeconds(const FakeClock& clock) {
    return std::chrono::duration<double>(clock.UtcNow().time_since_epoch()).count();
}

// Each test gets its own preferences file and the owner P1 in both the preferences and the local
// records. The timers come up only once the local records have an owner, so without that id no
// manager here would become ready.
class Lives : public EngineTest {
protected:
    void SetUp() override {
        harness.SetDefaultDelta(1.0);  // one frame per timer tick
        store = std::make_unique<io::Preferences>(folder.path() + "/prefs.dat");
        installed = PrefsManager::InstallStore(store.get());
        PrefsManager::SetUID("P1");
        LocalDataManager::Instance()->SetUID("P1");
    }

    // Looked up again at every call, because several tests destroy the manager midway and a
    // reference kept from before would dangle.
    static LifeManager& lives() { return *LifeManager::Instance(); }
    static TimerManager& timers() { return *TimerManager::Instance(); }
    // Tells whether the refill timer is registered, not whether it has time left: an overdue timer
    // that still waits for its grant counts as running.
    static bool refillRuns() { return timers().IsUse(LifeManager::TIMER_ID); }

    // Starts the manager on a stored count (none: nothing stored) and waits until it is ready.
    void Start(std::optional<int32_t> stored, float period = kPeriod) {
        // The count must be in the store before StartTimer, since the manager takes its starting
        // count from there. With no value given, whatever an earlier run stored stays in place,
        // which the restart test relies on.
        if (stored) PrefsManager::SetInt(PrefsManager::LIFE, *stored);
        lives().StartTimer(kMax, period);
        // A failed assertion here leaves only this helper, not the test that called it, so the
        // checks after Start still run.
        ASSERT_TRUE(harness.StepUntil([] { return lives().isReady(); }, 5));
    }
    // What the top bar does each frame it is on: grant what has fallen due.
    static void Grant() {
        LifeManager& l = lives();
        // The time is read only once the manager is ready and below the maximum. Zero seconds left
        // already counts as due.
        if (l.isReady() && !l.IsFreeChargeMax() && l.GetNextChargeSeconds() <= 0) l.SetLifeAndRefreshSeconds();
    }
    // Seconds of frames, granting on each as the shown bar would.
    void Play(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            harness.Step(1);
            // Granting after every frame means a refill is taken in the frame it falls due, so no
            // overdue time builds up during play.
            Grant();
        }
    }
    // The default of -1 tells a count that was never stored from a stored 0.
    int32_t StoredLife() const { return PrefsManager::GetInt(PrefsManager::LIFE, -1); }

    // Members are destroyed in reverse order: the installed store goes first, then the store
    // object it points to, then the folder holding its file. Reordering them would leave a pointer
    // to a dead store.
    TempDataFolder folder;
    std::unique_ptr<io::Preferences> store;
    Scoped<io::Preferences*> installed;
};

TEST_F(Lives, ReadyOnlyOnceTheTimersAreAndTheCountComesFromTheStore) {
    PrefsManager::SetInt(PrefsManager::LIFE, 3);
    // Taking the owner away after SetUp holds the timers back. The three frames that follow show
    // that StartTimer alone, even with a count stored, does not make the manager ready.
    LocalDataManager::Instance()->Reset();  // the timer store waits for an owner id
    lives().StartTimer(kMax, kPeriod);
    harness.Step(3);
    EXPECT_FALSE(lives().isReady());
    LocalDataManager::Instance()->SetUID("P1");
    ASSERT_TRUE(harness.StepUntil([] { return lives().isReady(); }, 3));
    EXPECT_EQ(lives().currentLife(), 3);
    // Below the maximum with no refill running: one is due at once, then a full period starts.
    EXPECT_TRUE(refillRuns());
    Grant();
    // The stored 3 becomes 4 through the one refill that was due at once, and the next is a whole
    // period away.
    EXPECT_EQ(lives().currentLife(), 4);
    EXPECT_FLOAT_EQ(lives().GetNextChargeSeconds(), kPeriod);
}

TEST_F(Lives, NothingStoredStartsFull) {
    Start(std::nullopt);
    EXPECT_EQ(lives().currentLife(), kMax);
    EXPECT_TRUE(lives().IsFreeChargeMax());
    EXPECT_FALSE(refillRuns());
}

// Three lives are spent from five, so the loop covers three periods, for the third, fourth and
// fifth life. Each is split into 1799 seconds and 1 second to catch a grant that comes a frame
// early or late.
TEST_F(Lives, ALifeComesBackExactlyAtEachPeriodUpToTheMaximum) {
    Start(kMax);
    lives().Decrease(3);
    EXPECT_EQ(lives().currentLife(), 2);
    EXPECT_EQ(StoredLife(), 2);
    for (int32_t expected = 3; expected <= kMax; ++expected) {
        Play(1799);
        EXPECT_EQ(lives().currentLife(), expected - 1) << "one second before the period ends";
        Play(1);
        EXPECT_EQ(lives().currentLife(), expected) << "at the end of the period";
        EXPECT_EQ(StoredLife(), expected);
    }
    EXPECT_FALSE(refillRuns());  // full: the refill stops
    Play(3600);
    EXPECT_EQ(lives().currentLife(), kMax);
}

TEST_F(Lives, TheRefillClockCountsDown) {
    Start(kMax);
    lives().Decrease(1);
    EXPECT_EQ(lives().GetParseMinSecString(), "30:00");
    // The waits add up: 1 + 59 + 1 + 1738 = 1799 seconds, which leaves one second of the 1800 on
    // the clock.
    const std::vector<std::pair<int, const char*>> after = {{1, "29:59"}, {59, "29:00"}, {1, "28:59"}, {1738, "00:01"}};
    for (const auto& [seconds, text] : after) {
        Play(seconds);
        EXPECT_EQ(lives().GetParseMinSecString(), text);
    }
    Play(1);
    EXPECT_EQ(lives().currentLife(), kMax);
    EXPECT_EQ(lives().GetParseMinSecString(), "00:00");  // no refill runs
}

// The seconds are rounded up before they are split into minutes, so 119.5 becomes 120 and reads
// 02:00 instead of 01:60. Minutes are not carried into hours, so 7200 reads 120:00. Negative
// values and NaN read as zero.
TEST(LifeClockText, WholeSecondsRoundedUpNeverReadSixty) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {754.2, "12:35"}, {119.5, "02:00"}, {59.01, "01:00"}, {1, "00:01"},   {0.2, "00:01"},
        {0, "00:00"},     {-5.5, "00:00"},  {7200, "120:00"}, {1800, "30:00"}, {std::nan(""), "00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(LifeManager::MinSecText(c.seconds), c.text) << c.seconds;
}

// A timer at or below zero owes one life, plus one for each further whole period overdue. At -3700
// that is 1 + 2 = 3 lives, and the time to the next is 3 * 1800 - 3700 = 1700. At exactly -1800
// two are due and a full period remains. Lives past the maximum are dropped and the timer stops.
TEST_F(Lives, DueLivesAreGrantedWithTheTimeSpentOnTheNextKept) {
    struct Case {
        const char* what;
        int32_t count;
        float remain;                  // the refill timer when the grant runs
        int32_t after;                 // the count after the grant
        std::optional<float> nextIn;   // the refill timer after it (none: it does not run)
    };
    const Case cases[] = {
        {"overdue by 100 s", 2, -100, 3, 1700},
        {"overdue by 3700 s", 1, -3700, 4, 1700},
        {"overdue by 3700 s, two to the maximum", 3, -3700, 5, std::nullopt},
        {"overdue by exactly one period: two are due", 2, -1800, 4, 1800},
        {"due just now", 2, 0, 3, 1800},
        {"not due yet", 2, 100, 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (LifeManager* old = LifeManager::TryGet()) DestroyImmediate(old->gameObject());
        // The timer lives in the timer manager, so destroying the life manager does not remove it.
        // Left registered, it would carry the previous case's remaining time into the next Start.
        timers().Unregist(LifeManager::TIMER_ID);
        Start(c.count);
        // Each count is below the maximum, so Start leaves a refill registered that can be moved.
        // No frame runs between this and the grant, so the remaining time is exactly the one in
        // the table.
        timers().Modify(LifeManager::TIMER_ID, c.remain);
        lives().SetLifeAndRefreshSeconds();
        EXPECT_EQ(lives().currentLife(), c.after);
        EXPECT_EQ(StoredLife(), c.after);
        EXPECT_EQ(refillRuns(), c.nextIn.has_value());
        if (c.nextIn) {
            EXPECT_FLOAT_EQ(lives().GetNextChargeSeconds(), *c.nextIn);
        }
    }
}

// Increase settles overdue refills before it adds its own lives. With 2 lives and the timer at
// -500, one due life and the one given back make 4, and the next is 1800 - 500 = 1300 away. A
// refill not yet due keeps its time.
TEST_F(Lives, ALifeGivenBackKeepsTheRefillThatFellDueMeanwhile) {
    struct Case {
        const char* what;
        int32_t count;
        float remain;
        int32_t after;
        std::optional<float> nextIn;
    };
    // A level of 600 s started with 100 s left on the refill, then cleared: one life fell due and
    // 500 s of the next one have passed.
    const Case cases[] = {
        {"overdue while playing", 2, -500, 4, 1300},
        {"overdue, reaching the maximum", 3, -500, 5, std::nullopt},
        {"still running", 2, 200, 3, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (LifeManager* old = LifeManager::TryGet()) DestroyImmediate(old->gameObject());
        timers().Unregist(LifeManager::TIMER_ID);
        Start(c.count);
        timers().Modify(LifeManager::TIMER_ID, c.remain);
        lives().Increase(1);
        EXPECT_EQ(lives().currentLife(), c.after);
        EXPECT_EQ(refillRuns(), c.nextIn.has_value());
        if (c.nextIn) {
            EXPECT_FLOAT_EQ(lives().GetNextChargeSeconds(), *c.nextIn);
        }
    }
}

TEST_F(Lives, SpendingFromFullStartsAPeriodAndLaterSpendsKeepIt) {
    Start(kMax);
    lives().Decrease(1);
    EXPECT_EQ(lives().currentLife(), 4);
    EXPECT_FLOAT_EQ(lives().GetNextChargeSeconds(), kPeriod);
    Play(100);
    lives().Decrease(1);
    EXPECT_EQ(lives().currentLife(), 3);
    // The second spend finds a refill already running and leaves it alone. Restarting the period
    // at each spend would push the next life back every time.
    EXPECT_FLOAT_EQ(lives().GetNextChargeSeconds(), kPeriod - 100);
    // Spending more than is left stops at zero, both in the count and in the store.
    lives().Decrease(10);
    EXPECT_EQ(lives().currentLife(), 0);
    lives().Decrease(1);
    EXPECT_EQ(lives().currentLife(), 0);
    EXPECT_EQ(StoredLife(), 0);
    EXPECT_FALSE(lives().IsAvailable());
}

TEST_F(Lives, GainsAboveTheMaximumStopTheRefillUntilSpentBelowIt) {
    Start(3);
    lives().Increase(4);  // a purchase: no cap
    // Start with 3 lives leaves one refill due at once, and it is settled first: 3 + 1 + 4 = 8.
    EXPECT_EQ(lives().currentLife(), 8);
    EXPECT_FALSE(refillRuns());
    lives().Decrease(2);
    EXPECT_EQ(lives().currentLife(), 6);
    EXPECT_FALSE(refillRuns());
    lives().Decrease(2);
    // Only the step from 6 to 4 crosses below the maximum of 5, so the period starts here, with
    // its full length.
    EXPECT_EQ(lives().currentLife(), 4);
    EXPECT_FLOAT_EQ(lives().GetNextChargeSeconds(), kPeriod);
}

// The app quits (the timers are saved), the clock moves on, and a new run starts the lives again.
class LivesAcrossARestart : public Lives {
protected:
    void RestartAfter(double seconds) {
        // Quitting comes before the managers are destroyed, as the timers are saved at quit. The
        // clock moves while neither manager exists, so the time away can come only from comparing
        // saved and current time.
        harness.engine().RequestQuit();
        DestroyImmediate(lives().gameObject());
        DestroyImmediate(timers().gameObject());
        harness.clock().Advance(seconds);
        LocalDataManager::NewInstance();
        LocalDataManager::Instance()->SetUID("P1");
        Start(std::nullopt);
    }
};

// After three hours the refill is 10800 - 1000 = 9800 seconds overdue, which makes 1 + 5 = 6 lives
// due, but only three fit below the maximum.
TEST_F(LivesAcrossARestart, TimeAwayRefillsWhatTheClockSaysAndNeverPastTheMaximum) {
    struct Case {
        const char* what;
        double away;
        int32_t after;
        std::optional<float> nextIn;
    };
    // 2 of 5 lives with 1000 s to the next when the app quits.
    const Case cases[] = {
        {"three hours", 3 * 3600, 5, std::nullopt},
        {"forty minutes: one due, 1400 s into the next", 2400, 3, 1800 - 1400},
        {"ten minutes", 600, 2, 1000 - 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case stores its count under an owner of its own, R0, R1 and so on from its index in
        // the table, so no case reads another's preferences.
        PrefsManager::SetUID(std::string("R") + std::to_string(&c - cases));
        if (LifeManager* old = LifeManager::TryGet()) DestroyImmediate(old->gameObject());
        timers().Unregist(LifeManager::TIMER_ID);
        Start(kMax);
        lives().Decrease(3);
        timers().Modify(LifeManager::TIMER_ID, 1000);
        harness.Step(1);  // the change is saved

        RestartAfter(c.away);
        EXPECT_EQ(lives().currentLife(), 2);  // nothing granted before the bar asks
        Grant();
        EXPECT_EQ(lives().currentLife(), c.after);
        EXPECT_EQ(refillRuns(), c.nextIn.has_value());
        if (c.nextIn) {
            EXPECT_FLOAT_EQ(lives().GetNextChargeSeconds(), *c.nextIn);
        }
    }
}

TEST_F(Lives, AClockSetBackAddsNothing) {
    Start(kMax);
    lives().Decrease(2);
    timers().Modify(LifeManager::TIMER_ID, 30);
    harness.Step(1);
    harness.engine().SetApplicationFocus(false);
    harness.clock().SetUtc(harness.clock().UtcNow() - std::chrono::hours(2));
    harness.engine().SetApplicationFocus(true);
    // Sixty frames would use up the 30 seconds that were left, were the clock not set back. The
    // count stays at 3 and the timer above zero, so the backward jump grants nothing.
    Play(60);
    EXPECT_EQ(lives().currentLife(), 3);
    EXPECT_GT(lives().GetNextChargeSeconds(), 0);
}

TEST_F(Lives, InfiniteLivesEndOnTime) {
    Start(0);
    EXPECT_FALSE(lives().IsAvailable());
    const double startedAt = NowSeconds(harness.clock());
    lives().AddInfiniteTime(600);
    EXPECT_DOUBLE_EQ(lives().infiniteGoalSeconds(), startedAt + 600);
    EXPECT_TRUE(lives().isInfinite());
    EXPECT_TRUE(lives().IsAvailable());
    EXPECT_EQ(lives().GetRemainInfiniteMinSecString(), "10:00");
    harness.Step(599);  // no refill granted meanwhile: the count stays 0
    EXPECT_TRUE(lives().isInfinite());
    EXPECT_EQ(lives().GetRemainInfiniteMinSecString(), "00:01");
    harness.Step(1);
    EXPECT_FALSE(lives().isInfinite());
    // Infinite time made the empty count playable without changing it, so once it ends the 0
    // blocks play again. Using Play for the frames would have granted the due refill and hidden
    // this.
    EXPECT_FALSE(lives().IsAvailable());
    EXPECT_EQ(lives().GetRemainInfiniteMinSecString(), "00:00");
}

// An addition extends both the timer and the goal: 599 left plus 3600 gives 4199, counted from the
// current clock. Time past the end is not held against a later grant, so 60 seconds then give
// exactly 60.
TEST_F(Lives, MoreInfiniteTimeAddsToWhatIsLeft) {
    Start(kMax);
    lives().AddInfiniteTime(600);
    Play(1);
    ASSERT_FLOAT_EQ(lives().GetRemainTime(), 599);
    lives().AddInfiniteTime(3600);
    EXPECT_FLOAT_EQ(lives().GetRemainTime(), 4199);
    EXPECT_DOUBLE_EQ(lives().infiniteGoalSeconds(), NowSeconds(harness.clock()) + 4199);
    // Once run out, a new grant starts from now.
    Play(4200);
    lives().AddInfiniteTime(60);
    EXPECT_FLOAT_EQ(lives().GetRemainTime(), 60);
}

// With the clock at half past a second, a goal 101 above the whole second is 100.5 away and one
// 100 above is 99.5 away; both round to 100. A goal in the past starts no timer but is still
// recorded, so it also blocks a later one.
TEST_F(Lives, TheServersGoalCountsOnlyOnceAndSetsTheTimerFromTheClock) {
    struct Case {
        const char* what;
        double goalAfterNow;  // the goal minus now, with now half a second past a whole second
        std::optional<float> timer;
    };
    const Case cases[] = {
        {"100.5 s left rounds to the even 100", 101, 100},
        {"99.5 s left rounds to the even 100", 100, 100},
        {"in the past", -50, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (LifeManager* old = LifeManager::TryGet()) DestroyImmediate(old->gameObject());
        timers().Unregist(LifeManager::TIMER_INFINITE_HEART);
        Start(kMax);
        // Half a second past a whole second, later for each case.
        harness.clock().SetUtc(std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000 + 1000 * (&c - cases))) +
                               std::chrono::milliseconds(500));
        const double now = NowSeconds(harness.clock());
        const auto goal = static_cast<int64_t>(std::floor(now) + c.goalAfterNow);
        EXPECT_EQ(lives().rawInfiniteGoalSeconds(), LifeManager::kGoalNotSet);
        lives().SetGoalTime(goal);
        EXPECT_DOUBLE_EQ(lives().rawInfiniteGoalSeconds(), static_cast<double>(goal));
        EXPECT_EQ(timers().IsUse(LifeManager::TIMER_INFINITE_HEART), c.timer.has_value());
        if (c.timer) {
            EXPECT_FLOAT_EQ(lives().GetRemainTime(), *c.timer);
        }
        // A later goal changes nothing.
        lives().SetGoalTime(goal + 5000);
        EXPECT_DOUBLE_EQ(lives().rawInfiniteGoalSeconds(), static_cast<double>(goal));
        EXPECT_EQ(timers().IsUse(LifeManager::TIMER_INFINITE_HEART), c.timer.has_value());
    }
}

TEST_F(Lives, AGoalIsDerivedFromARunningTimerOnlyWhenNoneIsKnown) {
    Start(kMax);
    lives().SetGoalTime();  // nothing runs: nothing known
    EXPECT_EQ(lives().rawInfiniteGoalSeconds(), LifeManager::kGoalNotSet);
    // The raw getter returns the not-set marker, while this one turns it into 0.
    EXPECT_EQ(lives().infiniteGoalSeconds(), 0);
    timers().Regist(LifeManager::TIMER_INFINITE_HEART, 300);  // restored from an earlier run
    lives().SetGoalTime();
    EXPECT_DOUBLE_EQ(lives().infiniteGoalSeconds(), NowSeconds(harness.clock()) + 300);
    EXPECT_FLOAT_EQ(lives().GetRemainTime(), 300);
}

TEST_F(Lives, APeriodOfZeroRefillsNothingAndIsReported) {
    Start(2, 0);
    EXPECT_TRUE(harness.LoggedError("refill period"));
    Play(10);
    EXPECT_EQ(lives().currentLife(), 2);
    // Called directly, without the checks in Grant, so the manager itself has to refuse a grant
    // when the period is zero.
    lives().SetLifeAndRefreshSeconds();
    EXPECT_EQ(lives().currentLife(), 2);
}

// Ordinary rounding away from zero would give 3 for 2.5 and 1 for 0.5. Values just beside a half
// go to the nearer number as usual.
TEST(HalfEven, HalvesGoToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {0.5, 0}};
    for (const auto& [x, rounded] : cases) EXPECT_EQ(RoundHalfEven(x), rounded) << x;
}

}  // namespace
}  // namespace mw::test
