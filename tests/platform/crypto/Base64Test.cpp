// Base64 as the game server's tokens use it: both alphabets, no padding out, padding optional in.
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/Base64.h"

namespace mw::crypto {
namespace {

TEST(Base64, EncodesWithoutPaddingAndDecodesBothAlphabetsWithOrWithoutIt) {
    struct Case {
        std::string bytes, standard, urlSafe;
    };
    // The bytes fb ff bf split into the six-bit values 62, 63, 62, 63, the two on which the
    // alphabets differ.
    const Case cases[] = {
        {"", "", ""},
        {"f", "Zg", "Zg"},
        {"fo", "Zm8", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"\xfb\xff\xbf", "+/+/", "-_-_"},
        {"\xfb\xff", "+/8", "-_8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes, false), c.standard);
        EXPECT_EQ(Base64Encode(c.bytes, true), c.urlSafe);
        EXPECT_EQ(Base64Decode(c.standard), c.bytes);
        EXPECT_EQ(Base64Decode(c.urlSafe), c.bytes);
        // The outer remainder turns 4 into 0: two characters get two signs, three get one, and
        // four or none get nothing.
        const std::string padded = c.standard + std::string((4 - c.standard.size() % 4) % 4, '=');
        EXPECT_EQ(Base64Decode(padded), c.bytes) << padded;
    }
}

TEST(Base64, RefusesForeignCharactersAndImpossibleLengths) {
    // "Z" and "Zm9vY" leave one character over, and its six bits cannot fill a byte. Blanks and
    // line ends are refused, not skipped.
    for (const char* text : {"Zm9v!", "Z", "Zm9vY", "Zm 9v", "Zm9v\n"})
        EXPECT_FALSE(Base64Decode(text).has_value()) << text;
}

}  // namespace
}  // namespace mw::crypto
