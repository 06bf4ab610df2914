#pragma once
// Every hash the game computes: SHA-256 and HMAC-SHA256 (OpenSSL EVP), FNV-1a for names, and hex helpers.
// (The content bundles' 128-bit hash, platform/bundle/Hash128.h, is the first half of a bundle file's
// SHA-256.)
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

// 32-bit FNV-1a of the bytes: fixed across compilers, machines and runs (unlike std::hash), for values
// derived from names that must not change between builds. Not for anything that must resist tampering.
std::uint32_t Fnv1a32(std::string_view bytes);

// Lower-case hex of the bytes.
std::string ToHex(std::span<const std::uint8_t> bytes);
// Compares in time independent of where the bytes differ (for signatures and tokens).
bool EqualConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace mw::crypto
