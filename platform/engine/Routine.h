#pragma once
// Routines: C++20 coroutines run by the frame loop on a host component.
//
//   Routine Blink(Ref<Thing> thing) {
//       for (int i = 0; i < 3; ++i) {
//           co_await WaitForSeconds{0.5f};
//           if (thing) thing->Toggle();
//       }
//   }
//   RoutineHandle h = host->StartRoutine(Blink(thing));
//
// The first step runs inside StartRoutine, up to the first wait; later steps resume in the frame
// loop after Update (end-of-frame waits after drawing). A routine stops for good (the rest of its
// body never runs, its frames are destroyed and its locals destructed) when it is stopped by handle,
// when its host is stopped with StopAllRoutines, or when the host's object is deactivated or destroyed.
//
// What can be awaited: WaitForNextFrame, WaitForSeconds (scaled game time), WaitForSecondsRealtime,
// WaitForEndOfFrame, WaitUntil / WaitWhile (a predicate), a RoutineHandle (another routine's end),
// an AsyncOperation (e.g. a scene load), and a Routine (a child run inline on the same host, whose
// exception propagates to the awaiting routine).
//
// Take coroutine parameters by value: a routine outlives the caller's stack. Capture Ref<T>, not raw
// pointers, for objects other than the host.
//
// g++ 12: a capturing lambda written inside a co_await expression is destroyed twice. Name it first:
//   auto ready = [this] { return count_ > 3; };
//   co_await WaitUntil(ready);
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mw {

class Component;
class Engine;
class Routine;
class RoutineHandle;
void StopRoutine(const RoutineHandle& handle);

// ---- Waits (plain values) ----
struct WaitForNextFrame {};
// Scaled game time: resumes on the first frame at which the game time elapsed since the wait began
// reaches the duration (never in the frame the wait began). The overshoot is not carried over.
struct WaitForSeconds {
    float seconds = 0;
};
// The same in real (monotonic clock) time, unaffected by the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0;
};
// Resumes after drawing in the current frame (in the next one when awaited at or after that point).
struct WaitForEndOfFrame {};
// Checked when awaited (no suspension if already met), then once per frame in the routine phase.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
};
// Something that completes on a later frame (scene loads and unloads).
struct AsyncOperation {
    bool isDone = false;
};

namespace detail {

struct RoutinePromise;
using RoutineFrame = std::coroutine_handle<RoutinePromise>;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, While, Routine, Operation };

struct RoutineState;

struct WaitSpec {
    WaitKind kind = WaitKind::None;
    int64_t frame = 0;    // the frame the wait began, or the first frame it may resume in
    double start = 0;     // game or real time when it began
    double duration = 0;  // seconds
    std::function<bool()> predicate;
    std::weak_ptr<RoutineState> other;
    std::shared_ptr<const AsyncOperation> operation;
};

inline WaitSpec SpecOf(WaitKind kind) {
    WaitSpec s;
    s.kind = kind;
    return s;
}

// One started routine: the stack of its coroutine frames (outermost first) and what it waits for.
struct RoutineState {
    std::vector<RoutineFrame> stack;
    Component* host = nullptr;  // cleared when the host goes
    WaitSpec wait;
    int running = 0;             // > 0 while a step is executing
    bool ended = false;          // stopped or finished (handles read this)
    bool completed = false;      // the outermost body returned
    bool stopRequested = false;  // stopped while running: frames go when the step returns
};

// Records what the leaf frame waits for (stamps frame and time). Defined with the engine.
void BeginWait(RoutineState& state, WaitSpec spec);
bool EvaluateNow(const std::function<bool()>& predicate, bool expected);

struct WaitAwaiter {
    WaitSpec spec;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(RoutineFrame h);
    void await_resume() const noexcept {}
};

struct NestedAwaiter {
    RoutineFrame child;
    bool stopped = false;  // the routine was stopped in this step: suspend even for nothing to run
    bool await_ready() const noexcept { return !child && !stopped; }
    std::coroutine_handle<> await_suspend(RoutineFrame parent) noexcept;
    void await_resume();
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(RoutineFrame self) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace detail

// Observes a started routine. Empty (not running) once it has ended, been stopped or never started.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool running() const noexcept {
        auto s = state_.lock();
        return s && !s->ended;
    }
    explicit operator bool() const noexcept { return running(); }
    void reset() noexcept { state_.reset(); }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) noexcept {
        return !a.state_.owner_before(b.state_) && !b.state_.owner_before(a.state_);
    }

private:
    friend class Engine;
    friend class Component;
    friend void StopRoutine(const RoutineHandle&);
    friend struct detail::RoutinePromise;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    std::weak_ptr<detail::RoutineState> state_;
};

// The return type of a routine body. Owns the coroutine frame until it is started or awaited.
class Routine {
public:
    using promise_type = detail::RoutinePromise;

