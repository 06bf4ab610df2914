// The login, user-update and level-result packets between a player on the shipped tables and the local
// game server (a child process of the test): what each request carries, what the replies do to the
// player and what the server then holds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "data/GameConfig.h"
#include "online/AccessToken.h"
#include "online/NetworkManager.h"
#include "online/PlayerLink.h"
#include "platform/net/Http.h"
#include "support/GameServerProcess.h"
#include "support/services/FakeServices.h"
#include "tests/data/player/PlayerFixture.h"
#include "ui/cover/CoverManager.h"

namespace mw::test {
namespace {

using E_Packet = NetworkManager::E_Packet;
using Kind = ItemInfo::E_Type;
using nlohmann::json;

enum class TestCover { PAID_SKIP = 1 };

class PlayerPacketsTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        services::StartupServices s = MakeFakeServices();
        popups = std::dynamic_pointer_cast<FakePopups>(s.popups);
        std::dynamic_pointer_cast<FakeTables>(s.tables)->loaded = true;
        installed = services::StartupServices::Install(std::move(s));
        StartServer();
        NetworkManager::NewInstance();
        AccessToken::NewInstance();
        facts.deviceId = "device-1";
        facts.afId = "af-1";
    }
    void TearDown() override {
        network = {};
        http.reset();
        server.reset();
        PlayerTest::TearDown();
    }
    // A server of its own, and a client connected to it (the old client goes first: its kept-alive
    // connection would hold the old server's stop).
    void StartServer(std::vector<std::string> extra = {}) {
        network = {};
        http.reset();
        server.reset();
        server = std::make_unique<GameServerProcess>(folder.path() + "/requests-" + std::to_string(++servers) + ".jsonl",
                                                     std::move(extra));
        addresses = GameConfig::InstallServerAddresses(server->url(), "http://127.0.0.1:9/");
        GameConfig::gameServerURL = server->packetBase();
        http = std::make_unique<net::HttpClient>(net::HttpOptions{5.0, 5.0});
        NetworkEnvironment env;
        env.http = http.get();
        env.verifyFacts = [this] { return facts; };
        env.onSend = [this](E_Packet p, const std::string&, bool) { sent.push_back(p); };
        env.setForceUpdate = [](int8_t value) { UserInfo::Instance()->set_force_update(value); };
        online::ConnectPlayer(env, [] { return UserInfo::Instance().get(); });
        network = InstallNetworkEnvironment(std::move(env));
    }
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            harness.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool Idle() { return NetworkManager::Instance()->inUse() == 0 && !AccessToken::Instance()->loading(); }
    // Sends one packet through its call and waits for its callbacks; "ok" or "fail".
    std::string Call(const std::function<void(NetworkManager::DelegateOnSuccess, NetworkManager::DelegateOnFail)>& send) {
        std::string result;
        send([&] { result += "ok"; }, [&] { result += "fail"; });
        EXPECT_TRUE(Until([&] { return !result.empty() && Idle(); }));
        harness.Step(2);
        return result;
    }
    // Waits for packets without callbacks.
    void Settle() {
        ASSERT_TRUE(Until([&] { return Idle(); }));
        harness.Step(2);
    }
    void Login() {
        ASSERT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->Verify(ok, fail); }), "ok");
        ASSERT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->User(ok, fail); }), "ok");
        Settle();
    }
    // The server's copy, read over the wire as another request would.
    json ServerUser() {
        const std::string token = AccessToken::Instance()->GetToken();
        return json::parse(server->Post("v1/user/" + std::to_string(UserInfo::Instance()->uid()), "{}", token));
    }
    // Writes the server's copy directly, as another phone of the player would.
    void ServerWrite(const std::string& path, const json& body) {
        const json reply = json::parse(server->Post("v1/" + path, body.dump(), AccessToken::Instance()->GetToken()));
        ASSERT_EQ(reply["error"], 0) << path << " " << reply.dump();
    }
    // The bodies the server got on that path, as they came (compact, fields in order).
    std::vector<std::string> Bodies(const std::string& path) {
        std::vector<std::string> out;
        for (const auto& r : server->Requests())
            if (r["path"] == path) out.push_back(r["body"].dump());
        return out;
    }
    std::string UpdatePath() { return "user/" + std::to_string(UserInfo::Instance()->uid()) + "/update"; }
    // A fresh phone: another owner of the stores, so nothing of the earlier rows is read.
    UserInfo& FreshPhone(const std::string& owner) {
        PrefsManager::SetUID(owner);
        LocalDataManager::Instance()->SetUID(owner);
        NetworkManager::NewInstance();
        AccessToken::NewInstance();
        return Start();
    }

    std::shared_ptr<FakePopups> popups;
    Scoped<services::StartupServices> installed;
    std::unique_ptr<GameServerProcess> server;
    int servers = 0;
    GameConfig::ServerAddressScope addresses;
    std::unique_ptr<net::HttpClient> http;
    Scoped<NetworkEnvironment> network;
    VerifyFacts facts;
    std::vector<E_Packet> sent;
};

