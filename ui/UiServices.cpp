#include "ui/UiServices.h"

#include "platform/engine/StaticState.h"

namespace mw {

UiServices& UiServices::Get() {
    static UiServices* services = [] {
        auto* s = new UiServices();  // lives for the process
        RegisterStaticReset([s] { *s = UiServices{}; });
        return s;
    }();
    return *services;
}

}  // namespace mw
