// A test program that crashes while its content server runs and its scratch folder stands leaves
// neither behind: the server dies with the program, and the next test program to start removes the
// crashed run's folder. The crash is a drill of this same program, started with MW_TEST_CRASH_DRILL.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/ChildProcess.h"
#include "support/TestRun.h"
#include "tests/data/bundles/BundleTestSupport.h"

namespace mw {
namespace {

using namespace bundletest;

// The drill: a server and a scratch folder, their whereabouts on stdout, then a crash.
class CrashDrill : public ::testing::Test {
public:
    void TestBody() override {
        ScratchDir dir;
        WriteSet(dir / "cdn", DataBundles());
        ServerProcess server(dir / "cdn");
        ASSERT_GT(server.pid(), 0);
        std::printf("server %d\nfolder %s\nrun %s\n", static_cast<int>(server.pid()), dir.path().c_str(),
                    test::TestRunFolder().c_str());
        std::fflush(stdout);
        std::abort();
    }
};

[[maybe_unused]] const bool kDrillRegistered = [] {
    if (!std::getenv("MW_TEST_CRASH_DRILL")) return false;
    ::testing::RegisterTest("CrashDrill", "CrashesHoldingAServerAndAFolder", nullptr, nullptr, __FILE__, __LINE__,
                            []() -> ::testing::Test* { return new CrashDrill; });
    return true;
}();

bool Gone(pid_t pid) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    // Dead but not yet reaped by whoever adopted it.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Runs this test program with extra arguments (and the drill when asked); its stdout and wait status.
// Both runs keep their folders under a base of their own: test programs that ctest starts meanwhile
// sweep the shared root, and would clear the crashed run's folder before this test looks for it.
std::pair<std::string, int> RunSelf(const std::vector<std::string>& extra, bool drill, const fs::path& base) {
    std::vector<std::string> args{fs::canonical("/proc/self/exe").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    if (drill) setenv("MW_TEST_CRASH_DRILL", "1", 1);
    const char* shared = std::getenv("MW_TEST_TMP_BASE");
    const std::string sharedBase = shared ? shared : "";
    setenv("MW_TEST_TMP_BASE", base.c_str(), 1);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {"", -1};
    const pid_t pid = test::SpawnTiedChild(args, fds[1]);
    unsetenv("MW_TEST_CRASH_DRILL");
    if (sharedBase.empty()) unsetenv("MW_TEST_TMP_BASE"); else setenv("MW_TEST_TMP_BASE", sharedBase.c_str(), 1);
    close(fds[1]);
    std::string out;
    // A server that outlives the drill holds the pipe open: read with a deadline, not to the end.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pollfd p{fds[0], POLLIN, 0};
    while (std::chrono::steady_clock::now() < until) {
        if (poll(&p, 1, 100) <= 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                close(fds[0]);
                return {out, status};
            }
            continue;
        }
        char buf[512];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {out, status};
}

TEST(TestProcessCleanup, ACrashedTestLeavesNoServerRunningAndNoFolderBehind) {
    const fs::path base = fs::path(test::TestRunFolder()) / "drill-base";
    fs::create_directories(base);
    auto [out, status] = RunSelf({"--gtest_filter=CrashDrill.*"}, true, base);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << "the drill crashes:\n" << out;
    std::istringstream lines(out);
    int serverPid = -1;
    std::string folder, run;
    for (std::string key; lines >> key;) {
        if (key == "server") lines >> serverPid;
        if (key == "folder") lines >> folder;
        if (key == "run") lines >> run;
    }
    ASSERT_GT(serverPid, 0) << out;
    ASSERT_FALSE(folder.empty()) << out;
    EXPECT_EQ(fs::path(folder).parent_path(), fs::path(run)) << "the scratch folder lies in the run's folder";

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Gone(serverPid) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool serverGone = Gone(serverPid);
    if (!serverGone) kill(serverPid, SIGKILL);  // not left to the next test
    EXPECT_TRUE(serverGone) << "the server outlived the crashed test";

    // The next test program to start clears the crashed run's folder.
    ASSERT_TRUE(fs::exists(run)) << "a crash runs no clean-up of its own";
    auto [listed, listStatus] = RunSelf({"--gtest_list_tests"}, false, base);
    EXPECT_TRUE(WIFEXITED(listStatus) && WEXITSTATUS(listStatus) == 0) << listed;
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(fs::exists(run));
    EXPECT_TRUE(fs::exists(test::TestRunFolder())) << "a running program's folder stays";
}

}  // namespace
}  // namespace mw
