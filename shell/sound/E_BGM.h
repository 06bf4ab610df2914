#pragma once
// The music track ids. A member's name is its clip's name; its value indexes the clip table.
#include <array>
#include <cstdint>
#include <string_view>

namespace mw {

enum class E_BGM : int32_t {
    NONE = -1,
    zib_bgm_bonus_game = 0,
    zib_bgm_ingame_1 = 1,
    zib_bgm_ingame_2 = 2,
    zib_bgm_ingame_finale = 3,
    zib_bgm_ingame_hurry = 4,
    zib_bgm_ingame_hurry_2 = 5,
    zib_bgm_intro_comic = 6,
    zib_bgm_intro_stirring = 7,
    zib_bgm_lobby = 8,
};

inline constexpr int32_t kE_BGMCount = 9;

inline constexpr std::array<std::string_view, kE_BGMCount> kE_BGMClipNames = {
    "zib_bgm_bonus_game",
    "zib_bgm_ingame_1",
    "zib_bgm_ingame_2",
    "zib_bgm_ingame_finale",
    "zib_bgm_ingame_hurry",
    "zib_bgm_ingame_hurry_2",
    "zib_bgm_intro_comic",
    "zib_bgm_intro_stirring",
    "zib_bgm_lobby",
};

// The clip name of an id; empty for NONE and for values outside the table.
constexpr std::string_view ClipName(E_BGM id) {
    const auto i = static_cast<int32_t>(id);
    return (i >= 0 && i < kE_BGMCount) ? kE_BGMClipNames[static_cast<std::size_t>(i)] : std::string_view{};
}

}  // namespace mw
