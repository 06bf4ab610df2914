#pragma once
// Local notifications. The game schedules none; it only cancels notification 3 when it regains focus.
// A plain singleton that a restart keeps.
#include <cstdint>
#include <vector>

#include "platform/core/Scoped.h"
#include "shell/Singleton.h"

namespace mw {
namespace sdk {
class LocalNotifications;
}

class LocalPushManager : public Singleton<LocalPushManager> {
public:
    static constexpr int32_t SAMPLE1 = 1;
    static constexpr int32_t SAMPLE2 = 2;
    static constexpr int32_t LEVEL_UPDATE = 3;
    std::vector<int32_t> idList{LEVEL_UPDATE};

    void CancelLocalPushNotification(int32_t id);

    // The platform's notification service, installed until the returned Scoped goes (owned by the app;
    // none: cancels are only logged).
    [[nodiscard]] static Scoped<sdk::LocalNotifications*> InstallNotifications(sdk::LocalNotifications* notifications);
};

}  // namespace mw
