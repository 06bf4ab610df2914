#pragma once
// Coins earned while the app is away: the clock is noted when focus goes, the time away is added to an
// accrual when it comes back, and the lobby turns the accrual into an offer in the away-coin popup
// (config rows 28 seconds per unit, 29 coins per unit, 30 the most seconds counted).
//
// The clock is the local date and time taken as if it were UTC, in whole seconds (halves to even); it
// is stored device-wide under "coin_nacho" (no owner prefix) and deleted when focus returns, so each
// time away counts once. The accrual lives in memory only.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Scoped.h"

namespace mw {

// The away-coin popup as NachoCoin opens it (the lobby's PopupDailyNacho).
class AwayCoinPopup {
public:
    virtual ~AwayCoinPopup() = default;
    // Opens the popup offering the coins; onHide (may be empty) runs once when it has closed.
    virtual void Show(int32_t nCoin, std::function<void()> onHide) = 0;
};

// Stands in for the popup until the lobby's stands: records every offer and keeps its close action,
// which Close() runs, as the popup's close would.
class AwayCoinPopupStandIn : public AwayCoinPopup {
public:
    void Show(int32_t nCoin, std::function<void()> onHide) override;
    // Runs the close action of the last offer (once); false when there is none.
    bool Close();
    std::vector<int32_t> offers;

private:
    std::function<void()> onHide_;
};

class NachoCoin {
public:
    NachoCoin() = delete;

    static constexpr int32_t CONFIG_SECONDS_PER_UNIT = 28;
    static constexpr int32_t CONFIG_COINS_PER_UNIT = 29;
    static constexpr int32_t CONFIG_MAX_SECONDS = 30;

    // On focus loss: stores the clock.
    static void Save();
    // On focus regain: adds the time since the stored clock to the accrual (a clock set back takes
    // some off), offers it at once while the lobby shows, and deletes the stored clock.
    static void Load();
    // Offers the accrual: false (onComplete not run) when nothing has accrued; otherwise the accrual is
    // cleared and either the popup opens with the coins and onComplete as its close action, or, below
    // one unit, onComplete runs at once; true in both cases.
    static bool Check(std::function<void()> onComplete);

    // The coins an accrual of `seconds` is worth; 0 below one unit.
    static int32_t CoinsFor(int64_t seconds, int32_t secondsPerUnit, int32_t coinsPerUnit, int32_t maxSeconds);
    // The clock now: whole seconds from 1970-01-01 to the local wall time read as UTC.
    static int64_t ClockNow();
    static int32_t accrual() { return _nAccrueUnixTime; }

    // The popup the offers open in; without one an offer is logged and its close action runs at once.
    [[nodiscard]] static Scoped<std::shared_ptr<AwayCoinPopup>> InstallPopup(std::shared_ptr<AwayCoinPopup> popup);

private:
    static int32_t _nAccrueUnixTime;
};

}  // namespace mw
