/*
 * Turns time spent away into coins. Save writes the rounded local clock to preferences; Load
 * subtracts it from the clock now, adds the difference to the accrual and deletes the key, so a
 * second Load with no Save between them adds nothing. Check empties the accrual, prices it with
 * CoinsFor from three config rows and hands the coins to the installed popup, or runs the caller's
 * completion at once.
 */
#include "data/lives/NachoCoin.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "data/lives/RoundHalfEven.h"
#include "data/table/TableManager.h"
#include "platform/core/Log.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Time.h"
#include "platform/io/Preferences.h"
#include "shell/log/Debug.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/services/StartupServices.h"

namespace mw {

namespace {

std::shared_ptr<AwayCoinPopup>& PopupSlot() {
    static auto* slot = new std::shared_ptr<AwayCoinPopup>();  // lives for the process
    return *slot;
}

int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A table not yet loaded or a missing row reads as 0, which CoinsFor takes as no rate, so an early
// Check clears the accrual without an offer.
int32_t ConfigValue(int32_t row) {
    const TableManager* tables = TableManager::TryGet();
    if (!tables || !tables->isLoadComplete()) return 0;
    const Table_configRow* r = tables->GetconfigRow(row);
    return r ? r->value : 0;
}

bool LobbyIsShow() {
    const auto& lobby = services::StartupServices::Get().lobby;
    return lobby && lobby->IsShow();
}

const std::string& Key() {
    static const std::string key(PrefsManager::COIN_NACHO);
    return key;
}

}  // namespace

int32_t NachoCoin::_nAccrueUnixTime = [] {
    RegisterStaticReset([] { _nAccrueUnixTime = 0; });
    return 0;
}();

// ---- the stand-in popup ----

void AwayCoinPopupStandIn::Show(int32_t nCoin, std::function<void()> onHide) {
    log::Info("away-time coins: " + std::to_string(nCoin) + " coins offered");
    offers.push_back(nCoin);
    onHide_ = std::move(onHide);
}

bool AwayCoinPopupStandIn::Close() {
    if (!onHide_) return false;
    // The action is moved out and the member emptied before it runs, so an action that calls Show
    // again keeps its new close action.
    std::function<void()> run = std::move(onHide_);
    onHide_ = nullptr;
    run();
    return true;
}

Scoped<std::shared_ptr<AwayCoinPopup>> NachoCoin::InstallPopup(std::shared_ptr<AwayCoinPopup> popup) {
    return Scoped<std::shared_ptr<AwayCoinPopup>>(PopupSlot(), std::move(popup));
}

// ---- the clock ----

int64_t NachoCoin::ClockNow() {
    const double seconds = std::chrono::duration<double>(Time::LocalNow().time_since_epoch()).count();
    return static_cast<int64_t>(RoundHalfEven(seconds));
}

void NachoCoin::Save() { PrefsManager::Store().SetInt(Key(), ClampToInt32(ClockNow())); }

void NachoCoin::Load() {
    io::Preferences& store = PrefsManager::Store();
    if (!store.HasKey(Key())) return;
    const int64_t away = ClockNow() - store.GetInt(Key(), 0);
    // Summed in 64 bits and then clamped, so the sum cannot wrap. An accrual of 100 with 1000
    // stored and 1600 on the clock becomes 700.
    _nAccrueUnixTime = ClampToInt32(static_cast<int64_t>(_nAccrueUnixTime) + away);
    if (LobbyIsShow()) Check(nullptr);
    store.DeleteKey(Key());
}

// ---- the offer ----

int32_t NachoCoin::CoinsFor(int64_t seconds, int32_t secondsPerUnit, int32_t coinsPerUnit, int32_t maxSeconds) {
    if (secondsPerUnit <= 0) return 0;  // no rate: nothing to pay (and no division by zero)
    // Capped before the units are counted, so more time away never pays less.
    const int64_t counted = std::min<int64_t>(seconds, maxSeconds);
    if (counted < secondsPerUnit) return 0;
    // With 600 seconds per unit, 5 coins per unit and a cap of 3000, 3700 seconds count as 3000,
    // or 5 units and 25 coins. Part units are dropped by the integer division.
    return ClampToInt32(counted / secondsPerUnit * static_cast<int64_t>(coinsPerUnit));
}

bool NachoCoin::Check(std::function<void()> onComplete) {
    const int32_t a = _nAccrueUnixTime;
    if (a == 0) return false;
    _nAccrueUnixTime = 0;  // what is not paid now is dropped
    const int32_t perUnit = ConfigValue(CONFIG_SECONDS_PER_UNIT);
    if (perUnit <= 0) Debug::LogError("NachoCoin.Check: config row 28 is " + std::to_string(perUnit) + "; no coins offered");
    const int32_t maxSeconds = ConfigValue(CONFIG_MAX_SECONDS);
    const int32_t coins = CoinsFor(a, perUnit, ConfigValue(CONFIG_COINS_PER_UNIT), maxSeconds);
    // Same test as in CoinsFor: the popup needs one full unit after the cap. A negative accrual
    // fails it and goes straight to onComplete.
    if (perUnit > 0 && std::min(a, maxSeconds) >= perUnit) {
        if (const std::shared_ptr<AwayCoinPopup> popup = PopupSlot()) {
            popup->Show(coins, std::move(onComplete));
            return true;
        }
        log::Error("NachoCoin.Check: no away-coin popup for " + std::to_string(coins) + " coins");
    }
    if (onComplete) onComplete();
    return true;
}

}  // namespace mw
