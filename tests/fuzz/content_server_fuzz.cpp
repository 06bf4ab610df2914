// The content server's request paths. One server runs in this process on a folder with one file in
// it, beside a file it must never serve; each input is the target of a GET, sent as raw bytes, and
// checked against the path rule too.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/content_server/ContentServer.h"
#include "FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSecret = "outside-the-root-0451";

struct Served {
    fs::path base = fs::temp_directory_path() / ("content-server-" + std::to_string(::getpid()));
    std::unique_ptr<mw::tools::ContentServer> server;
    int port = -1;
    Served() {
        fs::create_directories(base / "root" / "AssetBundles");
        std::ofstream(base / "root" / "AssetBundles" / "Android") << "served";
        std::ofstream(base / "secret") << kSecret;
        server = std::make_unique<mw::tools::ContentServer>(base / "root");
        port = server->Start(0);
    }
    ~Served() {
        server.reset();
        std::error_code ec;
        fs::remove_all(base, ec);
    }
};

Served& Server() {
    static Served served;
    return served;
}

std::string Exchange(int port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return {};
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        // Nothing more comes: a request cut short is answered (or dropped) at once, not after a time-out.
        ::shutdown(fd, SHUT_WR);
        char buf[4096];
        for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) reply.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    if (Server().port <= 0) {
        std::fprintf(stderr, "the content server did not start\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using mw::tools::ContentServer;
    if (size > 4096) return 0;
    const std::string target(mw::fuzz::Text(data, size));
    if (ContentServer::IsSafePath(target)) {
        const fs::path inside = fs::path(target.substr(1)).lexically_normal();
        mw::fuzz::Require(!inside.is_absolute() && !inside.empty() && *inside.begin() != "..",
                          "a safe path stays below the root");
    }
    ContentServer::Fault fault;
    (void)ContentServer::ParseFault(target, fault);
    const std::string reply =
        Exchange(Server().port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    mw::fuzz::Require(reply.find(kSecret) == std::string::npos, "nothing outside the root is served");
    return 0;
}
