#pragma once
// What the player's state reaches above the data folder: the top goods bar, the analytics events, lives,
// the owned decorations, the level scene, the server client's user update and two popups. The app installs
// a set for as long as it runs; a slot left empty does nothing (the goods still change and are stored),
// so a test installs only what it looks at.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/player/PlayerRecords.h"
#include "platform/core/Scoped.h"

namespace mw {

struct Table_dailylevelRow;

// TopGoodsUI.E_Type: the goods of the top bar, and the balance a spend takes from.
enum class E_GoodsType : int32_t { COIN = 0, CREDIT_CARD = 1, HEART = 2, ETC = 3 };

// The kind of a reward entry (purchases, packages, the post box, the check-in).
enum class E_RewardType : int32_t { NONE = 0, HEART = 1, COIN = 2, CREDIT = 3, BOOSTER = 4, ITEM = 5, DECO = 6, AD = 7 };

struct PlayerServices {
    using Action = std::function<void()>;

    // ---- the top goods bar ----
    // Counts the shown balance up (or down) to the value.
    std::function<void(E_GoodsType, int32_t value)> setGoods;
    // Shows the value at once.
    std::function<void(E_GoodsType, int32_t value)> setGoodsImmediately;
    // Shows the life count.
    std::function<void(int32_t lives)> setHeart;
    // Flies goods icons from a world position to the bar; onArrive runs once they have landed.
    std::function<void(E_GoodsType, float x, float y, Action onArrive)> playGoodsAni;

    // ---- analytics (never change state) ----
    std::function<void(int32_t coins, const std::string& category, const std::string& text, const std::string& where)>
        coinSpent;
    std::function<void(int32_t credits, const std::string& category, const std::string& text)> creditSpent;
    std::function<void(int32_t coins, const std::string& text)> coinEarned;
    std::function<void(int32_t credits, int32_t paidCoins, const std::string& text)> creditEarned;

    // ---- lives ----
    std::function<int32_t()> currentLife;
    std::function<void(int32_t n)> increaseLife;  // no cap
    std::function<void()> decreaseLife;           // does nothing while infinite lives run
    std::function<void(int32_t seconds)> addInfiniteTime;
    // The end of the infinite lives, seconds since 1970-01-01 UTC (0 or less: none).
    std::function<void(double endSeconds)> setInfiniteGoalTime;

    // ---- the owned decorations ----
    std::function<void()> initializeDecorations;
    std::function<void(const std::vector<DecoResData>&)> replaceDecorations;  // the server's copy
    std::function<void(int32_t decoId)> addDecoration;

    // ---- the rest of the game ----
    std::function<bool()> isLevelShown;  // the level scene shows (analytics place)
    Action userUpdate;                   // the automatic user update to the game server
    // The item acquisition popup for one item kind, and for a challenge reward of a day's row (3 or 5).
    std::function<void(int32_t itemKind, Action onComplete)> showItemAcquisition;
    std::function<void(const Table_dailylevelRow& row, int32_t rewardStep)> showChallengeReward;

    // The installed set (empty when none is).
    static PlayerServices& Get();
    [[nodiscard]] static Scoped<PlayerServices> Install(PlayerServices services);
};

}  // namespace mw
