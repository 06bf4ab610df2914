// The game run headless from a fresh data folder: the lobby's button starts level 1, a script plays it by
// board taps to a clear, and the game comes back to the lobby with the next level on the button; a
// move-limited level is played to a loss and a time-limited one to a clear. The run
// is seeded, so the board and the taps that clear it are the same every time; the dumps after each tap
// show the board, the goals and the moves as they stand. The clear popup shows the credit before the lobby.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io/Preferences.h"
#include "shell/util/Utility.h"
#include "support/ChildProcess.h"
#include "support/GameServerProcess.h"
#include "support/TestPaths.h"
#include "tests/data/bundles/BundleTestSupport.h"
#include "tests/integration/SceneDump.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace test;  // the scene dump's readers

std::string NextLevelText(const Json& dump) {
    const Json* button = Find(dump, "NextLevel");
    const Json* label = button ? FindIn(*button, "Label") : nullptr;
    return label && label->contains("text") ? (*label)["text"].get<std::string>() : std::string();
}

class LevelRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mw-level-run-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::copy(fs::path(test::TestBinaryDir()) / "cdn", dir_ / "cdn", fs::copy_options::recursive);
        cdn_ = std::make_unique<bundletest::ServerProcess>(dir_ / "cdn");
    }
    void TearDown() override {
        cdn_.reset();
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // settings: more keys for the settings file (the game server's address, the device id); data: the
    // data folder's name under the run's folder.
    int Run(const std::string& script, Json settings = Json::object(), const std::string& data = "data") {
        std::ofstream(dir_ / "script.txt") << script;
        settings["contentServerUrl"] = cdn_->url();
        std::ofstream(dir_ / "settings.json") << settings.dump();
        fs::create_directories(dir_ / data);
        std::vector<std::string> args{(fs::path(test::TestBinaryDir()) / "app/mirthwell").string(),
                                      "--headless", "--fixed-dt", "0.0166667", "--seed", "1",
                                      "--data-dir", (dir_ / data).string(),
                                      "--settings", (dir_ / "settings.json").string(),
                                      "--script", (dir_ / "script.txt").string(),
                                      "--screenshot-dir", (dir_ / "shots").string()};
        fs::create_directories(dir_ / "shots");
        const int out = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) return -1;
        const pid_t pid = test::SpawnTiedChild(args, out, out);
        close(out);
        if (pid < 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // The player as if the levels before nLevel were cleared: a first run makes the player's store,
    // then the cleared level is written into it.
    void StartAtLevel(int nLevel) {
        ASSERT_EQ(Run(kToLobby), 0) << log();
        io::Preferences prefs((dir_ / "data" / "preferences.dat").string());
        prefs.SetInt(Utility::GetDeviceID() + "_cleared_lv", nLevel - 1);
        ASSERT_TRUE(prefs.Save().ok());
    }
    // From the start screen into the level the lobby's button offers.
    static constexpr const char* kToLobby =
        "until Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "tap Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "until Container/Canvas/Scenes/Lobby/State = event drawer open\n"
        "wait 30\n";
    std::string IntoLevel() const {
        return std::string(kToLobby) +
               "tap Container/Canvas/Scenes/Lobby/NextLevel\n"
               "until Container/Canvas/Popups/PopupManager/PopupGameLevel\nwait 0.5s\n"
               "tap Container/Canvas/Popups/PopupManager/PopupGameLevel/Panel/GameLevelStart/ButtonStart\n"
               "until Container/Canvas/Scenes/Game\n"
               // The level-start banner, then the slide-in.
               "wait 2.2s\n";
    }
    struct Board {
        int w, h;
        int step;                               // every step-th cell, row by row from the bottom
        std::vector<std::pair<int, int>> holes;  // cells without a block, passed over
        std::vector<int> passOver = {};            // sweep positions passed over (a cell still refilling then)
    };
    // n taps sweeping the board, each followed by half a second; a dump after every tap in dumps (a
    // dump of the scene costs seconds under the thread checker) and "screenshot" lines after the taps
    // named in shots.
    std::string Sweep(const Board& b, int n, const std::string& name, const std::set<int>& dumps,
                      const std::vector<std::pair<int, std::string>>& shots) const {
        std::string script;
        for (int k = 0, i = 0; k < n; ++i) {
            const int cell = (i * b.step) % (b.w * b.h);
            const std::pair<int, int> at{cell % b.w, cell / b.w};
            if (std::find(b.holes.begin(), b.holes.end(), at) != b.holes.end()) continue;
            if (std::find(b.passOver.begin(), b.passOver.end(), i) != b.passOver.end()) continue;
            script += "tap cell " + std::to_string(at.first) + " " + std::to_string(at.second) + "\nwait 0.5s\n";
            if (dumps.count(k + 1)) script += "dump " + Path(name + std::to_string(k + 1) + ".json") + "\n";
            for (const auto& [after, shot] : shots)
                if (after == k + 1) script += "screenshot " + shot + "\n";
            ++k;
        }
        return script;
    }
    Json Dump(const std::string& name) const { return Json::parse(ReadAll(dir_ / name)); }
    std::string log() const { return ReadAll(dir_ / "stderr.txt"); }

    fs::path dir_;
    std::unique_ptr<bundletest::ServerProcess> cdn_;
};

// The taps that clear level 1 on the board of seed 1.
const std::vector<std::pair<int, int>> kTaps = {{0, 5}, {2, 3}, {1, 4}, {0, 5}, {3, 4}};

TEST_F(LevelRun, Level1IsStartedFromTheLobbyPlayedByTapsToAClearAndTheLobbyComesBack) {
    std::string script =
        // The sign-in panel waits for Play.
        "until Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "tap Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "until Container/Canvas/Scenes/Lobby/State = event drawer open\n"
        "wait 30\n"
        "dump " + Path("lobby.json") + "\n"
        "tap Container/Canvas/Scenes/Lobby/NextLevel\n"
        // The level popup's start.
        "until Container/Canvas/Popups/PopupManager/PopupGameLevel\n"
        "wait 0.5s\n"
        "tap Container/Canvas/Popups/PopupManager/PopupGameLevel/Panel/GameLevelStart/ButtonStart\n"
        "wait 0.5s\n"
        "dump " + Path("loading.json") + "\n"
        "until Container/Canvas/Scenes/Game\n"
        // The level-start banner, then the slide-in.
        "wait 2.2s\n"
        "screenshot board\n"
        "dump " + Path("tap0.json") + "\n";
    for (size_t i = 0; i < kTaps.size(); ++i) {
        script += "tap cell " + std::to_string(kTaps[i].first) + " " + std::to_string(kTaps[i].second) + "\n";
        script += i + 1 < kTaps.size() ? "wait 1.5s\n" : "wait 0.2s\n";
        script += "dump " + Path("tap" + std::to_string(i + 1) + ".json") + "\n";
    }
    // The clear popup counts the credit up; its Next leaves for the lobby.
    script += "until Container/Canvas/Popups/PopupManager/PopupLevelClear\nwait 1.5s\nscreenshot clear\n"
              "dump " + Path("clear.json") + "\n"
              "tap Container/Canvas/Popups/PopupManager/PopupLevelClear/Body/ButtonNext\n";
    script += "until Container/Canvas/Scenes/Lobby\nwait 5\ndump " + Path("end.json") + "\n";
    ASSERT_EQ(Run(script), 0) << log();

    const Json lobby = Dump("lobby.json");
    EXPECT_EQ(NextLevelText(lobby), "Level 1");
    EXPECT_FALSE(lobby["board"]["shown"].get<bool>());

    // Under the cover nothing of the level shows yet.
    const Json loading = Dump("loading.json");
    EXPECT_TRUE(Active(loading, "GameLoading"));
    EXPECT_FALSE(Active(loading, "Game"));
    EXPECT_FALSE(Active(loading, "Lobby"));

    const Json start = Dump("tap0.json")["board"];
    EXPECT_TRUE(start["shown"].get<bool>());
    EXPECT_EQ(start["level"], 1);
    EXPECT_EQ(start["mode"], "LEVEL");
    EXPECT_EQ(start["state"], "PLAYING");
    EXPECT_EQ(start["width"], 6);
    EXPECT_EQ(start["height"], 6);
    EXPECT_EQ(start["blocks"].size(), 36u);
    EXPECT_EQ(start["goals"],
              Json::parse(R"([{"code":4002,"total":12,"left":12},{"code":4003,"total":12,"left":12}])"));
    // The map's 20 moves and the early levels' 3 (config rows 24 and 25).
    EXPECT_EQ(start["limit"], Json::parse(R"({"kind":"moves","left":23})"));
    for (const Json& b : start["blocks"]) {
        EXPECT_GE(b["colour"].get<int>(), 0);
        EXPECT_EQ(b["code"].get<int>(), 4002 + b["colour"].get<int>());
        EXPECT_TRUE(b["pieces"].empty());
    }
    const Json tap0 = Dump("tap0.json");
    EXPECT_EQ(Find(tap0, "TextLevel")->at("text"), "Lv.1");
    const Json* moves = Find(tap0, "Move");
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(FindIn(*moves, "Count")->at("text"), "23");

    // Each tap spends a move and counts its pops towards the goals, until the last meets them all.
    int lastLeft = 24;
    for (size_t i = 1; i <= kTaps.size(); ++i) {
        const Json board = Dump("tap" + std::to_string(i) + ".json")["board"];
        EXPECT_EQ(board["limit"]["left"], 23 - static_cast<int>(i)) << "tap " << i;
        const int left = board["goals"][0]["left"].get<int>() + board["goals"][1]["left"].get<int>();
        EXPECT_LT(left, lastLeft) << "tap " << i;
        lastLeft = left;
        if (i < kTaps.size()) EXPECT_EQ(board["state"], "PLAYING") << "tap " << i;
    }
    EXPECT_EQ(lastLeft, 0);
    // The clear: at once, or once the board has come to rest.
    const std::string cleared = Dump("tap" + std::to_string(kTaps.size()) + ".json")["board"]["state"];
    EXPECT_TRUE(cleared == "CLEAR" || cleared == "BONUS_START") << cleared;

    // 10 credits for the clear and one for each of the 18 moves left; a tenth of it, 2.8, offered in coins
    // as 3.
    const Json clear = Dump("clear.json");
    EXPECT_TRUE(Active(clear, "PopupLevelClear"));
    const auto label = [&clear](const char* name) {
        const Json* node = Find(clear, name);
        const Json* text = node ? FindIn(*node, "Text") : nullptr;
        return text && text->contains("text") ? (*text)["text"].get<std::string>() : std::string();
    };
    EXPECT_EQ(label("TextAcquireCoin"), "28");
    EXPECT_EQ(label("TextAdCoin"), "+3");
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "clear.png"));

    const Json end = Dump("end.json");
    EXPECT_FALSE(end["board"]["shown"].get<bool>());
    EXPECT_TRUE(Active(end, "Lobby"));
    EXPECT_FALSE(Active(end, "InGameBackground"));
    EXPECT_EQ(NextLevelText(end), "Level 2");
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "board.png"));
}

