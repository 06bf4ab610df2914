/*
 * Holds the process's quit handler behind a mutex and runs it on request. RequestQuit copies the
 * handler under the lock and calls the copy after releasing it, so a handler that takes the same
 * mutex does not deadlock.
 */
#include "platform/device/Quit.h"

#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

namespace mw::device {

namespace {
std::mutex g_mutex;
std::function<void()> g_handler;
}  // namespace

Scoped<std::function<void()>> InstallQuitHandler(std::function<void()> handler) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<std::function<void()>>(g_handler, std::move(handler), g_mutex);
}

void RequestQuit() {
    std::function<void()> handler;
    {
        std::lock_guard lock(g_mutex);
        handler = g_handler;
    }
    if (handler) {
        handler();
    } else {
        log::Warning("quit requested, but nothing handles it");
    }
}

}  // namespace mw::device
