#pragma once
// The jingle ids. A member's name is its clip's name; its value indexes the clip table.
#include <array>
#include <cstdint>
#include <string_view>

namespace mw {

enum class E_Jingle : int32_t {
    NONE = -1,
    zib_jingle_bonus_game_end = 0,
    zib_jingle_ingame_clear = 1,
    zib_jingle_ingame_fail = 2,
    zib_jingle_ingame_ready = 3,
    zib_jingle_ingame_well_done = 4,
    zib_jingle_prologue = 5,
    zib_jingle_room_extension = 6,
    zib_jingle_doduvudad_pop = 7,
};

inline constexpr int32_t kE_JingleCount = 8;

inline constexpr std::array<std::string_view, kE_JingleCount> kE_JingleClipNames = {
    "zib_jingle_bonus_game_end",
    "zib_jingle_ingame_clear",
    "zib_jingle_ingame_fail",
    "zib_jingle_ingame_ready",
    "zib_jingle_ingame_well_done",
    "zib_jingle_prologue",
    "zib_jingle_room_extension",
    "zib_jingle_doduvudad_pop",
};

// The clip name of an id; empty for NONE and for values outside the table.
constexpr std::string_view ClipName(E_Jingle id) {
    const auto i = static_cast<int32_t>(id);
    return (i >= 0 && i < kE_JingleCount) ? kE_JingleClipNames[static_cast<std::size_t>(i)] : std::string_view{};
}

}  // namespace mw
