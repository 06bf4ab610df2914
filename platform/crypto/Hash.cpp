/*
 * Wraps OpenSSL's one-shot digest and MAC calls into 32-byte arrays, and adds a name hash, hex
 * output and a comparison. The text overloads view the string's bytes and forward to the span
 * overloads, so equal bytes give equal digests in both forms.
 */
#include "platform/crypto/Hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace mw::crypto {

namespace {

// N must match the digest's output size, since OpenSSL writes that many bytes into out.
template <std::size_t N>
std::array<std::uint8_t, N> Digest(const EVP_MD* md, std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, N> out{};
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr);
    return out;
}

std::span<const std::uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

Digest256 Sha256(std::span<const std::uint8_t> data) { return Digest<32>(EVP_sha256(), data); }
Digest256 Sha256(std::string_view text) { return Sha256(AsBytes(text)); }

Digest256 HmacSha256(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
    Digest256 out{};
    unsigned int len = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), out.data(), &len);
    return out;
}

Digest256 HmacSha256(std::string_view key, std::string_view data) { return HmacSha256(AsBytes(key), AsBytes(data)); }

std::uint32_t Fnv1a32(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    // unsigned char keeps bytes above 127 from being sign-extended into the hash's upper bits.
    for (unsigned char ch : bytes) {
        h ^= ch;
        h *= 16777619u;
    }
    return h;
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

bool EqualConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    // The sizes are compared first, so the memory comparison never reads past the shorter span.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace mw::crypto
