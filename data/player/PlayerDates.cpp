/*
 * Turns the clock's local time into day texts and second counts, and checks day texts that come
 * back. LocalToday and DateOfSeconds both end in Format, so their results share one zero-padded
 * shape and can be compared as plain strings.
 */
#include "data/player/PlayerDates.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/engine/Clock.h"

namespace mw::player_dates {
namespace {

std::string Format(std::chrono::sys_days day) {
    const std::chrono::year_month_day ymd{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    return text;
}

}  // namespace

std::string LocalToday() {
    return Format(std::chrono::floor<std::chrono::days>(Clock::Current().LocalNow()));
}

double LocalSecondsAsUtc() {
    const auto since = Clock::Current().LocalNow().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

double RoundHalfEven(double value) { return std::nearbyint(value); }  // the default rounding mode is to even

int32_t ClientTime() {
    const double rounded = RoundHalfEven(LocalSecondsAsUtc());
    // Negated so that a NaN also ends here; the cast below is undefined for a NaN or a value
    // outside 32 bits.
    if (!(rounded > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (rounded >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

// Floor goes toward the past, so -1 gives 19691231 and not 19700101.
std::string DateOfSeconds(int64_t seconds) {
    return Format(std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{seconds}}));
}

std::optional<int32_t> DateNumber(const std::string& text) {
    // Eight digits keep n at 99999999 or less, so the sum below cannot overflow.
    if (text.size() != 8) return std::nullopt;
    int32_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // 20240229 splits into 2024, 2 and 29 and passes; 20230229 has the right shape but fails ok().
    const std::chrono::year_month_day ymd{std::chrono::year{n / 10000}, std::chrono::month{unsigned(n / 100 % 100)},
                                          std::chrono::day{unsigned(n % 100)}};
    if (!ymd.ok()) return std::nullopt;
    return n;
}

}  // namespace mw::player_dates
