#include "TestRun.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

// Referenced from the link line, so every test program takes this file in (see tests/CMakeLists.txt).
extern "C" {
int mw_test_run_anchor = 0;
}

namespace mw::test {
namespace {

namespace fs = std::filesystem;

struct RunState {
    std::string root;
    std::string folder;
    pid_t owner = 0;
};

RunState& State() {
    static RunState state;
    return state;
}

bool Running(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

void EndRun() {
    const RunState& s = State();
    // A forked child that exits is not the run; a failed run is kept to be looked at.
    if (getpid() != s.owner || s.folder.empty()) return;
    if (!::testing::UnitTest::GetInstance()->Passed()) return;
    std::error_code ec;
    fs::remove_all(s.folder, ec);
}

bool BeginRun() {
    RunState& s = State();
    s.owner = getpid();
    // The base stays that of the first program: a test program started by a test keeps the same root.
    std::string base;
    if (const char* b = std::getenv("MW_TEST_TMP_BASE"); b && *b) {
        base = b;
    } else if (const char* t = std::getenv("TMPDIR"); t && *t) {
        base = t;
    } else {
        base = "/tmp";
    }
    setenv("MW_TEST_TMP_BASE", base.c_str(), 1);
    std::error_code ec;
    s.root = (fs::path(base) / ("mw-tests-" + std::to_string(getuid()))).string();
    s.folder = (fs::path(s.root) / ("run-" + std::to_string(getpid()))).string();
    RemoveFoldersOfEndedRuns();
    fs::remove_all(s.folder, ec);  // a reused pid's leftovers
    if (!fs::create_directories(s.folder, ec) && !fs::is_directory(s.folder, ec)) {
        s.folder.clear();
        return false;  // the tests go on in the plain temporary folder
    }
    setenv("TMPDIR", s.folder.c_str(), 1);
    setenv("TEST_TMPDIR", s.folder.c_str(), 1);
    // Made now, so it is destroyed after EndRun has asked it for the result.
    ::testing::UnitTest::GetInstance();
    std::atexit(EndRun);
    return true;
}

[[maybe_unused]] const bool kBegun = BeginRun();

}  // namespace

const std::string& TestRunFolder() { return State().folder; }
const std::string& TestRunsRoot() { return State().root; }

int RemoveFoldersOfEndedRuns() {
    const RunState& s = State();
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(s.root, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("run-", 0) != 0) continue;
        char* rest = nullptr;
        const long pid = std::strtol(name.c_str() + 4, &rest, 10);
        if (pid <= 0 || *rest != '\0' || pid == s.owner || Running(static_cast<pid_t>(pid))) continue;
        std::error_code rm;
        fs::remove_all(it->path(), rm);
        if (!rm) ++removed;
    }
    return removed;
}

}  // namespace mw::test
