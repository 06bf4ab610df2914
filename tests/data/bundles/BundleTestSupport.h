#pragma once
// Shared pieces of the content-bundle tests: a scratch folder, small bundle sets, the content-server
// peer run as a child process on a free loopback port, and frame stepping until an HTTP-driven pass ends.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bundle/BundleWriter.h"
#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "support/ChildProcess.h"
#include "support/TestPaths.h"
#include "support/LoopbackPort.h"

namespace mw::bundletest {

namespace fs = std::filesystem;

inline std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

inline std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
inline std::string ReadText(const fs::path& p) {
    auto b = ReadAll(p);
    return {b.begin(), b.end()};
}
inline void WriteAll(const fs::path& p, std::string_view s) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(s.data(), static_cast<std::streamsize>(s.size()));
}

// Every regular file below a folder, relative, sorted.
inline std::vector<std::string> ListFiles(const fs::path& root) {
    std::vector<std::string> out;
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The build folder: MW_BINARY_DIR when set, else the one this test program was built in.
inline fs::path BinaryDir() { return test::TestBinaryDir(); }

// A fresh folder per test, removed afterwards.
class ScratchDir {
public:
    ScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::path(::testing::TempDir()) /
                ("mwbnd_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& s) const { return path_ / s; }

private:
    fs::path path_;
};

// The three data bundles of the game in miniature. `configValue` changes the tables bundle only,
// `variant` the other two.
inline std::vector<bundle::BundleSource> DataBundles(int configValue = 60, int variant = 1) {
    const std::string v = std::to_string(variant);
    const std::string config =
        R"({"listconfigRow":[{"id":1,"value":)" + std::to_string(configValue) + R"(},{"id":8,"value":700}]})";
    return {
        {"tables",
         {{"Bundles/Tables/config.json", Bytes(config), {}},
          {"Bundles/Tables/stringtable.json", Bytes(R"({"liststringtableRow":[{"id":1,"English":"OK"}]})"), {}}},
         {}},
        {"levels", {{"Bundles/Levels/1.json", Bytes(R"({"width":6,"height":6,"v":)" + v + "}"), {}}}, {"tilesets"}},
        {"tilesets", {{"Bundles/Tilesets/0001_Deco_Tiles.json", Bytes(R"({"tiles":[],"v":)" + v + "}"), {}}}, {}},
    };
}

// Art bundles of dishes; `padding` makes a bundle big enough to watch progress.
inline std::vector<bundle::BundleSource> ArtBundles(std::vector<int> dishes, size_t padding = 0, int variant = 1) {
    std::vector<bundle::BundleSource> out;
    for (int d : dishes) {
        char n[8];
        std::snprintf(n, sizeof n, "%03d", d);
        const std::string folder = std::string("Intro_") + n;
        bundle::BundleSource b;
        b.name = "intro_" + std::string(n);
        b.assets.push_back({"Bundles/" + folder + "/" + folder + ".tmpl",
                            Bytes(R"({"name":")" + folder + R"(","variant":)" + std::to_string(variant) +
                                  R"(,"components":[{"type":"DownloadFoodAnimation","fields":{"spriteLevelBall":")" +
                                  folder + R"(_levelball"}}]})"),
                            {}});
        if (padding) b.assets.push_back({"Bundles/" + folder + "/" + folder + "_cut.png",
                                         std::vector<uint8_t>(padding, 0x42), {}});
        out.push_back(std::move(b));
    }
    return out;
}

inline void WriteSet(const fs::path& dir, const std::vector<bundle::BundleSource>& set) {
    std::string error;
    ASSERT_TRUE(bundle::WriteBundleSet(dir, "Android", set, nullptr, &error)) << error;
}

// The content-server peer (tools/content_server) as a child process.
class ServerProcess {
public:
    explicit ServerProcess(const fs::path& root, std::vector<std::string> extra = {}) : log_(root.string() + ".log") {
        const std::string exe = (BinaryDir() / "tools/mw_content_server").string();
        if (!fs::exists(exe)) {
            ADD_FAILURE() << "content server peer not built at " << exe;
            return;
        }
        std::vector<std::string> args{exe, "--root", root.string(), "--port", "0", "--log", log_.string()};
        for (auto& e : extra) args.push_back(std::move(e));
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        // Tied to this program: a test that crashes leaves no server running.
        pid_ = test::SpawnTiedChild(args, fds[1]);
        close(fds[1]);
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pid_ > 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            if (poll(&p, 1, 100) > 0) {
                char buf[256];
                ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                line.append(buf, static_cast<size_t>(n));
            }
        }
        close(fds[0]);
        const size_t at = line.find("http://");
        if (at == std::string::npos) {
            ADD_FAILURE() << "content server did not start: " << line;
            return;
        }
        url_ = line.substr(at, line.find('\n', at) - at);
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Asked to stop, the server exits with 0: anything else means it ended on its own (a crash, or a
    // sanitizer's report, which its stderr shows).
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the content server ended on its own, status " << status;
    }
    pid_t pid() const { return pid_; }
    // "http://127.0.0.1:<port>/"
    const std::string& url() const { return url_; }
    // The request paths answered so far, in order, each "<status> <path>".
    std::vector<std::string> Requests() const {
        std::vector<std::string> out;
        std::ifstream in(log_);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    size_t CountRequests(const std::string& pathEnd) const {
        size_t n = 0;
        for (const auto& r : Requests()) {
            if (r.size() >= pathEnd.size() && r.compare(r.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0) ++n;
        }
        return n;
    }

private:
    fs::path log_;
    pid_t pid_ = -1;
    std::string url_;
};

// A loopback address that refuses every connection: the server is "down". The port is this process's
// for the whole run, so nothing else on the machine can answer there.
inline std::string DownUrl() {
    static const auto* down = new test::LoopbackPort();  // never closed: kept until the process ends
    return down->url();
}

// A component to host routines.
class Host : public Component {};

// Steps frames (with a little real time between them, for the HTTP worker) until done() or 30 s; the bound
// only matters on a loaded machine.
inline bool RunUntil(Engine& engine, const std::function<bool()>& done, double seconds = 30.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine.Frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

// Collects the log while alive.
class LogCapture {
public:
    LogCapture() {
        previous_ = log::SetSink([this](const log::Entry& e) {
            std::lock_guard lock(mutex_);
            entries_.push_back(e);
        });
    }
    ~LogCapture() { log::SetSink(previous_); }
    bool Has(log::Level level, std::string_view fragment) const {
        std::lock_guard lock(mutex_);
        for (const auto& e : entries_) {
            if (e.level == level && e.text.find(fragment) != std::string::npos) return true;
        }
        return false;
    }
    bool HasError(std::string_view fragment) const { return Has(log::Level::Error, fragment); }
    size_t Errors() const {
        std::lock_guard lock(mutex_);
        return static_cast<size_t>(
            std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.level == log::Level::Error; }));
    }
    std::vector<log::Entry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    log::Sink previous_;
    std::vector<log::Entry> entries_;
};

}  // namespace mw::bundletest
