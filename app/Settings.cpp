/*
 * Reads the JSON settings into a copy of the caller's values, checks the result and hands it over
 * only when all of it is usable. LoadSettings goes through reading, parsing and Validate in that
 * order, and the first failure ends it. ResolveFolders belongs after the load, because it fills
 * only the folders that are still empty by then.
 */
#include "app/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/crypto/Aes.h"
#include "platform/device/DeviceId.h"
#include "platform/io/Files.h"
#include "platform/json/JsonRecord.h"
#include "platform/sdk/Permissions.h"

namespace mw {

namespace {

// The transfer takes its time-outs in whole milliseconds: past a day a value is a mistake, and far past
// it no longer fits.
constexpr double kMaxTimeoutSeconds = 24 * 3600;

// The upper limit is included: 86400 passes, 0 and 86401 do not. NaN fails too, since its
// comparisons are false.
bool TimeoutOk(double seconds) { return seconds > 0 && seconds <= kMaxTimeoutSeconds; }

// Returns the first problem found, opening with the key at fault, or an empty string when all
// checks pass. A file with two bad values therefore reports one of them per run.
std::string Validate(const Settings& s) {
    // The key is made only to see whether the password yields one; the result is dropped.
    if (!crypto::KeyFromPassword(s.bundlePassword)) return "bundlePassword: must be exactly 8 characters";
    if (!s.deviceId.empty() && !device::IsPathSafeId(s.deviceId))
        return "deviceId: only letters, digits, '_' and '-' (1 to 64 characters)";
    if (!TimeoutOk(s.httpConnectTimeoutSeconds)) return "httpConnectTimeoutSeconds: must be positive, at most 86400";
    if (!TimeoutOk(s.httpTimeoutSeconds)) return "httpTimeoutSeconds: must be positive, at most 86400";
    if (!sdk::ParsePermissionAnswer(s.sdk.permissionAnswer))
        return "sdk.permissionAnswer: one of \"granted\", \"denied\", \"denied_forever\"";
    // The match is exact, so "Success" with a capital is refused.
    const std::string& p = s.sdk.purchaseOutcome;
    if (p != "success" && p != "cancel" && p != "fail" && p != "pending")
        return "sdk.purchaseOutcome: one of \"success\", \"cancel\", \"fail\", \"pending\"";
    return "";
}

}  // namespace

SettingsLoad LoadSettings(const std::string& path, Settings& settings) {
    SettingsLoad result;
    std::string text;
    io::IoStatus io = io::DefaultFiles().ReadText(path, text);
    if (!io) {
        // Only an absent file means defaults. One that exists but cannot be read is a failure, so
        // the player's settings are not silently passed over.
        if (io.code == ENOENT) {
            log::Info("settings: no file at " + path + ", using the defaults");
            return result;
        }
        result.ok = false;
        result.error = io.message;
        log::Error("settings: " + result.error);
        return result;
    }
    result.fileFound = true;

    Settings loaded = settings;
    json::ReadOptions options;
    options.unknownKeys = &result.unknownKeys;
    json::Status s = json::Read(text, loaded, options);
    std::string error;
    if (!s) {
        // Some errors belong to no single key, and then the message stands alone without a leading
        // colon.
        error = s.field.empty() ? s.message : s.field + ": " + s.message;
    } else {
        error = Validate(loaded);
    }
    if (!error.empty()) {
        result.ok = false;
        result.error = path + ": " + error;
        // Nothing from the file was applied, so its unknown keys are not reported as merely
        // ignored.
        result.unknownKeys.clear();
        log::Error("settings: " + result.error);
        return result;
    }
    for (const std::string& key : result.unknownKeys) log::Warning("settings: unknown key '" + key + "' ignored");
    // From here the values live in settings; loaded has been moved from, so the log line must
    // describe settings.
    settings = std::move(loaded);
    log::Info("settings loaded from " + path + ":\n" + settings.Describe());
    return result;
}

void ResolveFolders(Settings& settings, const std::string& programFolder) {
    if (settings.dataFolder.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // Only an absolute path counts. "/srv/data" gives "/srv/data/mirthwell", while "data" is
        // passed over in favour of HOME. With neither usable, the folder is relative to the
        // working directory.
        if (xdg && *xdg == '/') {
            settings.dataFolder = io::JoinPath(xdg, "mirthwell");
        } else if (home && *home) {
            settings.dataFolder = io::JoinPath(home, ".local/share/mirthwell");
        } else {
            settings.dataFolder = "mirthwell-data";
        }
    }
    if (settings.packageFolder.empty()) {
        // Beside the program when installed; one up in a build tree, where the program sits in app/.
        settings.packageFolder = io::JoinPath(programFolder, "package");
        std::error_code ec;
        const std::filesystem::path above = std::filesystem::path(programFolder).parent_path() / "package";
        // The error_code forms answer false for a missing folder instead of throwing. For
        // "/b/app", "/b/package" is taken only when "/b/app/package" is no directory; if neither
        // exists, the path beside the program stays. A trailing slash on programFolder would make
        // parent_path drop just the slash.
        if (!std::filesystem::is_directory(settings.packageFolder, ec) && std::filesystem::is_directory(above, ec))
            settings.packageFolder = above.string();
    }
}

}  // namespace mw
