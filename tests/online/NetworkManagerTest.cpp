// The game-server client against the local game server on loopback (a child process of the test).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "data/GameConfig.h"
#include "online/AccessToken.h"
#include "online/NetworkManager.h"
#include "platform/net/Http.h"
#include "support/EngineHarness.h"
#include "support/GameServerProcess.h"
#include "support/services/FakeServices.h"
#include "ui/cover/CoverManager.h"

namespace mw::test {
namespace {

using E_Packet = NetworkManager::E_Packet;
using nlohmann::json;

std::string B64(const std::string& bytes, bool urlSafe, bool pad) {
    static const char* std_ = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static const char* url_ = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const char* t = urlSafe ? url_ : std_;
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += t[(v >> s) & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        if (rest == 2) v |= uint8_t(bytes[i + 1]) << 8;
        out += t[(v >> 18) & 63];
        out += t[(v >> 12) & 63];
        if (rest == 2) out += t[(v >> 6) & 63];
        if (pad) out += rest == 2 ? "=" : "==";
    }
    return out;
}

std::string Token(const std::string& payload, bool urlSafe = false, bool pad = false) {
    return "aGVhZGVy." + B64(payload, urlSafe, pad) + ".c2ln";
}

TEST(NetworkManagerTest, ForceUpdateFollowsTheServersVersionAndValue) {
    struct Case {
        int32_t version, force;
        int8_t expected;
    };
    for (Case c : {Case{42, 1, 0}, Case{0, 5, 0}, Case{43, 0, 2}, Case{43, -1, 2}, Case{43, 1, 1}, Case{99, 7, 1}})
        EXPECT_EQ(NetworkManager::ForceUpdateFor(c.version, c.force), c.expected) << c.version << "/" << c.force;
}

TEST(NetworkManagerTest, PathsCarryTheUserIdWhereTheyNameIt) {
    EXPECT_EQ(NetworkManager::GetURI(E_Packet::VERIFY, 17), "auth/verify");
    EXPECT_EQ(NetworkManager::GetURI(E_Packet::AUTH_TAG, 17), "auth/tag");
    EXPECT_EQ(NetworkManager::GetURI(E_Packet::USER, 17), "user/17");
    EXPECT_EQ(NetworkManager::GetURI(E_Packet::USER_POST_GET, 17), "user/17/post/get");
    EXPECT_EQ(NetworkManager::GetURI(E_Packet::GAME_END_BONUS, 17), "game/end_bonus");
    EXPECT_EQ(NetworkManager::GetURI(E_Packet::NONE, 17), "");
}

TEST(NetworkManagerTest, TheAdvertisingIdThatMeansNoneIsSentEmpty) {
    EXPECT_EQ(NormaliseAdId(""), "");
    EXPECT_EQ(NormaliseAdId("0"), "");
    EXPECT_EQ(NormaliseAdId("00000000-0000-0000-0000-000000000000"), "");
    EXPECT_EQ(NormaliseAdId("38400000-8cf0-11bd-b23e-10b96e40000d"), "38400000-8cf0-11bd-b23e-10b96e40000d");
}

// ---- the token ----

TEST(AccessTokenTest, TimesAreReadFromEitherAlphabetPaddedOrNot) {
    // Payloads whose unpadded Base64 needs "==", "=" and nothing, and one whose URL-safe form has '-' and '_'.
    const std::string p22 = R"({"iat":1,"exp":999})";  // 19 bytes: 26 characters
    const std::string p23 = R"({"iat":1,"exp":9})";    // 17 bytes: 23 characters
    const std::string p24 = R"({"iat":1,"exp":99})";   // 18 bytes: 24 characters
    const std::string urlOnly = R"({"iat":1,"exp":2,"n":"~~~??>"})";
    ASSERT_EQ(B64(p22, false, false).size() % 4, 2u);
    ASSERT_EQ(B64(p23, false, false).size() % 4, 3u);
    ASSERT_EQ(B64(p24, false, false).size() % 4, 0u);
    ASSERT_NE(B64(urlOnly, true, false).find_first_of("-_"), std::string::npos);
    struct Case {
        std::string token;
        std::optional<int64_t> exp;
    };
    const std::vector<Case> cases = {
        {Token(p22), 999},
        {Token(p23), 9},
        {Token(p24), 99},
        {Token(p22, false, true), 999},
        {Token(urlOnly, true, false), 2},
        {Token(R"({"iat":1798000000,"exp":1798003600})"), 1798003600},
        {"no-dots-at-all", std::nullopt},
        {"a.b", std::nullopt},                                 // two parts
        {"a.!!!!.c", std::nullopt},                            // not Base64
        {Token("not json"), std::nullopt},
        {Token(R"({"iat":1})"), std::nullopt},                 // no exp
        {Token(R"({"iat":"1","exp":2})"), std::nullopt},       // a text
        {Token(R"({"iat":5,"exp":1})"), std::nullopt},         // expires before it was issued
        {Token(R"([1,2])"), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto t = AccessToken::ReadTimes(c.token);
        EXPECT_EQ(t.has_value(), c.exp.has_value()) << c.token;
        if (t && c.exp) {
            EXPECT_EQ(t->exp, *c.exp) << c.token;
        }
    }
}

class AccessTokenClockTest : public EngineTest {};

TEST_F(AccessTokenClockTest, AnHourTokenExpiresAfterAnHourOfTheMonotonicClockToTheSecond) {
    // At present-day issue times single precision resolves only 128-second steps; this must be exact.
    AccessToken token;
    EXPECT_TRUE(token.IsExpire());  // none yet
    ASSERT_TRUE(token.SetData(Token(R"({"iat":1798422164,"exp":1798425764})")));
    EXPECT_EQ(token.GetToken().rfind("Bearer aGVhZGVy.", 0), 0u);
    harness.clock().SetUtc(std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 70));  // the wall clock jumps
    harness.clock().Advance(3599);
    EXPECT_FALSE(token.IsExpire());
    harness.clock().Advance(1.5);
    EXPECT_TRUE(token.IsExpire());
    // An unreadable token leaves none behind.
    EXPECT_FALSE(token.SetData("garbage"));
    EXPECT_EQ(token.GetToken(), "");
    EXPECT_TRUE(token.IsExpire());
}

// ---- against the server ----

class ClientTest : public EngineTest {
protected:
    void SetUp() override {
        services::StartupServices s = MakeFakeServices();
        popups = std::dynamic_pointer_cast<FakePopups>(s.popups);
        std::dynamic_pointer_cast<FakeTables>(s.tables)->loaded = true;
        installed = services::StartupServices::Install(std::move(s));
        dir = std::filesystem::path(::testing::TempDir()) /
              ("mw-client-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        server = std::make_unique<GameServerProcess>(dir / "requests.jsonl");
        addresses = GameConfig::InstallServerAddresses(server->url(), "http://127.0.0.1:9/");
        GameConfig::gameServerURL = server->packetBase();
        Connect(5.0);
    }
    void TearDown() override {
        network = {};
        http.reset();
        server.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Connect(double timeoutSeconds) {
        network = {};
        http = std::make_unique<net::HttpClient>(net::HttpOptions{timeoutSeconds, timeoutSeconds});
        NetworkEnvironment env;
        env.http = http.get();
        env.setForceUpdate = [this](int8_t v) { forceUpdate = v; };
        env.reconnect = [this] { ++reconnects; };
        env.crashLog = [this](const std::string& line) { crashLines.push_back(line); };
        env.verifyFacts = [] {
            VerifyFacts f;
            f.deviceId = "test-device";
            f.adId = "0";
            return f;
        };
        env.onLoginReply = [this](E_Packet p, const std::string& text) { loginReplies.emplace_back(p, text); };
        env.updateServerData = [this](const GoodsRes& r, bool withArrays) {
            updates.push_back(withArrays);
            lastUser = r.user;
        };
        env.updateChallenge = [this](const ChallengeResData&, bool force) { challengeUpdates.push_back(force); };
        env.setIsError = [this] { ++isErrorSets; };
        env.onSend = [this](E_Packet p, const std::string&, bool withToken) { sent.emplace_back(p, withToken); };
        network = InstallNetworkEnvironment(std::move(env));
    }
    // Frames, with real time passing for the HTTP client, until the condition holds.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            harness.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Frames for a stretch of real time.
    void Frames(double seconds) {
        Until([] { return false; }, seconds);
    }
    bool Idle() { return NetworkManager::Instance()->inUse() == 0 && !AccessToken::Instance()->loading(); }
    void VerifyNow() {
        int done = 0;
        NetworkManager::Instance()->Verify([&] { ++done; }, [&] { ADD_FAILURE() << "VERIFY failed"; ++done; });
        ASSERT_TRUE(Until([&] { return done > 0; }));
        ASSERT_GT(NetworkManager::Instance()->uid(), 0);
    }

    std::filesystem::path dir;
    std::shared_ptr<FakePopups> popups;
    Scoped<services::StartupServices> installed;
    std::unique_ptr<GameServerProcess> server;
    GameConfig::ServerAddressScope addresses;
    std::unique_ptr<net::HttpClient> http;
    Scoped<NetworkEnvironment> network;

    int8_t forceUpdate = -1;
    int reconnects = 0;
    int isErrorSets = 0;
    std::vector<std::string> crashLines;
    std::vector<std::pair<E_Packet, std::string>> loginReplies;
    std::vector<bool> updates;
    std::optional<UserResData> lastUser;
    std::vector<bool> challengeUpdates;
    std::vector<std::pair<E_Packet, bool>> sent;
};

TEST_F(ClientTest, EachKindOfReplyEndsInItsMessageAndOneCallback) {
    struct Case {
        const char* name;
        json hook;          // path and times are added
        bool lastBranch;    // CONFIG (a last-branch packet) or USER_POST_LIST
        int successes;
        int32_t message;    // 0: none
        bool failAfterOk;   // the failure waits for the box's OK
        bool restart = false;
    };
    const std::vector<Case> cases = {
        {"dropped connection", {{"drop", true}}, true, 0, 0, false},
        {"dropped connection", {{"drop", true}}, false, 0, 0, false},
        {"empty body", {{"body", "empty"}}, true, 0, 0, false},
        {"not JSON", {{"body", "nonjson"}}, false, 0, 0, false},
        {"no error field", {{"drop_fields", {"error"}}}, true, 1, 0, false},
        {"HTTP 500 with error 0", {{"status", 500}}, true, 1, 0, false},
        {"HTTP 500 with error 0", {{"status", 500}}, false, 1, 0, false},
        {"1004", {{"error", 1004}}, true, 0, NetworkManager::STRING_RESTART, false, true},
        {"1004", {{"error", 1004}}, false, 0, NetworkManager::STRING_RESTART, false, true},
        {"1005", {{"error", 1005}}, true, 0, NetworkManager::STRING_NETWORK_ERROR, true},
        {"1005", {{"error", 1005}}, false, 0, 0, false},
        {"1006", {{"error", 1006}}, true, 0, NetworkManager::STRING_REQUEST_FAILED, false},
        {"1012", {{"error", 1012}}, false, 0, NetworkManager::STRING_REQUEST_FAILED, false},
        {"1013", {{"error", 1013}}, true, 0, NetworkManager::STRING_GOODS_ADJUSTED, false},
        {"1014", {{"error", 1014}}, false, 0, 0, false},
        {"1015", {{"error", 1015}}, false, 0, NetworkManager::STRING_BUSY, false},
        {"1016", {{"error", 1016}}, true, 0, NetworkManager::STRING_NETWORK_ERROR, true},
        {"1016", {{"error", 1016}}, false, 0, NetworkManager::STRING_RESULT_NOT_SAVED, false},
        {"1017", {{"error", 1017}}, false, 0, NetworkManager::STRING_NOT_CHECKED, false},
        {"1018", {{"error", 1018}}, false, 0, NetworkManager::STRING_150010, false},
        {"1019", {{"error", 1019}}, true, 0, NetworkManager::STRING_NETWORK_ERROR, true},
        {"2000", {{"error", 2000}}, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.lastBranch ? " on CONFIG" : " on USER_POST_LIST"));
        NetworkManager::NewInstance();  // a restart box of an earlier row would hold later messages back
        VerifyNow();
        popups->HideAll();
        const int shownBefore = static_cast<int>(popups->shownTexts.size());
        const int reconnectsBefore = reconnects;
        json hook = c.hook;
        hook["path"] = c.lastBranch ? "config" : "user/" + std::to_string(NetworkManager::Instance()->uid()) + "/post/list";
        hook["times"] = 1;
        server->Hook(hook);
        int ok = 0, fail = 0;
        auto onOk = [&] { ++ok; };
        auto onFail = [&] { ++fail; };
        if (c.lastBranch) {
            NetworkManager::Instance()->Config(onOk, onFail);
        } else {
            NetworkManager::Instance()->SendPacket(E_Packet::USER_POST_LIST, "{}", onOk, onFail, true);
        }
        ASSERT_TRUE(Until([&] { return Idle(); }));
        harness.Step(3);
        EXPECT_EQ(ok, c.successes);
        if (c.message == 0) {
            EXPECT_EQ(static_cast<int>(popups->shownTexts.size()), shownBefore) << "a message was shown";
            EXPECT_FALSE(popups->isOpen());
        } else {
            ASSERT_TRUE(popups->isOpen());
            EXPECT_EQ(popups->current().stringId, c.message);
        }
        if (c.failAfterOk) {
            EXPECT_EQ(fail, 0) << "the failure must wait for the box";
            ASSERT_TRUE(popups->Press(FakePopups::Button::Ok));
        } else if (c.restart) {
            EXPECT_EQ(reconnects, reconnectsBefore);
            ASSERT_TRUE(popups->Press(FakePopups::Button::Ok));
            EXPECT_EQ(reconnects, reconnectsBefore + 1);
        }
        harness.Step(3);
        EXPECT_EQ(fail, c.successes ? 0 : 1) << "the failure callback runs exactly once";
        // The input comes back however the reply ended.
        EXPECT_FALSE(CoverManager::Instance()->IsHeld(CoverKey(static_cast<NetworkManager::E_Network>(INT32_MIN + 1))));
        EXPECT_TRUE(CoverManager::Instance()->heldKeys().empty());
    }
    // The text of a reply that is not JSON goes to the crash log.
    ASSERT_FALSE(crashLines.empty());
    EXPECT_EQ(crashLines.back(), "파싱 에러 발생!!!! [<html>502 Bad Gateway</html>]");
}

TEST_F(ClientTest, ConfigSetsTheForceUpdateAndVerifyAndUserDeliverTheirReplies) {
    int done = 0;
    NetworkManager::Instance()->Config([&] { ++done; }, [&] { ADD_FAILURE(); });
    ASSERT_TRUE(Until([&] { return done == 1; }));
    EXPECT_EQ(forceUpdate, 0);  // the server's version 42 asks for nothing
    VerifyNow();
    NetworkManager::Instance()->User([&] { ++done; }, [&] { ADD_FAILURE(); });
    ASSERT_TRUE(Until([&] { return done == 2; }));
    ASSERT_EQ(loginReplies.size(), 2u);
    EXPECT_EQ(loginReplies[0].first, E_Packet::VERIFY);
    EXPECT_EQ(json::parse(loginReplies[0].second)["newmember"], 1);
    EXPECT_EQ(loginReplies[1].first, E_Packet::USER);
    EXPECT_EQ(json::parse(loginReplies[1].second)["user"]["level"], 1);
    // The VERIFY body as the server got it: fields in order, the "none" advertising id sent empty.
    const auto requests = server->Requests();
    ASSERT_GE(requests.size(), 2u);
    std::vector<std::string> keys;
    for (auto it = requests[1]["body"].begin(); it != requests[1]["body"].end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(requests[1]["path"], "auth/verify");
    EXPECT_EQ(requests[1]["body"]["ad_id"], "");
    EXPECT_EQ(requests[1]["body"]["device_id"], "test-device");
    EXPECT_EQ(requests[1]["body"].dump().substr(0, 48), R"({"device":"android","device_id":"test-device","f)");
}

TEST_F(ClientTest, ConfigAndVerifyNeverCarryTheTokenAndAreNeverHeld) {
    VerifyNow();
    int done = 0;
    auto count = [&] { ++done; };
    // One at a time, so the server's log has them in this order.
    NetworkManager::Instance()->Config(count, count);
    ASSERT_TRUE(Until([&] { return done == 1; }));
    NetworkManager::Instance()->Verify(count, count);
    ASSERT_TRUE(Until([&] { return done == 2; }));
    NetworkManager::Instance()->User(count, count);
    ASSERT_TRUE(Until([&] { return done == 3; }));
    harness.clock().Advance(7200);  // the token has expired: CONFIG and VERIFY still go at once
    NetworkManager::Instance()->Config(count, count);
    EXPECT_FALSE(AccessToken::Instance()->loading());
    ASSERT_TRUE(Until([&] { return done == 4; }));
    std::vector<std::pair<std::string, bool>> seen;
    for (const auto& r : server->Requests()) seen.emplace_back(r["path"], r["token"]);
    const std::string user = "user/" + std::to_string(NetworkManager::Instance()->uid());
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{
                        {"auth/verify", false}, {"config", false}, {"auth/verify", false}, {user, true}, {"config", false}}));
}

TEST_F(ClientTest, PacketsWhileTheTokenHasExpiredWaitForOneRenewalAndGoOutInOrder) {
    VerifyNow();
    harness.clock().Advance(3601);
    ASSERT_TRUE(AccessToken::Instance()->IsExpire());
    sent.clear();
    std::vector<std::string> results;
    const std::vector<std::pair<E_Packet, std::string>> packets = {
        {E_Packet::SHOP, "shop"}, {E_Packet::USER_POST_LIST, "list"}, {E_Packet::USER_DAILY, "daily"}};
    for (const auto& [p, name] : packets) {
        const std::string n = name;
        NetworkManager::Instance()->SendPacket(p, p == E_Packet::USER_DAILY ? R"({"client_time":1700000000})" : "{}",
                                               [&results, n] { results.push_back(n + " ok"); },
                                               [&results, n] { results.push_back(n + " fail"); }, false);
    }
    EXPECT_EQ(AccessToken::Instance()->heldPackets(), 3u);
    ASSERT_TRUE(Until([&] { return results.size() == 3; }));
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], std::make_pair(E_Packet::VERIFY, false));
    EXPECT_EQ(sent[1], std::make_pair(E_Packet::SHOP, true));
    EXPECT_EQ(sent[2], std::make_pair(E_Packet::USER_POST_LIST, true));
    EXPECT_EQ(sent[3], std::make_pair(E_Packet::USER_DAILY, true));
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<std::string>{"daily ok", "list ok", "shop ok"}));
    EXPECT_FALSE(AccessToken::Instance()->IsExpire());
}

