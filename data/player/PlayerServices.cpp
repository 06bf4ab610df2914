/*
 * Keeps one process-wide set of hooks; Install, on the main thread, passes it to a Scoped with the
 * new set.
 */
#include "data/player/PlayerServices.h"

#include "platform/core/MainThread.h"

namespace mw {

PlayerServices& PlayerServices::Get() {
    static auto* services = new PlayerServices();  // lives for the process
    return *services;
}

Scoped<PlayerServices> PlayerServices::Install(PlayerServices services) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<PlayerServices>(Get(), std::move(services));
}

}  // namespace mw
