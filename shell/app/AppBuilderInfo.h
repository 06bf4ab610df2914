#pragma once
// The build record. The running game reads only the first application id (the store page, the install
// attribution, the review popup). The signing key and its password, the keystore, the icons and the
// social-login app id belong to the build machine and are not in the program; the application id and the
// attribution developer key come from the settings (installed by the app for as long as it runs).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scoped.h"

namespace mw {

class AppBuilderInfo {
public:
    static constexpr int32_t APP_COUNT = 1;
    static constexpr std::array<std::string_view, APP_COUNT> appNameList{"Mirthwell"};
    static constexpr std::array<std::string_view, APP_COUNT> projectNameList{"Nomwick"};

    static const std::vector<std::string>& bundleIdentifierList();
    static std::string FirstApplicationId();
    // Secret: never logged.
    static const std::string& attributionKey();

    struct Record {
        std::vector<std::string> ids{"com.mirthwell.game"};
        std::string attributionKey;
    };
    [[nodiscard]] static Scoped<Record> InstallFromSettings(std::string applicationId, std::string attributionKey);
};

}  // namespace mw
