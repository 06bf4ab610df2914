// The local game server on loopback until SIGINT or SIGTERM:
//   mw_game_server [--port 8765] [--db FILE] [--key KEY] [--store-key KEY] [--log FILE]
//                  [--token-lifetime SECONDS] [--token-alphabet std|url] [--config-version N]
//                  [--config-force-update N] [--test-hooks] [--hook JSON]...
// The signing keys also come from MW_GAME_SERVER_KEY and MW_GAME_SERVER_STORE_KEY, so they need not
// show in a process list; the defaults are for local runs only. Port 0 takes a free port; the first line
// printed names the address. --log appends one JSON line per request (path, whether a token came, the
// body, the reply's error code).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/game_server/GameServer.h"

using mw::tools::GameServer;
using mw::tools::GameServerHook;
using mw::tools::GameServerOptions;

static int Usage() {
    std::fprintf(stderr,
                 "usage: mw_game_server [--port N] [--db FILE] [--key KEY] [--store-key KEY] [--log FILE]\n"
                 "                      [--token-lifetime S] [--token-alphabet std|url] [--config-version N]\n"
                 "                      [--config-force-update N] [--test-hooks] [--hook JSON]...\n");
    return 2;
}

static bool ParseLong(const std::string& text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && errno == 0 && out >= lo && out <= hi;
}

int main(int argc, char** argv) {
    GameServerOptions options;
    if (const char* k = std::getenv("MW_GAME_SERVER_KEY"); k && *k) options.signingKey = k;
    if (const char* k = std::getenv("MW_GAME_SERVER_STORE_KEY"); k && *k) options.storeKey = k;
    long long port = 8765;
    std::string log;
    std::vector<std::string> hooks;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--test-hooks") {
            options.testHooks = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        long long n = 0;
        if (arg == "--port") {
            if (!ParseLong(value, 0, 65535, port)) return Usage();
        } else if (arg == "--db") {
            options.database = value;
        } else if (arg == "--key") {
            if (value.empty()) return Usage();
            options.signingKey = value;
        } else if (arg == "--store-key") {
            if (value.empty()) return Usage();
            options.storeKey = value;
        } else if (arg == "--log") {
            log = value;
        } else if (arg == "--token-lifetime") {
            if (!ParseLong(value, 1, 10LL * 365 * 86400, n)) return Usage();
            options.tokenLifetimeSeconds = n;
        } else if (arg == "--token-alphabet") {
            if (value != "std" && value != "url") return Usage();
            options.urlSafeTokens = value == "url";
        } else if (arg == "--config-version") {
            if (!ParseLong(value, 0, INT32_MAX, n)) return Usage();
            options.configVersion = static_cast<int32_t>(n);
        } else if (arg == "--config-force-update") {
            if (!ParseLong(value, INT32_MIN, INT32_MAX, n)) return Usage();
            options.configForceUpdate = static_cast<int32_t>(n);
        } else if (arg == "--hook") {
            hooks.push_back(value);
        } else {
            return Usage();
        }
    }

    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    GameServer server(options);
    std::string error;
    if (!server.Open(&error)) {
        std::fprintf(stderr, "game_server: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& h : hooks) {
        std::string path;
        GameServerHook hook;
        if (!GameServer::ParseHook(h, path, hook, &error)) {
            std::fprintf(stderr, "game_server: %s\n", error.c_str());
            return 2;
        }
        server.SetHook(path, hook);
    }
    if (!log.empty() && !server.SetRequestLog(log)) {
        std::fprintf(stderr, "game_server: cannot open %s\n", log.c_str());
        return 1;
    }
    if (server.Start(static_cast<int>(port)) < 0) {
        std::fprintf(stderr, "game_server: cannot listen on port %lld\n", port);
        return 1;
    }
    std::printf("game_server: serving at %s\n", server.BaseUrl().c_str());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stop, &sig);
    server.Stop();
    return 0;
}
