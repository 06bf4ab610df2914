/*
 * Runs coroutines as routines hosted on components. StartRoutineOn puts the frame on a new state's
 * stack, lists the state in routines_ and runs the first step. An await that suspends records its
 * wait through BeginWaitImpl, and the two phase methods test that wait to decide when
 * ResumeRoutine continues the innermost frame. Completion and stopping both lead to FinishRoutine,
 * which frees the frames still on the stack; a stop during a running step is put off until the
 * step returns.
 */
#include "platform/engine/Routine.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace mw {
namespace {
// Timed waits tolerate this much rounding in the summed frame deltas.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

namespace detail {

void BeginWait(RoutineState& state, WaitSpec spec) { Engine::Current().BeginWaitImpl(state, std::move(spec)); }

bool EvaluateNow(const std::function<bool()>& predicate, bool expected) {
    // An empty predicate counts as met for both WaitUntil and WaitWhile, as in WaitReady, so the
    // routine goes on without suspending.
    if (!predicate) return true;
    return predicate() == expected;
}

}  // namespace detail

RoutineHandle StartRoutine(Component* host, Routine routine) {
    return Engine::Current().StartRoutineOn(host, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) {
    auto st = handle.state_.lock();
    if (!st || st->ended) return;
    Engine& e = Engine::Current();
    Engine::Busy busy(e);
    e.StopRoutineState(*st);
}

void Engine::BeginWaitImpl(detail::RoutineState& state, detail::WaitSpec spec) {
    using detail::WaitKind;
    // The frames are freed as soon as this step returns, so no wait is needed.
    if (state.stopRequested) return;
    const int64_t frame = time_.frameCount;
    switch (spec.kind) {
        case WaitKind::NextFrame:
            spec.frame = frame + 1;
            break;
        case WaitKind::Seconds:
            spec.frame = frame;
            spec.start = time_.time;
            if (!(spec.duration > 0)) spec.duration = 0;  // negative and NaN: the next frame
            break;
        case WaitKind::Realtime:
            spec.frame = frame;
            spec.start = RealtimeNow();
            if (!(spec.duration > 0)) spec.duration = 0;
            break;
        case WaitKind::EndOfFrame:
            // Awaited in Update of frame 7, this resumes in frame 7; awaited once the end-of-frame
            // phase is reached, it gets 8, so a loop of such waits runs once per frame.
            spec.frame = (inFrame_ && phase_ < Phase::EndOfFrame) ? frame : frame + 1;
            break;
        default:
            spec.frame = frame;
            break;
    }
    state.wait = std::move(spec);
}

RoutineHandle Engine::StartRoutineOn(Component* host, Routine routine) {
    if (!routine) return {};
    // On refusal the Routine parameter still owns its frame and destroys it on return, without
    // having run any of the body.
    if (!host || !host->life()->alive || host->destroying_ || !host->gameObject_ ||
        !host->gameObject_->activeInHierarchy_ || host->gameObject_->destroying_) {
        std::string who = (host && host->life()->alive && host->gameObject_) ? host->gameObject_->name() : "(none)";
        log::Error("StartRoutine: the host '" + who + "' is missing, inactive or being destroyed; the routine was not started");
        return {};
    }
    Busy busy(*this);
    auto st = std::make_shared<detail::RoutineState>();
    st->host = host;
    ++host->routineCount_;
    detail::RoutineFrame frame = routine.Release();
    // Set before the first resume, because the awaiters reach the state through the promise.
    frame.promise().state = st.get();
    st->stack.push_back(frame);
    // Listed before the first step runs, so that StopRoutinesOf can find the routine if that step
    // deactivates its own host.
    routines_.push_back(st);
    ResumeRoutine(*st);
    return RoutineHandle(st);
}

// The state stays alive meanwhile: it is in routines_, which only Compact (between frames) shrinks.
void Engine::ResumeRoutine(detail::RoutineState& st) {
    if (st.ended || st.stack.empty()) return;
    Busy busy(*this);
    // Cleared before resuming, since the step records its next wait here.
    st.wait = {};
    ++st.running;
    st.stack.back().resume();
    --st.running;
    if (st.completed) {
        // The outermost frame holds the error that no body caught; it is read before FinishRoutine
        // destroys that frame.
        std::exception_ptr err = st.stack.front().promise().error;
        const Component* host = st.host;
        // A routine stopped during this step may still return from its body. It was counted when
        // stopped, so it must not be counted again.
        if (!st.ended) {
            st.ended = true;
            ++endedRoutines_;
        }
        if (err) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                LogException("a routine", host, e.what());
            } catch (...) {
                LogException("a routine", host, "unknown exception");
            }
        }
        FinishRoutine(st);
    } else if (st.stopRequested) {
        FinishRoutine(st);
    }
}