TEST_F(ClientTest, AFailedOrUselessRenewalFailsEachHeldPacketOnceInOrder) {
    const std::vector<std::pair<const char*, json>> renewals = {
        {"refused", {{"path", "auth/verify"}, {"error", 1005}, {"times", 1}}},
        {"no token", {{"path", "auth/verify"}, {"drop_fields", {"access_token"}}, {"times", 1}}},
        {"cut", {{"path", "auth/verify"}, {"drop", true}, {"times", 1}}},
    };
    for (const auto& [name, hook] : renewals) {
        SCOPED_TRACE(name);
        NetworkManager::NewInstance();
        AccessToken::NewInstance();
        VerifyNow();
        harness.clock().Advance(3601);
        server->Hook(hook);
        std::vector<std::string> results;
        for (const char* n : {"a", "b", "c"}) {
            const std::string s = n;
            NetworkManager::Instance()->SendPacket(E_Packet::SHOP, "{}", [&results, s] { results.push_back(s + " ok"); },
                                                   [&results, s] { results.push_back(s + " fail"); }, true);
        }
        ASSERT_TRUE(Until([&] { return Idle(); }));
        harness.Step(3);
        EXPECT_EQ(results, (std::vector<std::string>{"a fail", "b fail", "c fail"}));
        EXPECT_EQ(AccessToken::Instance()->heldPackets(), 0u);
        EXPECT_FALSE(AccessToken::Instance()->loading());
        EXPECT_TRUE(CoverManager::Instance()->heldKeys().empty());
    }
}

