#include "platform/core/MainThread.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace mw {
namespace {
// Set during static initialisation, which runs on the thread that starts the process. A call made by
// another file's static initialiser before this one sees no thread yet: that is the starting thread too.
std::thread::id g_mainThread = std::this_thread::get_id();
}  // namespace

std::thread::id MainThreadId() noexcept { return g_mainThread; }

bool IsMainThread() noexcept {
    return g_mainThread == std::thread::id() || std::this_thread::get_id() == g_mainThread;
}

namespace detail {

void MainThreadViolation(const char* function, const char* file, int line) noexcept {
    const auto self = std::hash<std::thread::id>{}(std::this_thread::get_id());
    std::fprintf(stderr, "%s:%d: %s is main-thread only, but thread %zx called it; aborting\n", file, line, function,
                 self);
    std::fflush(stderr);
    std::abort();
}

}  // namespace detail
}  // namespace mw