// The repository's headless script of a level's road runs to its end: after a clear with its bonus and a
// level given up, the fail form's retry starts level 2 afresh.
TEST_F(LevelRun, TheLevelRoadScriptClearsALevelGivesOneUpAndRetriesIt) {
    std::string script = ReadAll(fs::path(test::TestSourceDir()) / "scripts" / "headless-level.txt");
    script += "\ndump " + Path("end.json") + "\n";
    ASSERT_EQ(Run(script), 0) << log();
    const Json end = Dump("end.json");
    const Json& board = end["board"];
    EXPECT_TRUE(board["shown"].get<bool>());
    EXPECT_EQ(board["level"], 2);
    EXPECT_EQ(board["state"], "PLAYING");
    EXPECT_EQ(board["limit"], Json::parse(R"({"kind":"moves","left":25})"));
    EXPECT_FALSE(Active(end, "Lobby"));
    EXPECT_FALSE(Active(end, "PopupGameLevel"));
    for (const char* shot : {"level-popup-start", "level-banner", "level-bonus", "level-popup-fail", "level-retry-board"})
        EXPECT_TRUE(fs::exists(dir_ / "shots" / (std::string(shot) + ".png"))) << shot;
}

// The in-level options' give-up asks first: play on gives the board back, leave goes to the lobby with the
// level still to play.
TEST_F(LevelRun, GivingUpAsksToLeaveRestartOrPlayOn) {
    const std::string popups = "Container/Canvas/Popups/PopupManager/";
    const std::string giveUp = "tap Container/Canvas/Scenes/Game/GameUI/ButtonOption\nwait 0.5s\n"
                               "tap " + popups + "PopupOption/InGamePanel/ButtonGiveUp\nwait 0.6s\n";
    const std::string script =
        "until Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "tap Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "until Container/Canvas/Scenes/Lobby/State = event drawer open\n"
        "tap Container/Canvas/Scenes/Lobby/NextLevel\n"
        "until Container/Canvas/Popups/PopupManager/PopupGameLevel\nwait 0.5s\n"
        "tap Container/Canvas/Popups/PopupManager/PopupGameLevel/Panel/GameLevelStart/ButtonStart\n"
        "until Container/Canvas/Scenes/Game\n"
        "wait 2.2s\n" + giveUp +
        "screenshot quit\n"
        "dump " + Path("quit.json") + "\n"
        "tap " + popups + "PopupLeaveGame/Body/ButtonContinue\nwait 0.5s\n"
        "dump " + Path("playon.json") + "\n" + giveUp +
        "tap " + popups + "PopupLeaveGame/Body/ButtonLeave\n"
        "until Container/Canvas/Scenes/Lobby\nwait 5\ndump " + Path("end.json") + "\n";
    ASSERT_EQ(Run(script), 0) << log();

    const Json quit = Dump("quit.json");
    EXPECT_TRUE(Active(quit, "PopupLeaveGame"));
    EXPECT_FALSE(Active(quit, "PopupOption"));
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "quit.png"));
    const Json playOn = Dump("playon.json");
    EXPECT_FALSE(Active(playOn, "PopupLeaveGame"));
    EXPECT_TRUE(playOn["board"]["shown"].get<bool>());
    EXPECT_EQ(playOn["board"]["state"], "PLAYING");
    EXPECT_EQ(playOn["board"]["limit"]["left"], 23);
    const Json end = Dump("end.json");
    EXPECT_FALSE(end["board"]["shown"].get<bool>());
    EXPECT_TRUE(Active(end, "Lobby"));
    EXPECT_EQ(NextLevelText(end), "Level 1");
}

