#pragma once
// The clocks and stored counters the analytics events and the game-server packets read. Clocks count
// from 1970-01-01 00:00 UTC; they are kept in 64 bits inside and reach the packets as 32-bit seconds
// (clamped at the ends of that range). Day numbers are whole UTC days since then, hour numbers whole
// UTC hours. Keys go through PrefsManager (owner-prefixed) except the device-wide "session_last".
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "data/player/PlayerRecords.h"

namespace mw {

class AppEventUtil {
public:
    // 1970-01-01 00:00:00 UTC.
    static std::chrono::system_clock::time_point sinceDate() { return {}; }

    // ---- clocks (nearest integer, halves to even) ----
    // Seconds from the epoch to the UTC now.
    static int32_t unixUTCTime();
    // Seconds from the epoch to the local wall time read as if it were UTC: the packets' client_time.
    static int32_t unixLocalTime();
    // Today's UTC date at 00:00.
    static std::chrono::system_clock::time_point GetUtcNowMidnight();
    // The day number of today (UTC).
    static int32_t GetDaysFromSinceToNow();

    // ---- days and hours since ----
    // Today minus the stored install day; the first call stores today (and its "MM/dd/yyyy") and gives 0.
    static int32_t GetDaysSinceInstall();
    static std::string GetDateOfInstall();
    static void SetDaysSinceLastPurchase();
    // -1 when no purchase was stored.
    static int32_t GetDaysSinceLastPurchase();
    static void SetDaysSinceLastSessionEnd();
    // -1 when nothing was stored, -101 when today's day number is below 0.
    static int32_t GetDaysSinceLastSessionEnd();
    // The hour number of now, under the device-wide "session_last" (the app was paused).
    static void SaveLastSession();
    // -1 when the app was never paused on this device, -101 when the clock is now before that hour.
    static int32_t GetHoursSinceLastSessionEnd();

    // ---- counters ----
    // Failures of the current story level ("lv_fail_cnt"); the failure panel offers the skip above 4.
    static int32_t GetLevelFailCount();
    static void AddLevelFailCount();
    static void ResetLevelFailCount();
    static int32_t GetPurchasedCount();
    // "YES" the first time it is asked on this preference store, "NO" ever after.
    static std::string GetFirstSession();

    // ---- session start ----
    // "Resumed" when resumed, else "First Launch" for a new user, else "Relaunched".
    static void SetSessionStartedAs(bool resumed);
    static const std::string& GetSessionStartedAs();

    // ---- levels and state (the player's, UserInfo) ----
    static int32_t GetHighestPlayableLevel();
    static int32_t GetHighestPlayableLevel50Range();
    static int32_t GetLastPlayedLevel50Range();
    // The ready boosters LINE, RANGE and COLOR chosen before the level (0 to 3).
    static int32_t GetNumberOfBoosterUsedLevelStart();
    static std::string GetDevicePlatform() { return "Android"; }
    // "NO" when both music and effects are switched off, else "YES".
    static std::string IsSoundOn();
    // The local weekday: "SUN" ... "SAT".
    static std::string GetTimeStampDayOfWeek();
    // The local "hh:00" or "hh:30" of the half hour under way.
    static std::string GetTimeStampTimeInADay();
    // The owned decorations' object ids joined by "/", in list order; the placed ones only for Deployed.
    static std::string GetDecoListPurchased(const std::vector<DecoResData>& owned);
    static std::string GetDecoListDeployed(const std::vector<DecoResData>& owned);

private:
    static std::string _strSessionStartedAs;
};

}  // namespace mw
