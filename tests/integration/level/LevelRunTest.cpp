// The game run headless from a fresh data folder: the lobby's button starts level 1, a script plays it by
// board taps to a clear, and the game comes back to the lobby with the next level on the button. The run
// is seeded, so the board and the taps that clear it are the same every time; the dumps after each tap
// show the board, the goals and the moves as they stand.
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

    int Run(const std::string& script) {
        std::ofstream(dir_ / "script.txt") << script;
        std::ofstream(dir_ / "settings.json") << Json{{"contentServerUrl", cdn_->url()}}.dump();
        std::vector<std::string> args{(fs::path(test::TestBinaryDir()) / "app/mirthwell").string(),
                                      "--headless", "--fixed-dt", "0.0166667", "--seed", "1",
                                      "--data-dir", (dir_ / "data").string(),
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
    Json Dump(const std::string& name) const { return Json::parse(ReadAll(dir_ / name)); }
    std::string log() const { return ReadAll(dir_ / "stderr.txt"); }

    fs::path dir_;
    std::unique_ptr<bundletest::ServerProcess> cdn_;
};

// The taps that clear level 1 on the board of seed 1.
const std::vector<std::pair<int, int>> kTaps = {{0, 1}, {1, 0}, {0, 4}, {0, 5}, {2, 5}};

TEST_F(LevelRun, Level1IsStartedFromTheLobbyPlayedByTapsToAClearAndTheLobbyComesBack) {
    std::string script =
        // The sign-in panel waits for Play.
        "until Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "tap Container/Canvas/InitScreen/LoginPanel/ButtonPlay\n"
        "until Container/Canvas/Scenes/Lobby/State = event drawer open\n"
        "wait 30\n"
        "dump " + Path("lobby.json") + "\n"
        "tap Container/Canvas/Scenes/Lobby/NextLevel\n"
        "wait 0.5s\n"
        "dump " + Path("loading.json") + "\n"
        "until Container/Canvas/Scenes/Game\n"
        "wait 0.6s\n"
        "screenshot board\n"
        "dump " + Path("tap0.json") + "\n";
    for (size_t i = 0; i < kTaps.size(); ++i) {
        script += "tap cell " + std::to_string(kTaps[i].first) + " " + std::to_string(kTaps[i].second) + "\n";
        script += i + 1 < kTaps.size() ? "wait 1.5s\n" : "wait 0.2s\n";
        script += "dump " + Path("tap" + std::to_string(i + 1) + ".json") + "\n";
    }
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

    const Json end = Dump("end.json");
    EXPECT_FALSE(end["board"]["shown"].get<bool>());
    EXPECT_TRUE(Active(end, "Lobby"));
    EXPECT_FALSE(Active(end, "InGameBackground"));
    EXPECT_EQ(NextLevelText(end), "Level 2");
    EXPECT_TRUE(fs::exists(dir_ / "shots" / "board.png"));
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
