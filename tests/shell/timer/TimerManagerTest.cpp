#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/io/FaultyFileOps.h"
#include "shell/anim/RoutineHost.h"
#include "shell/records/LocalDataManager.h"
#include "shell/timer/TimerManager.h"
#include "support/EngineHarness.h"
#include "../records/TempDataFolder.h"

namespace mw::test {
namespace {

using TimerList = SerializableList<TimerItem>;
using Op = io::FaultyFileOps::Op;

double SecondsBetween(Clock::TimePoint from, Clock::TimePoint to) {
    return std::chrono::duration<double>(to - from).count();
}

class Timers : public EngineTest {
protected:
    void SetUp() override {
        harness.SetDefaultDelta(0.25);  // exact in binary: an interval is exactly four frames
        installedFiles = LocalStoreShared::InstallFiles(&files);
    }
    static LocalDataManager& store() { return *LocalDataManager::Instance(); }
    static TimerManager& timers() { return *TimerManager::Instance(); }
    // Record files made since the counter was last cleared (each is one atomic rename into place).
    int RecordsWritten() const { return ops.Calls(Op::Rename); }
    void WriteSaved(const TimerList& list, Clock::TimePoint at) {
        ASSERT_TRUE(store().Write(list));
        ASSERT_TRUE(store().Write(io::DateTime{io::DateTime::kUnixEpochTicks +
                                                   std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
                                                       at.time_since_epoch())
                                                       .count(),
                                               io::DateTimeKind::Utc}));
    }

    TempDataFolder folder;
    io::FaultyFileOps ops;
    io::Files files{ops};
    Scoped<io::Files*> installedFiles;
};

TEST_F(Timers, ARegisteredTimerCountsDownOncePerIntervalAndBelowZero) {
    store().SetUID("A1");
    timers().Regist(12, 3);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(12), 3);  // the tick's first step took nothing off
    harness.Step(4);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(12), 2);
    harness.Step(3);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(12), 2);
    harness.Step(16);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(12), -2);  // nothing fires, it keeps falling
    EXPECT_TRUE(timers().IsUse(12));
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(99), 0);
    EXPECT_FALSE(timers().IsUse(99));
}

TEST_F(Timers, BadRegistrationsAreLoggedAndChangeNothing) {
    store().SetUID("A1");
    timers().Regist(-1, 10);
    EXPECT_TRUE(harness.LoggedError("nID_ 파라미터를 음수로 세팅할 수 없습니다."));
    EXPECT_FALSE(timers().IsUse(-1));
    EXPECT_FALSE(timers().isTicking());

    timers().Regist(12, 30);
    timers().Regist(12, 5);
    EXPECT_TRUE(harness.LoggedError("12는 이미 사용하고 있는 id입니다. 다른 id를 설정해주세요."));
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(12), 30);

    harness.Step(1);
    ops.Clear();
    timers().Modify(5, 1);
    timers().Unregist(5);
    harness.Step(2);
    EXPECT_EQ(RecordsWritten(), 0);  // unknown ids schedule no save
}

TEST_F(Timers, TheTickStopsWithTheLastTimerAndAFreedItemIsReused) {
    store().SetUID("A1");
    timers().Regist(1, 10);
    timers().Regist(2, 10);
    timers().Unregist(1);
    EXPECT_TRUE(timers().isTicking());
    timers().Unregist(2);
    EXPECT_FALSE(timers().isTicking());
    EXPECT_EQ(timers().freeItemCount(), 2u);
    timers().Regist(3, 4);
    EXPECT_EQ(timers().freeItemCount(), 1u);
    EXPECT_TRUE(timers().isTicking());
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(3), 4);
    timers().Modify(3, 8);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(3), 8);
}

TEST_F(Timers, ChangesInOneFrameAreSavedOnceInTheNextFrame) {
    store().SetUID("A1");
    timers();
    harness.Step(1);
    ops.Clear();
    timers().Regist(1, 100);
    timers().Regist(2, 200);
    timers().Modify(1, 50);
    EXPECT_EQ(RecordsWritten(), 0);
    harness.Step(1);
    EXPECT_EQ(RecordsWritten(), 2);  // the save time and the list, once each
    harness.Step(8);
    EXPECT_EQ(RecordsWritten(), 2);

    TimerList saved;
    ASSERT_TRUE(store().Open(saved));
    EXPECT_EQ(saved, (TimerList{{1, 50}, {2, 200}}));
    io::DateTime when;
    ASSERT_TRUE(store().Open(when));
    EXPECT_EQ(when.kind, io::DateTimeKind::Utc);
}

