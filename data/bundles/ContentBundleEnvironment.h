#pragma once
// What the content-bundle store is given from outside: where it keeps and finds its files, the content
// server, the file and HTTP layers, the device-wide preference store, and the dialogs it asks the app
// for. The start-up container fills it in before ContentBundleManager.Initialize.
#include <functional>
#include <string>

#include "data/GameConfig.h"

namespace mw {
namespace io {
class Files;
class Preferences;
}  // namespace io
namespace net {
class HttpClient;
}  // namespace net

struct ContentBundleEnvironment {
    // The two local folders "JsonData" and "DownloadResource" go below it.
    std::string persistentDataFolder;
    // Read-only; its "jsondata" folder seeds the data bundles.
    std::string packageFolder;
    // The content server's base address, ending in "/".
    std::string cdnBaseUrl;
    std::string contentVersion = std::string(GameConfig::DEV_VERSION);

    io::Files* files = nullptr;               // the process-wide file layer when null
    net::HttpClient* http = nullptr;          // the loaders make their own when null
    io::Preferences* devicePreferences = nullptr;  // device-wide store holding "appVersion"

    // PellmoorDK.ShowLocalSpaceLackPopup: the disk-full dialog, whose button runs onRetry.
    std::function<void(std::function<void()> onRetry)> showLocalSpaceLackPopup;
    // DialogManager.ShowOneButton: the system's one-button dialog.
    std::function<void(const std::string& text, const std::string& button, std::function<void()> onPress)>
        showOneButton;
    // Quits the app (the disk-full dialog's button while seeding or storing data bundles).
    std::function<void()> quitApp;
    // The crash reporter's breadcrumb log.
    std::function<void(const std::string& text)> breadcrumb;

    // A staged data bundle that does not load is fetched again after the "invalid file" dialog, but at
    // most this many times per bundle, so a server holding a bad file cannot keep start-up waiting for ever.
    int maxInvalidDownloads = 3;

    // Persistent and package folders of io::GetFolders() and GameConfig::CDN_SERVER_URL.
    static ContentBundleEnvironment FromProcess();
};

}  // namespace mw
