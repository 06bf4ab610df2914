#include "shell/anim/RoutineHost.h"

#include "platform/core/MainThread.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticState.h"

namespace mw {

namespace {

class OwnRoutineHost final : public Component {};

struct HostState {
    RoutineHost::Provider provider;
    Ref<OwnRoutineHost> own;
};

HostState& State() {
    static HostState* state = [] {
        auto* s = new HostState();  // never destroyed: safe at process exit
        // The provider goes with its scope; the own host object belongs to the engine it was made in.
        RegisterStaticReset([s] { s->own.reset(); });
        return s;
    }();
    return *state;
}

}  // namespace

Scoped<RoutineHost::Provider> RoutineHost::InstallProvider(Provider provider) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<Provider>(State().provider, std::move(provider));
}

Component* RoutineHost::Get() {
    MW_ASSERT_MAIN_THREAD();
    HostState& s = State();
    if (s.provider) {
        if (Component* c = s.provider()) return c;
    }
    if (!s.own) s.own = GameObject::Create("RoutineHost")->AddComponent<OwnRoutineHost>();
    return s.own.get();
}

RoutineHandle RoutineHost::Start(Routine routine) { return mw::StartRoutine(Get(), std::move(routine)); }

void RoutineHost::Stop(const RoutineHandle& handle) { mw::StopRoutine(handle); }

}  // namespace mw