TEST_F(PlayerPacketsTest, ConfigSetsThePlayersUpdatePromptFromTheServersVersion) {
    struct Case {
        int version, force;
        int8_t expected;
    };
    for (Case c : {Case{42, 1, 0}, Case{43, 0, 2}, Case{43, -1, 2}, Case{43, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.force));
        StartServer({"--config-version", std::to_string(c.version), "--config-force-update", std::to_string(c.force)});
        UserInfo& user = FreshPhone("config-" + std::to_string(servers));
        user.set_force_update(-1);
        ASSERT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->Config(ok, fail); }), "ok");
        EXPECT_EQ(user.force_update(), c.expected);
    }
    // A failed CONFIG leaves the value as it was.
    server->Hook({{"path", "config"}, {"drop", true}, {"times", 1}});
    UserInfo::Instance()->set_force_update(0);
    EXPECT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->Config(ok, fail); }), "fail");
    EXPECT_EQ(UserInfo::Instance()->force_update(), 0);
}

TEST_F(PlayerPacketsTest, VerifySendsItsBodyByteForByteAndTheReplyMakesThePlayerTheServers) {
    UserInfo& user = Start();
    // 2024-03-01 21:00:00 local (+9 h), half a second on: the clock rounds halves to even.
    SetLocal(2024, 3, 1, 21, 0, 0, 0.5);
    facts.adId = "00000000-0000-0000-0000-000000000000";
    ASSERT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->Verify(ok, fail); }), "ok");
    ASSERT_EQ(Bodies("auth/verify").size(), 1u);
    EXPECT_EQ(Bodies("auth/verify")[0],
              R"({"device":"android","device_id":"device-1","facebook_id":"","verify_type":"android","verify_id":"",)"
              R"("ad_id":"","af_id":"af-1","app_ver":"2.3.0","client_time":1709326800})");
    EXPECT_GT(user.uid(), 0);
    EXPECT_EQ(StoredInt(PrefsManager::UID), user.uid());
    EXPECT_TRUE(user.isNewUser());
    EXPECT_TRUE(user.isDailyBonus()) << "a new account's check-in reward is due";
    // A second VERIFY of the same phone finds the same account, no longer new.
    const int32_t uid = user.uid();
    facts.adId = "38400000-8cf0-11bd-b23e-10b96e40000d";
    ASSERT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->Verify(ok, fail); }), "ok");
    EXPECT_EQ(user.uid(), uid);
    EXPECT_FALSE(user.isNewUser());
    EXPECT_NE(Bodies("auth/verify")[1].find(R"("ad_id":"38400000-8cf0-11bd-b23e-10b96e40000d")"), std::string::npos);
}

