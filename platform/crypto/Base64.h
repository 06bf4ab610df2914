#pragma once
// Base64 in the standard or the URL-safe alphabet (the game server's token parts).
#include <optional>
#include <string>
#include <string_view>

namespace mw::crypto {

// Without padding.
std::string Base64Encode(std::string_view bytes, bool urlSafe);
// Either alphabet, padding optional. Nothing for any other character or an impossible length.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace mw::crypto
