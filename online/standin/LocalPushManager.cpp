/*
 * Passes notification cancels to the installed platform service, or logs them when there is none.
 */
#include "online/standin/LocalPushManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/sdk/Notifications.h"

namespace mw {

namespace {
// Returns the slot by reference, so that Scoped can replace the pointer and later put the previous
// one back.
sdk::LocalNotifications*& Notifications() {
    static sdk::LocalNotifications* n = nullptr;
    return n;
}
}  // namespace

Scoped<sdk::LocalNotifications*> LocalPushManager::InstallNotifications(sdk::LocalNotifications* notifications) {
    return Scoped<sdk::LocalNotifications*>(Notifications(), notifications);
}

void LocalPushManager::CancelLocalPushNotification(int32_t id) {
    if (sdk::LocalNotifications* n = Notifications()) {
        n->Cancel(id);
        return;
    }
    log::Info("LocalPushManager: cancel notification " + std::to_string(id) + " (no notification service)");
}

}  // namespace mw