TEST_F(PlayerPacketsTest, TheLoginRuleTakesTheServersCopyUnlessThePhoneIsAhead) {
    struct Case {
        int32_t phoneCleared, serverLevel;
        bool phoneWins;
    };
    for (Case c : {Case{0, 13, false}, Case{12, 13, true}, Case{12, 14, false}}) {
        SCOPED_TRACE(std::to_string(c.phoneCleared) + "/" + std::to_string(c.serverLevel));
        facts.deviceId = "rule-" + std::to_string(c.phoneCleared) + "-" + std::to_string(c.serverLevel);
        UserInfo& user = FreshPhone(facts.deviceId);
        ASSERT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->Verify(ok, fail); }), "ok");
        // Another phone of the player left the server at that level, with its goods and today's challenge.
        ServerWrite(UpdatePath(), {{"level", c.serverLevel}, {"room", 1}, {"credit", 42}, {"coin", 777}, {"life_time", 0},
                                   {"item", {{{"item_id", 101}, {"cnt", 9}}}}, {"booster", json::array()}, {"deco", json::array()}});
        ServerWrite("game/challenge", {{"uid", user.uid()}, {"step", 4}, {"client_time", ChallengeInfo::GetClilentTime()},
                                       {"credit", 42}, {"reward", 3}, {"item", json::array()}, {"booster", json::array()},
                                       {"deco", json::array()}});
        user.set_clearedLevel(c.phoneCleared);
        const int32_t phoneCoins = user.GetCoin();
        const size_t updatesBefore = Bodies(UpdatePath()).size();
        ASSERT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->User(ok, fail); }), "ok");
        Settle();
        EXPECT_EQ(user.challengeInfo.step(), 4) << "the server's challenge is taken in every case";
        const std::vector<std::string> updates = Bodies(UpdatePath());
        if (c.phoneWins) {
            EXPECT_EQ(user.clearedLevel(), c.phoneCleared);
            EXPECT_EQ(user.GetCoin(), phoneCoins);
            EXPECT_EQ(user.item.GetCount(Kind::HAMMER), 1);
            ASSERT_EQ(updates.size(), updatesBefore + 1) << "one user update sends the phone's copy";
            EXPECT_EQ(json::parse(updates.back())["coin"], phoneCoins);
            EXPECT_EQ(json::parse(updates.back())["level"], c.phoneCleared + 1);
            EXPECT_EQ(ServerUser()["user"]["coin"], phoneCoins);
        } else {
            EXPECT_EQ(user.clearedLevel(), c.serverLevel - 1);
            EXPECT_EQ(user.GetCoin(), 777);
            EXPECT_EQ(user.GetCreditCard(), 42);
            EXPECT_TRUE(user.isExtendedLivingroom());
            EXPECT_EQ(user.item.GetCount(Kind::HAMMER), 9);
            EXPECT_EQ(updates.size(), updatesBefore) << "no user update follows";
        }
    }
}

TEST_F(PlayerPacketsTest, AUserUpdateCarriesTheChangedGoodsOnlyAndEmptyArraysWithoutChanges) {
    UserInfo& user = Start();
    Login();
    const int32_t coins = user.GetCoin(), credits = user.GetCreditCard();
    NetworkManager::Instance()->UserUpdate();
    Settle();
    ASSERT_EQ(Bodies(UpdatePath()).size(), 1u);
    EXPECT_EQ(Bodies(UpdatePath())[0], R"({"level":1,"room":0,"credit":)" + std::to_string(credits) + R"(,"coin":)" +
                                           std::to_string(coins) + R"(,"life_time":0,"item":[],"booster":[],"deco":[]})");
    // Two kinds changed: both go, with their counts, and their marks go with the reply.
    ASSERT_TRUE(user.item.AddCount(Kind::HAMMER, 2));
    ASSERT_TRUE(user.item.AddCount(Kind::RANGE, 1));
    NetworkManager::Instance()->UserUpdate();
    Settle();
    const json body = json::parse(Bodies(UpdatePath()).back());
    EXPECT_EQ(body["item"], json::parse(R"([{"item_id":101,"cnt":3}])"));
    EXPECT_EQ(body["booster"], json::parse(R"([{"booster_id":2,"cnt":2}])"));
    EXPECT_FALSE(user.updateLocalData.IsModified("HAMMER"));
    EXPECT_FALSE(user.updateLocalData.IsModified("RANGE"));
    // A decoration's mark, which no body carries while the decorations are not kept, stays for one that will.
    user.updateLocalData.SetModified("508");
    NetworkManager::Instance()->UserUpdate();
    Settle();
    EXPECT_TRUE(user.updateLocalData.IsModified("508"));
    const json stored = ServerUser();
    EXPECT_EQ(stored["item"], json::parse(R"([{"item_id":101,"cnt":3}])"));
}