TEST_F(ClientTest, TwoRequestsInFlightHoldTwoCoverKeysAndTheirObjectsAreReused) {
    server->Hook({{"path", "config"}, {"delay_ms", 300}, {"times", 2}});
    int done = 0;
    auto count = [&] { ++done; };
    EXPECT_EQ(NetworkManager::Instance()->nextCoverKey(), INT32_MIN);
    NetworkManager::Instance()->Config(count, count);
    NetworkManager::Instance()->Config(count, count);
    harness.Step();
    using K = NetworkManager::E_Network;
    const std::vector<CoverKey> both = {CoverKey(static_cast<K>(INT32_MIN)), CoverKey(static_cast<K>(INT32_MIN + 1))};
    EXPECT_EQ(CoverManager::Instance()->heldKeys(), both);
    EXPECT_TRUE(CoverManager::Instance()->IsShowInHierarchy());
    EXPECT_EQ(NetworkManager::Instance()->inUse(), 2u);
    ASSERT_TRUE(Until([&] { return done == 2; }));
    EXPECT_TRUE(CoverManager::Instance()->heldKeys().empty());
    EXPECT_FALSE(CoverManager::Instance()->IsShowInHierarchy());
    EXPECT_EQ(NetworkManager::Instance()->available().size(), 2u);
    // A request without the cover still takes a counter value.
    NetworkManager::Instance()->SendPacket(E_Packet::CONFIG, "{}", count, count, false);
    EXPECT_EQ(NetworkManager::Instance()->nextCoverKey(), INT32_MIN + 3);
    EXPECT_TRUE(CoverManager::Instance()->heldKeys().empty());
    EXPECT_EQ(NetworkManager::Instance()->available().size(), 1u);  // one object reused, none made
    ASSERT_TRUE(Until([&] { return done == 3; }));
}