// Stands in for the app's SDK object, which hosts the deferred save.
class SaveHost : public Component {};

TEST_F(Timers, WithNoHostToDeferToTheSaveIsWrittenAtOnce) {
    store().SetUID("A1");
    timers();
    harness.Step(1);
    // The SDK object is switched off: it takes no routines.
    SaveHost* host = GameObject::Create("sdk host")->AddComponent<SaveHost>();
    host->gameObject()->SetActive(false);
    const auto provider = RoutineHost::InstallProvider([host]() -> Component* { return host; });
    ops.Clear();

    timers().Regist(1, 100);
    EXPECT_EQ(RecordsWritten(), 2);  // not lost waiting for a frame that never comes
    timers().Modify(1, 40);
    EXPECT_EQ(RecordsWritten(), 4);  // and the next change is not held back either
    TimerList saved;
    ASSERT_TRUE(store().Open(saved));
    EXPECT_EQ(saved, (TimerList{{1, 40}}));
    harness.Step(2);
    EXPECT_EQ(RecordsWritten(), 4);
}

TEST_F(Timers, ASaveLostWithItsHostDoesNotBlockTheNextOne) {
    store().SetUID("A1");
    timers();
    harness.Step(1);
    SaveHost* host = GameObject::Create("sdk host")->AddComponent<SaveHost>();
    auto provider = RoutineHost::InstallProvider([host]() -> Component* { return host; });
    ops.Clear();
    timers().Regist(1, 100);
    // The host goes (a restart tears the SDK object down) before the frame the save waited for.
    provider.Restore();
    DestroyImmediate(host->gameObject());
    harness.Step(2);
    ASSERT_EQ(RecordsWritten(), 0);  // that save went with its host

    timers().Modify(1, 70);
    harness.Step(1);
    EXPECT_EQ(RecordsWritten(), 2);
    TimerList saved;
    ASSERT_TRUE(store().Open(saved));
    EXPECT_EQ(saved, (TimerList{{1, 70}}));
}

TEST_F(Timers, WithTheStoreNotReadyNothingIsSavedAndTheRestoreWaits) {
    timers().Regist(1, 100);
    harness.Step(2);
    EXPECT_FALSE(timers().isReady());
    harness.engine().SetApplicationFocus(false);
    EXPECT_EQ(RecordsWritten(), 0);
    harness.engine().SetApplicationFocus(true);

    // Saved by an earlier run; the owner id comes one frame after start.
    const Clock::TimePoint savedAt = harness.clock().UtcNow() - std::chrono::seconds(30);
    store().SetUID("A1");
    WriteSaved(TimerList{{7, 300}}, savedAt);
    EXPECT_FALSE(timers().isReady());
    harness.Step(1);
    ASSERT_TRUE(timers().isReady());
    // Restored with focus set: one interval at once, plus the 30 s away and the frame just stepped.
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(7), 300 - 1 - 30.25f);
    EXPECT_FALSE(timers().IsUse(1));  // the restore replaces what ran before it
}

TEST_F(Timers, FocusLossAndRegainTakeOffTheTimeAway) {
    store().SetUID("A1");
    timers().Regist(5, 500);
    harness.Step(1);  // its save
    int calls = 0;
    std::vector<bool> seen;
    Subscription listening = timers().delegateOnApplication.Subscribe([&](bool focus) {
        seen.push_back(focus);
        ++calls;
    });

    harness.engine().SetApplicationFocus(false);
    EXPECT_FALSE(timers().isTicking());
    harness.Step(40);  // 10 s of frames away: the tick is off
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(5), 500);
    harness.clock().Advance(90);
    harness.engine().SetApplicationFocus(true);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(5), 399);  // 500 - 1 - 100
    EXPECT_TRUE(timers().isTicking());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    // Away again, and the clock reads 50 s earlier than at the save: the time is given back.
    timers().Modify(5, 500);
    harness.Step(1);
    harness.engine().SetApplicationFocus(false);
    const Clock::TimePoint savedAt = harness.clock().UtcNow();
    harness.clock().SetUtc(savedAt - std::chrono::seconds(50));
    harness.engine().SetApplicationFocus(true);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(5), 549);
    EXPECT_EQ(calls, 4);
}

