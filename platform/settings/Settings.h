#pragma once
// Everything the game reads from its settings file, with the compiled-in defaults. app/ loads the file
// over these defaults; every other folder is handed the values and never reads the file itself.
// Secrets (the bundle password, the attribution key, the store key) must never reach a log:
// use Describe() for logs, which redacts them.
#include <string>
#include <vector>

#include "platform/io/Fields.h"

namespace mw {

// Switches of the stand-ins that replace the phone's SDKs on Linux.
struct SdkSettings {
    // Social login and the games service.
    bool socialLoginFails = false;
    std::string socialLoginUserId = "sim-social-user";
    bool gamesServiceFails = false;
    std::string gamesServiceUserId = "sim-games-player";
    // Adverts: how long the SDK takes to start and to load a unit, and how long an advert plays.
    double advertInitSeconds = 0.5;
    double advertLoadSeconds = 0.2;
    double advertRewardDelaySeconds = 2.0;
    bool advertNoFill = false;
    bool advertClosesWithoutReward = false;
    // Purchases: "success", "cancel", "fail" or "pending".
    std::string purchaseOutcome = "success";
    // Advertising id: refused outright, answered with an error text, or answered with this id.
    bool advertisingIdRefused = false;
    std::string advertisingIdError;
    std::string advertisingId = "00000000-0000-4000-8000-000000000001";
    // Runtime permissions: "granted", "denied" or "denied_forever".
    std::string permissionAnswer = "granted";
    // Install attribution: the start call throws (the game must swallow it).
    bool attributionStartThrows = false;
    std::string attributionStatus = "Organic";
    // Links open with the desktop opener; off, they are only logged (always the case headless).
    bool openLinks = true;
};
MW_FIELDS(SdkSettings, socialLoginFails, socialLoginUserId, gamesServiceFails, gamesServiceUserId,
          advertInitSeconds, advertLoadSeconds, advertRewardDelaySeconds, advertNoFill, advertClosesWithoutReward,
          purchaseOutcome, advertisingIdRefused, advertisingIdError, advertisingId, permissionAnswer,
          attributionStartThrows, attributionStatus, openLinks)

struct Settings {
    // Game server: base address whose path ends in "/v" (the API version and packet path follow).
    std::string gameServerUrl = "http://127.0.0.1:8765/v";
    // Content server: base address ending in "/".
    std::string contentServerUrl = "http://127.0.0.1:8766/";
    // Password of the locally stored bundles: 8 characters, the same in every build that must read an
    // installed copy. It never leaves the device.
    std::string bundlePassword = "Mw7cQ2pZ";
    // Install-attribution developer key (22 letters and digits).
    std::string attributionKey;
    // The store's public key (Base64 RSA) for receipt checks.
    std::string storePublicKey;
    std::string supportMail = "support@mirthwell.example";
    // The outside photo account's page the options link to; empty: the link does nothing.
    std::string photoPageUrl;
    std::string applicationId = "com.mirthwell.game";
    std::vector<std::string> interstitialUnitIds = {"sim-app-pub-0000000000000000/0000000001"};
    std::vector<std::string> rewardedUnitIds = {"sim-app-pub-0000000000000000/0000000002",
                                                "sim-app-pub-0000000000000000/0000000003"};
    // Empty: chosen at start-up (the user's data folder; the package folder beside the program).
    std::string dataFolder;
    std::string packageFolder;
    // Overrides of the device facts; empty means the machine's own.
    std::string deviceId;
    std::string language;  // "ko", "ja", "en"...
    // HTTP time-outs in seconds.
    double httpConnectTimeoutSeconds = 10.0;
    double httpTimeoutSeconds = 20.0;
    SdkSettings sdk;

    // One line per value for logs, secrets shown as "<redacted>" (or "<empty>").
    std::string Describe() const;
};
MW_FIELDS(Settings, gameServerUrl, contentServerUrl, bundlePassword, attributionKey, storePublicKey, supportMail,
          photoPageUrl, applicationId, interstitialUnitIds, rewardedUnitIds, dataFolder, packageFolder, deviceId,
          language, httpConnectTimeoutSeconds, httpTimeoutSeconds, sdk)

// The names of the values Describe() redacts.
const std::vector<std::string>& SecretSettingNames();

}  // namespace mw
