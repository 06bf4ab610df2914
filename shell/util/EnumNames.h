#pragma once
// Member names of an enumeration, for the places where a name is stored or sent (file names, preference
// keys, change-set keys). An enumeration opts in by specialising EnumNames:
//
//   template <> struct mw::EnumNames<E_Platform> {
//       static constexpr std::array<EnumName<E_Platform>, 2> entries{{{"NONE", E_Platform::NONE}, ...}};
//   };
#include <string_view>

namespace mw {

template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

template <class E>
struct EnumNames;  // specialised per enumeration

// True and the member when the text is exactly a member's name (case-sensitive); else false and 0.
template <class E>
bool TryConvertEnumToEnum(std::string_view text, E& out) {
    for (const EnumName<E>& e : EnumNames<E>::entries) {
        if (e.name == text) {
            out = e.value;
            return true;
        }
    }
    out = static_cast<E>(0);
    return false;
}

// The member's name; empty for a value that has none.
template <class E>
std::string_view EnumToName(E value) {
    for (const EnumName<E>& e : EnumNames<E>::entries)
        if (e.value == value) return e.name;
    return {};
}

}  // namespace mw