TEST_F(ClientTest, AServerThatNeverAnswersEndsInTheTimeOutAndGivesTheInputBack) {
    Connect(1.0);
    server->Hook({{"path", "config"}, {"never", true}, {"times", 1}});
    int ok = 0, fail = 0;
    NetworkManager::Instance()->Config([&] { ++ok; }, [&] { ++fail; });
    harness.Step();
    EXPECT_TRUE(CoverManager::Instance()->IsShowInHierarchy());
    ASSERT_TRUE(Until([&] { return fail > 0; }, 15));
    Frames(0.3);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(fail, 1);
    EXPECT_FALSE(popups->isOpen());  // a transport failure shows nothing
    EXPECT_FALSE(CoverManager::Instance()->IsShowInHierarchy());
    EXPECT_TRUE(harness.Logged(log::Level::Warning, "CONFIG timed out"));
}

TEST_F(ClientTest, ARestartWhileARequestIsInFlightLeavesNoCallbackIntoTheOldScene) {
    server->Hook({{"path", "config"}, {"delay_ms", 400}, {"times", 1}});
    // Stands for a popup of the old scene: freed by the restart, so a late callback would touch freed
    // memory (the sanitizer build reports it) as well as count.
    auto* oldPopup = new int(0);
    int calls = 0;
    NetworkManager::Instance()->Config([&calls, oldPopup] { ++calls, ++*oldPopup; }, [&calls, oldPopup] { ++calls, ++*oldPopup; });
    harness.Step();
    EXPECT_FALSE(CoverManager::Instance()->heldKeys().empty());
    NetworkManager::NewInstance();  // the restart
    delete oldPopup;
    EXPECT_TRUE(CoverManager::Instance()->heldKeys().empty()) << "the old client's cover keys go with it";
    Frames(1.0);
    EXPECT_EQ(calls, 0);
    // The new client works from a clean state.
    int done = 0;
    NetworkManager::Instance()->Config([&] { ++done; }, [&] { ++done; });
    ASSERT_TRUE(Until([&] { return done == 1; }));
}