TEST_F(Timers, ARecordUnreadableAsFocusReturnsLeavesTheTimersCountingFromWhatTheyHave) {
    struct Case {
        const char* damaged;  // the record overwritten with junk while the app is away
        float afterFocus;     // 500 less the at-once interval, less the time away when it is known
    };
    for (const Case& c : std::vector<Case>{{"DateTime", 500 - 1.0f}, {"SerializableList`1", 500 - 1 - 100.0f}}) {
        SCOPED_TRACE(c.damaged);
        if (TimerManager* old = TimerManager::TryGet()) DestroyImmediate(old->gameObject());
        store().SetUID(std::string("F") + c.damaged[0]);
        timers().Regist(5, 500);
        harness.Step(1);  // its save
        harness.engine().SetApplicationFocus(false);
        ASSERT_FALSE(timers().isTicking());
        harness.Step(40);
        harness.clock().Advance(90);
        std::ofstream(store().GetPath(c.damaged), std::ios::trunc) << "junk";

        harness.engine().SetApplicationFocus(true);
        EXPECT_TRUE(timers().isTicking());
        EXPECT_FLOAT_EQ(timers().GetRemainSeconds(5), c.afterFocus);
        harness.Step(8);
        EXPECT_FLOAT_EQ(timers().GetRemainSeconds(5), c.afterFocus - 2);
    }
}

TEST_F(Timers, FocusAndPauseReportingOneChangeCountOnce) {
    store().SetUID("A1");
    timers().Regist(5, 500);
    harness.Step(1);
    int lost = 0, gained = 0;
    Subscription listening = timers().delegateOnApplication.Subscribe([&](bool focus) { ++(focus ? gained : lost); });

    ops.Clear();
    harness.engine().SetApplicationFocus(false);
    harness.engine().SetApplicationPause(true);
    EXPECT_EQ(RecordsWritten(), 2);
    EXPECT_EQ(lost, 1);

    harness.clock().Advance(10);
    harness.engine().SetApplicationPause(false);
    harness.engine().SetApplicationFocus(true);
    EXPECT_EQ(gained, 1);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(5), 500 - 1 - 10.0f);
    harness.Step(4);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(5), 500 - 1 - 10 - 1.0f);  // one tick, not two
}

TEST_F(Timers, TimersSurviveARestartLessTheTimeAway) {
    store().SetUID("A1");
    harness.Step(1);
    timers().Regist(1999999997, 1800);
    timers().Regist(100, 60);
    harness.Step(12);  // three intervals
    ASSERT_FLOAT_EQ(timers().GetRemainSeconds(1999999997), 1797);

    harness.engine().RequestQuit();  // outside a frame it is delivered at once: saved now
    const Clock::TimePoint savedAt = harness.clock().UtcNow();
    DestroyImmediate(timers().gameObject());

    // The next run: new objects, the owner id one frame after start.
    harness.clock().Advance(3600 + 0.5);
    LocalDataManager::NewInstance();
    timers();
    harness.Step(1);
    EXPECT_FALSE(timers().isReady());
    store().SetUID("A1");
    harness.Step(1);
    ASSERT_TRUE(timers().isReady());
    const auto away = static_cast<float>(SecondsBetween(savedAt, harness.clock().UtcNow()));
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(1999999997), 1797 - 1 - away);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(100), 57 - 1 - away);
}

TEST_F(Timers, ARestoreWithoutGoodRecordsKeepsWhatRunsAndBecomesReady) {
    const TimerList saved{{7, 300}};
    struct Case {
        const char* what;
        bool writeList, writeTime;
        const char* damage;  // a record file to overwrite with junk, or null
    };
    const std::vector<Case> cases = {
        {"nothing saved", false, false, nullptr},
        {"no save time", true, false, nullptr},
        {"no list", false, true, nullptr},
        {"damaged list", true, true, "SerializableList`1"},
        {"damaged time", true, true, "DateTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().SetUID(std::string("U") + std::to_string(&c - cases.data()));
        if (c.writeList) {
            ASSERT_TRUE(store().Write(saved));
        }
        if (c.writeTime) {
            ASSERT_TRUE(store().Write(UtcNowAsDateTime()));
        }
        if (c.damage) std::ofstream(store().GetPath(c.damage), std::ios::trunc) << "junk";
        if (TimerManager* old = TimerManager::TryGet()) DestroyImmediate(old->gameObject());

        timers();
        EXPECT_TRUE(timers().isReady());
        EXPECT_FALSE(timers().IsUse(7));
        EXPECT_FALSE(timers().isTicking());
    }
}

TEST_F(Timers, TheFirstSavedItemOfAnIdWins) {
    store().SetUID("A1");
    WriteSaved(TimerList{{3, 30}, {4, 40}, {3, 99}}, harness.clock().UtcNow());
    timers();
    ASSERT_TRUE(timers().isReady());
    // Restored inside the start hook, before focus: the tick's first step takes nothing.
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(3), 30);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(4), 40);
}

