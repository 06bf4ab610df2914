/*
 * Converts a bundle hash to its 32-digit text and back. Text that does not parse yields the same
 * value as 32 zeros, the one IsZero reports, so there is no separate error result.
 */
#include "platform/bundle/Hash128.h"

#include "platform/crypto/Hash.h"

namespace mw::bundle {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

Hash128 Hash128::Parse(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (text.size() != 32) return {};
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < 16; ++i) {
        int hi = HexValue(text[2 * i]);
        int lo = HexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return {};
        // The first digit of each pair is the high half: "a3" gives 10 << 4 | 3 = 163.
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return Hash128(bytes);
}

std::string Hash128::ToString() const { return crypto::ToHex(bytes_); }

bool Hash128::IsZero() const {
    for (uint8_t b : bytes_) {
        if (b != 0) return false;
    }
    return true;
}

}  // namespace mw::bundle
