/*
 * Keeps a stored life count in step with a countdown timer that may run below zero. StartTimer
 * fixes the maximum and the period, and its routine then loads the count, so changes to the count
 * belong after isReady() turns true. SetLifeAndRefreshSeconds turns overdue time into lives
 * through AddLives and carries the remainder into the next period. Infinite lives are a second
 * timer paired with an absolute goal time, and they leave the count alone.
 */
#include "data/lives/LifeManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "data/lives/RoundHalfEven.h"
#include "platform/engine/Time.h"
#include "shell/log/Debug.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/timer/TimerManager.h"
#include "shell/util/Utility.h"

namespace mw {

namespace {

TimerManager& Timers() { return *TimerManager::Instance(); }

int32_t SaturatingAdd(int32_t a, int32_t b) {
    int32_t r = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit was passed.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    return r;
}

}  // namespace

double LifeManager::SecondsSinceEpochNow() {
    return std::chrono::duration<double>(Time::UtcNow().time_since_epoch()).count();
}

// ---- start ----

void LifeManager::StartTimer(int32_t nMaxLife, float nChargeSeconds) {
    if (nMaxLife < 1) Debug::LogError("LifeManager.StartTimer: a maximum of " + std::to_string(nMaxLife) + " lives");
    // A period of 0 would divide by zero; such a period refills nothing.
    if (!(nChargeSeconds > 0) || !std::isfinite(nChargeSeconds)) {
        Debug::LogError("LifeManager.StartTimer: a refill period of " + std::to_string(nChargeSeconds) +
                        " s; lives will not refill");
        nChargeSeconds = 0;
    }
    _nMaxLife = nMaxLife;
    _nChargeTotalSeconds = nChargeSeconds;
    StartRoutine(StartTimerRoutine());
}

// On the first start the count is still 0 until the timers are ready. A change made before then
// would be worked out from that 0 and overwrite the stored count.
Routine LifeManager::StartTimerRoutine() {
    while (!Timers().isReady()) co_await WaitForNextFrame{};
    _bReady = true;
    _nCurrentLife = PrefsManager::GetInt(PrefsManager::LIFE, _nMaxLife);
    // Its own seconds left are 0 since it does not run: the next grant gives one life at once.
    if (_nCurrentLife < _nMaxLife && !Timers().IsUse(TIMER_ID)) Timers().Regist(TIMER_ID, Timers().GetRemainSeconds(TIMER_ID));
}

// ---- the count ----

void LifeManager::StoreLife() { PrefsManager::SetInt(PrefsManager::LIFE, _nCurrentLife); }

void LifeManager::Increase(int32_t n) {
    // A level clear gives its life back while the bar (which grants due lives) was hidden: settle
    // what fell due first, or re-registering below would throw that progress away.
    if (_nCurrentLife < _nMaxLife && Timers().IsUse(TIMER_ID) && Timers().GetRemainSeconds(TIMER_ID) <= 0)
        SetLifeAndRefreshSeconds();
    AddLives(n);
}

// There is no cap, so a grant can lift the count above the maximum, and a full count stops the
// refill. Below the maximum a refill still counting down is left alone, so a gift does not cost
// its progress; only one that has run out or does not run gets a fresh period.
void LifeManager::AddLives(int32_t n) {
    _nCurrentLife = SaturatingAdd(_nCurrentLife, n);
    StoreLife();
    if (_nCurrentLife >= _nMaxLife) {
        Timers().Unregist(TIMER_ID);
    } else if (Timers().GetRemainSeconds(TIMER_ID) <= 0) {
        Timers().Unregist(TIMER_ID);
        Timers().Regist(TIMER_ID, _nChargeTotalSeconds);
    }
}

void LifeManager::Decrease(int32_t n) {
    // Taken before the count changes, because only the step from full to below full starts a
    // refill. With a maximum of 5, going from 5 to 4 starts a period, while going from 4 to 3
    // leaves the current one running.
    const bool wasFull = _nCurrentLife >= _nMaxLife;
    if (_nCurrentLife > 0) {
        // Widened to 64 bits so that the subtraction cannot overflow for an extreme n; 2 lives
        // less 5 clamps to 0.
        const int64_t left = static_cast<int64_t>(_nCurrentLife) - n;
        _nCurrentLife = static_cast<int32_t>(std::clamp<int64_t>(left, 0, std::numeric_limits<int32_t>::max()));
    }
    if (wasFull && _nCurrentLife < _nMaxLife) {
        Timers().Unregist(TIMER_ID);
        Timers().Regist(TIMER_ID, _nChargeTotalSeconds);
    }
    StoreLife();
}

// With a maximum of 5, 1 life, a period of 600 s and the timer at -1500, two whole periods are
// overdue, so 3 lives are due and the count becomes 4. The remainder is -300: AddLives restarts
// the timer at 600 and RefreshChargeSeconds then sets it to 300.
void LifeManager::SetLifeAndRefreshSeconds() {
    if (_nCurrentLife >= _nMaxLife) return;
    const double period = _nChargeTotalSeconds;
    if (!(period > 0)) return;
    const double a = Timers().GetRemainSeconds(TIMER_ID);
    if (a > 0) return;
    // One life at 0; each whole period further overdue one more (overdue by exactly one period: two).
    const double periodsOverdue = std::floor(-a / period);
    // The limit is tested on the double first, since converting a value too large for the integer
    // type is undefined.
    int64_t due = periodsOverdue >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<int64_t>(periodsOverdue) + 1;
    double over = 0;
    if (_nCurrentLife + due < _nMaxLife) {
        over = std::fmod(a, period);  // 0 or negative: the time already spent on the next life
    } else {
        // The grant would reach the maximum, so it is trimmed to the lives lacking and the
        // leftover time is dropped: 3 of 5 lives with 3 due gives 2.
        due = static_cast<int64_t>(_nMaxLife) - _nCurrentLife;
        if (due <= 0) return;
    }
    AddLives(static_cast<int32_t>(due));
    if (over < 0 && _nCurrentLife < _nMaxLife) RefreshChargeSeconds(static_cast<float>(over));
}

float LifeManager::GetNextChargeSeconds() const { return Timers().GetRemainSeconds(TIMER_ID); }

void LifeManager::RefreshChargeSeconds(float over) { Timers().Modify(TIMER_ID, _nChargeTotalSeconds + over); }

std::string LifeManager::MinSecText(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, also reads "00:00".
    if (!(seconds > 0)) return "00:00";
    // Rounded up first, so 119.5 s reads "02:00", never "01:60".
    constexpr double kMax = 9.0e15;
    const auto whole = static_cast<int64_t>(std::ceil(std::min(seconds, kMax)));
    return Utility::UseStringBuilder("{0:D2}:{1:D2}", whole / 60, whole % 60);
}

std::string LifeManager::GetParseMinSecString() const { return MinSecText(GetNextChargeSeconds()); }

// ---- infinite lives ----

float LifeManager::GetRemainTime() const { return Timers().GetRemainSeconds(TIMER_INFINITE_HEART); }

std::string LifeManager::GetRemainInfiniteMinSecString() const { return MinSecText(GetRemainTime()); }

// The goal and the timer get the same extension and so end together: 60 s added with 30 s left
// gives a timer of 90 s and a goal 90 s from now.
void LifeManager::AddInfiniteTime(float seconds) {
    double goal = SecondsSinceEpochNow() + seconds;
    if (Timers().IsUse(TIMER_INFINITE_HEART)) {
        const float left = Timers().GetRemainSeconds(TIMER_INFINITE_HEART);
        // An overdue timer reports a negative rest, which would otherwise be taken off the new
        // grant.
        if (left > 0) {
            goal += left;
            seconds += left;
        }
    }
    Timers().Unregist(TIMER_INFINITE_HEART);
    Timers().Regist(TIMER_INFINITE_HEART, seconds);
    _nInfiniteGoalSeconds = goal;
}

void LifeManager::SetGoalTime() {
    // Adding 0 keeps the time left but derives the goal from it, as now plus the seconds left.
    if (_nInfiniteGoalSeconds == kGoalNotSet && Timers().IsUse(TIMER_INFINITE_HEART)) AddInfiniteTime(0);
}

void LifeManager::SetGoalTime(int64_t goal) {
    if (_nInfiniteGoalSeconds != kGoalNotSet) return;
    _nInfiniteGoalSeconds = static_cast<double>(goal);
    const double left = static_cast<double>(goal) - SecondsSinceEpochNow();
    // A goal already past is still kept as the known one, but it starts no timer and leaves a
    // running one untouched.
    if (left > 0) {
        Timers().Unregist(TIMER_INFINITE_HEART);
        Timers().Regist(TIMER_INFINITE_HEART, static_cast<float>(RoundHalfEven(left)));
    }
}

}  // namespace mw
