/*
 * Encrypts and decrypts with AES-128-CBC, and turns a password into a key block. The buffer and
 * file functions all drive one AesCbc: Update any number of times, then Finish once, which handles
 * the last block and its padding. Decrypted bytes reach the output before the padding has been
 * checked, so Decrypt and DecryptFile empty it on failure. Failures come back as a CryptoStatus,
 * and file errors carry their IoStatus along.
 */
#include "platform/crypto/Aes.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <vector>

namespace mw::crypto {

namespace {

CryptoStatus Fail(CryptoStatus::Code code, std::string message) {
    CryptoStatus s;
    s.code = code;
    s.message = std::move(message);
    return s;
}

// Appends the UTF-16 code units of one UTF-8 text; false on malformed UTF-8.
bool Utf8ToUtf16(std::string_view in, std::vector<std::uint16_t>& out) {
    for (std::size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        std::uint32_t cp;
        std::size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            return false;
        }
        // Checked before the continuation bytes are read, so a sequence cut off by the end of the
        // text fails without reading past it.
        if (i + len > in.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point allowed for each length, indexed by len. It rejects overlong forms:
        // C0 80 decodes to 0, below the 0x80 that two bytes require. Surrogate values are refused
        // as well.
        static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        if (cp >= 0x10000) {
            // Above 0xFFFF a surrogate pair is needed: U+1F600 less 0x10000 is 0xF600, giving
            // 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<std::uint16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<std::uint16_t>(cp));
        }
        i += len;
    }
    return true;
}

}  // namespace

std::optional<Block> KeyFromPassword(std::string_view utf8Password) {
    std::vector<std::uint16_t> units;
    // Counts UTF-16 units, not characters: four characters above U+FFFF also make eight.
    if (!Utf8ToUtf16(utf8Password, units) || units.size() != 8) return std::nullopt;
    Block key{};
    for (std::size_t i = 0; i < 8; ++i) {
        // Low byte first: "A" becomes 41 00.
        key[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
        key[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
    }
    return key;
}

struct AesCbc::Impl {
    EVP_CIPHER_CTX* ctx = nullptr;
    Direction direction;
    // Set by a failed setup or update and by any Finish; from then on both calls return Internal.
    bool failed = false;
    std::uint64_t inputBytes = 0;
};

AesCbc::AesCbc(Direction direction, const Block& key, const Block& iv) : impl_(std::make_unique<Impl>()) {
    impl_->direction = direction;
    impl_->ctx = EVP_CIPHER_CTX_new();
    // The constructor reports nothing itself; a failed setup shows at the first Update or Finish.
    int ok = impl_->ctx != nullptr &&
             EVP_CipherInit_ex(impl_->ctx, EVP_aes_128_cbc(), nullptr, key.data(), iv.data(),
                               direction == Direction::Encrypt ? 1 : 0) == 1;
    if (ok) EVP_CIPHER_CTX_set_padding(impl_->ctx, 1);
    impl_->failed = !ok;
}

AesCbc::~AesCbc() {
    if (impl_->ctx) EVP_CIPHER_CTX_free(impl_->ctx);
}

CryptoStatus AesCbc::Update(std::span<const std::uint8_t> in, Bytes& out) {
    if (impl_->failed) return Fail(CryptoStatus::Code::Internal, "cipher not usable");
    if (in.empty()) return {};
    std::size_t at = out.size();
    // Output is appended after what the caller already has. One extra block of room is needed
    // because bytes held back from an earlier call can come out with this one.
    out.resize(at + in.size() + 16);
    std::size_t produced = 0;
    // EVP takes int lengths: feed large buffers in pieces.
    constexpr std::size_t kPiece = 1u << 30;
    for (std::size_t off = 0; off < in.size(); off += kPiece) {
        int n = 0;
        int len = static_cast<int>(std::min(kPiece, in.size() - off));
        if (EVP_CipherUpdate(impl_->ctx, out.data() + at + produced, &n, in.data() + off, len) != 1) {
            impl_->failed = true;
            // Drops the pieces already produced by this call, leaving the caller's earlier bytes
            // as they were.
            out.resize(at);
            ERR_clear_error();
            return Fail(CryptoStatus::Code::Internal, "cipher update failed");
        }
        produced += static_cast<std::size_t>(n);
    }
    out.resize(at + produced);
    impl_->inputBytes += in.size();
    return {};
}

CryptoStatus AesCbc::Finish(Bytes& out) {
    if (impl_->failed) return Fail(CryptoStatus::Code::Internal, "cipher not usable");
    impl_->failed = true;  // one use only
    // Tested before OpenSSL's final step, which would fail on a partial block too and make
    // truncation look like bad padding. 20 bytes, or none, give Truncated.
    if (impl_->direction == Direction::Decrypt && (impl_->inputBytes == 0 || impl_->inputBytes % 16 != 0)) {
        return Fail(CryptoStatus::Code::Truncated,
                    "ciphertext of " + std::to_string(impl_->inputBytes) + " bytes is not whole blocks (truncated)");
    }
    std::size_t at = out.size();
    // At most one block remains. When encrypting, padding is always added, so 32 bytes of input
    // end as 48.
    out.resize(at + 16);
    int n = 0;
    if (EVP_CipherFinal_ex(impl_->ctx, out.data() + at, &n) != 1) {
        out.resize(at);
        ERR_clear_error();
        if (impl_->direction == Direction::Decrypt)
            return Fail(CryptoStatus::Code::BadPadding, "bad padding (wrong key or damaged data)");
        return Fail(CryptoStatus::Code::Internal, "cipher final failed");
    }
    out.resize(at + static_cast<std::size_t>(n));
    return {};
}

CryptoStatus Encrypt(std::span<const std::uint8_t> plain, const Block& key, const Block& iv, Bytes& out) {
    // Cleared before the input is read, so plain must not be a view of out.
    out.clear();
    out.reserve(plain.size() + 16);
    AesCbc c(AesCbc::Direction::Encrypt, key, iv);
    CryptoStatus s = c.Update(plain, out);
    if (s) s = c.Finish(out);
    if (!s) out.clear();
    return s;
}

CryptoStatus Decrypt(std::span<const std::uint8_t> cipher, const Block& key, const Block& iv, Bytes& out) {
    out.clear();
    out.reserve(cipher.size());
    AesCbc c(AesCbc::Direction::Decrypt, key, iv);
    CryptoStatus s = c.Update(cipher, out);
    if (s) s = c.Finish(out);
    if (!s) out.clear();
    return s;
}

CryptoStatus EncryptToFile(io::Files& files, std::span<const std::uint8_t> plain, const std::string& path,
                           const Block& key, const Block& iv) {
    // The returns on a cipher error below leave before Commit, so the target is not replaced.
    io::AtomicFileWriter writer(files.ops(), path);
    io::IoStatus io = writer.Open();
    AesCbc c(AesCbc::Direction::Encrypt, key, iv);
    Bytes chunk;
    constexpr std::size_t kChunk = 256 * 1024;
    for (std::size_t off = 0; io && off < plain.size(); off += kChunk) {
        chunk.clear();
        CryptoStatus s = c.Update(plain.subspan(off, std::min(kChunk, plain.size() - off)), chunk);
        if (!s) return s;
        io = writer.Write(chunk);
    }
    if (io) {
        chunk.clear();
        CryptoStatus s = c.Finish(chunk);
        if (!s) return s;
        // Never empty: even with no plaintext, Finish yields one 16-byte padding block.
        io = writer.Write(chunk);
    }
    if (io) io = writer.Commit();
    if (!io) {
        CryptoStatus s = Fail(CryptoStatus::Code::Io, io.message);
        s.io = io;
        return s;
    }
    return {};
}

CryptoStatus DecryptFile(const io::Files& files, const std::string& path, const Block& key, const Block& iv,
                         Bytes& out) {
    out.clear();
    AesCbc c(AesCbc::Direction::Decrypt, key, iv);
    // Kept outside the callback, which can only return a bool, so the cipher's own error survives
    // the read.
    CryptoStatus status;
    io::IoStatus io = files.ReadChunks(path, [&](std::span<const std::uint8_t> chunk) {
        status = c.Update(chunk, out);
        return status.ok();
    });
    if (!io) {
        out.clear();
        CryptoStatus s = Fail(CryptoStatus::Code::Io, io.message);
        s.io = io;
        return s;
    }
    // Skipped after a failed Update, so the first error is the one reported.
    if (status) status = c.Finish(out);
    if (!status) {
        out.clear();
        status.message = path + ": " + status.message;
    }
    return status;
}

}  // namespace mw::crypto
