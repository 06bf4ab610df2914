#pragma once
// Calendar days and phone times of the player's records, all from the injected clock (Clock::Current).
// A calendar day is the local date as "yyyyMMdd". The phone time sent to the server is the local wall
// time taken as if it were UTC, in whole seconds since 1970-01-01.
#include <cstdint>
#include <optional>
#include <string>

namespace mw::player_dates {

// Today's local date, "yyyyMMdd".
std::string LocalToday();
// The local wall time as if it were UTC, seconds since 1970-01-01 (with fractions).
double LocalSecondsAsUtc();
// LocalSecondsAsUtc rounded to the nearest second, halves to the even neighbour; clamped to 32 bits.
int32_t ClientTime();
// "yyyyMMdd" of 1970-01-01 00:00 plus the seconds.
std::string DateOfSeconds(int64_t seconds);
// The date as the number yyyyMMdd when the text is eight digits of a real calendar date; else nothing.
std::optional<int32_t> DateNumber(const std::string& text);
// Nearest integer, halves to the even neighbour.
double RoundHalfEven(double value);

}  // namespace mw::player_dates
