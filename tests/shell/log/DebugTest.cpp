// The error log: breadcrumb first, then the engine's log; any text form; safe from any thread.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "platform/io/FaultyFileOps.h"
#include "shell/log/Debug.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/records/LocalDataManager.h"
#include "shell/timer/TimerManager.h"
#include "support/EngineHarness.h"
#include "../records/TempDataFolder.h"

namespace mw::test {
namespace {

// A type the log knows nothing about; its stream operator is all it offers for turning it into
// text.
struct Point {
    int x, y;
};
// Has to stand in the same namespace as `Point`: a template declared elsewhere finds it there
// through argument-dependent lookup.
std::ostream& operator<<(std::ostream& o, const Point& p) { return o << "(" << p.x << ", " << p.y << ")"; }

// Puts breadcrumbs and error log entries into one list, each with a prefix for its source. With
// two lists the order between them, which most of these tests are about, would be lost.
class DebugTest : public EngineTest {
protected:
    void SetUp() override {
        crumbs_ = Debug::InstallBreadcrumbs([this](const std::string& line) {
            // The callbacks run on whichever thread logs, so both of them take the same lock
            // before touching the list.
            std::lock_guard lock(mutex);
            events.push_back("crumb:" + line);
        });
        previousSink_ = log::SetSink([this](const log::Entry& e) {
            // Other levels are left out, so ordinary engine messages can't disturb the exact
            // comparisons.
            if (e.level != log::Level::Error) return;
            std::lock_guard lock(mutex);
            events.push_back("log:" + e.text);
        });
    }
    void TearDown() override {
        // Both callbacks hold `this`, so they are taken out before the fixture is destroyed; a
        // later log line would otherwise reach a dead object.
        log::SetSink(previousSink_);
        crumbs_.Restore();
    }
    std::mutex mutex;
    std::vector<std::string> events;

private:
    // Owns the installed breadcrumb hook; restoring it puts back whatever was there before.
    Scoped<std::shared_ptr<Debug::Breadcrumbs>> crumbs_;
    log::Sink previousSink_;
};

TEST_F(DebugTest, BreadcrumbComesBeforeTheLogEntry) {
    Debug::LogError("abc");
    EXPECT_EQ(events, (std::vector<std::string>{"crumb:RecordCustomException::abc", "log:abc"}));
}

TEST_F(DebugTest, NonTextMessagesAreLoggedByTheirTextForm) {
    Debug::LogError(42);
    Debug::LogError(2.5);
    Debug::LogError(Point{3, -4});
    Debug::LogError(std::string("s"));
    // Each kind of message gives the same text in both places, so a breadcrumb can be matched to
    // its log entry by comparing strings.
    EXPECT_EQ(events, (std::vector<std::string>{"crumb:RecordCustomException::42", "log:42",
                                                "crumb:RecordCustomException::2.5", "log:2.5",
                                                "crumb:RecordCustomException::(3, -4)", "log:(3, -4)",
                                                "crumb:RecordCustomException::s", "log:s"}));
}

TEST_F(DebugTest, WithoutACrashReporterOnlyTheLogGetsIt) {
    // Replaces the fixture's hook with none for this test. The log entry must still arrive, and no
    // breadcrumb may be written in its place.
    const auto none = Debug::InstallBreadcrumbs(nullptr);
    Debug::LogError("x");
    EXPECT_EQ(events, (std::vector<std::string>{"log:x"}));
}

TEST_F(DebugTest, ManyThreadsLogWholeLinesEachWithItsBreadcrumb) {
    constexpr int kThreads = 8, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Thread number and counter make every text unique, so a lost, doubled or mixed-up
            // line can be told from the rest.
            for (int i = 0; i < kEach; ++i) Debug::LogError("t" + std::to_string(t) + "-" + std::to_string(i));
        });
    // After the joins no thread writes any more, so the list is read below without the lock.
    for (auto& th : threads) th.join();
    // 8 threads with 200 messages each make 1600 messages, and with a breadcrumb for each there
    // are 3200 events.
    ASSERT_EQ(events.size(), static_cast<std::size_t>(2 * kThreads * kEach));
    std::set<std::string> logs, crumbs;
    for (const std::string& e : events) {
        if (e.rfind("log:", 0) == 0) logs.insert(e.substr(4));
        // 29 is the length of `crumb:RecordCustomException::`, which leaves just the message.
        if (e.rfind("crumb:RecordCustomException::", 0) == 0) crumbs.insert(e.substr(29));
    }
    // A set drops repeats, so 1600 different texts together with the total above mean that each
    // message arrived once and whole.
    EXPECT_EQ(logs.size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(crumbs, logs);
    // Per message, its breadcrumb was written first.
    std::set<std::string> seenCrumb;
    // The order is checked per message and not between neighbours, because another thread may
    // write between a breadcrumb and its log entry.
    for (const std::string& e : events) {
        if (e.rfind("crumb:", 0) == 0) seenCrumb.insert(e.substr(29));
        if (e.rfind("log:", 0) == 0) {
            EXPECT_TRUE(seenCrumb.count(e.substr(4))) << e;
        }
    }
}

// The shell's stores and timers report through the game's error log, so a crash report shows them too.
TEST_F(DebugTest, TheShellsStoresAndTimersLeaveABreadcrumbForEachError) {
    TempDataFolder folder;
    io::FaultyFileOps ops;
    io::Files files{ops};
    // Routes the stores' file access through the faulty layer for this test; declared after
    // `files`, it is undone before that object goes.
    const auto installedFiles = LocalStoreShared::InstallFiles(&files);
    struct Case {
        const char* what;
        std::function<void()> fault;
    };
    const std::vector<Case> cases = {
        {"preferences read before the owner id",
         [] {
             // The reset takes the owner id away, so the read after it has no owner and must
             // report an error.
             PrefsManager::Reset();
             PrefsManager::GetInt(PrefsManager::COIN, 0);
         }},
        {"record store given an owner id unsafe in a path", [] { LocalDataManager::Instance()->SetUID("../up"); }},
        {"record store path asked before the owner id",
         [] {
             // A new instance has no owner id yet, whatever the case before it did to the old one.
             LocalDataManager::NewInstance();
             LocalDataManager::Instance()->GetPath("x");
         }},
        {"record write on a full disk with no message installed",
         [&ops] {
             // A valid id comes first, so the error comes from the write and not from a missing
             // owner.
             LocalDataManager::Instance()->SetUID("A1");
             ops.FillDiskAfter(0);
             LocalDataManager::Instance()->Write(UtcNowAsDateTime());
             // Lifts the fault again, so the cases after this one don't fail for lack of disk
             // space.
             ops.Clear();
         }},
        {"timer with a negative id", [] { TimerManager::Instance()->Regist(-1, 5); }},
        {"timer id taken twice",
         [] {
             // The first registration is valid and takes the id; the second one is the fault.
             TimerManager::Instance()->Regist(4, 5);
             TimerManager::Instance()->Regist(4, 5);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is judged by its own events only, without those of the case before.
        events.clear();
        c.fault();
        std::vector<std::string> logs, crumbs;
        for (const std::string& e : events) {
            if (e.rfind("log:", 0) == 0) logs.push_back(e.substr(4));
            if (e.rfind("crumb:RecordCustomException::", 0) == 0) crumbs.push_back(e.substr(29));
        }
        // Two empty lists would compare equal below, so a case that reports nothing has to be
        // caught here.
        EXPECT_FALSE(logs.empty());
        // Compared as lists, not sets: every error needs its own breadcrumb, in the same order,
        // even when a case logs several.
        EXPECT_EQ(crumbs, logs);
    }
}

}  // namespace
}  // namespace mw::test
