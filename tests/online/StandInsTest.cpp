// The online stand-ins the start-up chain calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "online/FirebaseForQT.h"
#include "online/standin/LocalPushManager.h"
#include "online/standin/PlatformManager.h"
#include "online/standin/StoragePermissionCheck.h"
#include "platform/sdk/Notifications.h"
#include "support/EngineHarness.h"
#include "support/services/FakeServices.h"

namespace mw::test {
namespace {

// Owns a folder for one test: the constructor makes it and the destructor deletes it with its
// contents. Declare it before anything that writes into it, since locals are destroyed in reverse
// order and the writer then closes its file first.
class TempFolder {
public:
    TempFolder() {
        // The process id keeps parallel test processes apart and the counter keeps folders within
        // one process apart: process 4711 gets mw-online-4711-0, then mw-online-4711-1.
        path_ = std::filesystem::temp_directory_path() / ("mw-online-" + std::to_string(::getpid()) + "-" + std::to_string(next_++));
        // A run that was killed leaves its folder behind and its process id can come round again.
        // Without this removal, old files would upset the line counts.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    static inline int next_ = 0;
    std::filesystem::path path_;
};

// Parses each line on its own, so a record broken over two lines throws instead of being joined. A
// file that cannot be opened gives an empty vector, which is why callers assert the size before
// they index.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));  // throws on a torn line
    return out;
}

TEST(FirebaseForQTTest, WritesOneJsonLinePerCall) {
    TempFolder dir;
    const std::string path = dir.File(FirebaseForQT::kFileName);
    {
        FirebaseForQT f(path);
        f.SetUserId("device01");
        f.SetZone();
        f.SetUserProperty("board_extend", "6x6");
        // The quotes and the line break must be escaped within the JSON string. A raw break would
        // split this call over two lines, and ReadLines would throw before the count of 5 is
        // checked.
        f.CrashlyticsLog("RecordCustomException::abc \"quoted\"\nsecond line");
        f.LogEvent("SessionStart");
    }
    std::vector<nlohmann::json> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["kind"], "user_id");
    EXPECT_EQ(lines[0]["value"], "device01");
    EXPECT_EQ(lines[1]["name"], "zone");
    EXPECT_EQ(lines[1]["value"], "REAL");
    EXPECT_EQ(lines[2]["kind"], "user_property");
    EXPECT_EQ(lines[2]["value"], "6x6");
    EXPECT_EQ(lines[3]["text"], "RecordCustomException::abc \"quoted\"\nsecond line");
    EXPECT_EQ(lines[4]["event"], "SessionStart");
    for (const auto& l : lines) EXPECT_TRUE(l.contains("time"));
}

// Checks the three forms of the call through the lines held in memory. The number -3 must come out
// as the string "-3": a JSON number would not compare equal to it.
TEST(FirebaseForQTTest, TheEventFormsWriteTheirParameterAsText) {
    FirebaseForQT f("");
    f.AnalyticsLogEvent("shop_open");
    f.AnalyticsLogEvent("level_start", "level", "12");
    f.AnalyticsLogEvent("level_fail", "count", -3);
    const std::vector<std::string> lines = f.lines();
    ASSERT_EQ(lines.size(), 3u);
    const auto a = nlohmann::json::parse(lines[0]), b = nlohmann::json::parse(lines[1]), c = nlohmann::json::parse(lines[2]);
    EXPECT_EQ(a["event"], "shop_open");
    EXPECT_EQ(a.size(), 3u);  // time, kind, event
    EXPECT_EQ(b["event"], "level_start");
    EXPECT_EQ(b["level"], "12");
    EXPECT_EQ(c["count"], "-3");
}

TEST(FirebaseForQTTest, TheStartsCompletionIsPostedFromAnotherThread) {
    FirebaseForQT f("");
    PendingQueue queue;
    std::thread::id poster;
    const std::thread::id main = std::this_thread::get_id();
    bool done = false;
    // The first callback stands for the main thread's queue and notes which thread calls it before
    // it posts. The completion itself runs only in RunAll, on the test's thread, so the plain bool
    // needs no lock.
    f.Initialize(
        [&](std::function<void()> a) {
            poster = std::this_thread::get_id();
            queue.Post(std::move(a));
        },
        [&] { done = true; });
    EXPECT_FALSE(done);  // never inside the call: it is posted
    ASSERT_EQ(queue.RunAll(), 1);
    EXPECT_TRUE(done);
    EXPECT_NE(poster, main);
}

// Each of the 6 threads writes 150 lines made of its own letter, 900 in all. Lines mixed by a
// missing lock would fail to parse, change the count or hold a second letter.
TEST(FirebaseForQTTest, CrashLogLinesFromManyThreadsNeverInterleave) {
    TempFolder dir;
    const std::string path = dir.File(FirebaseForQT::kFileName);
    {
        FirebaseForQT f(path);
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&f, t] {
                for (int i = 0; i < 150; ++i) f.CrashlyticsLog(std::string(200, static_cast<char>('a' + t)));
            });
        // The threads hold a reference to the sink, so they must end before the block destroys it.
        for (auto& th : threads) th.join();
    }
    std::vector<nlohmann::json> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 900u);
    for (const auto& l : lines) {
        const std::string text = l["text"];
        // The first letter tells which thread wrote the line; all 200 characters must match it.
        EXPECT_EQ(text, std::string(200, text[0]));
    }
}

