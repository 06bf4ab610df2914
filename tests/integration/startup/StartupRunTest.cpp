// mirthwell run headless with a script: the start-up chain to the lobby, the social-login retry, and the
// restart through "Reconnect", read back from the scene dumps, the services' calls and the analytics file.
// The runs use the game's test build, mirthwell_traced, whose dumps hold every service call so far on the
// kept label "ServiceCalls"; one run checks that the shipped game has no such label. The game finds the
// package the build made one level above the program and checks its bundles against the content-server
// peer serving the build's content tree, unless a run goes offline: then its content server is a port the
// test holds that refuses every connection, whatever else runs on the machine (a content server on the
// default port, say).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameServerProcess.h"
#include "support/LoopbackPort.h"
#include "tests/data/bundles/BundleTestSupport.h"
#include "support/ChildProcess.h"
#include "support/TestPaths.h"
#include "tests/integration/SceneDump.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace test;  // the scene dump's readers

fs::path BinaryDir() { return test::TestBinaryDir(); }

// One run of the game in its own data folder.
class GameRun {
public:
    GameRun() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("mw-run-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
    }
    ~GameRun() {
        if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
    }

    fs::path File(const std::string& name) const { return dir_ / name; }
    fs::path DataFile(const std::string& name) const { return dir_ / "data" / name; }
    void Write(const fs::path& p, const std::string& text) const { std::ofstream(p) << text; }

    // The local game server of this run, started at the first use (a test sets its hooks before Start).
    test::GameServerProcess& Server() {
        if (!gameServer_) gameServer_ = std::make_unique<test::GameServerProcess>(dir_ / "game-server.jsonl");
        return *gameServer_;
    }