    Routine() = default;
    Routine(Routine&& o) noexcept : frame_(std::exchange(o.frame_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            frame_ = std::exchange(o.frame_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // True while it holds a body that has not been started.
    explicit operator bool() const noexcept { return static_cast<bool>(frame_); }

private:
    friend class Engine;
    friend struct detail::RoutinePromise;
    explicit Routine(detail::RoutineFrame f) : frame_(f) {}
    detail::RoutineFrame Release() noexcept { return std::exchange(frame_, {}); }
    void Reset() noexcept;

    detail::RoutineFrame frame_{};
};

namespace detail {

struct RoutinePromise {
    RoutineState* state = nullptr;
    std::exception_ptr error;

    Routine get_return_object() noexcept { return Routine(RoutineFrame::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    // Stopped during this step (by handle, or its host stopped, deactivated or destroyed): every await
    // suspends, a met one too, and the engine frees the frames; nothing past it runs.
    bool stopped() const noexcept { return state && state->stopRequested; }

    WaitAwaiter await_transform(WaitForNextFrame) const {
        return {SpecOf(WaitKind::NextFrame), false};
    }
    WaitAwaiter await_transform(const WaitForSeconds& w) const {
        WaitSpec s = SpecOf(WaitKind::Seconds);
        s.duration = w.seconds;
        return {std::move(s), false};
    }
    WaitAwaiter await_transform(const WaitForSecondsRealtime& w) const {
        WaitSpec s = SpecOf(WaitKind::Realtime);
        s.duration = w.seconds;
        return {std::move(s), false};
    }
    WaitAwaiter await_transform(WaitForEndOfFrame) const {
        return {SpecOf(WaitKind::EndOfFrame), false};
    }
    WaitAwaiter await_transform(WaitUntil w) const {
        bool met = !stopped() && EvaluateNow(w.predicate, true);
        WaitSpec s = SpecOf(WaitKind::Until);
        s.predicate = std::move(w.predicate);
        return {std::move(s), met};
    }
    WaitAwaiter await_transform(WaitWhile w) const {
        bool met = !stopped() && EvaluateNow(w.predicate, false);
        WaitSpec s = SpecOf(WaitKind::While);
        s.predicate = std::move(w.predicate);
        return {std::move(s), met};
    }
    WaitAwaiter await_transform(const RoutineHandle& h) const {
        WaitSpec s = SpecOf(WaitKind::Routine);
        s.other = h.state_;
        return {std::move(s), !h.running() && !stopped()};
    }
    WaitAwaiter await_transform(std::shared_ptr<const AsyncOperation> op) const {
        bool done = (!op || op->isDone) && !stopped();
        WaitSpec s = SpecOf(WaitKind::Operation);
        s.operation = std::move(op);
        return {std::move(s), done};
    }
    WaitAwaiter await_transform(std::shared_ptr<AsyncOperation> op) const {
        return await_transform(std::shared_ptr<const AsyncOperation>(std::move(op)));
    }
    NestedAwaiter await_transform(Routine&& child) const noexcept { return {child.Release(), stopped()}; }
    NestedAwaiter await_transform(Routine& child) const noexcept { return {child.Release(), stopped()}; }
};

inline void WaitAwaiter::await_suspend(RoutineFrame h) {
    BeginWait(*h.promise().state, std::move(spec));
}

inline std::coroutine_handle<> NestedAwaiter::await_suspend(RoutineFrame parent) noexcept {
    RoutineState* st = parent.promise().state;
    if (!child) return std::noop_coroutine();  // stopped, nothing to run: back to the engine
    child.promise().state = st;
    st->stack.push_back(child);  // the stack owns the child frame from here on
    if (st->stopRequested) return std::noop_coroutine();
    return child;  // run the child's first step now
}

inline void NestedAwaiter::await_resume() {
    if (!child) return;  // nothing was awaited (an empty or already started Routine)
    // The child finished (it is at its final suspension and off the stack): take its error, free it.
    std::exception_ptr err = std::move(child.promise().error);
    child.destroy();
    child = {};
    if (err) std::rethrow_exception(err);
}

inline std::coroutine_handle<> FinalAwaiter::await_suspend(RoutineFrame self) noexcept {
    RoutineState* st = self.promise().state;
    if (st->stack.size() > 1 && !st->stopRequested) {
        st->stack.pop_back();     // self; the awaiting parent frees it in await_resume
        return st->stack.back();  // the parent goes on at once
    }
    if (st->stack.size() == 1) st->completed = true;
    return std::noop_coroutine();  // back to the engine, which frees the frames
}

}  // namespace detail

inline void Routine::Reset() noexcept {
    if (frame_) {
        frame_.destroy();
        frame_ = {};
    }
}

// Starts a routine on a host component (same as host->StartRoutine). Logs an error and does nothing
// when the host is null, inactive or being destroyed.
RoutineHandle StartRoutine(Component* host, Routine routine);
// Stops a routine wherever it is hosted; nothing when it has ended.
void StopRoutine(const RoutineHandle& handle);

}  // namespace mw
