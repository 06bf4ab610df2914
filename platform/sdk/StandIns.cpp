#include "platform/sdk/StandIns.h"

#include "platform/io/Files.h"

namespace mw::sdk {

DeviceStandIns MakeDeviceStandIns(const Settings& settings, Dispatcher mainThread, bool headless) {
    DeviceStandIns s;
    s.dialog = std::make_unique<HeadlessDialog>();
    // Unknown answer text counts as Granted. With no dispatcher given, the answers come inside the
    // request call.
    s.permissions = std::make_unique<StandInPermissions>(
        ParsePermissionAnswer(settings.sdk.permissionAnswer).value_or(PermissionAnswer::Granted));
    s.notifications = std::make_unique<RecordingNotifications>();
    s.shareSheet = std::make_unique<FolderShareSheet>(io::JoinPath(settings.dataFolder, "shared"));
    s.advertisingId = std::make_unique<device::ScriptedAdvertisingId>(mainThread);
    s.advertisingId->SetRefused(settings.sdk.advertisingIdRefused);
    s.advertisingId->SetAnswer(device::AdvertisingIdAnswer{settings.sdk.advertisingId, true, settings.sdk.advertisingIdError});
    // Headless wins over the setting.
    if (headless || !settings.sdk.openLinks) {
        s.links = std::make_unique<device::LoggedLinkOpener>();
    } else {
        s.links = std::make_unique<device::DesktopLinkOpener>();
    }
    return s;
}

}  // namespace mw::sdk
