#pragma once
// The tween runner: timed changes of a value with an ease, a delay, loops, callbacks and sequences.
// Records are pooled and reused; a TweenHandle carries the record's generation, so a handle kept after its
// tween ended (and the record went to another tween) is inert rather than steering a stranger.
//
// Timing: a tween made during frame N first advances by frame N's delta in that frame's tween phase; it
// completes in the update where its elapsed time reaches delay + duration x loops. OnComplete runs once,
// after the last step has been applied. Kill(false) ends it without OnComplete; Kill(true) applies the end
// and runs OnComplete. A tween whose target is gone is dropped silently: no step, no callback.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Ease.h"

namespace mw::tween {

enum class LoopType { Restart, Yoyo };

class TweenRunner;

class TweenHandle {
public:
    TweenHandle() = default;

    bool IsActive() const;   // still running (or waiting its delay, or paused)
    bool IsPlaying() const;  // active and not paused
    explicit operator bool() const { return IsActive(); }

    // Settings; each does nothing on an inactive handle and returns the handle for chaining.
    TweenHandle& SetEase(Ease e);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
    TweenHandle& SetUnscaled(bool unscaled = true);                       // real time instead of game time
    TweenHandle& SetTarget(const void* key);                              // for KillTarget
    TweenHandle& OnStart(std::function<void()> fn);
    TweenHandle& OnUpdate(std::function<void()> fn);
    TweenHandle& OnComplete(std::function<void()> fn);
    TweenHandle& OnKill(std::function<void()> fn);  // after a completion or a kill, not for a lost target

    void Kill(bool complete = false);
    void Pause();
    void Play();
    float Duration() const;  // one loop, without the delay
    float Elapsed() const;   // seconds since the start, delay included

    bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenRunner;
    friend class Sequence;
    TweenHandle(TweenRunner* r, uint32_t index, uint32_t gen) : runner_(r), index_(index), gen_(gen) {}
    TweenRunner* runner_ = nullptr;
    uint32_t index_ = 0, gen_ = 0;
};

// What a tween does with its progress. begin() captures start values when the tween starts (after its
// delay), apply(p) sets the value for eased progress p (0 at the start, 1 at the end; a back or elastic ease
// goes beyond), alive() says whether the target still exists (empty: no target).
struct TweenSpec {
    float duration = 0;
    std::function<void()> begin;
    std::function<void(float)> apply;
    std::function<bool()> alive;
    const void* target = nullptr;
};

class Sequence {
public:
    Sequence() = default;
    explicit Sequence(TweenHandle h) : h_(h) {}
    // Places a tween after everything so far / alongside the last appended one / at a time.
    Sequence& Append(TweenHandle t);
    Sequence& Join(TweenHandle t);
    Sequence& Insert(float at, TweenHandle t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    TweenHandle& Handle() { return h_; }
    operator TweenHandle() const { return h_; }

private:
    TweenHandle h_;
};

class TweenRunner {
public:
    // The current engine's runner (made with it on first use, ended with it). Main thread only.
    static TweenRunner& Instance();
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    TweenHandle Add(TweenSpec spec);
    // A plain float from a to b.
    TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue);
    Sequence NewSequence();

    // One frame's step; scaled and real deltas.
    void Update(float dt, float unscaledDt);
    void Update(float dt) { Update(dt, dt); }

    int KillTarget(const void* target, bool complete = false);
    void KillAll(bool complete = false);
    // Drops every tween without any callback (engine teardown, test resets).
    void Reset();
    size_t ActiveCount() const { return activeCount_; }
    size_t PoolSize() const { return records_.size(); }

    struct Record;

private:
    friend class TweenHandle;
    friend class Sequence;
    Record* Get(uint32_t index, uint32_t gen) const;
    uint32_t Allocate();
    void Release(uint32_t index);
    void Finish(uint32_t index, bool complete, bool silent);
    // Moves a record to local time t (seconds, delay included); returns true when it has ended.
    bool Seek(Record& r, float t, bool& lost);
    void ApplyAt(Record& r, float t);
    void Clear(uint32_t index);

    std::vector<std::unique_ptr<Record>> records_;  // stable addresses: callbacks may add tweens mid-update
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;
    std::vector<uint32_t> pendingFree_;
    std::vector<std::pair<uint32_t, uint32_t>> snapshot_;
    size_t activeCount_ = 0;
    bool updating_ = false;
};

}  // namespace mw::tween