    // Runs mirthwell --headless with the script; returns its exit code (stderr kept in log()). Online, a
    // content server serves the build's tree, the local game server answers the packets and the settings
    // point at both; offline they point at a port that refuses.
    enum class Content { Online, Offline };
    enum class Build { Traced, Shipped };
    int Start(const std::string& script, const std::string& settings = "", Content content = Content::Online,
              Build build = Build::Traced) {
        Write(File("script.txt"), script);
        const char* program = build == Build::Traced ? "app/mirthwell_traced" : "app/mirthwell";
        std::vector<std::string> args{(BinaryDir() / program).string(), "--headless", "--fixed-dt", "0.0166667",
                                      "--data-dir", (dir_ / "data").string(), "--script", File("script.txt").string(),
                                      "--screenshot-dir", (dir_ / "screens").string()};
        Json values = settings.empty() ? Json::object() : Json::parse(settings);
        if (content == Content::Online) {
            // A copy of its own, so the server's request log stays in this run's folder.
            if (!fs::exists(dir_ / "cdn")) fs::copy(BinaryDir() / "cdn", dir_ / "cdn", fs::copy_options::recursive);
            cdn_ = std::make_unique<bundletest::ServerProcess>(dir_ / "cdn");
            values["contentServerUrl"] = cdn_->url();
            gameServerUrl_ = Server().url();
        } else {
            values["contentServerUrl"] = noServer_.url();
            gameServerUrl_ = noServer_.url() + "v";
        }
        values["gameServerUrl"] = gameServerUrl_;
        if (!values.empty()) {
            Write(File("settings.json"), values.dump());
            args.push_back("--settings");
            args.push_back(File("settings.json").string());
        }
        const int out = open(File("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) return -1;
        // Tied to this program: a test that crashes or is killed leaves no game running.
        const pid_t pid = test::SpawnTiedChild(args, out, out);
        close(out);
        if (pid < 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log() const { return ReadAll(File("stderr.txt")); }
    // The chain's call that sets the versioned game-server address (version 1 in the tables).
    std::string SetServerCall() const { return "BuildConfig.SetGameServerURL(" + gameServerUrl_ + "1/)"; }
    fs::path Screenshot(const std::string& name) const { return dir_ / "screens" / (name + ".png"); }
    Json Dump(const std::string& name) const { return Json::parse(ReadAll(File(name))); }
    std::string DumpPath(const std::string& name) const { return File(name).string(); }

private:
    fs::path dir_;
    std::unique_ptr<bundletest::ServerProcess> cdn_;
    std::unique_ptr<test::GameServerProcess> gameServer_;
    std::string gameServerUrl_;
    test::LoopbackPort noServer_;
};

// What the services were asked up to the dump, in call order.
std::vector<std::string> Calls(const Json& dump) {
    std::vector<std::string> out;
    const Json* label = FindKept(dump, "ServiceCalls");
    std::stringstream s(label && label->contains("text") ? (*label)["text"].get<std::string>() : std::string());
    for (std::string line; std::getline(s, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

int Count(const std::vector<std::string>& calls, const std::string& entry) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), entry));
}

::testing::AssertionResult InOrder(const std::vector<std::string>& calls, const std::vector<std::string>& expected) {
    auto at = calls.begin();
    for (const std::string& e : expected) {
        at = std::find(at, calls.end(), e);
        if (at == calls.end()) return ::testing::AssertionFailure() << "missing or out of order: " << e;
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// Frames dumped one by one from the start. The bundle pass and the art check answer over HTTP, so the
// scripts wait in real time ("until") for what start-up ends in, then give the frame a little time.
// Each dump holds the level scene's pooled pieces too (several megabytes), so the frames are few.
constexpr int kStartFrames = 8;
// The sign-in panel waits for the player's Play at every start (and after each restart).
const std::string kLoginPanel = "Container/Canvas/InitScreen/LoginPanel";
const std::string kUntilLobby = "until " + kLoginPanel + "/ButtonPlay\ntap " + kLoginPanel +
                                "/ButtonPlay\nuntil Container/Canvas/Scenes/Lobby/State = event drawer open\nwait 30\n";

// The first frames dumped one by one ("f1.json" ...), then `then`, then "end.json".
std::string DumpStartFrames(const GameRun& run, const std::string& then) {
    std::string script;
    for (int i = 1; i <= kStartFrames; ++i) script += "wait 1\ndump " + run.DumpPath("f" + std::to_string(i) + ".json") + "\n";
    return script + then + "dump " + run.DumpPath("end.json") + "\n";
}

// The start screen's progress texts in the order shown, from the log: how many frames the bundle pass
// takes depends on the network, so frame dumps could miss a text.
std::vector<std::string> ProgressTexts(const std::string& log) {
    const std::string mark = "[info] start screen: ";
    std::vector<std::string> shown;
    std::stringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(mark, 0) == 0) shown.push_back(line.substr(mark.size()));
    return shown;
}

const std::vector<std::string> kProgressTexts = {
    "Getting the kitchen ready...",      // the analytics service starts
    "Connecting to the sign-in service...",
    "Signing in...",                     // the sign-in panel, until the script taps Play
    "Checking for updates...",           // the server's config
    "Checking your account...",          // verify
    "Loading your progress...",          // the player's server record
};

TEST(StartupRun, TheChainPassesItsStepsInOrderAndEntersTheLobby) {
    GameRun run;
    ASSERT_EQ(run.Start(DumpStartFrames(run, kUntilLobby)), 0) << run.log();

    // The start screen's progress texts in order; the first frames show them on its label.
    std::vector<std::string> expected{"LOADING..."};
    expected.insert(expected.end(), kProgressTexts.begin(), kProgressTexts.end());
    EXPECT_EQ(ProgressTexts(run.log()), expected);
    std::vector<std::string> onLabel;
    for (int i = 1; i <= kStartFrames; ++i) {
        const Json d = run.Dump("f" + std::to_string(i) + ".json");
        ASSERT_EQ(SceneNames(d), std::vector<std::string>{"Container"}) << "frame " << i;
        if (!Find(d, "InitScreen")) continue;
        const std::string t = TextOf(d, "TextLoading");
        if (!t.empty() && (onLabel.empty() || onLabel.back() != t)) onLabel.push_back(t);
    }
    ASSERT_FALSE(onLabel.empty());
    EXPECT_EQ(onLabel.front(), "LOADING...");
    EXPECT_TRUE(InOrder(expected, onLabel)) << "the label shows what was logged, in the same order";

    const Json end = run.Dump("end.json");
    EXPECT_EQ(Find(end, "InitScreen"), nullptr) << "the start screen is destroyed on entry to the lobby";
    EXPECT_TRUE(Active(end, "Lobby"));
    EXPECT_EQ(TextOf(end, "State"), "event drawer open");  // the last step of start-up
    EXPECT_FALSE(Active(end, "Game"));
    EXPECT_FALSE(Active(end, "MessageBox"));
    EXPECT_FALSE(Active(end, "InGameBackground"));
    EXPECT_FALSE(Active(end, "LetterBox"));  // 720 x 1280 is not a tall screen

    const std::vector<std::string> calls = Calls(end);
    EXPECT_TRUE(InOrder(calls, {"RecordStores.SetUID", "Preferences.SetUID", "Timers.SetInterval", "Analytics.SetUserId",
                                "Analytics.SetZone", "LevelScene.Hide", "Lobby.Hide", "Sound.SetMuteBGM(false)",
                                "Localization.Initialize", "ContentBundles.Initialize", "Tables.LoadAllData",
                                run.SetServerCall(), "Analytics.Initialize",
                                "Attribution.Start", "SocialLogin.Initialize", "Player.Initialize", "SignInPanel.Show",
                                "GameServer.Config", "Preferences.SetString(ad_id)", "GameServer.Verify", "GameServer.User",
                                "ContentBundles.CheckPatch", "Analytics.SetUserProperty(board_extend,6x6)",
                                "Lives.StartTimer(5,1800)", "LevelScene.LeaveGame(false,false,true)", "Adverts.Initialize",
                                "AppEvents.SessionStart", "Lobby.ShowPrologue", "Notices.ShowBySequence",
                                "Tutorials.CheckDecoTutorial", "Timers.SubscribeApplication", "LocalPush.Cancel(3)",
                                "Lobby.SetEventButtons(true)"}));
    EXPECT_EQ(Count(calls, "GameServer.Config"), 1);
    EXPECT_EQ(Count(calls, "Lobby.ShowPrologue"), 1);
    EXPECT_EQ(run.log().find("[error]"), std::string::npos) << run.log();

    // The analytics stand-in's file: one JSON line per call, in the order made.
    std::vector<std::string> kinds;
    std::ifstream in(run.DataFile("analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
        const Json j = Json::parse(line);
        kinds.push_back(j["kind"].get<std::string>() + (j.contains("event") ? ":" + j["event"].get<std::string>() : "") +
                        (j["kind"] == "user_property" ? ":" + j["value"].get<std::string>() : ""));
    }
    EXPECT_TRUE(InOrder(kinds, {"user_id", "custom_key", "initialize", "dependency_status", "user_property:6x6",
                                "event:init", "event:SessionStart"}));
}

// The common message box and its buttons (it opens with an animation that holds the input cover).
const std::string kBox = "Container/Canvas/Popups/PopupManager/PopupCommon";
const std::string kBoxOk = kBox + "/Small/ButtonOne";
const std::string kBoxClose = kBox + "/Small/ButtonX";

TEST(StartupRun, ASocialLoginFailureShowsTheRetryMessageAndOkRetries) {
    GameRun run;
    std::string script = "until " + kBoxOk + "\nwait 30\ndump " + run.DumpPath("before.json") + "\n" + "wait 10\ndump " +
                         run.DumpPath("waiting.json") + "\n" + "tap " + kBoxOk + "\nwait 30\ndump " +
                         run.DumpPath("ok.json") + "\n" + "tap " + kBoxClose + "\nwait 30\ndump " +
                         run.DumpPath("close.json") + "\n";
    ASSERT_EQ(run.Start(script, R"({"sdk": {"socialLoginFails": true}})"), 0) << run.log();

    const Json before = run.Dump("before.json");
    ASSERT_TRUE(Active(before, "PopupCommon"));
    EXPECT_EQ(TextOf(before, "Desc"), "Could not reach the sign-in service. Tap OK to try again.");
    EXPECT_TRUE(Active(before, "ButtonOne"));  // one OK button
    EXPECT_FALSE(Active(before, "ButtonCancel"));
    EXPECT_EQ(Count(Calls(before), "SocialLogin.Initialize"), 1);
    // Nothing goes on while the player does not answer.
    const Json waiting = run.Dump("waiting.json");
    EXPECT_EQ(Count(Calls(waiting), "SocialLogin.Initialize"), 1);
    EXPECT_EQ(Count(Calls(waiting), "GameServer.Config"), 0);

    // OK starts the social login again; it fails again, so the message is back.
    const Json afterOk = run.Dump("ok.json");
    const std::vector<std::string> okCalls = Calls(afterOk);
    EXPECT_EQ(Count(okCalls, "SocialLogin.Initialize"), 2);
    EXPECT_TRUE(InOrder(okCalls, {"MessageBoxes.Show(11)", "SocialLogin.Initialize", "MessageBoxes.Show(11)"}));
    EXPECT_TRUE(Active(afterOk, "PopupCommon"));
    EXPECT_TRUE(Active(afterOk, "InitScreen"));
    // Closing the box retries the same way.
    const std::vector<std::string> closeCalls = Calls(run.Dump("close.json"));
    EXPECT_EQ(Count(closeCalls, "SocialLogin.Initialize"), 3);
    EXPECT_EQ(Count(closeCalls, "MessageBoxes.Show(11)"), 3);
    EXPECT_EQ(Count(closeCalls, "GameServer.Config"), 0);
    // Each attempt reached the platform.
    const std::string log = run.log();
    EXPECT_NE(log.find("did not start (attempt 3)"), std::string::npos) << log;
}

TEST(StartupRun, ReconnectBringsTheMainSceneBackOnceWithTheNamedSingletonsNew) {
    GameRun run;
    // The game server answers the first USER request with error 1004: the restart message.
    run.Server().Hook({{"path", "user/1"}, {"error", 1004}, {"times", 1}});
    // The message stays up while start-up goes on to the lobby.
    std::string script = kUntilLobby + "dump " + run.DumpPath("message.json") + "\ntap " + kBoxOk + "\n";
    for (int i = 1; i <= 10; ++i) script += "wait 1\ndump " + run.DumpPath("r" + std::to_string(i) + ".json") + "\n";
    script += kUntilLobby + "dump " + run.DumpPath("end.json") + "\n";
    ASSERT_EQ(run.Start(script), 0) << run.log();

    const Json message = run.Dump("message.json");
    ASSERT_TRUE(Active(message, "PopupCommon"));
    EXPECT_EQ(TextOf(message, "Desc"), "Your account data has changed. The game will restart.");
    EXPECT_TRUE(Active(message, "Lobby"));  // the failed request went on, as every server failure does

    // Frame by frame after the tap: the main scene goes, the restart scene stands alone for a while,
    // and one main scene comes back; never two.
    bool sawRestartScene = false, sawContainerAgain = false;
    for (int i = 1; i <= 10; ++i) {
        const std::vector<std::string> names = SceneNames(run.Dump("r" + std::to_string(i) + ".json"));
        const int containers = static_cast<int>(std::count(names.begin(), names.end(), "Container"));
        EXPECT_LE(containers, 1) << "frame " << i;
        if (names == std::vector<std::string>{"Reconnect"}) sawRestartScene = true;
        if (sawRestartScene && containers == 1) sawContainerAgain = true;
    }
    EXPECT_TRUE(sawRestartScene);
    EXPECT_TRUE(sawContainerAgain);

    const Json end = run.Dump("end.json");
    EXPECT_EQ(SceneNames(end), std::vector<std::string>{"Container"});
    EXPECT_TRUE(Active(end, "Lobby"));
    EXPECT_EQ(TextOf(end, "State"), "event drawer open");
    EXPECT_FALSE(Active(end, "PopupCommon"));  // the server's error was answered once
    const std::vector<std::string> calls = Calls(end);
    EXPECT_EQ(Count(calls, "PlainSingletons.NewInstances"), 1);
    // The teardown in its order, the plain singletons of the per-run data replaced, then start-up again.
    EXPECT_TRUE(InOrder(calls, {"MessageBoxes.Show(120012)", "Popups.HideAll", "LevelScene.UnregistAllHighlights",
                                "Sound.StopBGM", "ContentBundles.UnloadAll", "RecordStores.Reset", "Preferences.Reset",
                                "PlainSingletons.NewInstances", "Purchases.Clear", "RecordStores.SetUID",
                                "Player.Initialize", "Lobby.SetEventButtons(true)"}));
    EXPECT_EQ(Count(calls, "Lobby.SetEventButtons(true)"), 2);
    EXPECT_EQ(Count(calls, "GameServer.User"), 2);
    EXPECT_EQ(Count(calls, "Player.Initialize"), 2) << "the restart's fresh player starts again";
    // The plain singletons of the per-run data replaced in their order, the player's state among them.
    const std::string log = run.log();
    EXPECT_NE(log.find("[info] restart: new AccessToken, NetworkManager, BlockDropsManager, DialogManager, JsonManager, "
                       "LocalizationManager, PortalManager, SkillChildObserver, TileSetManager, UserInfo, "
                       "ObjectPool<BlockList>"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
}

TEST(StartupRun, TheBackKeyInTheLobbyAsksWhetherToQuitAndOkQuits) {
    GameRun run;
    const std::string right = kBox + "/Small/ButtonApply";
    std::string script = kUntilLobby + "back\nwait 30\ndump " + run.DumpPath("question.json") + "\ntap " + right +
                         "\nwait 5\ndump " + run.DumpPath("after.json") + "\n";
    ASSERT_EQ(run.Start(script), 0) << run.log();
    const Json question = run.Dump("question.json");
    ASSERT_TRUE(Active(question, "PopupCommon"));
    EXPECT_EQ(TextOf(question, "Desc"), "Do you want to quit the game?");
    EXPECT_TRUE(Active(question, "ButtonCancel"));
    EXPECT_TRUE(Active(question, "ButtonApply"));
    // The app quits at OK: the script stops there, so the later dump is never written.
    EXPECT_FALSE(fs::exists(run.File("after.json")));
}

// The shipped game: the same start-up to the lobby, and no trace of the services' calls anywhere.
TEST(StartupRun, TheShippedGameReachesTheLobbyWithNoCallTrace) {
    GameRun run;
    ASSERT_EQ(run.Start(kUntilLobby + "dump " + run.DumpPath("end.json") + "\n", "", GameRun::Content::Online,
                        GameRun::Build::Shipped),
              0)
        << run.log();
    const Json end = run.Dump("end.json");
    EXPECT_TRUE(Active(end, "Lobby"));
    EXPECT_EQ(TextOf(end, "State"), "event drawer open");
    EXPECT_EQ(FindKept(end, "ServiceCalls"), nullptr);
    EXPECT_EQ(Find(end, "StandInCalls"), nullptr);
    EXPECT_EQ(run.log().find("[error]"), std::string::npos) << run.log();
    // The lobby was reached through real requests: the server's log has them, the token only where due.
    std::vector<std::pair<std::string, bool>> requests;
    for (const auto& r : run.Server().Requests()) requests.emplace_back(r["path"], r["token"]);
    EXPECT_EQ(requests, (std::vector<std::pair<std::string, bool>>{{"config", false}, {"auth/verify", false}, {"user/1", true}}));
}

std::vector<std::string> ErrorLines(const std::string& log) {
    std::vector<std::string> out;
    std::stringstream s(log);
    for (std::string line; std::getline(s, line);)
        if (line.rfind("[error]", 0) == 0) out.push_back(line);
    return out;
}

TEST(StartupRun, OfflineTheFirstStartSeedsTheBundlesFromThePackageAndTheTablesLoadThroughThem) {
    GameRun run;
    // Korean: these texts come only from the string table loaded through the bundles.
    ASSERT_EQ(run.Start(kUntilLobby + "dump " + run.DumpPath("end.json") + "\n", R"({"language": "ko"})",
                        GameRun::Content::Offline),
              0)
        << run.log();

    // The data folder holds the seeded bundles, encrypted: the package's are plain, the copies are not.
    const fs::path package = BinaryDir() / "package/jsondata";
    const fs::path local = run.DataFile("JsonData");
    for (const std::string name : {"tables", "tables.manifest", "levels", "levels.manifest", "tilesets",
                                   "tilesets.manifest", "Android"})
        EXPECT_TRUE(fs::is_regular_file(local / name)) << name;
    const std::string plainTables = ReadAll(package / "tables");
    ASSERT_NE(plainTables.find("liststringtableRow"), std::string::npos) << "the package's bundle is plain";
    const std::string storedTables = ReadAll(local / "tables");
    EXPECT_FALSE(storedTables.empty());
    EXPECT_EQ(storedTables.find("liststringtableRow"), std::string::npos) << "the stored bundle is encrypted";
    EXPECT_EQ(storedTables.find("English"), std::string::npos);
    const std::string storedManifest = ReadAll(local / "tables.manifest");
    EXPECT_FALSE(storedManifest.empty());
    EXPECT_EQ(storedManifest.find("MirthwellBundleManifest"), std::string::npos) << "the manifest is encrypted";
    EXPECT_NE(ReadAll(run.DataFile("preferences.dat")).find("appVersion"), std::string::npos)
        << "a complete seeding is stamped";

    // The progress texts come from the string table loaded through the bundles.
    EXPECT_EQ(ProgressTexts(run.log()),
              (std::vector<std::string>{"LOADING...", "주방을 준비하는 중...", "로그인 서비스에 연결하는 중...",
                                        "로그인하는 중...", "업데이트를 확인하는 중...", "계정을 확인하는 중...", "진행 상황을 불러오는 중..."}));

    // No content server: start-up still ends in the lobby, with the config table's values.
    const Json end = run.Dump("end.json");
    EXPECT_TRUE(Active(end, "Lobby"));
    EXPECT_EQ(TextOf(end, "State"), "event drawer open");
    const std::vector<std::string> calls = Calls(end);
    EXPECT_TRUE(InOrder(calls, {"ContentBundles.Initialize", "Tables.LoadAllData",
                                run.SetServerCall(), "ContentBundles.CheckPatch",
                                "Lives.StartTimer(5,1800)", "Lobby.SetEventButtons(true)"}));
    // The only errors are the art check's, which needs the server.
    for (const std::string& line : ErrorLines(run.log()))
        EXPECT_NE(line.find("downloading art failed"), std::string::npos) << line;
}

TEST(StartupRun, APackageWithoutItsTablesStopsAtAMessageInsteadOfWaiting) {
    GameRun run;
    // A package missing its table bundle, and no content server to fetch it from.
    fs::copy(BinaryDir() / "package", run.File("package"), fs::copy_options::recursive);
    fs::remove(run.File("package") / "jsondata/tables");
    const Json settings = {{"packageFolder", run.File("package").string()}};
    const std::string dialog = "NativeDialog/Dim";
    ASSERT_EQ(run.Start("until " + dialog + "/Message ~ could not be loaded\nwait 30\ndump " + run.DumpPath("end.json") +
                            "\ntap " + dialog + "/Button\nwait 5\ndump " + run.DumpPath("after.json") + "\n",
                        settings.dump(),
                        GameRun::Content::Offline),
              0)
        << run.log();

    const std::string log = run.log();
    EXPECT_NE(log.find("[error] start: the tables did not load: The game data could not be read (table \"config\")"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("dialog: \"The game data could not be loaded. Please reinstall the game.\" [OK]"),
              std::string::npos)
        << log;
    const Json end = run.Dump("end.json");
    const std::vector<std::string> calls = Calls(end);
    EXPECT_TRUE(InOrder(calls, {"ContentBundles.Initialize", "Tables.LoadAllData"}));
    EXPECT_EQ(Count(calls, "Analytics.Initialize"), 0) << "the chain does not go on without the tables";
    EXPECT_TRUE(Active(end, "InitScreen"));
    EXPECT_FALSE(Active(end, "Lobby"));
    // The dialog is drawn over the start screen; its button quits, so the later dump is never written.
    const Json* shown = FindKept(end, "NativeDialog");
    ASSERT_NE(shown, nullptr);
    const Json* message = FindIn(*shown, "Message");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE((*message)["activeInHierarchy"].get<bool>());
    EXPECT_EQ((*message)["text"], "The game data could not be loaded. Please reinstall the game.");
    EXPECT_FALSE(fs::exists(run.File("after.json")));
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// From the lobby: the options button opens the lobby options, the language picker switches the
// whole popup to Japanese, and both close again. The screenshots stay in the run's folder when a check
// fails, and are copied to MW_SCREENSHOT_COPY when that is set (to look at them).
TEST(LobbyOptionsRun, TheOptionsOpenFromTheLobbySwitchTheLanguageAndClose) {
    GameRun run;
    const std::string popup = "Container/Canvas/Popups/PopupManager/PopupOption";
    const std::string panel = popup + "/LobbyPanel";
    const std::string script = kUntilLobby + "tap Container/Canvas/Popups/PopupManager/TopGoodsUI/Bar/ButtonOption\nwait 30\n" +
                               "screenshot options\ndump " + run.DumpPath("options.json") + "\n" +
                               "tap " + panel + "/ButtonLocalization\nwait 5\nscreenshot picker\n" +
                               "tap " + panel + "/Localization/ButtonJapanese\nwait 5\n" +
                               "dump " + run.DumpPath("japanese.json") + "\n" +
                               "tap " + panel + "/Localization/ButtonX\nwait 5\nscreenshot japanese\n" +
                               "tap " + panel + "/ButtonX\nwait 30\nscreenshot closed\n" +
                               "dump " + run.DumpPath("closed.json") + "\n";
    ASSERT_EQ(run.Start(script, R"({"language": "en"})"), 0) << run.log();

    const std::string in = "Canvas/Popups/PopupManager/PopupOption/LobbyPanel";
    const Json options = run.Dump("options.json");
    ASSERT_TRUE(ActiveAt(options, in)) << "the lobby form";
    EXPECT_FALSE(ActiveAt(options, "Canvas/Popups/PopupManager/PopupOption/InGamePanel"));
    EXPECT_EQ(TextAt(options, in + "/Title/Text"), "Options");
    EXPECT_EQ(TextAt(options, in + "/RowBGM/Caption/Text"), "Music");
    EXPECT_EQ(TextAt(options, in + "/TextVersion/Text"), "Version:2.3.0");
    EXPECT_EQ(TextAt(options, in + "/FacebookRow/Label/Text"), "Facebook: connect");
    EXPECT_TRUE(ActiveAt(options, in + "/GooglePlayRow"));
    EXPECT_FALSE(ActiveAt(options, in + "/AppleRow"));
    EXPECT_FALSE(ActiveAt(options, in + "/Localization"));

    const Json japanese = run.Dump("japanese.json");
    EXPECT_EQ(TextAt(japanese, in + "/Title/Text"), "設定");
    EXPECT_EQ(TextAt(japanese, in + "/RowSFX/Caption/Text"), "効果音");
    EXPECT_EQ(TextAt(japanese, in + "/RowBGM/ButtonOn/Text"), "オン");
    EXPECT_EQ(TextAt(japanese, in + "/TextVersion/Text"), "バージョン:2.3.0");
    EXPECT_EQ(TextAt(japanese, in + "/FacebookRow/Label/Text"), "Facebook：接続する");
    EXPECT_EQ(TextAt(japanese, in + "/Localization/Title/Text"), "言語");
    EXPECT_EQ(Count(Calls(japanese), "Lobby.LocalizationTexts"), 1);

    const Json closed = run.Dump("closed.json");
    EXPECT_FALSE(ActiveAt(closed, "Canvas/Popups/PopupManager/PopupOption"));
    EXPECT_TRUE(Active(closed, "Lobby"));
    EXPECT_EQ(ErrorLines(run.log()), std::vector<std::string>{}) << run.log();
    for (const char* shot : {"options", "picker", "japanese", "closed"}) {
        EXPECT_TRUE(fs::exists(run.Screenshot(shot))) << shot;
        if (const char* copy = std::getenv("MW_SCREENSHOT_COPY")) {
            fs::create_directories(copy);
            fs::copy_file(run.Screenshot(shot), fs::path(copy) / (std::string("options-") + shot + ".png"),
                          fs::copy_options::overwrite_existing);
        }
    }
}


// A sign-in from the options' social-login row: the stand-in signs in, the message tells of the restart and
// its OK restarts; the new start screen's panel no longer offers that sign-in, and the row reads signed in.
TEST(LobbyOptionsRun, ASignInFromTheOptionsRestartsTheGameSignedIn) {
    GameRun run;
    const std::string panel = "Container/Canvas/Popups/PopupManager/PopupOption/LobbyPanel";
    const std::string script = kUntilLobby + "tap Container/Canvas/Popups/PopupManager/TopGoodsUI/Bar/ButtonOption\nwait 30\n" + "tap " +
                               panel + "/FacebookRow\nuntil " + kBoxOk + "\nwait 30\ndump " +
                               run.DumpPath("message.json") + "\ntap " + kBoxOk + "\nuntil " + kLoginPanel +
                               "/ButtonPlay\nwait 5\ndump " + run.DumpPath("again.json") + "\n" + kUntilLobby +
                               "tap Container/Canvas/Popups/PopupManager/TopGoodsUI/Bar/ButtonOption\nwait 30\ndump " +
                               run.DumpPath("row.json") + "\n";
    ASSERT_EQ(run.Start(script, R"({"language": "en"})"), 0) << run.log();
    const Json message = run.Dump("message.json");
    EXPECT_EQ(TextOf(message, "Desc"), "You are signed in. The game will restart.");
    const Json again = run.Dump("again.json");
    EXPECT_FALSE(Active(again, "ButtonFacebook")) << "signed in already";
    EXPECT_TRUE(Active(again, "ButtonGoogle"));
    const std::vector<std::string> calls = Calls(again);
    EXPECT_EQ(Count(calls, "SocialLogin.SignIn(1)"), 1);
    EXPECT_EQ(Count(calls, "PlainSingletons.NewInstances"), 1);
    const Json row = run.Dump("row.json");
    EXPECT_EQ(TextAt(row, "Canvas/Popups/PopupManager/PopupOption/LobbyPanel/FacebookRow/Label/Text"),
              "Facebook: connected");
    EXPECT_TRUE(ActiveAt(row, "Canvas/Popups/PopupManager/PopupOption/LobbyPanel/FacebookRow/Logined"));
    EXPECT_EQ(ErrorLines(run.log()), std::vector<std::string>{}) << run.log();
}

}  // namespace
}  // namespace mw
