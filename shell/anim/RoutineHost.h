#pragma once
// The host of routines that must not depend on their caller's object: animation waits, the deferred
// timer save. The app's SDK object installs itself as the provider; until it does (and in tests) an
// own host object is made on demand in the active scene. Either way the routines end with that object.
//
// Main thread only.
#include <functional>

#include "platform/core/Scoped.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace mw {

class RoutineHost {
public:
    using Provider = std::function<Component*()>;

    // While the scope lasts; null or a provider that gives null: the own host object.
    [[nodiscard]] static Scoped<Provider> InstallProvider(Provider provider);
    static Component* Get();

    static RoutineHandle Start(Routine routine);
    static void Stop(const RoutineHandle& handle);
};

}  // namespace mw
