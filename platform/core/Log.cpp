#include "platform/core/Log.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace mw::log {
namespace {

std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}

Level g_consoleLevel = Level::Info;
Sink g_sink;

const char* LevelName(Level level) {
    switch (level) {
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "?";
}

}  // namespace

void Write(Level level, std::string_view text) {
    Sink sink;
    {
        std::lock_guard lock(LogMutex());
        sink = g_sink;
        if (!sink && level >= g_consoleLevel) {
            std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
        }
    }
    // Run outside the lock: a sink may log again.
    if (sink) sink(Entry{level, std::string(text)});
}

Sink SetSink(Sink sink) {
    std::lock_guard lock(LogMutex());
    Sink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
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
