/*
 * Checks that Describe hides the values of secret settings but prints the others, and that the
 * built-in bundle password can be turned into a key.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/crypto/Aes.h"
#include "platform/settings/Settings.h"

namespace mw {
namespace {

TEST(SettingsTest, DescriptionRedactsEverySecretAndShowsTheRest) {
    Settings s;
    s.bundlePassword = "Pa55w0rd";
    s.attributionKey = "AbCdEfGhIjKlMnOpQrStUv";
    s.storePublicKey = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA";
    s.gameServerUrl = "https://game.example/v";
    s.sdk.advertNoFill = true;
    const std::string text = s.Describe();
    for (const std::string& secret : {s.bundlePassword, s.attributionKey, s.storePublicKey}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
    // This follows the library's own list, so a name listed as secret but printed in another form
    // fails here.
    for (const std::string& name : SecretSettingNames()) {
        EXPECT_NE(text.find(name + " = <redacted>"), std::string::npos) << name;
    }
    EXPECT_NE(text.find("gameServerUrl = \"https://game.example/v\""), std::string::npos) << text;
    EXPECT_NE(text.find("sdk.advertNoFill = true"), std::string::npos) << text;

    Settings blank;
    // Cleared explicitly, so the result does not hang on the field's default. An empty secret
    // reads <empty>, which tells it from a hidden one.
    blank.attributionKey.clear();
    EXPECT_NE(blank.Describe().find("attributionKey = <empty>"), std::string::npos);
}

TEST(SettingsTest, DefaultBundlePasswordMakesAKey) {
    EXPECT_TRUE(crypto::KeyFromPassword(Settings{}.bundlePassword).has_value());
}

}  // namespace
}  // namespace mw
