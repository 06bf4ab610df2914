#pragma once
// The build record. The running game reads only the first application id (the store page, the install
// attribution, the review popup). The signing key and its password, the keystore, the icons and the
// social-login app id belong to the build machine and are not in the program; the application id and the
// attribution developer key come from the settings (SetFromSettings at start-up).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mw {

class AppBuilderInfo {
public:
    static constexpr int32_t APP_COUNT = 1;
    static constexpr std::array<std::string_view, APP_COUNT> appNameList{"Mirthwell"};

    static std::string FirstApplicationId();
    // Secret: never logged.
    static const std::string& attributionKey();

    static void SetFromSettings(std::string applicationId, std::string attributionKey);
};

}  // namespace mw
