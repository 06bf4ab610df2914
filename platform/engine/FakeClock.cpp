// Apart from the real clock, so that only programs that use it (tests, benchmarks) link it.
#include "platform/engine/Clock.h"

namespace mw {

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

// Moves both clocks by the same amount, while SetUtc shifts wall time alone and leaves monotonic_
// as it was.
void FakeClock::Advance(double seconds) {
    std::lock_guard lock(mutex_);
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // monotonic_ therefore never runs backwards.
    if (!(seconds > 0)) return;
    monotonic_ += seconds;
    // The cast truncates to whole system_clock ticks, so a step shorter than one tick moves only
    // monotonic_.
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