TEST_F(ClientTest, TheRestartOf1004SurvivesTheCallersMessageAndLaterErrors) {
    VerifyNow();
    server->Hook({{"path", "game/end"}, {"error", 1004}, {"times", 1}});
    server->Hook({{"path", "game/end_bonus"}, {"error", 1016}, {"times", 1}});
    int fails = 0;
    // The caller's failure callback opens a message of its own, as several of the game's callers do.
    NetworkManager::Instance()->SendPacket(E_Packet::GAME_END, "{}", nullptr, [&] {
        ++fails;
        services::MessageBoxRequest box;
        box.stringId = 777;
        services::StartupServices::Get().messageBoxes->Show(std::move(box));
    }, false);
    ASSERT_TRUE(Until([&] { return Idle() && fails == 1; }));
    harness.Step(2);
    ASSERT_TRUE(popups->isOpen());
    EXPECT_EQ(popups->current().stringId, NetworkManager::STRING_RESTART);
    NetworkManager::Instance()->SendPacket(E_Packet::GAME_END_BONUS, R"({"reward":0,"skip":1})", nullptr, [&] { ++fails; }, false);
    ASSERT_TRUE(Until([&] { return Idle() && fails == 2; }));
    EXPECT_EQ(popups->current().stringId, NetworkManager::STRING_RESTART);
    ASSERT_TRUE(popups->Press(FakePopups::Button::Close));
    EXPECT_EQ(reconnects, 1);
}

