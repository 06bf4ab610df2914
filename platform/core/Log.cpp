#include "platform/core/Log.h"

#include <execinfo.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace mw::log {
namespace {

std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}

// The installed sink and how many of its calls are running, on any thread (under the log's lock).
struct Installed {
    Sink sink;
    int running = 0;
};

Level g_consoleLevel = Level::Info;
std::shared_ptr<Installed> g_sink;
std::condition_variable g_sinkIdle;
// The sinks this thread is inside of, innermost last: a sink may log again or replace itself.
thread_local std::vector<const Installed*> t_inside;

const char* LevelName(Level level) {
    switch (level) {
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "?";
}

// Counts one call of the sink as running for as long as it lives.
class Running {
public:
    explicit Running(std::shared_ptr<Installed> installed) : installed_(std::move(installed)) {
        t_inside.push_back(installed_.get());
    }
    ~Running() {
        t_inside.pop_back();
        {
            std::lock_guard lock(LogMutex());
            --installed_->running;
        }
        g_sinkIdle.notify_all();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    std::shared_ptr<Installed> installed_;
};

}  // namespace

void Write(Level level, std::string_view text) {
    std::shared_ptr<Installed> installed;
    {
        std::lock_guard lock(LogMutex());
        installed = g_sink;
        if (installed) {
            ++installed->running;
        } else if (level >= g_consoleLevel) {
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
        }
    }
    if (!installed) return;
    // Run outside the lock: a sink may log again.
    Running running(installed);
    installed->sink(Entry{level, std::string(text)});
}

Sink SetSink(Sink sink) {
    std::unique_lock lock(LogMutex());
    std::shared_ptr<Installed> old = std::move(g_sink);
    if (sink) g_sink = std::make_shared<Installed>(Installed{std::move(sink), 0});
    if (!old) return {};
    // Calls of the old sink still running on other threads end first: whoever installed it may destroy
    // what it writes to as soon as this returns. This thread's own calls (a sink replacing itself) go on;
    // a sink that waited for the thread replacing it would never end.
    const auto mine = std::count(t_inside.begin(), t_inside.end(), old.get());
    g_sinkIdle.wait(lock, [&] { return old->running == mine; });
    if (mine > 0) return old->sink;  // still running on this thread: a copy
    return std::move(old->sink);
}

void SetConsoleLevel(Level level) {
    std::lock_guard lock(LogMutex());
    g_consoleLevel = level;
}

std::string CallStack(int skip) {
    void* frames[32];
    int n = backtrace(frames, 32);
    std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(frames, n), &std::free);
    std::string out;
    for (int i = skip; i < n && names; ++i) {
        out += "  at ";
        out += names.get()[i];
        out += '\n';
    }
    return out;
}

}  // namespace mw::log
