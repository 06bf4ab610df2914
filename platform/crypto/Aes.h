#pragma once
// AES-128-CBC with PKCS7 padding (OpenSSL EVP), over a buffer, in chunks, and over a file.
// Key and initialisation vector come from the caller. Decryption fails with an error, never with
// garbage, on input that is empty or not a whole number of blocks (truncated) and on bad padding,
// which is also how a wrong key shows. CBC without a MAC cannot always tell a wrong key from the
// right one: about 1 in 256 wrong keys happens to end in valid padding, so callers must still check
// what they decrypted (the bundle loader checks its own format).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/io/Files.h"

namespace mw::crypto {

using Bytes = io::Bytes;
using Block = std::array<std::uint8_t, 16>;

struct CryptoStatus {
    enum class Code { Ok, BadKey, Truncated, BadPadding, Io, Internal };
    Code code = Code::Ok;
    std::string message;
    io::IoStatus io;  // set when code is Io (disk full is io.diskFull())

    bool ok() const { return code == Code::Ok; }
    explicit operator bool() const { return ok(); }
};

// The key of the locally stored bundles: the 16 bytes of the UTF-16 little-endian form of an
// 8-character password (the same bytes serve as the IV). Nothing when the UTF-8 text is not exactly
// 8 UTF-16 code units.
std::optional<Block> KeyFromPassword(std::string_view utf8Password);

CryptoStatus Encrypt(std::span<const std::uint8_t> plain, const Block& key, const Block& iv, Bytes& out);
CryptoStatus Decrypt(std::span<const std::uint8_t> cipher, const Block& key, const Block& iv, Bytes& out);

// Chunked form: Update appends what is ready to out, Finish appends the rest and checks the padding.
class AesCbc {
public:
    enum class Direction { Encrypt, Decrypt };
    AesCbc(Direction direction, const Block& key, const Block& iv);
    ~AesCbc();
    AesCbc(const AesCbc&) = delete;
    AesCbc& operator=(const AesCbc&) = delete;

    CryptoStatus Update(std::span<const std::uint8_t> in, Bytes& out);
    CryptoStatus Finish(Bytes& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Encrypts plain into path, replacing the file atomically (a failed write leaves the old file).
CryptoStatus EncryptToFile(io::Files& files, std::span<const std::uint8_t> plain, const std::string& path,
                           const Block& key, const Block& iv);
// Decrypts a whole file, read in chunks; out is empty on any failure.
CryptoStatus DecryptFile(const io::Files& files, const std::string& path, const Block& key, const Block& iv,
                         Bytes& out);

}  // namespace mw::crypto
