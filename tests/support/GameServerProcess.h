#pragma once
// The local game server (tools/game_server) as a child process of the test, on a free loopback port,
// with its test hooks on and its request log in a file the test reads.
#include <gtest/gtest.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestPaths.h"

namespace mw::test {

class GameServerProcess {
public:
    // logFile: where the server appends one JSON line per request.
    explicit GameServerProcess(const std::filesystem::path& logFile, std::vector<std::string> extra = {}) : log_(logFile) {
        const std::string exe = (std::filesystem::path(TestBinaryDir()) / "tools/mw_game_server").string();
        if (!std::filesystem::exists(exe)) {
            ADD_FAILURE() << "game server not built at " << exe;
            return;
        }
        std::vector<std::string> args{exe, "--port", "0", "--test-hooks", "--log", log_.string()};
        for (auto& e : extra) args.push_back(std::move(e));
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = SpawnTiedChild(args, fds[1]);
        close(fds[1]);
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pid_ > 0 && line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            if (poll(&p, 1, 100) > 0) {
                char buf[256];
                const ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                line.append(buf, static_cast<size_t>(n));
            }
        }
        close(fds[0]);
        const size_t at = line.find("http://");
        if (at == std::string::npos) {
            ADD_FAILURE() << "game server did not start: " << line;
            return;
        }
        url_ = line.substr(at, line.find('\n', at) - at);
    }
    ~GameServerProcess() { Stop(); }
    GameServerProcess(const GameServerProcess&) = delete;
    GameServerProcess& operator=(const GameServerProcess&) = delete;

    // Asked to stop, the server exits with 0; anything else means it ended on its own.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game server ended on its own, status " << status;
    }

    // "http://127.0.0.1:<port>/v"
    const std::string& url() const { return url_; }
    // The address of the version-1 packets: url() + "1/".
    std::string packetBase() const { return url_ + "1/"; }

    // A blocking POST for the test itself (hooks, direct packets). The reply's body; "" on failure.
    std::string Post(const std::string& path, const std::string& body, const std::string& authorization = "",
                     long* status = nullptr) const {
        const std::string base = url_.substr(0, url_.size() - 1);  // without the "v"
        return RawPost(base + path, body, authorization, status);
    }
    // Sets a hook (the server's JSON hook form); fails the test when refused.
    void Hook(const nlohmann::json& hook) const {
        long status = 0;
        Post("test/hook", hook.dump(), "", &status);
        EXPECT_EQ(status, 200) << "hook refused: " << hook.dump();
    }
    void ClearHooks() const { Post("test/hook", "clear"); }
    void TokenLifetime(long seconds, bool urlSafe) const {
        Post("test/token", nlohmann::json{{"lifetime", seconds}, {"alphabet", urlSafe ? "url" : "std"}}.dump());
    }

    // The request log, one parsed line each, oldest first.
    std::vector<nlohmann::ordered_json> Requests() const {
        std::vector<nlohmann::ordered_json> out;
        std::ifstream in(log_);
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::ordered_json::parse(l, nullptr, false));
        return out;
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& r : Requests()) out.push_back(r.value("path", std::string()));
        return out;
    }

    static std::string RawPost(const std::string& url, const std::string& body, const std::string& authorization,
                               long* status) {
        CURL* curl = curl_easy_init();
        std::string out;
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        if (!authorization.empty()) headers = curl_slist_append(headers, ("Authorization: " + authorization).c_str());
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* u) {
            static_cast<std::string*>(u)->append(p, s * n);
            return s * n;
        });
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
        const CURLcode rc = curl_easy_perform(curl);
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        if (status) *status = rc == CURLE_OK ? code : -1;
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return rc == CURLE_OK ? out : std::string();
    }

private:
    std::filesystem::path log_;
    pid_t pid_ = -1;
    std::string url_;
};

}  // namespace mw::test
