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
    return std::chrono::seconds(local.tm_gmtoff);
}

FakeClock::FakeClock()
    : utc_(std::chrono::sys_days{std::chrono::year{2024} / std::chrono::January / 1}) {}

double FakeClock::MonotonicSeconds() const {
    std::lock_guard lock(mutex_);
    return monotonic_;
}

Clock::TimePoint FakeClock::UtcNow() const {
    std::lock_guard lock(mutex_);
    return utc_;
}

std::chrono::seconds FakeClock::UtcOffset() const {
    std::lock_guard lock(mutex_);
    return offset_;
}

void FakeClock::Advance(double seconds) {
    std::lock_guard lock(mutex_);
    if (!(seconds > 0)) return;
    monotonic_ += seconds;
    utc_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
}

void FakeClock::SetUtc(TimePoint utc) {
    std::lock_guard lock(mutex_);
    utc_ = utc;
}

void FakeClock::SetUtcOffset(std::chrono::seconds offset) {
    std::lock_guard lock(mutex_);
    offset_ = offset;
}

}  // namespace mw