// Against the local game server: the clear's report reaches it, so the server holds level 2 and the
// earned credit; the same device with an empty data folder (a reinstall) gets both back at its login.
TEST_F(LevelRun, AClearIsReportedToTheGameServerAndComesBackFromItAfterAReinstall) {
    test::GameServerProcess server(dir_ / "game-server.jsonl");
    ASSERT_FALSE(server.url().empty());
    const Json settings = {{"gameServerUrl", server.url()}, {"deviceId", "level-run-device"}};
    std::string script =
        "until Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "tap Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "until Container/Canvas/Scenes/Lobby/State = event drawer open\n"
        "wait 30\n"
        "dump " + Path("first-lobby.json") + "\n"
        "tap Container/Canvas/Scenes/Lobby/NextLevel\n"
        "until Container/Canvas/Popups/PopupManager/PopupGameLevel\nwait 0.5s\n"
        "tap Container/Canvas/Popups/PopupManager/PopupGameLevel/Panel/GameLevelStart/ButtonStart\n"
        "until Container/Canvas/Scenes/Game\nwait 2.2s\n";
    for (size_t i = 0; i < kTaps.size(); ++i) {
        script += "tap cell " + std::to_string(kTaps[i].first) + " " + std::to_string(kTaps[i].second) + "\n";
        if (i + 1 < kTaps.size()) script += "wait 1.5s\n";
    }
    script += "until Container/Canvas/Popups/PopupManager/PopupLevelClear\nwait 1.5s\n"
              "dump " + Path("clear.json") + "\n"
              "tap Container/Canvas/Popups/PopupManager/PopupLevelClear/Body/ButtonNext\n"
              "until Container/Canvas/Scenes/Lobby\nwait 5\ndump " + Path("end.json") + "\n";
    ASSERT_EQ(Run(script, settings), 0) << log();

    const Json first = Dump("first-lobby.json");
    ASSERT_EQ(NextLevelText(first), "Level 1");
    const std::string credit0 = TextOf(first, "TextCreditCard");
    ASSERT_FALSE(credit0.empty());
    const int credits = std::stoi(credit0);
    const std::string earned =
        TextAt(Dump("clear.json"), "Canvas/Popups/PopupManager/PopupLevelClear/Body/Reward/TextAcquireCoin/Text");
    ASSERT_FALSE(earned.empty() || earned[0] == '<') << earned;
    const int reward = std::stoi(earned);
    EXPECT_GT(reward, 0);
    const Json end = Dump("end.json");
    EXPECT_EQ(NextLevelText(end), "Level 2");
    EXPECT_EQ(TextOf(end, "TextCreditCard"), std::to_string(credits + reward));

    // The report carries the next level and the balance with the reward already in it.
    std::vector<nlohmann::ordered_json> ends;
    for (const auto& r : server.Requests())
        if (r.value("path", std::string()) == "game/end") ends.push_back(r);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["body"]["level"], 2);
    EXPECT_EQ(ends[0]["body"]["success"], true);
    EXPECT_EQ(ends[0]["body"]["reward"], reward);
    EXPECT_EQ(ends[0]["body"]["credit"], credits + reward);
    EXPECT_EQ(ends[0]["error"], 0);

    const std::string lobbyOnly =
        "until Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "tap Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "until Container/Canvas/Scenes/Lobby/State = event drawer open\n"
        "wait 30\ndump " + Path("reinstall.json") + "\n";
    ASSERT_EQ(Run(lobbyOnly, settings, "data-reinstalled"), 0) << log();
    const Json reinstall = Dump("reinstall.json");
    EXPECT_EQ(NextLevelText(reinstall), "Level 2");
    EXPECT_EQ(TextOf(reinstall, "TextCreditCard"), std::to_string(credits + reward));
}

