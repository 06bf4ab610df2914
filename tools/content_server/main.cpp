// Serves a built content tree on loopback until SIGINT or SIGTERM:
//   mw_content_server --root build-x/cdn [--port 8766]
// Test options: --fault <path>=notfound|truncated|garbage|cut (repeatable; path below the root),
// --pace <bytes>:<milliseconds> to send bodies slowly, --log FILE to append "<status> <path>" per request. Port 0 takes a free port; the first line printed
// names the address.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tools/content_server/ContentServer.h"

using mw::tools::ContentServer;

static int Usage() {
    std::fprintf(stderr,
                 "usage: mw_content_server --root DIR [--port N] [--fault PATH=KIND]... [--pace BYTES:MS] [--log FILE]\n");
    return 2;
}

int main(int argc, char** argv) {
    std::string root;
    int port = 0;
    std::vector<std::pair<std::string, ContentServer::Fault>> faults;
    size_t chunk = 0;
    long delayMs = 0;
    std::string accessLog;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--root") {
            root = value;
        } else if (arg == "--port") {
            char* end = nullptr;
            port = static_cast<int>(std::strtol(value.c_str(), &end, 10));
            if (*end != '\0' || port < 0 || port > 65535) return Usage();
        } else if (arg == "--fault") {
            const size_t eq = value.rfind('=');
            ContentServer::Fault f;
            if (eq == std::string::npos || !ContentServer::ParseFault(value.substr(eq + 1), f)) return Usage();
            faults.emplace_back(value.substr(0, eq), f);
        } else if (arg == "--log") {
            accessLog = value;
        } else if (arg == "--pace") {
            if (std::sscanf(value.c_str(), "%zu:%ld", &chunk, &delayMs) != 2 || delayMs < 0) return Usage();
        } else {
            return Usage();
        }
    }
    if (root.empty()) return Usage();

    // Wait for the stop signal in main rather than in a handler; the server's threads inherit the mask.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    ContentServer server(root);
    for (const auto& [path, fault] : faults) server.SetFault(path, fault);
    if (!accessLog.empty() && !server.SetAccessLog(accessLog)) {
        std::fprintf(stderr, "content_server: cannot open %s\n", accessLog.c_str());
        return 1;
    }
    if (chunk > 0) server.SetPacing(chunk, std::chrono::milliseconds(delayMs));
    if (server.Start(port) < 0) {
        std::fprintf(stderr, "content_server: cannot listen on port %d\n", port);
        return 1;
    }
    std::printf("content_server: serving %s at %s\n", root.c_str(), server.BaseUrl().c_str());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stop, &sig);
    // No graceful stop: it would wait out the clients' keep-alive connections, and a file server has
    // nothing to finish.
    std::fflush(nullptr);
    std::_Exit(0);
}
