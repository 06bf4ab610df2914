#pragma once
// What the interface framework is handed from outside: the device's language, the system's
// one-button dialog, the installed fonts, and the art bank's reach into the layers above. The app
// installs a set before the first popup opens, for as long as it runs; a test installs one (often
// empty) and fills what it needs through Get().
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Scoped.h"
#include "platform/render/Sprite.h"

namespace mw {
namespace sdk {
class NativeDialog;
}

// A font file the operating system has installed; its name is the file's stem.
struct InstalledFont {
    std::string name;
    std::string path;
    int faceIndex = 0;
};

struct UiServices {
    // The device's language as a system-language number; the locale's when empty.
    std::function<int32_t()> deviceLanguage;
    // The system's one-button dialog; DialogManager logs and drops the message without one.
    sdk::NativeDialog* nativeDialog = nullptr;
    // The installed fonts, sorted by name; the system font folders are searched when empty.
    std::function<std::vector<InstalledFont>()> installedFonts;
    // The art bank's reach into the layers above it: the category (LobbyDecoInfo.E_Category value)
    // of a decoration id, and the level-ball picture of a dish from its downloaded intro bundle
    // (nothing when the bundle is not there).
    std::function<int32_t(int32_t decoId)> decoCategoryOf;
    std::function<render::SpriteRef(int32_t dishIndex)> downloadedDishSprite;
    // What the options show and open: the build's version string, the support mail's address, and
    // the page of the outside photo account (empty: the link does nothing).
    std::string appVersion;
    std::string supportMailAddress;
    std::string photoPageUrl;

    // The installed set (empty when none is).
    static UiServices& Get();
    [[nodiscard]] static Scoped<UiServices> Install(UiServices services);
};

}  // namespace mw
