/*
 * Checks AES-128 in CBC mode with PKCS7 padding, the key made from a password, encrypted files and
 * the hash functions. Fixed expected values catch a change that encryption and decryption share,
 * which a round trip cannot see. Failures come back as a status with a code and a message, and a
 * failed decryption must leave its output empty. The file tests go through io::Files, once with a
 * disk that fills up.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Hash.h"
#include "platform/io/FaultyFileOps.h"

namespace mw::crypto {
namespace {

// Reads two digits at a time. An odd digit at the end is dropped, and std::stoi throws on a pair
// that does not start with a number.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The hex must not hold more bytes than a Block, since the copy has no bound of its own. Fewer
// bytes leave the tail zero.
Block BlockFromHex(const std::string& hex) {
    Bytes b = FromHex(hex);
    Block out{};
    std::copy(b.begin(), b.end(), out.begin());
    return out;
}

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// NIST SP 800-38A, F.2.1 / F.2.2 (CBC-AES128).
const std::string kNistKey = "2b7e151628aed2a6abf7158809cf4f3c";
const std::string kNistIv = "000102030405060708090a0b0c0d0e0f";
const std::string kNistPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const std::string kNistCipher =
    "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
    "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";

TEST(AesTest, NistCbcVectorsPass) {
    Block key = BlockFromHex(kNistKey), iv = BlockFromHex(kNistIv);
    Bytes cipher;
    ASSERT_TRUE(Encrypt(FromHex(kNistPlain), key, iv, cipher));
    // PKCS7 adds one whole block after the four NIST blocks.
    ASSERT_EQ(cipher.size(), 80u);
    // The fifth block is padding and has no counterpart in the vectors, so the comparison stops at
    // 64 bytes.
    EXPECT_EQ(ToHex(std::span(cipher).first(64)), kNistCipher);
    Bytes plain;
    ASSERT_TRUE(Decrypt(cipher, key, iv, plain));
    EXPECT_EQ(ToHex(plain), kNistPlain);
}

TEST(AesTest, BundleKeyIsTheUtf16FormOfTheEightCharacterPassword) {
    // Eight UTF-16 units of two bytes, low byte first, make the sixteen key bytes: "a" becomes 61
    // 00.
    EXPECT_EQ(ToHex(*KeyFromPassword("abcd1234")), "61006200630064003100320033003400");
    // Length is counted in UTF-16 units, not in bytes of the argument: these eight letters take 24
    // bytes in UTF-8 and still make one key.
    EXPECT_EQ(ToHex(*KeyFromPassword("가나다라마바사아")), "002743ffafa6a16848723944da84f27b");
    EXPECT_FALSE(KeyFromPassword("abc1234"));
    EXPECT_FALSE(KeyFromPassword("abcd12345"));
    EXPECT_FALSE(KeyFromPassword(""));
    EXPECT_FALSE(KeyFromPassword("abcd12\xff"));
    // A character outside the BMP is two UTF-16 units.
    EXPECT_TRUE(KeyFromPassword("abcdef\xF0\x9F\x98\x80"));
}

TEST(AesTest, StoredFormatIsPinned) {
    // Produced independently with `openssl enc -aes-128-cbc` (key = IV = UTF-16LE of "abcd1234").
    Block key = *KeyFromPassword("abcd1234");
    Bytes cipher;
    ASSERT_TRUE(Encrypt(AsBytes("Hello, bundle store!"), key, key, cipher));
    // Twenty characters are padded to two blocks, hence 64 hex digits. A change of key form, mode
    // or padding made in both directions would still pass the round trips, but not this line.
    EXPECT_EQ(ToHex(cipher), "497fe35c1041bb005e35ed588e2e32195954b6e583e3da7f4fdb8ad46124998f");
}

TEST(AesTest, RoundTripsEveryLengthAroundTheBlockSize) {
    Block key = *KeyFromPassword("abcd1234");
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
        Bytes plain(n);
        for (std::size_t i = 0; i < n; ++i) plain[i] = static_cast<std::uint8_t>(i * 7);
        Bytes cipher, back;
        ASSERT_TRUE(Encrypt(plain, key, key, cipher));
        // Padding adds at least one byte, so 15 bytes give 16, but 16 bytes give 32 and even empty
        // input gives 16.
        EXPECT_EQ(cipher.size(), (n / 16 + 1) * 16);
        ASSERT_TRUE(Decrypt(cipher, key, key, back)) << n;
        EXPECT_EQ(back, plain);
    }
}

// A wrong key is noticed through the padding alone, and garbled data can by chance end in valid
// padding. The inputs are fixed, so the result is the same on each run; with other keys or text
// the expected code may not hold.
TEST(AesTest, TruncatedDamagedOrWrongKeyFailsCleanly) {
    Block key = *KeyFromPassword("abcd1234");
    Block wrong = *KeyFromPassword("abcd1235");
    Bytes plain = AsBytes(std::string(100, 'p'));
    Bytes cipher;
    ASSERT_TRUE(Encrypt(plain, key, key, cipher));

    struct Case {
        const char* name;
        Bytes input;
        Block key;
        CryptoStatus::Code code;
    };
    Bytes lastFlipped = cipher;
    lastFlipped.back() ^= 0x01;
    // The 100 bytes encrypt to 112. Lengths of 0, 111 and 33 are refused as truncated, while the
    // last two cases have a valid length and fail at the padding.
    Case cases[] = {
        {"empty", {}, key, CryptoStatus::Code::Truncated},
        {"one byte short", Bytes(cipher.begin(), cipher.end() - 1), key, CryptoStatus::Code::Truncated},
        {"not whole blocks", Bytes(cipher.begin(), cipher.begin() + 33), key, CryptoStatus::Code::Truncated},
        {"last block damaged", lastFlipped, key, CryptoStatus::Code::BadPadding},
        {"wrong key", cipher, wrong, CryptoStatus::Code::BadPadding},
    };
    for (const Case& c : cases) {
        // The buffer starts with content, so a decryption that fails without touching it is caught
        // as well.
        Bytes out{1, 2, 3};
        CryptoStatus s = Decrypt(c.input, c.key, c.key, out);
        EXPECT_EQ(s.code, c.code) << c.name;
        EXPECT_TRUE(out.empty()) << c.name << ": no partial plaintext";
        EXPECT_FALSE(s.message.empty());
    }
}

TEST(AesTest, ChunkedDecryptionMatchesOneShot) {
    Block key = *KeyFromPassword("abcd1234");
    Bytes plain(5000);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i ^ (i >> 3));
    Bytes cipher;
    ASSERT_TRUE(Encrypt(plain, key, key, cipher));
    AesCbc c(AesCbc::Direction::Decrypt, key, key);
    Bytes out;
    // The chunks grow as 1, 4, 13, 40, 121 and so on, so they seldom end on a block boundary and
    // Update has to carry part of a block over to the next call.
    std::size_t off = 0, step = 1;
    while (off < cipher.size()) {
        std::size_t n = std::min(step, cipher.size() - off);
        ASSERT_TRUE(c.Update(std::span(cipher).subspan(off, n), out));
        off += n;
        step = step * 3 + 1;
    }
    // Finish has to follow the last Update, because until then it is not known which block carries
    // the padding.
    ASSERT_TRUE(c.Finish(out));
    EXPECT_EQ(out, plain);
}

class AesFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so it needs a writable string and
        // not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "mw-aes-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
    Block key_ = *KeyFromPassword("abcd1234");
};

TEST_F(AesFileTest, FilesRoundTripAndFailuresAreReported) {
    io::Files files;
    std::string path = dir_ + "/levels";
    Bytes plain(300 * 1024, 0x5A);
    ASSERT_TRUE(EncryptToFile(files, plain, path, key_, key_));
    Bytes back;
    ASSERT_TRUE(DecryptFile(files, path, key_, key_, back));
    EXPECT_EQ(back, plain);

    // back still holds the plaintext of the successful read, so finding it empty below shows that
    // a failure clears it.
    CryptoStatus missing = DecryptFile(files, dir_ + "/absent", key_, key_, back);
    EXPECT_EQ(missing.code, CryptoStatus::Code::Io);
    EXPECT_EQ(missing.io.code, ENOENT);
    EXPECT_TRUE(back.empty());

    Bytes stored;
    ASSERT_TRUE(files.ReadFile(path, stored).ok());
    // 307200 bytes are stored as 307216. Taking 5 away leaves a length that is not a multiple of
    // 16.
    stored.resize(stored.size() - 5);
    ASSERT_TRUE(files.WriteFile(path, stored).ok());
    CryptoStatus truncated = DecryptFile(files, path, key_, key_, back);
    EXPECT_EQ(truncated.code, CryptoStatus::Code::Truncated);
    EXPECT_NE(truncated.message.find(path), std::string::npos) << "the error names the file";
    EXPECT_TRUE(back.empty());
}

TEST_F(AesFileTest, FullDiskIsReportedAndKeepsTheOldFile) {
    // ops is declared first because files works through it, and faults set on it later affect the
    // writes that follow.
    io::FaultyFileOps ops;
    io::Files files(ops);
    std::string path = dir_ + "/tables.manifest";
    ASSERT_TRUE(EncryptToFile(files, AsBytes("old manifest"), path, key_, key_));
    // The limit is far below the 100016 bytes that the new content encrypts to, so the write
    // cannot complete. The old manifest survives only if it is not overwritten in place.
    ops.FillDiskAfter(1000);
    CryptoStatus s = EncryptToFile(files, Bytes(100000, 1), path, key_, key_);
    EXPECT_EQ(s.code, CryptoStatus::Code::Io);
    EXPECT_TRUE(s.io.diskFull());
    EXPECT_NE(s.message.find("full"), std::string::npos);
    ops.Clear();
    Bytes back;
    ASSERT_TRUE(DecryptFile(files, path, key_, key_, back));
    EXPECT_EQ(back, AsBytes("old manifest"));
}

TEST(HashTest, KnownAnswers) {
    EXPECT_EQ(ToHex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231, test case 2.
    EXPECT_EQ(ToHex(HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // FNV-1a reference values: the colours derived from names must not move between builds.
    EXPECT_EQ(Fnv1a32(""), 0x811c9dc5u);
    // One step of the hash: 811c9dc5 xor 61 is 811c9da4, and multiplying that by 01000193 modulo
    // 2^32 gives e40c292c.
    EXPECT_EQ(Fnv1a32("a"), 0xe40c292cu);
    EXPECT_EQ(Fnv1a32("foobar"), 0xbf9cf968u);
}

// Results are checked here, not timing. The two texts differ in the last byte alone, and a prefix
// of a different length counts as unequal.
TEST(HashTest, ConstantTimeCompare) {
    Bytes a = AsBytes("signature"), b = AsBytes("signaturf");
    EXPECT_TRUE(EqualConstantTime(a, a));
    EXPECT_FALSE(EqualConstantTime(a, b));
    EXPECT_FALSE(EqualConstantTime(a, AsBytes("sig")));
}

}  // namespace
}  // namespace mw::crypto
