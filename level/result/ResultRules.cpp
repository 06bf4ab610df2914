/*
 * Decides what happens when a result popup closes and makes the small lookups around it.
 * CloseAfterInterstitial takes the play record from the running Game's board, gives it the
 * player's purchases and two config rows, then either hands the close callback to the advert or
 * runs it directly. Nothing is cached: the game, tables and adverts are looked up again on each
 * call, and missing tables yield 0 or an empty text.
 */
#include "level/result/ResultRules.h"

#include <utility>

#include "board/Board.h"
#include "data/player/UserInfo.h"
#include "level/Game.h"
#include "shell/services/StartupServices.h"
#include "shell/sound/SoundManager.h"

namespace mw::result {

namespace {
services::StartupServices& S() { return services::StartupServices::Get(); }
constexpr int32_t CONFIG_INTERSTITIAL_FROM_LEVEL = 20;
constexpr int32_t CONFIG_LEVELS_BETWEEN_INTERSTITIALS = 21;
}  // namespace

int32_t TenthRoundedHalfToEven(int32_t c) {
    // Negatives mirror the positive result, so -25 gives -2. INT32_MIN has no positive
    // counterpart, so INT32_MAX is used instead; both round to 214748365 in size.
    if (c < 0) return -TenthRoundedHalfToEven(c == INT32_MIN ? INT32_MAX : -c);
    const int32_t q = c / 10, r = c % 10;
    // An exact half goes up only from an odd quotient: 15 has q = 1 and gives 2.
    if (r > 5 || (r == 5 && (q % 2) != 0)) return q + 1;
    return q;
}

GamePlayState* PlayRecord() {
    Game* game = Game::TryGet();
    return game && game->board ? &game->board->gamePlayState() : nullptr;
}

GamePlayState::InterstitialFacts InterstitialFacts() {
    GamePlayState::InterstitialFacts facts;
    const std::shared_ptr<UserInfo>& user = UserInfo::Instance();
    facts.isADPurchased = user->isADPurchased();
    facts.isAllADPurchased = user->isAllADPurchased();
    facts.clearedLevel = user->clearedLevel();
    facts.interstitialFromLevel = Config(CONFIG_INTERSTITIAL_FROM_LEVEL);
    facts.levelsBetweenInterstitials = Config(CONFIG_LEVELS_BETWEEN_INTERSTITIALS);
    return facts;
}

bool IsShowInterstitial() {
    const GamePlayState* record = PlayRecord();
    return record && record->IsShowInterstitial(InterstitialFacts());
}

void CloseAfterInterstitial(std::function<void()> close) {
    services::Adverts* adverts = S().adverts.get();
    // A true IsShowInterstitial() implies a record, so PlayRecord() is dereferenced below without
    // another check.
    if (!adverts || !IsShowInterstitial()) {
        if (close) close();
        return;
    }
    PlayRecord()->ResetProgressLevel();
    adverts->ShowInterstitialAD(AD_UNIT_INTERSTITIAL, std::move(close));
}

int32_t Config(int32_t row) {
    services::Tables* tables = S().tables.get();
    return tables ? tables->ConfigValue(row) : 0;
}

std::string Text(int32_t id) {
    services::Tables* tables = S().tables.get();
    return tables ? tables->LocalString(id).value_or("") : std::string();
}

void Tap() { PlaySFX(E_SFX::zib_sfx_button_tap); }

void ShowRewardAD(int32_t unit, std::function<void()> onReward) {
    if (UserInfo::Instance()->isAllADPurchased()) {
        if (onReward) onReward();
        return;
    }
    if (services::Adverts* adverts = services::StartupServices::Get().adverts.get())
        adverts->ShowRewardAD(unit, std::move(onReward));
}

}  // namespace mw::result
