/*
 * Runs tweens and sequences from a pool of records. Add fills a record and returns a handle made
 * of index and generation, which goes dead when the record is released. Update advances the clock
 * of each top-level record and gives the elapsed time to Seek, which applies the value or, for a
 * sequence, drives its children; Finish runs the closing callbacks and releases the record.
 * Callbacks may kill or add tweens, so the generation is checked again after them, and records
 * released during an update are cleared only at its end.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/engine/Engine.h"

namespace mw::tween {

namespace {
constexpr float kEps = 1e-5f;  // float steps such as 3 x 0.1 must reach 0.3
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// The engine's runner: its tweens end with the engine.
struct EngineTweens final : EngineSystem {
    TweenRunner runner;
};
}  // namespace

// One pooled tween or sequence. The pool holds records by unique_ptr, so a reference to one
// survives a callback that adds tweens and makes records_ grow.
struct TweenRunner::Record {
    uint32_t gen = 1;
    bool inUse = false;
    TweenSpec spec;
    Ease ease = kDefaultEase;
    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false, paused = false, started = false;
    float elapsed = 0;
    std::function<void()> onStart, onUpdate, onComplete, onKill;
    // Sequences
    bool isSequence = false;
    // Index of the owning sequence. Once set, Update, KillTarget, KillAll and Reset pass the
    // record over, and the sequence drives and releases it.
    uint32_t parent = kNone;
    // Finished for the current pass. The record is kept because the next loop of the sequence
    // plays it again.
    bool childDone = false;
    // Either a tween, named by index and generation, or a callback with index kNone; at counts
    // seconds from the start of a pass.
    struct Child {
        float at = 0;
        uint32_t index = kNone;
        uint32_t gen = 0;
        std::function<void()> callback;
        bool fired = false;
    };
    std::vector<Child> children;
    // Start time of the latest addition, which Join uses again.
    float lastAppendAt = 0;
    int currentLoop = 0;

    float Total() const {
        // The delay counts once, not per loop: delay 1, duration 2 and 3 loops make 7 seconds.
        return loops < 0 ? std::numeric_limits<float>::infinity() : delay + spec.duration * static_cast<float>(loops);
    }
};

TweenRunner& TweenRunner::Instance() {
    MW_ASSERT_MAIN_THREAD();
    return Engine::Current().Own<EngineTweens>().runner;
}

// Drops everything without running OnComplete or OnKill. Children go with their sequence, through
// Release.
void TweenRunner::Reset() {
    for (uint32_t i = 0; i < records_.size(); ++i)
        if (records_[i]->inUse && records_[i]->parent == kNone) Release(i);
    if (!updating_) active_.clear();
}

TweenRunner::TweenRunner() = default;
TweenRunner::~TweenRunner() = default;

// Null for a released or recycled record, as the generations no longer match. The index kNone
// fails the range check, so callback entries of a sequence also give null.
TweenRunner::Record* TweenRunner::Get(uint32_t index, uint32_t gen) const {
    if (index >= records_.size()) return nullptr;
    Record* r = records_[index].get();
    return r->inUse && r->gen == gen ? r : nullptr;
}

uint32_t TweenRunner::Allocate() {
    uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        i = static_cast<uint32_t>(records_.size());
        records_.push_back(std::make_unique<Record>());
    }
    Record& r = *records_[i];
    r.inUse = true;
    return i;
}

void TweenRunner::Release(uint32_t index) {
    Record& r = *records_[index];
    if (!r.inUse) return;
    for (auto& c : r.children)
        if (c.index != kNone && records_[c.index]->inUse && records_[c.index]->gen == c.gen) Release(c.index);
    // The count covers top-level records only; Insert already took a child off it.
    if (r.parent == kNone) --activeCount_;
    r.inUse = false;
    // Raised at once, so handles go dead even while the fields wait to be cleared.
    ++r.gen;
    // Callbacks may be running right now (a tween killing itself from OnUpdate): clear them after the frame.
    if (updating_) {
        pendingFree_.push_back(index);
    } else {
        Clear(index);
    }
}

void TweenRunner::Clear(uint32_t index) {
    Record& r = *records_[index];
    // The generation outlives the reset; starting again at 1 would let old handles match the next
    // user of this slot.
    uint32_t gen = r.gen;
    r = Record{};
    r.gen = gen;
    free_.push_back(index);
}

TweenHandle TweenRunner::Add(TweenSpec spec) {
    // NaN needs its own test, since it compares false with everything. A zero duration ends at the
    // first Seek after the delay.
    if (spec.duration < 0 || std::isnan(spec.duration)) spec.duration = 0;
    uint32_t i = Allocate();
    Record& r = *records_[i];
    r.spec = std::move(spec);
    active_.push_back(i);
    ++activeCount_;
    return TweenHandle(this, i, r.gen);
}

TweenHandle TweenRunner::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    TweenSpec s;
    s.duration = duration;
    s.apply = [from, to, fn = std::move(onValue)](float p) {
        // Not clamped, so overshooting eases pass through: from 10 to 20, p = 1.1 gives 21.
        if (fn) fn(from + (to - from) * p);
    };
    return Add(std::move(s));
}

Sequence TweenRunner::NewSequence() {
    // Starts with duration 0; Insert and the Append calls lengthen it.
    TweenHandle h = Add(TweenSpec{});
    records_[h.index_]->isSequence = true;
    return Sequence(h);
}

void TweenRunner::ApplyAt(Record& r, float tt) {
    // tt: seconds after the delay, below the end.
    float d = r.spec.duration;
    float frac = 0;
    int loop = 0;
    // With duration 2, tt = 5 gives loop 2 and frac 0.5. An endless tween of zero duration stays
    // at frac 0, which avoids the division.
    if (d > 0) {
        loop = static_cast<int>(std::floor(tt / d));
        frac = (tt - loop * d) / d;
    }
    // Odd passes run backwards: duration 2 and tt = 3.5 give 0.75, turned into 0.25. Flipping
    // before the ease makes the way back retrace the same curve.
    if (r.loopType == LoopType::Yoyo && (loop % 2) == 1) frac = 1 - frac;
    if (r.spec.apply) r.spec.apply(Evaluate(r.ease, frac));
}

// Returns true when the record has ended at t. `lost` is set when its target is gone; a record that was
// killed or recycled by one of its own callbacks also reads as ended (the caller re-checks it).
bool TweenRunner::Seek(Record& r, float t, bool& lost) {
    const uint32_t gen = r.gen;
    auto gone = [&] { return !r.inUse || r.gen != gen; };
    // Checked before anything else, so neither begin nor apply runs once the target is reported
    // gone.
    if (r.spec.alive && !r.spec.alive()) {
        lost = true;
        return true;
    }
    if (t < r.delay) return false;
    // Waits for the delay to pass and runs once per record: loops, including those of a parent
    // sequence, do not reset started.
    if (!r.started) {
        r.started = true;
        if (r.spec.begin) r.spec.begin();
        if (r.onStart) r.onStart();
        if (gone()) return true;
    }
    float tt = t - r.delay;
    const float d = r.spec.duration;
    const bool infinite = r.loops < 0;
    const bool ended = !infinite && tt >= d * static_cast<float>(r.loops) - kEps;

    if (r.isSequence) {
        auto drive = [&](float local) {
            // Goes in the order of insertion, not of start time. The size is read again each round
            // because a callback may append children.
            for (size_t k = 0; k < r.children.size(); ++k) {
                auto& c = r.children[k];
                if (c.callback) {
                    if (!c.fired && local >= c.at - kEps) {
                        // Set before the call, so a callback that completes its own sequence is
                        // not run a second time by the nested Seek.
                        c.fired = true;
                        // Copied, because the callback may append to the sequence and so move the
                        // vector that holds it.
                        auto fn = c.callback;
                        fn();
                        if (gone()) return;
                    }
                    continue;
                }
                Record* child = Get(c.index, c.gen);
                if (!child || child->childDone) continue;
                float cl = local - c.at;
                if (cl < -kEps) continue;
                bool childLost = false;
                // A child past its end is still sought, so it lands on its final value even when a
                // long frame jumps over it.
                bool childEnded = Seek(*child, std::max(0.0f, cl), childLost);
                if (gone()) return;
                child = Get(c.index, c.gen);
                if (!child || child->childDone) continue;
                if (childLost) {
                    child->childDone = true;
                } else if (childEnded) {
                    // Marked before OnComplete, so a Kill on the child's handle from inside that
                    // callback does nothing.
                    child->childDone = true;
                    if (child->onComplete) child->onComplete();
                    if (gone()) return;
                    if (Record* again = Get(c.index, c.gen); again && again->onKill) again->onKill();
                    if (gone()) return;
                }
            }
        };
        if (d <= 0 || ended) {
            drive(d);
        } else {
            // With duration 2 and tt = 4.5 on the first drive, passes 0 and 1 are run to their end
            // and pass 2 then stands at 0.5.
            int loop = static_cast<int>(std::floor(tt / d));
            while (r.currentLoop < loop) {  // finish the passes skipped over, then start the next from scratch
                drive(d);
                if (gone()) return true;
                ++r.currentLoop;
                for (auto& c : r.children) {
                    c.fired = false;
                    if (Record* child = Get(c.index, c.gen)) child->childDone = false;
                }
            }
            drive(tt - loop * d);
        }
        if (gone()) return true;
        if (r.onUpdate) r.onUpdate();
        return gone() || ended;
    }

    if (ended) {
        // An even number of yoyo passes ends where it began. The ease is skipped since each curve
        // gives exactly 0 and 1 at its ends.
        bool yoyoBack = r.loopType == LoopType::Yoyo && (r.loops % 2) == 0;
        if (r.spec.apply) r.spec.apply(yoyoBack ? 0.0f : 1.0f);
    } else {
        ApplyAt(r, tt);
    }
    if (gone()) return true;
    if (r.onUpdate) r.onUpdate();
    return gone() || ended;
}

// Ends a record. With complete set it first jumps to the end value and runs OnComplete; silent
// leaves out the callbacks, for a target that is gone.
void TweenRunner::Finish(uint32_t index, bool complete, bool silent) {
    Record& r = *records_[index];
    if (!r.inUse) return;
    const uint32_t gen = r.gen;
    auto gone = [&] { return !r.inUse || r.gen != gen; };
    if (complete && !silent) {
        if (r.loops < 0) r.loops = 1;  // an endless tween completes at the end of its current pass
        bool lost = false;
        r.paused = false;
        // Seeking to the total also passes over the delay, so a tween that had not begun still
        // gets begin and OnStart.
        Seek(r, r.Total(), lost);
        if (gone()) return;
        silent = lost;
        if (!lost && r.onComplete) r.onComplete();
        if (gone()) return;
    }
    if (!silent && r.onKill) r.onKill();
    if (gone()) return;
    if (r.parent != kNone) {
        r.childDone = true;  // the sequence owns the record until it ends
        return;
    }
    Release(index);
}

void TweenRunner::Update(float dt, float unscaledDt) {
    if (dt < 0) dt = 0;
    if (unscaledDt < 0) unscaledDt = 0;
    const bool outer = !updating_;
    updating_ = true;
    snapshot_.clear();
    // Works from a copy, because callbacks may grow active_. Tweens they add first advance in the
    // next update.
    for (uint32_t i : active_) {
        Record& r = *records_[i];
        if (r.inUse && r.parent == kNone) snapshot_.push_back({i, r.gen});
    }
    for (auto [i, gen] : snapshot_) {
        Record* r = Get(i, gen);
        // An earlier callback in this frame may have killed or paused this tween, or put it into a
        // sequence.
        if (!r || r->parent != kNone || r->paused) continue;
        r->elapsed += r->unscaled ? unscaledDt : dt;
        bool lost = false;
        // Seek takes the total time, not the step, so rounding in one applied value does not carry
        // into the next.
        bool ended = Seek(*r, r->elapsed, lost);
        r = Get(i, gen);
        if (!r) continue;  // killed by its own callback
        if (lost) {
            Finish(i, false, true);
        } else if (ended) {
            // OnComplete runs here and Finish gets complete = false; passing true would run it
            // twice.
            if (r->onComplete) r->onComplete();
            if (Get(i, gen)) Finish(i, false, false);
        }
    }
    if (outer) {
        updating_ = false;
        for (uint32_t i : pendingFree_) Clear(i);
        pendingFree_.clear();
        // Children leave the list as well, since their sequence drives them.
        active_.erase(std::remove_if(active_.begin(), active_.end(),
                                     [&](uint32_t i) {
                                         const Record& r = *records_[i];
                                         return !r.inUse || r.parent != kNone;
                                     }),
                      active_.end());
    }
}

// A null key matches nothing, which spares tweens that have no target. Children of sequences are
// not searched.
int TweenRunner::KillTarget(const void* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    // Collected first, because the callbacks run by Finish may change active_ or kill later hits.
    std::vector<std::pair<uint32_t, uint32_t>> hits;
    for (uint32_t i : active_) {
        const Record& r = *records_[i];
        if (r.inUse && r.parent == kNone && r.spec.target == target) hits.push_back({i, r.gen});
    }
    for (auto [i, gen] : hits)
        if (Get(i, gen)) {
            Finish(i, complete, false);
            ++n;
        }
    return n;
}

void TweenRunner::KillAll(bool complete) {
    // Tweens added by callbacks during the loop are not in this copy and live on.
    std::vector<std::pair<uint32_t, uint32_t>> all;
    for (uint32_t i : active_) {
        const Record& r = *records_[i];
        if (r.inUse && r.parent == kNone) all.push_back({i, r.gen});
    }
    for (auto [i, gen] : all)
        if (Get(i, gen)) Finish(i, complete, false);
    if (!updating_) {
        active_.erase(std::remove_if(active_.begin(), active_.end(), [&](uint32_t i) { return !records_[i]->inUse; }),
                      active_.end());
    }
}

// ---- handles -------------------------------------------------------------------------------------------------

#define MW_TWEEN_RECORD(r)                                                  \
    Record* r = runner_ ? runner_->Get(index_, gen_) : nullptr;             \
    if (!r || r->childDone) return *this;

using Record = TweenRunner::Record;

bool TweenHandle::IsActive() const {
    Record* r = runner_ ? runner_->Get(index_, gen_) : nullptr;
    return r && !r->childDone;
}
bool TweenHandle::IsPlaying() const {
    Record* r = runner_ ? runner_->Get(index_, gen_) : nullptr;
    return r && !r->childDone && !r->paused;
}
// Like the other setters, does nothing on a dead handle and still returns it, so a chain of calls
// needs no check.
TweenHandle& TweenHandle::SetEase(Ease e) {
    MW_TWEEN_RECORD(r);
    r->ease = e;
    return *this;
}
// Set the delay and loops of a child before inserting it: Insert reads its total once, and the
// sequence's duration does not follow later changes.
TweenHandle& TweenHandle::SetDelay(float s) {
    MW_TWEEN_RECORD(r);
    r->delay = std::max(0.0f, s);
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    MW_TWEEN_RECORD(r);
    // Any negative count means endless, and 0 becomes one pass.
    r->loops = loops < 0 ? -1 : std::max(1, loops);
    r->loopType = type;
    if (r->isSequence && type == LoopType::Yoyo) {
        log::Warning("tween: a sequence loops by restarting; yoyo is not supported there");
        r->loopType = LoopType::Restart;
    }
    return *this;
}
TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
    MW_TWEEN_RECORD(r);
    r->unscaled = unscaled;
    return *this;
}
TweenHandle& TweenHandle::SetTarget(const void* key) {
    MW_TWEEN_RECORD(r);
    r->spec.target = key;
    return *this;
}
TweenHandle& TweenHandle::OnStart(std::function<void()> fn) {
    MW_TWEEN_RECORD(r);
    r->onStart = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    MW_TWEEN_RECORD(r);
    r->onUpdate = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    MW_TWEEN_RECORD(r);
    r->onComplete = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnKill(std::function<void()> fn) {
    MW_TWEEN_RECORD(r);
    r->onKill = std::move(fn);
    return *this;
}
void TweenHandle::Kill(bool complete) {
    // IsActive also covers a handle without a runner and a child already done in this pass.
    if (IsActive()) runner_->Finish(index_, complete, false);
}
void TweenHandle::Pause() {
    if (Record* r = runner_ ? runner_->Get(index_, gen_) : nullptr) r->paused = true;
}
void TweenHandle::Play() {
    if (Record* r = runner_ ? runner_->Get(index_, gen_) : nullptr) r->paused = false;
}
float TweenHandle::Duration() const {
    Record* r = runner_ ? runner_->Get(index_, gen_) : nullptr;
    // One pass only, without delay or loops.
    return r ? r->spec.duration : 0;
}
float TweenHandle::Elapsed() const {
    Record* r = runner_ ? runner_->Get(index_, gen_) : nullptr;
    // Includes the delay and runs on across loops.
    return r ? r->elapsed : 0;
}

// ---- sequences -----------------------------------------------------------------------------------------------

Sequence& Sequence::Insert(float at, TweenHandle t) {
    TweenRunner* run = h_.runner_;
    Record* seq = run ? run->Get(h_.index_, h_.gen_) : nullptr;
    Record* child = t.runner_ == run && run ? run->Get(t.index_, t.gen_) : nullptr;
    // Takes only a live tween of the same runner that has no parent yet and is not this sequence;
    // otherwise nothing changes.
    if (!seq || !child || child->parent != kNone || t.index_ == h_.index_) return *this;
    if (child->loops < 0) {
        log::Warning("tween: an endless tween inside a sequence plays one pass");
        // An endless child would make the sequence's duration infinite.
        child->loops = 1;
    }
    child->parent = h_.index_;
    --run->activeCount_;
    at = std::max(0.0f, at);
    seq->children.push_back({at, t.index_, t.gen_, nullptr, false});
    seq->lastAppendAt = at;
    // Grows but never shrinks: a child of 2 seconds at 3 makes it 5, and another at 1 leaves it at
    // 5.
    seq->spec.duration = std::max(seq->spec.duration, at + child->Total());
    return *this;
}

Sequence& Sequence::Append(TweenHandle t) {
    TweenRunner* run = h_.runner_;
    Record* seq = run ? run->Get(h_.index_, h_.gen_) : nullptr;
    if (!seq) return *this;
    return Insert(seq->spec.duration, t);
}

Sequence& Sequence::Join(TweenHandle t) {
    TweenRunner* run = h_.runner_;
    Record* seq = run ? run->Get(h_.index_, h_.gen_) : nullptr;
    if (!seq) return *this;
    // After appending A (1 s) and B (2 s), joining C (3 s) starts it with B at 1; the duration
    // becomes 4, where the next Append starts.
    return Insert(seq->lastAppendAt, t);
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenRunner* run = h_.runner_;
    if (Record* seq = run ? run->Get(h_.index_, h_.gen_) : nullptr) {
        // A Join after an interval therefore starts together with the interval, not after it.
        seq->lastAppendAt = seq->spec.duration;
        seq->spec.duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    TweenRunner* run = h_.runner_;
    if (Record* seq = run ? run->Get(h_.index_, h_.gen_) : nullptr) {
        // Takes no time, so the next Append starts at the same moment.
        seq->children.push_back({seq->spec.duration, kNone, 0, std::move(fn), false});
        seq->lastAppendAt = seq->spec.duration;
    }
    return *this;
}

}  // namespace mw::tween
