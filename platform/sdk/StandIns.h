#pragma once
// The device stand-ins of the running app, set up from the settings.
#include <memory>

#include "platform/device/AdvertisingId.h"
#include "platform/device/LinkOpener.h"
#include "platform/core/Dispatch.h"
#include "platform/sdk/NativeDialog.h"
#include "platform/sdk/Notifications.h"
#include "platform/sdk/Permissions.h"
#include "platform/sdk/ShareSheet.h"
#include "platform/settings/Settings.h"

namespace mw::sdk {

struct DeviceStandIns {
    std::unique_ptr<HeadlessDialog> dialog;
    std::unique_ptr<StandInPermissions> permissions;
    std::unique_ptr<RecordingNotifications> notifications;
    std::unique_ptr<FolderShareSheet> shareSheet;  // into <data folder>/shared
    std::unique_ptr<device::ScriptedAdvertisingId> advertisingId;
    std::unique_ptr<device::LinkOpener> links;  // desktop opener, or logged only when headless or switched off
};

// mainThread delivers the answers the real services give later on the main thread.
DeviceStandIns MakeDeviceStandIns(const Settings& settings, Dispatcher mainThread, bool headless);

}  // namespace mw::sdk