TEST_F(ClientTest, ErrorsOnTheReconciledPacketsTakeTheServersCopyWhenItCame) {
    struct Case {
        E_Packet packet;
        std::string path, body;
        json hook;
        std::vector<bool> updates;  // each call's withArrays
        int isError;
        std::vector<bool> challenge;  // each call's force
        bool automatic = false;
    };
    const std::string end = R"({"level":3,"coin":10,"credit":1,"success":true,"reward":0,"bonus":0,"item":[],"booster":[],"deco":[]})";
    const std::string challenge = R"({"step":2,"client_time":1700000000,"credit":1,"reward":3,"item":[],"booster":[],"deco":[]})";
    const std::vector<Case> cases = {
        {E_Packet::GAME_END, "game/end", end, {{"error", 1013}}, {true}, 1, {}},
        {E_Packet::GAME_END, "game/end", end, {{"error", 1012}}, {}, 1, {}},
        {E_Packet::GAME_END, "game/end", end, {{"error", 1004}, {"drop_fields", {"user"}}}, {}, 1, {}},
        {E_Packet::GAME_END_BONUS, "game/end_bonus", R"({"reward":2,"skip":0})", {{"error", 1013}}, {false}, 1, {}},
        {E_Packet::GAME_AD_REWARD, "game/ad_reward", "{}", {{"error", 1004}}, {true}, 0, {}},
        {E_Packet::GAME_CHALLENGE, "game/challenge", challenge, {{"error", 1013}}, {true}, 1, {false}},
        {E_Packet::GAME_CHALLENGE, "game/challenge", challenge, {{"error", 1014}}, {}, 1, {true}},
        {E_Packet::GAME_CHALLENGE, "game/challenge", challenge, {{"error", 1012}}, {}, 1, {}},
        {E_Packet::USER_UPDATE, "update", "{}", {{"error", 1013}}, {true}, 0, {}, true},
        {E_Packet::USER_UPDATE, "update", "{}", {{"error", 1013}}, {}, 0, {}, false},  // the purchase form
        {E_Packet::SHOP_EXCHANGE, "shop/exchange", R"({"id":1,"level":1,"coin":500,"credit":0})", {{"error", 1013}}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " " + c.hook.dump() + (c.automatic ? " automatic" : ""));
        NetworkManager::NewInstance();
        VerifyNow();
        popups->HideAll();
        updates.clear();
        challengeUpdates.clear();
        isErrorSets = 0;
        json hook = c.hook;
        hook["path"] = c.path == "update" ? "user/" + std::to_string(NetworkManager::Instance()->uid()) + "/update" : c.path;
        hook["times"] = 1;
        server->Hook(hook);
        int fail = 0;
        NetworkManager::Instance()->SendPacket(c.packet, c.body, nullptr, [&] { ++fail; }, false, c.automatic);
        ASSERT_TRUE(Until([&] { return Idle() && (fail == 1 || popups->isOpen()); }));
        if (popups->isOpen() && popups->current().stringId == NetworkManager::STRING_NETWORK_ERROR)
            popups->Press(FakePopups::Button::Ok);
        harness.Step(2);
        EXPECT_EQ(fail, 1);
        EXPECT_EQ(updates, c.updates);
        EXPECT_EQ(isErrorSets, c.isError);
        EXPECT_EQ(challengeUpdates, c.challenge);
        if (!c.updates.empty()) {
            ASSERT_TRUE(lastUser.has_value());
            EXPECT_EQ(lastUser->uid, NetworkManager::Instance()->uid());
        }
    }
}

