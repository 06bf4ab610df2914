// mirthwell run headless to the lobby: the top goods bar slides in over the lobby with the player's
// lives, coins and credits, below every popup; read back from a scene dump and a screenshot.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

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

// One run of the shipped game in its own folder, against the content-server peer on the build's content
// and the local game server.
class LobbyRun {
public:
    LobbyRun() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("mw-topbar-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "shots");
    }
    ~LobbyRun() {
        if (!::testing::Test::HasFailure()) fs::remove_all(dir_);
    }

    int Start(const std::string& script) {
        std::ofstream(dir_ / "script.txt") << script;
        fs::copy(fs::path(test::TestBinaryDir()) / "cdn", dir_ / "cdn", fs::copy_options::recursive);
        cdn_ = std::make_unique<bundletest::ServerProcess>(dir_ / "cdn");
        gameServer_ = std::make_unique<test::GameServerProcess>(dir_ / "game-server.jsonl");
        std::ofstream(dir_ / "settings.json")
            << Json{{"contentServerUrl", cdn_->url()}, {"gameServerUrl", gameServer_->url()}}.dump();
        const std::vector<std::string> args{(fs::path(test::TestBinaryDir()) / "app/mirthwell").string(),
                                            "--headless",
                                            "--fixed-dt",
                                            "0.0166667",
                                            "--data-dir",
                                            (dir_ / "data").string(),
                                            "--settings",
                                            (dir_ / "settings.json").string(),
                                            "--screenshot-dir",
                                            (dir_ / "shots").string(),
                                            "--script",
                                            (dir_ / "script.txt").string()};
        const int out = open((dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0) return -1;
        const pid_t pid = test::SpawnTiedChild(args, out, out);
        close(out);
        if (pid < 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log() const { return ReadAll(dir_ / "stderr.txt"); }
    fs::path Path(const std::string& name) const { return dir_ / name; }
    Json Dump(const std::string& name) const { return Json::parse(ReadAll(dir_ / name)); }

private:
    fs::path dir_;
    std::unique_ptr<bundletest::ServerProcess> cdn_;
    std::unique_ptr<test::GameServerProcess> gameServer_;
};

TEST(TopBarRun, TheBarSlidesInOverTheLobbyWithThePlayersNumbers) {
    LobbyRun run;
    const std::string script = "until Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
                               "tap Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
                               "until Container/Canvas/Scenes/Lobby/State = event drawer open\n"
                               "wait 1.5s\n"
                               "screenshot lobby\n"
                               "dump " + run.Path("lobby.json").string() + "\n";
    ASSERT_EQ(run.Start(script), 0) << run.log();
    const Json lobby = run.Dump("lobby.json");

    ASSERT_TRUE(Active(lobby, "Lobby"));
    ASSERT_TRUE(Active(lobby, "TopGoodsUI"));
    const Json* bar = Find(lobby, "TopGoodsUI");
    EXPECT_DOUBLE_EQ((*bar)["localPosition"][1].get<double>(), 60.0) << "slid in from 200";
    // A new player: the starting wallet of config rows 11 and 16, full lives of row 5.
    EXPECT_EQ(TextOf(lobby, "TextCoin"), "500");
    EXPECT_EQ(TextOf(lobby, "TextCreditCard"), "100");
    EXPECT_EQ(TextOf(lobby, "TextHeart"), "5");
    EXPECT_EQ(TextOf(lobby, "TextHeartTime"), "MAX");
    EXPECT_FALSE(Active(lobby, "HeartPlus"));
    EXPECT_FALSE(Active(lobby, "Infinite"));
    // The level scene has a button of that name too.
    const Json* option = FindIn(*bar, "ButtonOption");
    EXPECT_TRUE(option && (*option)["activeInHierarchy"].get<bool>());
    // Beside the popups, below all of them: the registry's first child.
    const Json* registry = Find(lobby, "PopupManager");
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ((*registry)["children"][0]["name"], "TopGoodsUI");
    // On screen: its top edge meets the screen's.
    const Json* strip = Find(lobby, "Bar");
    ASSERT_NE(strip, nullptr);
    EXPECT_NEAR((*strip)["position"][1].get<double>(), 640.0, 0.5);
    EXPECT_TRUE(fs::exists(run.Path("shots/lobby.png")));
    EXPECT_EQ(run.log().find("[error]"), std::string::npos) << run.log();
}

}  // namespace
}  // namespace mw
