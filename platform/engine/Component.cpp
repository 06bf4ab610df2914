/*
 * Passes a component's enable and routine calls on to the engine, and answers transform and name
 * through the object it is attached to, with null or an empty name while it has none.
 */
#include "platform/engine/Component.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace mw {

Component::~Component() = default;

Transform* Component::transform() const noexcept { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const noexcept {
    static const std::string kNone;
    return gameObject_ ? gameObject_->name() : kNone;
}

void Component::SetEnabled(bool value) {
    // Without an engine there are no hooks to deliver, so the flag alone changes.
    if (Engine* e = Engine::TryCurrent())
        e->SetComponentEnabled(this, value);
    else
        enabled_ = value;
}

RoutineHandle Component::StartRoutine(Routine routine) { return mw::StartRoutine(this, std::move(routine)); }

void Component::StopRoutine(const RoutineHandle& handle) {
    auto st = handle.state_.lock();
    if (!st || st->ended) return;
    if (st->host != this) {
        log::Warning("StopRoutine: the routine is hosted on another component; it goes on");
        return;
    }
    mw::StopRoutine(handle);
}

void Component::StopAllRoutines() {
    // Returning early also avoids Engine::Current, which throws when no engine runs.
    if (routineCount_ == 0) return;
    Engine& e = Engine::Current();
    Engine::Busy busy(e);
    e.StopRoutinesOf(this, false);
}

}  // namespace mw