TEST_F(PlayerPacketsTest, OnlyTheMarksARequestCarriedGoWithItsReply) {
    UserInfo& user = Start();
    Login();
    struct Case {
        const char* name;
        json hook;
        bool cleared;  // the marks the request carried go
    };
    const std::vector<Case> cases = {
        {"answered", {{"delay_ms", 300}}, true},
        {"not JSON", {{"delay_ms", 300}, {"body", "nonjson"}}, true},
        {"an error", {{"delay_ms", 300}, {"error", 1012}}, true},
        {"cut", {{"delay_ms", 300}, {"drop", true}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user.updateLocalData.Reset();
        ASSERT_TRUE(user.item.AddCount(Kind::HAMMER, 1));
        ASSERT_TRUE(user.item.AddCount(Kind::LINE, 1));
        json hook = c.hook;
        hook["path"] = UpdatePath();
        hook["times"] = 1;
        server->Hook(hook);
        NetworkManager::Instance()->UserUpdate();
        harness.Step();
        // While it is out: a kind it carried changes again, and a kind it did not carry changes.
        ASSERT_TRUE(user.item.AddCount(Kind::LINE, 1));
        ASSERT_TRUE(user.item.AddCount(Kind::CUTTER, 1));
        Settle();
        popups->HideAll();
        EXPECT_EQ(user.updateLocalData.IsModified("HAMMER"), !c.cleared);
        EXPECT_TRUE(user.updateLocalData.IsModified("LINE")) << "its newer count has not been sent";
        EXPECT_TRUE(user.updateLocalData.IsModified("CUTTER")) << "it was never sent";
    }
    // The next update carries what is still marked.
    NetworkManager::Instance()->UserUpdate();
    Settle();
    const json body = json::parse(Bodies(UpdatePath()).back());
    EXPECT_EQ(body["item"], json::parse(R"([{"item_id":101,"cnt":5},{"item_id":102,"cnt":5}])"));
    EXPECT_EQ(body["booster"], json::parse(R"([{"booster_id":1,"cnt":9}])"));
}

TEST_F(PlayerPacketsTest, GameEndSendsTheCreditsWithTheRewardAndTheServerKeepsTheProgress) {
    UserInfo& user = Start();
    Login();
    ASSERT_TRUE(user.AcquireCreditNotDisplay(1000 - user.GetCreditCard(), 0, ""));
    user.AddClearedLevel();  // level 1 won: the clear counts it before the report
    user.item.Use(Kind::HAMMER);
    const int32_t coins = user.GetCoin();
    EXPECT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->GameEnd(true, 20, 150, ok, fail); }), "ok");
    ASSERT_EQ(Bodies("game/end").size(), 1u);
    EXPECT_EQ(Bodies("game/end")[0], R"({"uid":)" + std::to_string(user.uid()) + R"(,"level":2,"coin":)" +
                                         std::to_string(coins) +
                                         R"(,"credit":1150,"success":true,"reward":150,"bonus":20,)"
                                         R"("item":[{"item_id":101,"cnt":0}],"booster":[],"deco":[]})");
    EXPECT_EQ(user.GetCreditCard(), 1000) << "the phone adds the reward itself, later";
    EXPECT_FALSE(user.updateLocalData.IsModified("HAMMER"));
    EXPECT_FALSE(user.isError);
    const json stored = ServerUser();
    EXPECT_EQ(stored["user"]["level"], 2);
    EXPECT_EQ(stored["user"]["credit"], 1150);
    EXPECT_EQ(stored["item"], json::parse(R"([{"item_id":101,"cnt":0}])"));

    // The bonus of a skipped mini-game carries no reward, whatever was passed.
    EXPECT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->GameEndBonus(40, 1, ok, fail); }), "ok");
    EXPECT_EQ(json::parse(Bodies("game/end_bonus").back())["reward"], 0);
    EXPECT_EQ(json::parse(Bodies("game/end_bonus").back())["skip"], 1);
    EXPECT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->GameEndBonus(40, 0, ok, fail); }), "ok");
    EXPECT_EQ(json::parse(Bodies("game/end_bonus").back())["reward"], 40);
    EXPECT_EQ(json::parse(Bodies("game/end_bonus").back())["credit"], 1000);

    // The challenge's clear sends its advanced step and the credits with its reward.
    user.challengeInfo.set_step(3);
    const int32_t sentAt = ChallengeInfo::GetClilentTime();  // the frames waiting for the reply move the clock
    EXPECT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->GameChallenge(30, ok, fail); }), "ok");
    const json challenge = json::parse(Bodies("game/challenge").back());
    EXPECT_EQ(challenge["step"], 3);
    EXPECT_EQ(challenge["credit"], 1030);
    EXPECT_EQ(challenge["client_time"], sentAt);
    NetworkManager::Instance()->GameADReward();
    Settle();
    EXPECT_EQ(Bodies("game/ad_reward"), (std::vector<std::string>{R"({"uid":)" + std::to_string(user.uid()) + "}"}));
}