// Every step-th tap of n, the last one and the extra ones.
std::set<int> DumpsAt(int n, int step, std::set<int> extra) {
    for (int k = step; k < n; k += step) extra.insert(k);
    extra.insert(n);
    return extra;
}

const Json* MoveCount(const Json& dump) {
    const Json* move = Find(dump, "Move");
    return move ? FindIn(*move, "Count") : nullptr;
}

// Level 14 (28 moves, a buried tray and flour to uncover) swept by taps until its moves run out.
TEST_F(LevelRun, AMoveLimitedLevelIsPlayedToALoss) {
    StartAtLevel(14);
    constexpr int kTapsToFail = 74;
    std::string script = IntoLevel() + "screenshot moves-start\ndump " + Path("m0.json") + "\n";
    const std::set<int> dumps = DumpsAt(kTapsToFail, 16, {24, 56, kTapsToFail - 1});
    script += Sweep({9, 7, 5, {{0, 3}, {1, 3}, {7, 3}, {8, 3}}}, kTapsToFail, "m", dumps,
                    {{24, "moves-half"}, {56, "moves-warning"}});
    // The continue offer is declined; the fail form's close goes back to the lobby.
    script += "wait 0.2s\nscreenshot moves-fail\n"
              "until Container/Canvas/Popups/PopupManager/PopupFailContinue\nwait 0.6s\nscreenshot moves-continue\n"
              "tap Container/Canvas/Popups/PopupManager/PopupFailContinue/Body/ButtonX\n"
              "until Container/Canvas/Popups/PopupManager/PopupGameLevel/Panel/GameLevelFail\nwait 0.6s\n"
              "tap Container/Canvas/Popups/PopupManager/PopupGameLevel/Panel/ButtonX\n"
              "until Container/Canvas/Scenes/Lobby\nwait 5\ndump " + Path("m-end.json") + "\n";
    ASSERT_EQ(Run(script), 0) << log();

    const Json start = Dump("m0.json");
    EXPECT_EQ(start["board"]["level"], 14);
    EXPECT_EQ(start["board"]["limit"], Json::parse(R"({"kind":"moves","left":28})"));
    EXPECT_EQ(start["board"]["goals"],
              Json::parse(R"([{"code":2001,"total":2,"left":2},{"code":3001,"total":10,"left":10}])"));
    ASSERT_NE(MoveCount(start), nullptr);
    EXPECT_EQ(MoveCount(start)->at("text"), "28");
    EXPECT_FALSE(Active(start, "Timer"));
    EXPECT_TRUE(Active(start, "Collect"));
    EXPECT_FALSE(Active(start, "Sequence"));
    // Every accepted tap spends one move; refused ones (a lone food) none.
    int last = 28, lastTap = 0;
    for (int k : dumps) {
        if (k == kTapsToFail) break;
        const Json board = Dump("m" + std::to_string(k) + ".json")["board"];
        const int left = board["limit"]["left"].get<int>();
        EXPECT_LE(left, last) << "tap " << k;
        EXPECT_GE(left, last - (k - lastTap)) << "tap " << k;
        EXPECT_GT(left, 0) << "tap " << k;
        EXPECT_EQ(board["state"], "PLAYING") << "tap " << k;
        last = left;
        lastTap = k;
    }
    EXPECT_EQ(Dump("m56.json")["board"]["limit"]["left"], 5);
    // One of the two trays has come out by then.
    EXPECT_EQ(Dump("m24.json")["board"]["goals"][0]["left"], 1);
    const Json fail = Dump("m" + std::to_string(kTapsToFail) + ".json");
    EXPECT_EQ(fail["board"]["state"], "FAIL");
    EXPECT_EQ(fail["board"]["limit"]["left"], 0);
    EXPECT_EQ(MoveCount(fail)->at("text"), "0");
    const Json end = Dump("m-end.json");
    EXPECT_FALSE(end["board"]["shown"].get<bool>());
    EXPECT_TRUE(Active(end, "Lobby"));
    EXPECT_EQ(NextLevelText(end), "Level 14");
    for (const char* shot : {"moves-start", "moves-half", "moves-warning", "moves-fail"})
        EXPECT_TRUE(fs::exists(dir_ / "shots" / (std::string(shot) + ".png"))) << shot;
}

