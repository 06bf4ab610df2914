#pragma once
// What the clear and failure popups share: the advert coins' rounding, the play record of the level on
// screen, the interstitial rule as the popups apply it, and the small lookups they make.
#include <cstdint>
#include <functional>
#include <string>

#include "board/GamePlayState.h"
#include "ui/popup/BindButton.h"

namespace mw::result {

// Advert units: the clear popup's rewarded advert, the continue's rewarded advert, the interstitial.
inline constexpr int32_t AD_UNIT_CLEAR_REWARD = 1;
inline constexpr int32_t AD_UNIT_CONTINUE_REWARD = 0;
inline constexpr int32_t AD_UNIT_INTERSTITIAL = 0;

// c x 0.1 to the nearest integer, halves to even (25 -> 2, 35 -> 4), worked in integers so no float
// rounding can tip a half.
int32_t TenthRoundedHalfToEven(int32_t c);

// The board's play record while a level scene stands; null without one.
GamePlayState* PlayRecord();
// The rule's facts now: the player's advert packages, the cleared level, config rows 20 and 21.
GamePlayState::InterstitialFacts InterstitialFacts();
// The interstitial rule on the record (false without a record).
bool IsShowInterstitial();
// A popup that ends a level closes: when the rule holds, the count starts again, the interstitial shows
// and close runs once it has closed or failed; otherwise close runs at once.
void CloseAfterInterstitial(std::function<void()> close);

// A config row through the start-up services; 0 without tables.
int32_t Config(int32_t row);
// A string-table row in the display language; empty when missing.
std::string Text(int32_t id);
// The tap sound every button handler plays.
void Tap();

// The rewarded advert of that unit, or the reward at once for a player who owns the advert-free package.
void ShowRewardAD(int32_t unit, std::function<void()> onReward);

}  // namespace mw::result
