/*
 * Holds one process-wide service set, built on first use, which Install passes to a Scoped on the
 * main thread.
 */
#include "ui/UiServices.h"

#include "platform/core/MainThread.h"

namespace mw {

UiServices& UiServices::Get() {
    static auto* services = new UiServices();  // lives for the process
    return *services;
}

Scoped<UiServices> UiServices::Install(UiServices services) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<UiServices>(Get(), std::move(services));
}

}  // namespace mw
