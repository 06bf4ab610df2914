#pragma once
// The one clock source of the process: game time (from the monotonic reading), UTC now, local now.
// Tests swap in a FakeClock; nothing else reads std::chrono clocks directly.
#include <chrono>
#include <memory>
#include <mutex>

namespace mw {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    // Seconds on a steady clock with an arbitrary origin.
    virtual double MonotonicSeconds() const = 0;
    virtual TimePoint UtcNow() const = 0;
    // Local wall time minus UTC at this moment.
    virtual std::chrono::seconds UtcOffset() const = 0;
    // The local wall time, expressed as if it were UTC (UtcNow() + UtcOffset()).
    TimePoint LocalNow() const { return UtcNow() + UtcOffset(); }

    // The current source; the system clock unless replaced. Replace it only while no other thread
    // reads it (test set-up and tear-down).
    static Clock& Current();
    // Installs a source (null: the system clock again); returns the previous one (null if system).
    static std::shared_ptr<Clock> SetCurrent(std::shared_ptr<Clock> clock);
};

class SystemClock final : public Clock {
public:
    double MonotonicSeconds() const override;
    TimePoint UtcNow() const override;
    std::chrono::seconds UtcOffset() const override;
};

// A clock that moves only when told. Advance moves the monotonic and the wall readings together.
// Safe to read from other threads.
class FakeClock final : public Clock {
public:
    // 2024-01-01 00:00:00 UTC, offset 0, monotonic 0.
    FakeClock();
    double MonotonicSeconds() const override;
    TimePoint UtcNow() const override;
    std::chrono::seconds UtcOffset() const override;

    void Advance(double seconds);
    void SetUtc(TimePoint utc);
    void SetUtcOffset(std::chrono::seconds offset);

private:
    mutable std::mutex mutex_;
    double monotonic_ = 0;
    TimePoint utc_;
    std::chrono::seconds offset_{0};
};

}  // namespace mw