// Level 15 (75 seconds, twenty each of two foods) swept by taps until its goals are met.
TEST_F(LevelRun, ATimeLimitedLevelIsPlayedToAClear) {
    StartAtLevel(15);
    constexpr int kTapsToClear = 116;
    std::string script = IntoLevel() + "screenshot time-start\ndump " + Path("t0.json") + "\n";
    const std::set<int> dumps = DumpsAt(kTapsToClear, 24, {kTapsToClear - 1});
    script += Sweep({6, 6, 7, {}, {104}}, kTapsToClear, "t", dumps, {{50, "time-half"}});
    // Level 15 ends the dish's first phase: its mini-game (a stand-in) follows, then the lobby.
    script += "screenshot time-clear\nuntil Container/Canvas/Popups/PopupManager/PopupLevelClear\nwait 1.5s\n"
              "tap Container/Canvas/Popups/PopupManager/PopupLevelClear/Body/ButtonNext\n"
              "until Container/Canvas/Scenes/MiniGame\ntap Container/Canvas/Scenes/MiniGame/Done\n"
              "until Container/Canvas/Scenes/Lobby\nwait 5\ndump " + Path("t-end.json") + "\n";
    ASSERT_EQ(Run(script), 0) << log();

    const Json start = Dump("t0.json");
    EXPECT_EQ(start["board"]["level"], 15);
    EXPECT_EQ(start["board"]["limit"], Json::parse(R"({"kind":"seconds","left":75})"));
    EXPECT_FALSE(Active(start, "Move"));
    EXPECT_EQ(FindIn(*Find(start, "Timer"), "Seconds")->at("text"), "75");
    // The clock only goes down; the goals' counts too, to none.
    int seconds = 75, goalsLeft = 40;
    for (int k : dumps) {
        const Json board = Dump("t" + std::to_string(k) + ".json")["board"];
        const int s = board["limit"]["left"].get<int>();
        const int g = board["goals"][0]["left"].get<int>() + board["goals"][1]["left"].get<int>();
        EXPECT_LE(s, seconds) << "tap " << k;
        EXPECT_LE(g, goalsLeft) << "tap " << k;
        EXPECT_GT(s, 0) << "tap " << k;
        seconds = s;
        goalsLeft = g;
        if (k < kTapsToClear) {
            EXPECT_EQ(board["state"], "PLAYING") << "tap " << k;
        }
    }
    EXPECT_LT(seconds, 75);
    EXPECT_EQ(goalsLeft, 0);
    const std::string cleared = Dump("t" + std::to_string(kTapsToClear) + ".json")["board"]["state"];
    EXPECT_TRUE(cleared == "CLEAR" || cleared == "BONUS_START") << cleared;
    const Json end = Dump("t-end.json");
    EXPECT_TRUE(Active(end, "Lobby"));
    EXPECT_EQ(NextLevelText(end), "Level 16");
    for (const char* shot : {"time-start", "time-half", "time-clear"})
        EXPECT_TRUE(fs::exists(dir_ / "shots" / (std::string(shot) + ".png"))) << shot;
}

TEST_F(LevelRun, TappingACellWithoutALevelFailsTheLine) {
    const std::string script =
        // The sign-in panel waits for Play.
        "until Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "tap Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "until Container/Canvas/Scenes/Lobby/State = event drawer open\n"
        "tap cell 0 0\n";
    EXPECT_EQ(Run(script), 1);
    EXPECT_NE(log().find("cannot tap cell 0 0: no level shows"), std::string::npos);
}

}  // namespace
}  // namespace mw