TEST_F(PlayerPacketsTest, AGameEndTheServerRefusesTakesTheServersCopyAndMarksTheError) {
    UserInfo& user = Start();
    Login();
    const int32_t credit = user.GetCreditCard();
    server->Hook({{"path", "game/end"}, {"error", 1013}, {"times", 1}});
    EXPECT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->GameEnd(true, 0, 10, ok, fail); }), "fail");
    // The server's copy holds the reward already: it is taken, and the error mark keeps the clear popup
    // from paying it a second time.
    EXPECT_EQ(user.GetCreditCard(), credit + 10);
    EXPECT_TRUE(user.isError);
    ASSERT_TRUE(popups->isOpen());
    EXPECT_EQ(popups->current().stringId, NetworkManager::STRING_GOODS_ADJUSTED);
}

TEST_F(PlayerPacketsTest, WithoutAValidServerIdNothingIsSentAndTheCallerGoesOnAtOnce) {
    UserInfo& user = Start();
    ASSERT_FALSE(user.isValidUID());
    // The paid level skip holds the input until GAME_END answers.
    CoverManager* cover = CoverManager::Instance();
    const CoverKey skip(TestCover::PAID_SKIP);
    cover->ShowImmediately(skip, true);
    int fails = 0;
    NetworkManager::Instance()->GameEnd(true, 0, 0, [&] { ADD_FAILURE() << "nothing was sent"; }, [&] {
        ++fails;
        cover->Hide(skip);
    });
    EXPECT_EQ(fails, 1) << "the failure runs within the call";
    EXPECT_FALSE(cover->IsHeld(skip));
    NetworkManager::Instance()->GameChallenge(30, nullptr, [&] { ++fails; });
    NetworkManager::Instance()->GameEndBonus(10, 0, nullptr, [&] { ++fails; });
    NetworkManager::Instance()->GameADReward();
    EXPECT_EQ(fails, 3);
    harness.Step(3);
    EXPECT_TRUE(cover->heldKeys().empty()) << "GAME_AD_REWARD takes no cover when it is not sent";
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(server->Requests().empty());
    EXPECT_FALSE(popups->isOpen());
}

TEST_F(PlayerPacketsTest, AReinstalledPhoneGetsItsProgressAndGoodsBackFromTheServer) {
    UserInfo& user = Start();
    Login();
    user.AddClearedLevel();
    ASSERT_TRUE(user.AcquireCreditNotDisplay(5, 0, ""));
    ASSERT_TRUE(user.item.AddCount(Kind::COLOR, 2));
    const int32_t credit = user.GetCreditCard(), coin = user.GetCoin();
    EXPECT_EQ(Call([](auto ok, auto fail) { NetworkManager::Instance()->GameEnd(true, 0, 25, ok, fail); }), "ok");
    // The same device, its data gone: VERIFY finds the account and USER brings its copy.
    UserInfo& fresh = FreshPhone("reinstalled");
    EXPECT_EQ(fresh.clearedLevel(), 0);
    Login();
    EXPECT_EQ(fresh.clearedLevel(), 1);
    EXPECT_EQ(fresh.GetCreditCard(), credit + 25);
    EXPECT_EQ(fresh.GetCoin(), coin);
    EXPECT_EQ(fresh.item.GetCount(Kind::COLOR), 3);
}

}  // namespace
}  // namespace mw::test
