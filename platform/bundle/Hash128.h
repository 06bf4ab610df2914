#pragma once
// A bundle's 128-bit content hash. Written as 32 hexadecimal digits in manifests.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mw::bundle {

class Hash128 {
public:
    Hash128() = default;
    explicit Hash128(const std::array<uint8_t, 16>& bytes) : bytes_(bytes) {}

    // 32 hex digits (either case), blanks around them ignored. Anything else - the empty string, too few
    // or too many digits, a stray character - gives the all-zero hash, which no built bundle has.
    static Hash128 Parse(std::string_view text);

    // Lower-case 32 hex digits; Parse(h.ToString()) == h.
    std::string ToString() const;
    bool IsZero() const;
    const std::array<uint8_t, 16>& bytes() const { return bytes_; }

    friend bool operator==(const Hash128&, const Hash128&) = default;

private:
    std::array<uint8_t, 16> bytes_{};
};

}  // namespace mw::bundle