// Only the latest lines stay in memory; the file, opened once, has them all, each in it as soon as
// its call returns.
TEST(FirebaseForQTTest, KeepsTheFileOpenAndOnlyTheLatestLinesInMemory) {
    TempFolder dir;
    const std::string path = dir.File(FirebaseForQT::kFileName);
    const std::string moved = dir.File("moved.jsonl");
    FirebaseForQT f(path);
    // Three times the limit forces the memory to drop two thirds of the lines. With a limit of
    // 100, the calls write e0 to e299 and memory keeps e200 to e299, oldest first.
    const int total = static_cast<int>(FirebaseForQT::kKeptLines) * 3;
    for (int i = 0; i < total; ++i) f.LogEvent("e" + std::to_string(i));
    std::vector<nlohmann::json> lines = ReadLines(path);  // read while the sink is still open
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(total));
    EXPECT_EQ(lines.back()["event"], "e" + std::to_string(total - 1));
    const std::vector<std::string> kept = f.lines();
    ASSERT_EQ(kept.size(), FirebaseForQT::kKeptLines);
    EXPECT_EQ(nlohmann::json::parse(kept.front())["event"], "e" + std::to_string(total - FirebaseForQT::kKeptLines));
    EXPECT_EQ(nlohmann::json::parse(kept.back())["event"], "e" + std::to_string(total - 1));
    // The file is not opened again per line: after a rename the lines follow it.
    std::filesystem::rename(path, moved);
    f.LogEvent("after");
    EXPECT_FALSE(std::filesystem::exists(path));
    lines = ReadLines(moved);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(total + 1));
    EXPECT_EQ(lines.back()["event"], "after");
}

// The parent folder is never made, so the open fails. The harness comes first to collect the log
// from the sink's construction on; two calls must give one warning while both lines still reach
// memory.
TEST(FirebaseForQTTest, AFileThatWillNotOpenIsReportedOnceAndTheCallsGoOn) {
    test::EngineHarness harness;
    TempFolder dir;
    FirebaseForQT f(dir.File("no-such-folder/analytics.jsonl"));
    f.SetUserId("device01");
    f.SetZone();
    int warnings = 0;
    for (const log::Entry& e : harness.logEntries())
        if (e.level == log::Level::Warning && e.text.find("analytics: cannot open") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(f.lines().size(), 2u);
}

class PlatformManagerTest : public EngineTest {};

// The queue decides when the answer comes: nothing is called before RunAll, and then exactly one
// of the two callbacks runs. The first setting picks which, so the round with true also leaves the
// warning checked at the end.
TEST_F(PlatformManagerTest, AnswersOnALaterTurnSucceedingUnlessTheSettingSaysSo) {
    for (bool fails : {false, true}) {
        PendingQueue queue;
        PlatformManager pm({fails, false}, queue.dispatcher());
        int ok = 0, failed = 0;
        pm.Initialize(PlatformManager::E_Platform::FACEBOOK, [&] { ++ok; }, [&] { ++failed; });
        EXPECT_EQ(ok + failed, 0);
        queue.RunAll();
        EXPECT_EQ(ok, fails ? 0 : 1);
        EXPECT_EQ(failed, fails ? 1 : 0);
    }
    EXPECT_TRUE(harness.Logged(log::Level::Warning, "PlatformManager.Initialize(FACEBOOK): the platform did not start"));
}

TEST(StoragePermissionCheckTest, NothingToAskHereSoTheCompletionRunsWithinTheCall) {
    test::EngineHarness harness;
    auto* check = GameObject::Create("Container")->AddComponent<StoragePermissionCheck>();
    bool done = false;
    EXPECT_TRUE(check->CheckPermissions([&] { done = true; }));
    EXPECT_TRUE(done);
}

class LocalPushTest : public EngineTest {};

// Each install returns a guard that puts the previous service back when it is destroyed, so guards
// must end in reverse order. The two recorders are declared outside the blocks and outlive the
// guards that point to them.
TEST_F(LocalPushTest, CancelReachesTheNotificationService) {
    sdk::RecordingNotifications outer, inner;
    {
        Scoped<sdk::LocalNotifications*> first = LocalPushManager::InstallNotifications(&outer);
        {
            Scoped<sdk::LocalNotifications*> second = LocalPushManager::InstallNotifications(&inner);
            LocalPushManager::Instance()->CancelLocalPushNotification(LocalPushManager::LEVEL_UPDATE);
        }
        // The one installed before comes back when the later one goes.
        LocalPushManager::Instance()->CancelLocalPushNotification(LocalPushManager::SAMPLE1);
    }
    LocalPushManager::Instance()->CancelLocalPushNotification(LocalPushManager::SAMPLE2);  // none: only logged
    // Exact lists show that a cancel reaches the current service alone: 3 went to the inner one, 1
    // to the outer one after it was restored, and 2 to neither.
    EXPECT_EQ(inner.cancelled(), (std::vector<int>{3}));
    EXPECT_EQ(outer.cancelled(), (std::vector<int>{1}));
    EXPECT_TRUE(harness.Logged(log::Level::Info, "cancel notification 2 (no notification service)"));
}

}  // namespace
}  // namespace mw::test
