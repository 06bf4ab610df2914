/*
 * Keeps the process's current time source and reads the system's clocks. Readers go through an
 * atomic raw pointer, while a shared pointer beside it keeps an installed clock alive.
 */
#include "platform/engine/Clock.h"

#include <atomic>
#include <ctime>

namespace mw {
namespace {

SystemClock g_system;
std::shared_ptr<Clock> g_installed;
std::atomic<Clock*> g_current{&g_system};

}  // namespace

Clock& Clock::Current() { return *g_current.load(std::memory_order_acquire); }

std::shared_ptr<Clock> Clock::SetCurrent(std::shared_ptr<Clock> clock) {
    std::shared_ptr<Clock> previous = std::move(g_installed);
    g_installed = std::move(clock);
    // The release pairs with the acquire in Current, so a reader that sees the new pointer also
    // sees a fully built clock.
    g_current.store(g_installed ? g_installed.get() : &g_system, std::memory_order_release);
    return previous;
}

double SystemClock::MonotonicSeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Clock::TimePoint SystemClock::UtcNow() const { return std::chrono::system_clock::now(); }

std::chrono::seconds SystemClock::UtcOffset() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Seconds east of UTC, daylight saving included: 32400 for UTC+9.
    return std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace mw
