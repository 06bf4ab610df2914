// The local game server as the client sees it: a child process on loopback, spoken to over HTTP.
#include <gtest/gtest.h>

#include <openssl/hmac.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "support/GameServerProcess.h"

namespace mw::test {
namespace {

using nlohmann::json;

// Starts a real server process for each test and checks its replies, its stored accounts and its
// request log. A test first logs in through Verify, which yields the account id and the bearer
// token that later packets carry. Packet sends one JSON body and returns the reply, whose "error"
// field tells success (0) from refusal. Buy adds a receipt signed with the key the server was
// started with. The database and the log live in a folder of the test's own, which is removed
// after the server object is gone.
class GameServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("mw-gs-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would bring old accounts and
        // log lines into this test.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The server gets the same key that Sign uses; with another one the receipts built by Buy
        // would not verify.
        server = std::make_unique<GameServerProcess>(dir / "requests.jsonl", std::vector<std::string>{
                                                                                 "--db", (dir / "accounts.db").string(),
                                                                                 "--store-key", kStoreKey});
    }
    void TearDown() override {
        // The server goes first, since its database and request log lie in the folder removed
        // next.
        server.reset();
        // With an error code remove_all reports a failure instead of throwing, so a failed cleanup
        // does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    struct Player {
        // Verify also yields -1 when the reply carries no uid.
        int64_t uid = -1;
        std::string auth;  // "Bearer ..."
    };
    // Posts under "v1/" and expects HTTP 200 even for a refused packet, because the refusal is
    // told by the "error" field of the reply. Callers check that field themselves.
    json Packet(const std::string& path, const json& body, const std::string& auth = "") {
        long status = 0;
        const std::string text = server->Post("v1/" + path, body.dump(), auth, &status);
        EXPECT_EQ(status, 200) << path;
        // With exceptions off, bad text gives a discarded value that is not an object, so the next
        // check fails and prints the raw reply.
        json j = json::parse(text, nullptr, false);
        EXPECT_TRUE(j.is_object()) << path << ": " << text;
        return j;
    }
    Player Verify(const std::string& device, const std::string& facebook = "") {
        const json r = Packet("auth/verify", {{"device", "android"}, {"device_id", device}, {"facebook_id", facebook},
                                              {"verify_type", "android"}, {"verify_id", ""}, {"ad_id", ""}, {"af_id", ""},
                                              {"app_ver", "2.3.0"}, {"client_time", 1700000000}});
        EXPECT_EQ(r["error"], 0);
        return {r.value("uid", int64_t{-1}), "Bearer " + r.value("access_token", std::string())};
    }
    static std::string User(int64_t uid) { return "user/" + std::to_string(uid); }
    // HMAC-SHA256 of the text under the store key, as lower-case hex: 32 bytes become 64
    // characters.
    static std::string Sign(const std::string& text) {
        unsigned char mac[32];
        unsigned int len = 0;
        HMAC(EVP_sha256(), kStoreKey, static_cast<int>(std::strlen(kStoreKey)), reinterpret_cast<const unsigned char*>(text.data()),
             text.size(), mac, &len);
        static const char* hex = "0123456789abcdef";
        std::string out;
        for (unsigned i = 0; i < len; ++i) {
            // The high half of the byte comes first, so 0xa7 becomes "a7".
            out += hex[mac[i] >> 4];
            out += hex[mac[i] & 15];
        }
        return out;
    }
    // coin is the balance the phone reports, and the tests expect the reply to hold that balance
    // plus 550. Leaving signature empty signs the receipt properly; any other text is sent as it
    // is.
    json Buy(const Player& p, const std::string& orderId, int coin, const std::string& signature = "") {
        // The receipt is turned into text once, and that same text is both signed and sent. The
        // signature covers its exact bytes, so a second rendering that differed in a space would
        // not match.
        const std::string receipt = json{{"orderId", orderId}, {"productId", "mw_coin_550"}}.dump();
        return Packet("shop/buy/coin",
                      {{"uid", p.uid}, {"id", 2002}, {"device", "android"},
                       {"signature", signature.empty() ? Sign(receipt) : signature}, {"purchase", receipt}, {"coin", coin},
                       {"level", 3}, {"life_time", 0}, {"item", json::array()}, {"booster", json::array()}, {"deco", json::array()}},
                      p.auth);
    }