TEST_F(ClientTest, AVerifyReplyThatIsNotJsonKeepsItsTextOutOfTheCrashLog) {
    server->Hook({{"path", "auth/verify"}, {"body", "nonjson"}, {"times", 1}});
    int fail = 0;
    NetworkManager::Instance()->Verify(nullptr, [&] { ++fail; });
    ASSERT_TRUE(Until([&] { return fail == 1; }));
    ASSERT_EQ(crashLines.size(), 1u);
    EXPECT_EQ(crashLines[0], "파싱 에러 발생!!!! []");
    EXPECT_EQ(AccessToken::Instance()->GetToken(), "");
}

TEST_F(ClientTest, AUserReplyWithoutItsUserRecordIsAFailureNotAWipe) {
    VerifyNow();
    server->Hook({{"path", "user/" + std::to_string(NetworkManager::Instance()->uid())}, {"drop_fields", {"user"}}, {"times", 1}});
    int ok = 0, fail = 0;
    NetworkManager::Instance()->User([&] { ++ok; }, [&] { ++fail; });
    ASSERT_TRUE(Until([&] { return ok + fail == 1; }));
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(fail, 1);
    ASSERT_EQ(loginReplies.size(), 1u);  // the VERIFY only
}

TEST_F(ClientTest, URLSafeTokensFromTheServerAreReadAndSent) {
    server->TokenLifetime(120, true);
    VerifyNow();
    EXPECT_EQ(AccessToken::Instance()->times().exp - AccessToken::Instance()->times().iat, 120);
    const std::string header = AccessToken::Instance()->GetToken();
    EXPECT_EQ(header.find_first_of("+/="), std::string::npos) << header;
    int ok = 0;
    NetworkManager::Instance()->SendPacket(E_Packet::SHOP, "{}", [&] { ++ok; }, nullptr, false);
    ASSERT_TRUE(Until([&] { return ok == 1; }));
}

}  // namespace
}  // namespace mw::test
