#pragma once
// Digests over bytes: SHA-256 and HMAC-SHA256 (OpenSSL EVP), and hex helpers.
// (The content bundles' 128-bit hash is platform/bundle/Hash128.h.)
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mw::crypto {

using Digest256 = std::array<std::uint8_t, 32>;

Digest256 Sha256(std::span<const std::uint8_t> data);
Digest256 Sha256(std::string_view text);
Digest256 HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);
Digest256 HmacSha256(std::string_view key, std::string_view data);

// Lower-case hex of the bytes.
std::string ToHex(std::span<const std::uint8_t> bytes);
// Compares in time independent of where the bytes differ (for signatures and tokens).
bool EqualConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace mw::crypto
