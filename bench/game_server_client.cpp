// The game-server client against the local game server on loopback: requests per second with 8 in
// flight (each finished request is replaced by a new one at once), and the client's CPU per request
// (this process: the frame loop, the reply routines and the HTTP worker; the server runs apart).
// The frame loop runs as the game's does, a frame then a short rest, so the CPU figure is not a spin.
// Reads the server the build makes (<build>/tools/mw_game_server).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "data/GameConfig.h"
#include "online/AccessToken.h"
#include "online/NetworkManager.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/net/Http.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path BuildDir() {
    if (const char* b = std::getenv("MW_BINARY_DIR")) return b;
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The server as a child that dies with the benchmark.
struct Server {
    Server() {
        const std::string exe = (BuildDir() / "tools/mw_game_server").string();
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            dup2(fds[1], STDOUT_FILENO);
            char* argv[] = {const_cast<char*>(exe.c_str()), const_cast<char*>("--port"), const_cast<char*>("0"), nullptr};
            execve(argv[0], argv, environ);
            _exit(127);
        }
        close(fds[1]);
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[256];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        const size_t at = line.find("http://");
        if (at != std::string::npos) url = line.substr(at, line.find('\n', at) - at);
    }
    ~Server() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
    std::string url;  // ".../v"
};

void BM_RequestsWithEightInFlight(benchmark::State& state) {
    mw::log::SetSink([](const mw::log::Entry&) {});
    Server server;
    if (server.url.empty()) {
        state.SkipWithError("the game server did not start (build mw_game_server)");
        return;
    }
    mw::Engine engine;
    auto addresses = mw::GameConfig::InstallServerAddresses(server.url, "http://127.0.0.1:9/");
    mw::GameConfig::gameServerURL = server.url + "1/";
    mw::net::HttpClient http(mw::net::HttpOptions{5.0, 5.0});
    mw::NetworkEnvironment env;
    env.http = &http;
    env.verifyFacts = [] {
        mw::VerifyFacts f;
        f.deviceId = "bench-device";
        return f;
    };
    auto network = mw::InstallNetworkEnvironment(std::move(env));
    auto frame = [&engine] {
        engine.Frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    };

    // A token first, so the measured packets are the authorised kind the game sends most.
    bool verified = false;
    mw::NetworkManager::Instance()->Verify([&] { verified = true; }, [&] { verified = true; });
    while (!verified) frame();
    if (mw::AccessToken::Instance()->IsExpire()) {
        state.SkipWithError("VERIFY gave no token");
        return;
    }

    constexpr int kInFlight = 8;
    int64_t done = 0, failed = 0, inFlight = 0, wanted = 0;
    std::function<void()> send = [&] {
        ++inFlight;
        mw::NetworkManager::Instance()->SendPacket(
            mw::NetworkManager::E_Packet::USER_POST_LIST, "{}",
            [&] {
                --inFlight;
                ++done;
            },
            [&] {
                --inFlight;
                ++failed;
            },
            false);
    };
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // One iteration: one request handled, with 8 kept in flight.
        ++wanted;
        while (inFlight < kInFlight) send();
        while (done + failed < wanted) frame();
    }
    while (inFlight > 0) frame();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    const double cpu = CpuSeconds() - cpuBefore;
    const double handled = static_cast<double>(done + failed);
    state.counters["requests_per_second"] = handled / wall;
    state.counters["client_cpu_us_per_request"] = cpu / handled * 1e6;
    state.counters["failed"] = static_cast<double>(failed);
    mw::NetworkManager::NewInstance();
    mw::AccessToken::NewInstance();
}
BENCHMARK(BM_RequestsWithEightInFlight)->Unit(benchmark::kMicrosecond)->Iterations(4000)->UseRealTime();

}  // namespace