void Engine::StopRoutineState(detail::RoutineState& st) {
    if (st.ended) return;
    // Set before any frame is destroyed, so a local's destructor that stops this same routine
    // returns at once.
    st.ended = true;
    ++endedRoutines_;
    if (st.running > 0) {
        st.stopRequested = true;  // frames go when the running step returns
        return;
    }
    FinishRoutine(st);
}

void Engine::FinishRoutine(detail::RoutineState& st) {
    // The stack is emptied and the host released before any destructor of a routine's locals runs,
    // so code called from there sees a state with nothing left to free.
    std::vector<detail::RoutineFrame> frames = std::move(st.stack);
    st.stack.clear();
    st.wait = {};
    if (st.host) {
        --st.host->routineCount_;
        st.host = nullptr;
    }
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) it->destroy();  // innermost first
}

void Engine::StopRoutinesOf(Component* host, bool hostGoing) {
    // Indexed, with the size read anew each time, because destructors run by a stop may add
    // routines and reallocate the vector.
    for (std::size_t i = 0; i < routines_.size() && host->routineCount_ > 0; ++i) {
        std::shared_ptr<detail::RoutineState> st = routines_[i];
        if (st->host != host) continue;
        if (st->ended) {
            // The count is lowered here because the pending FinishRoutine will find a null host
            // and skip it; the host may be gone by then.
            if (hostGoing && st->running > 0) {  // stopped earlier, still on the stack
                --host->routineCount_;
                st->host = nullptr;
            }
            continue;
        }
        if (hostGoing && st->running > 0) {
            // The host goes while this routine is on the stack: forget the host now.
            --host->routineCount_;
            st->host = nullptr;
        }
        StopRoutineState(*st);
    }
}

bool Engine::WaitReady(detail::RoutineState& st) {
    using detail::WaitKind;
    const detail::WaitSpec& w = st.wait;
    switch (w.kind) {
        case WaitKind::NextFrame:
            return time_.frameCount >= w.frame;
        case WaitKind::Seconds:
            // The frame test keeps even a zero wait from ending in the frame it began. A 0.5 s
            // wait begun at 2.0 is not ready at 2.3 but is at 2.4999995, which lies within the
            // tolerance.
            return time_.frameCount > w.frame && time_.time - w.start >= w.duration - kTimeEpsilon;
        case WaitKind::Realtime:
            return time_.frameCount > w.frame && RealtimeNow() - w.start >= w.duration - kTimeEpsilon;
        case WaitKind::Until:
            return !w.predicate || w.predicate();
        case WaitKind::While:
            return !w.predicate || !w.predicate();
        case WaitKind::Routine: {
            auto other = w.other.lock();
            // An expired state counts as ended, so waiting on a routine already dropped does not
            // hang.
            return !other || other->ended;
        }
        case WaitKind::Operation:
            return !w.operation || w.operation->isDone;
        case WaitKind::EndOfFrame:
        case WaitKind::None:
            return false;
    }
    return false;
}

void Engine::ResumeRoutinesPhase() {
    // The count is fixed at the start: routines started during this pass have just run their first
    // step and are first checked in a later one.
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        detail::RoutineState* st = routines_[i].get();  // states stay put until Compact
        // Resuming a coroutine that is not suspended is undefined behaviour, so one with a step on
        // the call stack is passed over.
        if (st->ended || st->running > 0) continue;
        auto kind = st->wait.kind;
        if (kind == detail::WaitKind::None || kind == detail::WaitKind::EndOfFrame) continue;
        bool ready = false;
        try {
            ready = WaitReady(*st);
        } catch (const std::exception& e) {
            // A throwing condition ends only its own routine; the others still get their turn.
            LogException("a routine's wait condition", st->host, e.what());
            StopRoutineState(*st);
            continue;
        } catch (...) {
            LogException("a routine's wait condition", st->host, "unknown exception");
            StopRoutineState(*st);
            continue;
        }
        if (ready) ResumeRoutine(*st);
    }
}

void Engine::ResumeEndOfFramePhase() {
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        detail::RoutineState* st = routines_[i].get();
        if (st->ended || st->running > 0) continue;
        if (st->wait.kind == detail::WaitKind::EndOfFrame && time_.frameCount >= st->wait.frame)
            ResumeRoutine(*st);
    }
}

}  // namespace mw
