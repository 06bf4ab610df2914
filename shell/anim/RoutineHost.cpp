#include "shell/anim/RoutineHost.h"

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
        RegisterStaticReset([s] { *s = HostState{}; });
        return s;
    }();
    return *state;
}

}  // namespace

void RoutineHost::SetProvider(Provider provider) { State().provider = std::move(provider); }

Component* RoutineHost::Get() {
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
