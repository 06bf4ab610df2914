// The online stand-ins the start-up chain calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "online/standin/FirebaseForQT.h"
#include "online/standin/LocalPushManager.h"
#include "online/standin/NetworkManager.h"
#include "online/standin/PlatformManager.h"
#include "online/standin/StoragePermissionCheck.h"
#include "platform/sdk/Notifications.h"
#include "shell/services/StandIns.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

class TempFolder {
public:
    TempFolder() {
        path_ = std::filesystem::temp_directory_path() / ("mw-online-" + std::to_string(::getpid()) + "-" + std::to_string(next_++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    static inline int next_ = 0;
    std::filesystem::path path_;
};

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

TEST(FirebaseForQTTest, TheStartsCompletionIsPostedFromAnotherThread) {
    FirebaseForQT f("");
    PendingQueue queue;
    std::thread::id poster;
    const std::thread::id main = std::this_thread::get_id();
    bool done = false;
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
        for (auto& th : threads) th.join();
    }
    std::vector<nlohmann::json> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 900u);
    for (const auto& l : lines) {
        const std::string text = l["text"];
        EXPECT_EQ(text, std::string(200, text[0]));
    }
}

class PlatformManagerTest : public EngineTest {};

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

TEST_F(LocalPushTest, CancelReachesTheNotificationService) {
    sdk::RecordingNotifications notifications;
    LocalPushManager::SetNotifications(&notifications);
    LocalPushManager::Instance()->CancelLocalPushNotification(LocalPushManager::LEVEL_UPDATE);
    LocalPushManager::SetNotifications(nullptr);
    EXPECT_EQ(notifications.cancelled(), (std::vector<int>{3}));
}

TEST(NetworkManagerTest, ForceUpdateFollowsTheServersVersionAndValue) {
    struct Case {
        int32_t version, force;
        int8_t expected;
    };
    for (Case c : {Case{42, 1, 0}, Case{0, 5, 0}, Case{43, 0, 2}, Case{43, -1, 2}, Case{43, 1, 1}, Case{99, 7, 1}})
        EXPECT_EQ(NetworkManager::ForceUpdateFor(c.version, c.force), c.expected) << c.version << "/" << c.force;
}

class NetworkStandInTest : public EngineTest {
protected:
    void SetUp() override {
        trace = std::make_shared<services::CallTrace>();
        services::StartupServices s = services::MakeStandIns(trace);
        popups = std::dynamic_pointer_cast<services::StandInPopups>(s.popups);
        std::dynamic_pointer_cast<services::StandInTables>(s.tables)->loaded = true;
        services::StartupServices::Set(std::move(s));
    }
    void Connect(GameServerScript script) {
        NetworkEnvironment env;
        env.server = std::make_shared<GameServerStandIn>(std::move(script));
        env.mainThread = queue.dispatcher();
        env.setForceUpdate = [this](int8_t v) { forceUpdate = v; };
        env.reconnect = [this] { ++reconnects; };
        SetNetworkEnvironment(std::move(env));
    }
    PendingQueue queue;
    std::shared_ptr<services::CallTrace> trace;
    std::shared_ptr<services::StandInPopups> popups;
    int8_t forceUpdate = -1;
    int reconnects = 0;
};

TEST_F(NetworkStandInTest, ConfigSetsTheForceUpdateAndAnswersLater) {
    GameServerScript script;
    script.configVersion = 43;
    script.forceUpdate = 1;
    Connect(script);
    int ok = 0;
    NetworkManager::Instance()->Config([&] { ++ok; }, [] { FAIL(); });
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(forceUpdate, -1);
    queue.RunAll();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(forceUpdate, 1);
}

TEST_F(NetworkStandInTest, AScriptedErrorIsAnsweredOnceAnd1004OffersTheRestart) {
    GameServerScript script;
    script.errors = {{"USER", 1004}, {"VERIFY", 500}, {"user", 1}};  // the last names no packet
    Connect(script);
    std::vector<std::string> results;
    auto request = [&](auto call, const char* name) {
        (NetworkManager::Instance().get()->*call)([&, name] { results.push_back(std::string(name) + " ok"); },
                                                  [&, name] { results.push_back(std::string(name) + " fail"); });
        queue.RunAll();
    };
    request(&NetworkManager::Verify, "verify");
    EXPECT_FALSE(popups->isOpen());  // other codes show the client's own message, not the restart
    request(&NetworkManager::User, "user");
    ASSERT_TRUE(popups->isOpen());
    EXPECT_EQ(popups->current().stringId, NetworkManager::STRING_RESTART);
    EXPECT_EQ(popups->currentText(), "Your account data has changed. The game will restart.");
    request(&NetworkManager::User, "user");
    request(&NetworkManager::Verify, "verify");
    EXPECT_EQ(results, (std::vector<std::string>{"verify fail", "user fail", "user ok", "verify ok"}));
    EXPECT_EQ(reconnects, 0);
    ASSERT_TRUE(popups->Press(services::StandInPopups::Button::Ok));
    EXPECT_EQ(reconnects, 1);
    EXPECT_TRUE(harness.Logged(log::Level::Warning, "no packet \"user\""));
}

TEST_F(NetworkStandInTest, TheScriptFileIsReadAndABadOneGivesTheDefaults) {
    TempFolder dir;
    const std::string path = dir.File(GameServerStandIn::kScriptFileName);
    EXPECT_EQ(GameServerStandIn::LoadScript(path).configVersion, 42);  // no file: defaults, quietly
    EXPECT_EQ(harness.errorCount(), 0u);
    std::ofstream(path) << R"({"configVersion": 43, "forceUpdate": 1, "errors": [{"packet": "USER", "code": 1004}]})";
    GameServerScript s = GameServerStandIn::LoadScript(path);
    EXPECT_EQ(s.configVersion, 43);
    EXPECT_EQ(s.forceUpdate, 1);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0].packet, "USER");
    std::ofstream(path) << R"({"configVersion": "high"})";
    EXPECT_EQ(GameServerStandIn::LoadScript(path).configVersion, 42);
    EXPECT_TRUE(harness.LoggedError("configVersion"));
    std::ofstream(path) << std::string(5000, '[');
    EXPECT_EQ(GameServerStandIn::LoadScript(path).configVersion, 42);
}

}  // namespace
}  // namespace mw::test