    static constexpr const char* kStoreKey = "test-store-key";
    std::filesystem::path dir;
    std::unique_ptr<GameServerProcess> server;
};

TEST_F(GameServerTest, AnotherPlayersTokenCanNeitherReadNorWriteAnAccount) {
    const Player a = Verify("device-a");
    const Player b = Verify("device-b");
    ASSERT_NE(a.uid, b.uid);
    const json update = {{"level", 9}, {"room", 1}, {"credit", 50}, {"coin", 999}, {"life_time", 0},
                         {"item", json::array()}, {"booster", json::array()}, {"deco", json::array()}};
    // B's token with A's id in the path or the body: refused, and A's account unchanged.
    struct Case {
        std::string path;
        json body;
    };
    const std::vector<Case> attempts = {
        {User(a.uid), json::object()},
        {User(a.uid) + "/update", update},
        {User(a.uid) + "/post/list", json::object()},
        {"game/end", {{"uid", a.uid}, {"level", 9}, {"coin", 999}, {"credit", 50}, {"success", true}, {"reward", 0}}},
        {"game/ad_reward", {{"uid", a.uid}}},
        {User(a.uid) + "x", json::object()},
        {"user/" + std::to_string(a.uid) + "0", json::object()},
    };
    // The last two paths only begin with A's id: for an id of 7 they would be "user/7x" and
    // "user/70". They too must be refused, not cut down to the part that fits.
    for (const Case& c : attempts) EXPECT_EQ(Packet(c.path, c.body, b.auth)["error"], 1004) << c.path;
    // No token, a forged one, one signed with another key: refused as well.
    const std::string forged = a.auth.substr(0, a.auth.rfind('.') + 1) + "AAAA";
    for (const std::string& auth : {std::string(), std::string("Bearer"), forged, b.auth + "x"})
        EXPECT_EQ(Packet(User(b.uid), json::object(), auth)["error"], 1004) << auth;
    const json mine = Packet(User(a.uid), json::object(), a.auth);
    EXPECT_EQ(mine["error"], 0);
    EXPECT_EQ(mine["user"]["uid"], a.uid);
    // Level 1, 500 coins and 100 credit are what a new account starts with. Had one of the
    // attempts got through, its 9, 999 or 50 would show here.
    EXPECT_EQ(mine["user"]["level"], 1);
    EXPECT_EQ(mine["user"]["coin"], 500);
    EXPECT_EQ(mine["user"]["credit"], 100);
    // B writes its own account with its own token.
    EXPECT_EQ(Packet(User(b.uid) + "/update", update, b.auth)["user"]["coin"], 999);
}

TEST_F(GameServerTest, TheLevelResultsAreStoredAndComeBackWithTheUser) {
    const Player p = Verify("results-phone");
    const json none = json::array();
    struct Step {
        const char* path;
        json body;
    };
    // A clear of level 4 (its report names the next level), then a paid skip's report of an earlier level,
    // a mini-game bonus, a skipped one and a challenge step.
    const std::vector<Step> steps = {
        {"game/end", {{"uid", p.uid}, {"level", 5}, {"coin", 420}, {"credit", 1150}, {"success", true}, {"reward", 150},
                      {"bonus", 20}, {"item", {{{"item_id", 101}, {"cnt", 2}}}}, {"booster", {{{"booster_id", 3}, {"cnt", 4}}}},
                      {"deco", none}}},
        {"game/end", {{"uid", p.uid}, {"level", 3}, {"coin", 400}, {"credit", 1150}, {"success", true}, {"reward", 0},
                      {"bonus", 0}, {"item", none}, {"booster", none}, {"deco", none}}},
        {"game/end_bonus", {{"uid", p.uid}, {"level", 5}, {"coin", 400}, {"credit", 1150}, {"reward", 30}, {"skip", 0}}},
        {"game/end_bonus", {{"uid", p.uid}, {"level", 5}, {"coin", 400}, {"credit", 1180}, {"reward", 0}, {"skip", 1}}},
        {"game/challenge", {{"uid", p.uid}, {"step", 3}, {"client_time", 1700000000}, {"credit", 1200}, {"reward", 20},
                            {"item", none}, {"booster", none}, {"deco", none}}},
    };
    for (const Step& s : steps) EXPECT_EQ(Packet(s.path, s.body, p.auth)["error"], 0) << s.path;
    const json user = Packet(User(p.uid), json::object(), p.auth);
    EXPECT_EQ(user["user"]["level"], 5) << "a report of an earlier level does not lower the progress";
    // The challenge step sends no coin, so the 400 of the reports before it stays.
    EXPECT_EQ(user["user"]["coin"], 400);
    // The last report sends a credit of 1200 with a reward of 20. The stored value is 1200, not
    // 1220: the reward is not added on top.
    EXPECT_EQ(user["user"]["credit"], 1200);
    // Later reports send an empty item list or none at all, and neither clears what the first one
    // stored. The same holds for the boosters.
    EXPECT_EQ(user["item"], json::parse(R"([{"item_id":101,"cnt":2}])"));
    EXPECT_EQ(user["booster"], json::parse(R"([{"booster_id":3,"cnt":4}])"));
    EXPECT_EQ(user["challenge"], json::parse(R"({"step":3,"reward":20,"client_time":1700000000})"));
    // An advert's reward answers with the copy and changes nothing.
    const json ad = Packet("game/ad_reward", {{"uid", p.uid}}, p.auth);
    EXPECT_EQ(ad["error"], 0);
    EXPECT_EQ(ad["user"], user["user"]);
}

TEST_F(GameServerTest, AReceiptSentTwiceGrantsOnceAndABadSignatureGrantsNothing) {
    const Player p = Verify("buyer");
    const json first = Buy(p, "GPA.1111", 100);
    ASSERT_EQ(first["error"], 0);
    // 100 reported plus the 550 of the product.
    EXPECT_EQ(first["user"]["coin"], 650);
    EXPECT_EQ(first["user"]["pay_cnt"], 1);
    // The reply was lost; the phone sends the same receipt again: the same answer, no second grant.
    const json again = Buy(p, "GPA.1111", 100);
    // The whole reply is compared, so the balance and the purchase count must both be those of the
    // first answer.
    EXPECT_EQ(again, first);
    EXPECT_EQ(Packet(User(p.uid), json::object(), p.auth)["user"]["pay_cnt"], 1);
    // Another transaction is another purchase.
    EXPECT_EQ(Buy(p, "GPA.2222", 650)["user"]["coin"], 1200);
    // A receipt whose signature does not hold is refused, with the server's copy for the phone.
    const json forged = Buy(p, "GPA.3333", 1200, std::string(64, '0'));
    EXPECT_EQ(forged["error"], 1015);
    EXPECT_EQ(forged["user"]["coin"], 1200);
    EXPECT_EQ(forged["user"]["pay_cnt"], 2);
    // Another player cannot replay someone else's receipt.
    const Player other = Verify("other");
    // The signature is valid here, as Buy signs the receipt itself. The refusal comes from the
    // order already belonging to the first buyer.
    EXPECT_EQ(Buy(other, "GPA.1111", 0)["error"], 1015);
    EXPECT_EQ(Packet(User(other.uid), json::object(), other.auth)["user"]["pay_cnt"], 0);
}

TEST_F(GameServerTest, AccountsAreFoundByDeviceOrSocialIdAndKeptAcrossARestart) {
    const Player first = Verify("phone-1", "fb-77");
    // Only the device id and the time are sent: the other fields of a login may be left out.
    const json again = Packet("auth/verify", {{"device_id", "phone-1"}, {"client_time", 1700000000}});
    EXPECT_EQ(again["uid"], first.uid);
    EXPECT_EQ(again["newmember"], 0);
    // A new phone of the same social account finds it.
    EXPECT_EQ(Verify("phone-2", "fb-77").uid, first.uid);
    // Text that would change a query is only a value.
    const Player odd = Verify("x' OR '1'='1");
    EXPECT_NE(odd.uid, first.uid);
    EXPECT_EQ(Packet(User(first.uid) + "/update", {{"coin", 42}}, first.auth)["error"], 0);
    // Without this reset, the assignment below would start the new process before the old one was
    // ended, and both would have the database open.
    server.reset();  // the same database file under a new process
    server = std::make_unique<GameServerProcess>(dir / "requests2.jsonl", std::vector<std::string>{
                                                                            "--db", (dir / "accounts.db").string()});
    // A fresh login after the restart must lead to the stored account, and its new token is the
    // one used to read the balance.
    const Player back = Verify("phone-1");
    EXPECT_EQ(back.uid, first.uid);
    EXPECT_EQ(Packet(User(back.uid), json::object(), back.auth)["user"]["coin"], 42);
}

TEST_F(GameServerTest, BadRequestsAreRefusedWithAnErrorAndHooksOnlyTakeTheirForm) {
    const Player p = Verify("device");
    // body is raw text, so that a case can send something that is not JSON at all, which Packet
    // could not.
    struct Case {
        std::string path, body;
        int error;
    };
    // In these cases 1005 answers a body or path that cannot be accepted, 1006 an id that is not
    // there, and 1013 a balance below the price.
    const std::vector<Case> cases = {
        {"config", "not json", 1005},
        {"config", "[1,2]", 1005},
        {"auth/verify", R"({"device_id":""})", 1005},
        {User(p.uid) + "/update", R"({"coin":-5})", 1005},
        {User(p.uid) + "/update", R"({"coin":"many"})", 1005},
        {User(p.uid) + "/update", R"({"item":[{"item_id":101,"cnt":-1}]})", 1005},
        {User(p.uid) + "/post/get", R"({"id":12345})", 1006},
        {User(p.uid) + "/spin", R"({"coin":10,"spin_type":""})", 1013},  // the price is 100
        {"shop/exchange", R"({"id":9,"coin":100,"credit":0})", 1006},
        {"no/such/packet", "{}", 1005},
    };
    for (const Case& c : cases) {
        long status = 0;
        const json r = json::parse(server->Post("v1/" + c.path, c.body, p.auth, &status), nullptr, false);
        // The default of 0 equals none of the expected codes, so a reply without an error field
        // fails the case.
        EXPECT_EQ(r.value("error", 0), c.error) << c.path << " " << c.body;
    }
    // In turn: no path, a status of 42, an unsupported body, a negative delay, and a list in place
    // of an object. Unlike game packets, these are refused by the HTTP status itself.
    for (const char* bad : {R"({"error":5})", R"({"path":"x","status":42})", R"({"path":"x","body":"other"})",
                                   R"({"path":"x","delay_ms":-1})", "[]"}) {
        long status = 0;
        server->Post("test/hook", bad, "", &status);
        EXPECT_EQ(status, 400) << bad;
    }
}

TEST_F(GameServerTest, TheDailyCheckInAdvancesOncePerDayAndPostsItsReward) {
    const Player p = Verify("daily");
    const int64_t day = 19700;  // a local day number
    // The time sent is one hour into day d: for 19700 it is 19700 * 86400 + 3600 = 1702083600.
    auto daily = [&](int64_t d) { return Packet(User(p.uid) + "/daily", {{"client_time", d * 86400 + 3600}}, p.auth); };
    const json first = daily(day);
    EXPECT_EQ(first["check"], 1);
    // daily is 0 on the call that checks in and 1 when that day's check-in was already made.
    EXPECT_EQ(first["daily"], 0);
    EXPECT_EQ(daily(day)["daily"], 1);  // the same day again: nothing due
    EXPECT_EQ(daily(day + 1)["check"], 2);
    EXPECT_EQ(daily(day + 5)["check"], 1);  // a missed day starts a new run
    const json posts = Packet(User(p.uid) + "/post/list", json::object(), p.auth)["list"];
    // Four calls were made, but the repeat on the first day posted nothing, which leaves three
    // rewards.
    ASSERT_EQ(posts.size(), 3u);
    const json got = Packet(User(p.uid) + "/post/get", {{"id", posts[1]["id"]}}, p.auth);
    EXPECT_EQ(got["reward"]["r_type"], 2);
    EXPECT_EQ(got["reward"]["r_cnt"], 10);
    // Taking a post uses it up, so the same id now gets the answer of an unknown one.
    EXPECT_EQ(Packet(User(p.uid) + "/post/get", {{"id", posts[1]["id"]}}, p.auth)["error"], 1006);  // taken once
}

TEST_F(GameServerTest, ACoinSpinCostsItsPriceAndAnAdvertSpinNothing) {
    const Player p = Verify("spin");
    const json coin = Packet(User(p.uid) + "/spin", {{"level", 1}, {"coin", 250}, {"spin_type", ""}}, p.auth);
    EXPECT_EQ(coin["error"], 0);
    // The balance sent with the spin is the one charged: 250 less the price of 100 is 150,
    // although the account began with 500.
    EXPECT_EQ(coin["user"]["coin"], 150);
    const json ad = Packet(User(p.uid) + "/spin", {{"spin_type", "ad"}}, p.auth);
    EXPECT_EQ(ad["user"]["coin"], 150);
    // Both spins post a prize, the paid one and the advert one.
    EXPECT_EQ(Packet(User(p.uid) + "/post/list", json::object(), p.auth)["list"].size(), 2u);
}

TEST_F(GameServerTest, TheRequestLogNamesWhetherATokenCameButNeverHoldsIt) {
    const Player p = Verify("logged");
    Packet(User(p.uid), json::object(), p.auth);
    std::ifstream in(dir / "requests.jsonl");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first seven characters are "Bearer ", so this looks for the bare token anywhere in the
    // log.
    EXPECT_EQ(text.find(p.auth.substr(7)), std::string::npos);
    const auto requests = server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The login was sent without a token and the request after it with one; the log keeps only
    // that yes or no.
    EXPECT_EQ(requests[0]["token"], false);
    EXPECT_EQ(requests[1]["token"], true);
    // The log holds the path without the "v1/" that Packet puts in front.
    EXPECT_EQ(requests[1]["path"], User(p.uid));
}

}  // namespace
}  // namespace mw::test