TEST_F(Timers, AStoredTimeAtTheLimitsOfItsRangeSaturatesTheTimeAway) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* what;
        int64_t ticks;
        bool expired;  // the time away is the most there is, so the timer is long over
    };
    const Case cases[] = {
        {"earliest", kMin, true},
        {"one past the earliest", kMin + 1, true},
        {"latest", kMax, false},  // a clock set back adds to the timers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store().SetUID(std::string("L") + std::to_string(&c - cases));
        ASSERT_TRUE(store().Write(TimerList{{3, 30}}));
        ASSERT_TRUE(store().Write(io::DateTime{c.ticks, io::DateTimeKind::Utc}));
        if (TimerManager* old = TimerManager::TryGet()) DestroyImmediate(old->gameObject());
        timers();
        ASSERT_TRUE(timers().IsUse(3));
        const float remain = timers().GetRemainSeconds(3);
        if (c.expired) {
            EXPECT_FLOAT_EQ(remain, 30 - static_cast<float>(static_cast<double>(kMax) / 1e7));
        } else {
            EXPECT_GT(remain, 30);
        }
    }
}

TEST(TimerFormat, RemainHHMMSS) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{59.9996, "00:01:00"},
                                           {5, "00:00:05"},
                                           {3725.6, "01:02:05"},
                                           {90000, "01:00:00"},
                                           {0, "00:00:00"},
                                           {86399.4, "23:59:59"}}) {
        EXPECT_EQ(TimerManager::GetRemainHHMMSS(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(Timers, AFormatOfNoNumberGivesZeroInsteadOfGarbage) {
    EXPECT_EQ(TimerManager::GetRemainHHMMSS(std::numeric_limits<double>::quiet_NaN()), "00:00:00");
    EXPECT_EQ(TimerManager::GetRemainHHMMSS(1e300), "00:00:00");
    EXPECT_EQ(harness.errorCount(), 2u);
}

}  // namespace
}  // namespace mw::test

// ---- the remaining-time format at the two-digit edges, and the first id ----

namespace mw::test {
namespace {

TEST(TimerFormat, EveryFieldAtItsTwoDigitEdges) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {9, "00:00:09"},
             {10, "00:00:10"},
             {59, "00:00:59"},
             {60, "00:01:00"},
             {9 * 60, "00:09:00"},
             {10 * 60, "00:10:00"},
             {59 * 60 + 59, "00:59:59"},
             {60 * 60, "01:00:00"},
             {9 * 3600 + 9 * 60 + 9, "09:09:09"},
             {10 * 3600 + 10 * 60 + 10, "10:10:10"},
             {23 * 3600 + 59 * 60 + 59, "23:59:59"},
             {24 * 3600, "00:00:00"},
             {9.9994, "00:00:09"},
             {9.9996, "00:00:10"},  // rounded to the millisecond first
             {-9, "00:00:-09"},
             {-10, "00:00:-10"},
             {-(10 * 60 + 10), "00:-10:-10"},
         }) {
        EXPECT_EQ(TimerManager::GetRemainHHMMSS(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(Timers, IdZeroIsAnOrdinaryTimer) {
    store().SetUID("A1");
    timers();
    harness.Step(1);
    timers().Regist(0, 3);
    EXPECT_TRUE(timers().IsUse(0));
    EXPECT_TRUE(timers().isTicking());
    EXPECT_FALSE(harness.LoggedError("nID_"));
    harness.Step(4);
    EXPECT_FLOAT_EQ(timers().GetRemainSeconds(0), 2);
    TimerList saved;
    ASSERT_TRUE(store().Open(saved));
    EXPECT_EQ(saved, (TimerList{{0, 3}}));

    timers().Unregist(0);
    EXPECT_FALSE(timers().IsUse(0));
    EXPECT_FALSE(timers().isTicking());
}

}  // namespace
}  // namespace mw::test
