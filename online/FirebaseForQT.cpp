#include "online/FirebaseForQT.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/Log.h"
#include "platform/engine/Clock.h"

namespace mw {

namespace {

std::string UtcText() {
    const auto now = std::chrono::floor<std::chrono::milliseconds>(Clock::Current().UtcNow());
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    const auto ms = (now.time_since_epoch() % std::chrono::seconds(1)).count();
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
    return out;
}

}  // namespace

FirebaseForQT::FirebaseForQT(std::string path) : path_(std::move(path)) {}

FirebaseForQT::~FirebaseForQT() {
    if (fd_ >= 0) ::close(fd_);
}

void FirebaseForQT::Write(const std::string& kind, const std::map<std::string, std::string>& fields) {
    nlohmann::ordered_json j;
    j["time"] = UtcText();
    j["kind"] = kind;
    for (const auto& [k, v] : fields) j[k] = v;
    // Invalid UTF-8 in a text is replaced rather than thrown on.
    const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    bool openFailed = false;
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(line.substr(0, line.size() - 1));
        if (lines_.size() > kKeptLines) lines_.pop_front();
        if (path_.empty()) return;
        if (!openTried_) {
            openTried_ = true;
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
            openFailed = fd_ < 0;
        }
        // One unbuffered write per line on an append-only descriptor: each line is in the file when the
        // call returns, and lines from several threads never interleave.
        if (fd_ >= 0) {
            const ssize_t written = ::write(fd_, line.data(), line.size());
            (void)written;  // a lost analytics line is not worth an error of its own
        }
    }
    // Outside the lock: the log may hand the line back here as a breadcrumb.
    if (openFailed) log::Warning("analytics: cannot open " + path_ + "; its lines are not kept");
}

void FirebaseForQT::Initialize(Dispatcher post, std::function<void()> completion) {
    Write("initialize", {});
    // The check posts from its own thread, as the service does. It is quick here, and waiting for it
    // makes the frame the completion runs in the same on every run (headless runs replay exactly).
    std::thread check([this, post = std::move(post), completion = std::move(completion)]() mutable {
        Write("dependency_status", {{"status", "Available"}});
        Dispatch(post, std::move(completion));
    });
    check.join();
}

void FirebaseForQT::SetUserId(const std::string& id) { Write("user_id", {{"value", id}}); }

void FirebaseForQT::SetZone() { Write("custom_key", {{"name", "zone"}, {"value", "REAL"}}); }

void FirebaseForQT::SetUserProperty(const std::string& name, const std::string& value) {
    Write("user_property", {{"name", name}, {"value", value}});
}

void FirebaseForQT::CrashlyticsLog(const std::string& text) { Write("crash_log", {{"text", text}}); }

void FirebaseForQT::LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
    std::map<std::string, std::string> fields = parameters;
    fields["event"] = name;
    Write("event", fields);
}

std::vector<std::string> FirebaseForQT::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

}  // namespace mw
