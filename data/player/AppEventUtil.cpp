/*
 * Supplies the values for events and packets from three sources: the injected clock, stored
 * preferences and the player's UserInfo. Each "since" value is a pair: one call stores today's day
 * or hour number, a later one subtracts it from the current number, with -1 standing for nothing
 * stored. Some getters also write, namely GetDaysSinceInstall and GetFirstSession on their first
 * call, so asking them early fixes their answer. The session start text alone is held in memory
 * and has to be set before it is read.
 */
#include "data/player/AppEventUtil.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "data/player/PlayerDates.h"
#include "data/player/UserInfo.h"
#include "platform/engine/Clock.h"
#include "platform/io/Preferences.h"
#include "shell/prefs/PrefsManager.h"

namespace mw {
namespace {

using std::chrono::system_clock;

// Serves both as the default passed to the preference reads and as the answer for "nothing
// stored".
constexpr int32_t kNone = -1;
constexpr int32_t kClockBack = -101;

int32_t ClampToInt32(double value) {
    // Written as a negated comparison so that NaN also ends here. Both ends are tested before the
    // cast because casting a double outside the int32 range is undefined.
    if (!(value > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int64_t DayNumber() {
    // Floor rather than truncation: half a day before 1970 is day -1, not day 0.
    return std::chrono::floor<std::chrono::days>(Clock::Current().UtcNow()).time_since_epoch().count();
}

// The stored day numbers are 32-bit; the difference is taken in 64 bits and clamped.
int32_t DaysSince(int32_t stored) { return ClampToInt32(static_cast<double>(DayNumber() - stored)); }

int32_t HourNumber() {
    // The hour is rounded to the nearest, not cut off: 10:20 counts as hour 10 and 10:40 as hour
    // 11. Differences between two hour numbers can therefore be up to an hour off the exact time.
    const double hours = std::chrono::duration<double, std::ratio<3600>>(Clock::Current().UtcNow().time_since_epoch()).count();
    return ClampToInt32(player_dates::RoundHalfEven(hours));
}

// The separator goes in front of each id but the first, so skipped entries leave no stray "/". Ids
// 7, 8 and 9 with 8 unplaced give "7/9" when placedOnly is set; no match gives an empty string.
std::string JoinIds(const std::vector<DecoResData>& owned, bool placedOnly) {
    std::string out;
    for (const DecoResData& d : owned) {
        if (placedOnly && d.placement == 0) continue;
        out += out.empty() ? std::to_string(d.object_id) : "/" + std::to_string(d.object_id);
    }
    return out;
}

}  // namespace

std::string AppEventUtil::_strSessionStartedAs;

// ---- clocks ----

int32_t AppEventUtil::unixUTCTime() {
    const double seconds = std::chrono::duration<double>(Clock::Current().UtcNow().time_since_epoch()).count();
    // Past the int32 range in 2038 the result stays at 2147483647 instead of wrapping to a
    // negative time.
    return ClampToInt32(player_dates::RoundHalfEven(seconds));
}

int32_t AppEventUtil::unixLocalTime() { return player_dates::ClientTime(); }

system_clock::time_point AppEventUtil::GetUtcNowMidnight() {
    return std::chrono::floor<std::chrono::days>(Clock::Current().UtcNow());
}

int32_t AppEventUtil::GetDaysFromSinceToNow() { return ClampToInt32(static_cast<double>(DayNumber())); }

// ---- days and hours since ----

int32_t AppEventUtil::GetDaysSinceInstall() {
    // The default of -1 tells a first call from an install on day 0. With 20000 stored and today
    // 20003 the answer is 3.
    const int32_t stored = PrefsManager::GetInt(PrefsManager::PLAYER_DAYS_SINCE_INSTALL, kNone);
    if (stored != kNone) return DaysSince(stored);
    PrefsManager::SetInt(PrefsManager::PLAYER_DAYS_SINCE_INSTALL, GetDaysFromSinceToNow());
    // Taken from the UTC date, like the day number stored above, so number and text name the same
    // day. The ten characters and the terminator fit the 16 bytes for four-digit years.
    const std::chrono::year_month_day ymd{std::chrono::floor<std::chrono::days>(Clock::Current().UtcNow())};
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(ymd.year()));
    PrefsManager::SetString(PrefsManager::PLAYER_DATE_OF_INSTALL, text);
    return 0;
}

// Reads the text that GetDaysSinceInstall writes on its first call; empty when nothing is stored.
std::string AppEventUtil::GetDateOfInstall() { return PrefsManager::GetString(PrefsManager::PLAYER_DATE_OF_INSTALL, ""); }

void AppEventUtil::SetDaysSinceLastPurchase() {
    PrefsManager::SetInt(PrefsManager::PLAYER_DAYS_SINCE_LAST_PURCHASE, GetDaysFromSinceToNow());
}

int32_t AppEventUtil::GetDaysSinceLastPurchase() {
    const int32_t stored = PrefsManager::GetInt(PrefsManager::PLAYER_DAYS_SINCE_LAST_PURCHASE, kNone);
    return stored == kNone ? kNone : DaysSince(stored);
}

void AppEventUtil::SetDaysSinceLastSessionEnd() {
    PrefsManager::SetInt(PrefsManager::PLAYER_DAYS_SINCE_LAST_SESSION_END, GetDaysFromSinceToNow());
}

int32_t AppEventUtil::GetDaysSinceLastSessionEnd() {
    const int32_t stored = PrefsManager::GetInt(PrefsManager::PLAYER_DAYS_SINCE_LAST_SESSION_END, kNone);
    if (stored == kNone) return kNone;
    // This test looks at today's day number alone, not at the stored day, and comes after the -1
    // check so that a device with no record still answers -1.
    if (DayNumber() < 0) return kClockBack;
    return DaysSince(stored);
}

void AppEventUtil::SaveLastSession() {
    // Goes to the store directly, without the owner prefix. GetHoursSinceLastSessionEnd has to
    // read it the same way or it would look under another key.
    PrefsManager::Store().SetInt(std::string(PrefsManager::SESSION_LAST), HourNumber());
}

int32_t AppEventUtil::GetHoursSinceLastSessionEnd() {
    const int32_t stored = PrefsManager::Store().GetInt(std::string(PrefsManager::SESSION_LAST), kNone);
    if (stored == kNone) return kNone;
    // Subtracted in 64 bits so that extreme stored values cannot overflow. A stored hour of 503
    // with the clock at 500 gives -3, reported as -101.
    const int64_t hours = int64_t{HourNumber()} - stored;
    return hours < 0 ? kClockBack : ClampToInt32(static_cast<double>(hours));
}

// ---- counters ----

int32_t AppEventUtil::GetLevelFailCount() { return PrefsManager::GetInt(PrefsManager::LEVEL_FAIL_COUNT, 0); }

void AppEventUtil::AddLevelFailCount() {
    const int32_t n = GetLevelFailCount();
    // Stays at the largest int32, since adding 1 there would be signed overflow.
    PrefsManager::SetInt(PrefsManager::LEVEL_FAIL_COUNT, n == std::numeric_limits<int32_t>::max() ? n : n + 1);
}

void AppEventUtil::ResetLevelFailCount() { PrefsManager::SetInt(PrefsManager::LEVEL_FAIL_COUNT, 0); }

int32_t AppEventUtil::GetPurchasedCount() { return PrefsManager::GetInt(PrefsManager::PURCHASED_COUNT, 0); }

std::string AppEventUtil::GetFirstSession() {
    if (PrefsManager::GetInt(PrefsManager::FIRST_SESSION, kNone) != kNone) return "NO";
    // The 0 is only a marker: whatever differs from -1 means "asked before". A caller that needs
    // the "YES" more than once must keep it.
    PrefsManager::SetInt(PrefsManager::FIRST_SESSION, 0);
    return "YES";
}

// ---- session start ----

void AppEventUtil::SetSessionStartedAs(bool resumed) {
    if (resumed) {
        _strSessionStartedAs = "Resumed";
    } else {
        // UserInfo is asked at the moment of the call, so the text does not follow a later change
        // of the new-user state.
        _strSessionStartedAs = UserInfo::Instance()->isNewUser() ? "First Launch" : "Relaunched";
    }
}

const std::string& AppEventUtil::GetSessionStartedAs() { return _strSessionStartedAs; }

// ---- levels and state ----

int32_t AppEventUtil::GetHighestPlayableLevel() { return UserInfo::Instance()->currentLevel(); }

int32_t AppEventUtil::GetHighestPlayableLevel50Range() {
    const int64_t cleared = UserInfo::Instance()->clearedLevel();
    // Works on the level after the last cleared one: 0 to 48 cleared give 50, and 49 cleared gives
    // 100. The 64-bit sum keeps the added 51 from overflowing.
    return ClampToInt32(static_cast<double>(cleared - (cleared + 1) % 50 + 51));
}

int32_t AppEventUtil::GetLastPlayedLevel50Range() {
    const int64_t cleared = UserInfo::Instance()->clearedLevel();
    // Works on the last cleared level itself, so it moves up one level later than the range above:
    // 49 cleared gives 50, and 50 cleared gives 100.
    return ClampToInt32(static_cast<double>(cleared - cleared % 50 + 50));
}

int32_t AppEventUtil::GetNumberOfBoosterUsedLevelStart() {
    const TransmissionReadyInfo& ready = UserInfo::Instance()->transmissionReadyInfo;
    int32_t n = 0;
    // MOVE can be selected in TransmissionReadyInfo too, but is left out of this count.
    for (ItemInfo::E_Type kind : {ItemInfo::E_Type::LINE, ItemInfo::E_Type::RANGE, ItemInfo::E_Type::COLOR})
        if (ready.IsUseReadyItem(kind)) ++n;
    return n;
}

std::string AppEventUtil::IsSoundOn() {
    // The players follow these switches (SoundManager::ApplyStoredSwitches): 0 is off, never stored is on.
    const bool musicOff = PrefsManager::GetInt(PrefsManager::BGM, 1) == 0;
    const bool effectsOff = PrefsManager::GetInt(PrefsManager::SFX, 1) == 0;
    // One switch left on is enough for "YES": music 0 with effects 1 gives "YES".
    return musicOff && effectsOff ? "NO" : "YES";
}

std::string AppEventUtil::GetTimeStampDayOfWeek() {
    static const char* const kDays[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    const std::chrono::weekday day{std::chrono::floor<std::chrono::days>(Clock::Current().LocalNow())};
    // c_encoding counts from 0 for Sunday to 6 for Saturday, so the order of kDays must stay as it
    // is.
    return kDays[day.c_encoding()];
}

std::string AppEventUtil::GetTimeStampTimeInADay() {
    const auto local = Clock::Current().LocalNow();
    const auto sinceMidnight = local - std::chrono::floor<std::chrono::days>(local);
    // Minutes since local midnight run from 0 to 1439: 14:47 is 887, giving hour 14 and remainder
    // 47, so "14:30". 14:29 gives "14:00".
    const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(sinceMidnight).count();
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes / 60), minutes % 60 < 30 ? 0 : 30);
    return text;
}

std::string AppEventUtil::GetDecoListPurchased(const std::vector<DecoResData>& owned) { return JoinIds(owned, false); }

std::string AppEventUtil::GetDecoListDeployed(const std::vector<DecoResData>& owned) { return JoinIds(owned, true); }

}  // namespace mw
