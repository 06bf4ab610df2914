/*
 * Serves the files below one root folder over loopback HTTP, with httplib's accept loop on a
 * background thread. The GET handler looks up a fault for the path, maps the path to a file, reads
 * it whole into memory and hands it out in paced pieces. Faults, pacing and the access log are
 * shared with the handler under one mutex, so they can be changed while requests run. Start binds
 * first, then waits until the loop runs; Stop ends the loop and joins the thread.
 */
#include "tools/content_server/ContentServer.h"

#include <httplib.h>

#include <fstream>

namespace mw::tools {

ContentServer::ContentServer(std::filesystem::path root)
    : root_(std::move(root)), server_(std::make_unique<httplib::Server>()) {
    server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        Fault fault = Fault::None;
        size_t chunk;
        std::chrono::milliseconds delay;
        {
            // The settings are copied out so that a slow body is sent without the lock. This block
            // must end before logLine runs, because that takes the same non-recursive mutex.
            std::lock_guard lock(mutex_);
            if (auto it = faults_.find(req.path.substr(std::min<size_t>(1, req.path.size()))); it != faults_.end()) {
                fault = it->second;
            }
            chunk = chunk_;
            delay = delay_;
        }
        auto logLine = [this, &req](int status) {
            std::lock_guard lock(mutex_);
            if (!accessLog_) return;
            std::fprintf(accessLog_.get(), "%d %s\n", status, req.path.c_str());
            std::fflush(accessLog_.get());
        };
        std::error_code ec;
        // Joining an absolute path would replace root_, so the leading slash is dropped. A second
        // slash, as in "//x", makes an empty component, which IsSafePath refuses before the disk
        // is asked.
        const std::filesystem::path file = root_ / req.path.substr(std::min<size_t>(1, req.path.size()));
        if (fault == Fault::NotFound || !IsSafePath(req.path) || !std::filesystem::is_regular_file(file, ec)) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            logLine(404);
            return;
        }
        std::ifstream in(file, std::ios::binary);
        auto body = std::make_shared<std::string>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t announced = body->size();
        size_t sent = body->size();
        // For a file of 1001 bytes Truncated shrinks the body and announces 500, while Cut still
        // announces 1001 and stops after 500.
        if (fault == Fault::Truncated) body->resize(body->size() / 2);
        if (fault == Fault::Cut) sent = body->size() / 2;
        if (fault == Fault::Garbage) {
            for (size_t i = 0; i < body->size(); ++i) (*body)[i] = static_cast<char>((i * 131 + 17) & 0xFF);
        }
        res.status = 200;
        logLine(200);
        res.set_content_provider(
            fault == Fault::Truncated ? body->size() : announced, "application/octet-stream",
            [body, sent, chunk, delay](size_t offset, size_t length, httplib::DataSink& sink) {
                if (offset >= sent) return false;  // closes the connection short of the announced length
                if (delay.count() > 0 && offset > 0) std::this_thread::sleep_for(delay);
                // The subtraction cannot wrap, since an offset at or past sent has already
                // returned.
                const size_t n = std::min({length, chunk, sent - offset});
                return sink.write(body->data() + offset, n);
            });
    });
}

ContentServer::~ContentServer() { Stop(); }

int ContentServer::Start(int port) {
    if (thread_.joinable()) return port_;
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ < 0) return -1;
    listenEnded_ = false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listenEnded_ = true;
    });
    // Until the accept loop runs, a stop would be lost. The bound only matters when it never starts.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!server_->is_running() && !listenEnded_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (listenEnded_) {  // the accept loop failed: nothing is served
        thread_.join();
        port_ = -1;
    }
    return port_;
}

void ContentServer::Stop() {
    // Without a running thread there is nothing to end, so Stop may be called twice or before
    // Start.
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
}

std::string ContentServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void ContentServer::SetFault(const std::string& path, Fault fault) {
    std::lock_guard lock(mutex_);
    faults_[path] = fault;
}

void ContentServer::SetPacing(size_t chunk, std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    chunk_ = chunk == 0 ? 64 * 1024 : chunk;
    delay_ = delay;
}

bool ContentServer::SetAccessLog(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    // reset closes the earlier log. When the new file cannot be opened, logging is off.
    accessLog_.reset(std::fopen(file.c_str(), "a"));
    return accessLog_ != nullptr;
}

bool ContentServer::IsSafePath(const std::string& path) {
    if (path.size() < 2 || path[0] != '/') return false;
    size_t start = 1;
    // The bound includes the size itself so that a trailing slash is noticed: for "/a/" start
    // reaches 3, the part there is empty, and the path is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos ||
            part.find('\0') != std::string::npos) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool ContentServer::ParseFault(const std::string& text, Fault& out) {
    static const std::map<std::string, Fault> kNames{{"notfound", Fault::NotFound},
                                                     {"truncated", Fault::Truncated},
                                                     {"garbage", Fault::Garbage},
                                                     {"cut", Fault::Cut}};
    auto it = kNames.find(text);
    // An unknown name leaves out untouched.
    if (it == kNames.end()) return false;
    out = it->second;
    return true;
}

}  // namespace mw::tools
