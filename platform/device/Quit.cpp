#include "platform/device/Quit.h"

#include <mutex>

#include "platform/core/Log.h"

namespace mw::device {

namespace {
std::mutex g_mutex;
std::function<void()> g_handler;
}  // namespace

void SetQuitHandler(std::function<void()> handler) {
    std::lock_guard lock(g_mutex);
    g_handler = std::move(handler);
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
