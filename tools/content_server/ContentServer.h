#pragma once
// The content-server peer: serves a folder over HTTP on loopback, every file whole with its
// Content-Length, 404 for anything else. For tests it can misbehave per path and pace its bodies.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace mw::tools {

class ContentServer {
public:
    enum class Fault {
        None,
        NotFound,   // 404 although the file is there
        Truncated,  // 200 with the first half of the file (a complete, short response)
        Garbage,    // 200 with the file's length of bytes that are not the file
        Cut,        // announces the whole length, sends half and closes the connection
    };

    explicit ContentServer(std::filesystem::path root);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    // Listens on 127.0.0.1; port 0 takes a free one. The port in use, or -1.
    int Start(int port = 0);
    void Stop();
    std::string BaseUrl() const;

    // path is the request path without the leading "/".
    void SetFault(const std::string& path, Fault fault);
    // Bodies go out in pieces of `chunk` bytes with `delay` between them.
    void SetPacing(size_t chunk, std::chrono::milliseconds delay);
    // Appends "<status> <path>" a line for every request, written as it is answered.
    bool SetAccessLog(const std::filesystem::path& file);

    // Only plain path components: nothing outside the root is ever served.
    static bool IsSafePath(const std::string& path);
    static bool ParseFault(const std::string& text, Fault& out);

private:
    std::filesystem::path root_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = -1;
    std::mutex mutex_;
    std::map<std::string, Fault> faults_;
    size_t chunk_ = 64 * 1024;
    std::chrono::milliseconds delay_{0};
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> accessLog_{nullptr, &std::fclose};
};

}  // namespace mw::tools
