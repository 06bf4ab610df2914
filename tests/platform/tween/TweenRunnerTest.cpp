/*
 * Drives TweenRunner by hand with fixed time steps, without an engine or scene. A tween is made
 * through Value, Add or NewSequence, set up through its chained handle, and then moves only when
 * Update is called. The tests fix what callers lean on: the order and number of callbacks, when
 * start values are read, what a kill leaves behind, and how handles behave once their tween has
 * ended. Sequences are checked as tweens that own and drive their parts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tween.h"

using namespace mw::tween;

namespace {

struct Runner : ::testing::Test {
    TweenRunner run;
    std::vector<std::string> log;
    // Starts at -1, outside the range of the tweens that write it, so a test can tell "not applied
    // yet" from a start value of 0.
    float value = -1;

    // Sets the ease explicitly because the default is a curve; with Linear the expected values are
    // plain fractions of the duration.
    TweenHandle Linear(float from, float to, float d) {
        return run.Value(from, to, d, [this](float v) { value = v; }).SetEase(Ease::Linear);
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) run.Update(dt);
    }
};

}  // namespace

TEST_F(Runner, AdvancesFromItsFirstFrameAndCompletesExactlyOnce) {
    int completed = 0, updates = 0;
    auto h = Linear(0, 30, 0.3f).OnComplete([&] { ++completed; }).OnUpdate([&] { ++updates; });
    EXPECT_EQ(value, -1);  // nothing before the first update
    Frames(1);
    EXPECT_NEAR(value, 10, 1e-3f);
    Frames(1);
    EXPECT_NEAR(value, 20, 1e-3f);
    EXPECT_EQ(completed, 0);
    Frames(1);  // 3 x 0.1 reaches 0.3 despite float steps
    EXPECT_FLOAT_EQ(value, 30);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(h.IsActive());
    Frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(run.ActiveCount(), 0u);
}

TEST_F(Runner, DefaultEaseIsOutQuadAndEasesApply) {
    run.Value(0, 1, 1, [&](float v) { value = v; });
    run.Update(0.5f);
    // OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(value, 0.75f, 1e-5f);
    float back = 0;
    run.Value(0, 100, 1, [&](float v) { back = v; }).SetEase(Ease::OutBack);
    run.Update(0.5f);
    EXPECT_NEAR(back, 108.76975f, 1e-3f);  // overshoots past the end before settling
}

TEST_F(Runner, DelayHoldsTheStartAndOnStartRunsWhenItEnds) {
    float startValue = 5;
    TweenSpec s;
    s.duration = 0.2f;
    // Runs before OnStart, as the log below shows, so an OnStart callback can count on the start
    // values having been read.
    s.begin = [&] { log.push_back("begin at " + std::to_string(static_cast<int>(startValue))); };
    s.apply = [&](float p) { value = startValue + p; };
    auto h = run.Add(s).SetDelay(0.2f).SetEase(Ease::Linear).OnStart([&] { log.push_back("start"); });
    Frames(1);
    startValue = 7;  // start values are read when the delay is over, not when the tween is made
    EXPECT_EQ(value, -1);
    // The second 0.1 step uses up the 0.2 delay. The tween is applied at progress 0 in that same
    // frame, so value becomes 7 + 0.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"begin at 7", "start"}));
    EXPECT_FLOAT_EQ(value, 7);
    Frames(2);
    EXPECT_FLOAT_EQ(value, 8);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(Runner, LoopsRestartOrGoBackAndForth) {
    std::vector<float> seen;
    // Two passes of one second take eight steps of 0.25. The second pass runs backwards, so the
    // tween finishes on its start value.
    run.Value(0, 1, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Frames(8, 0.25f);
    std::vector<float> want = {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0};
    ASSERT_EQ(seen.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], 1e-5f) << i;
    EXPECT_EQ(run.ActiveCount(), 0u);
    seen.clear();
    int done = 0;
    auto forever = run.Value(0, 1, 0.5f, [&](float v) { seen.push_back(v); })
                       .SetEase(Ease::Linear)
                       .SetLoops(-1)
                       .OnComplete([&] { ++done; });
    // 7 * 0.25 = 1.75 seconds is three and a half passes of 0.5, so the last value is halfway
    // through the fourth.
    Frames(7, 0.25f);
    EXPECT_NEAR(seen.back(), 0.5f, 1e-5f);
    EXPECT_TRUE(forever.IsActive());
    // Without a last pass to jump to, completion takes the end value of a pass and still calls
    // OnComplete once.
    forever.Kill(true);  // an endless tween completes at the end of a pass
    EXPECT_FLOAT_EQ(seen.back(), 1);
    EXPECT_EQ(done, 1);
}

TEST_F(Runner, KillWithoutCompleteSkipsTheCompletion) {
    int completed = 0, killed = 0;
    auto h = Linear(0, 10, 1).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    Frames(2);
    h.Kill();
    EXPECT_NEAR(value, 2, 1e-4f);  // left where it was
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    Frames(20);
    EXPECT_EQ(completed, 0);
    h.Kill(true);  // a dead handle does nothing
    EXPECT_EQ(completed, 0);

    auto k = Linear(0, 10, 1).OnComplete([&] { ++completed; });
    Frames(1);
    // Completing by hand applies the end value first and then calls OnComplete; the frames that
    // follow must not call it again.
    k.Kill(true);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(completed, 1);
    Frames(20);
    EXPECT_EQ(completed, 1);
}

TEST_F(Runner, ATweenWhoseTargetIsGoneIsDroppedSilently) {
    bool alive = true;
    int calls = 0;
    TweenSpec s;
    s.duration = 1;
    s.apply = [&](float p) { value = p; };
    // The runner asks this before touching the target. Once it answers false, apply must not run,
    // since the object it writes to may no longer exist.
    s.alive = [&] { return alive; };
    auto h = run.Add(s).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; }).OnUpdate([&] { ++calls; });
    Frames(1);
    // The single call so far is the OnUpdate of the first frame.
    EXPECT_EQ(calls, 1);
    alive = false;
    float before = value;
    Frames(20);
    EXPECT_EQ(value, before);  // never touched again
    EXPECT_EQ(calls, 1);       // no update, completion or kill callback
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(run.ActiveCount(), 0u);
}

TEST_F(Runner, RecycledRecordsDoNotAnswerToOldHandles) {
    auto old = Linear(0, 1, 0.1f);
    Frames(1);
    ASSERT_FALSE(old.IsActive());
    // The finished tween's record stays in the pool, so an unchanged size after the next tween
    // shows reuse rather than growth.
    size_t pool = run.PoolSize();
    float other = 0;
    int completed = 0;
    auto fresh = run.Value(0, 1, 1, [&](float v) { other = v; }).OnComplete([&] { ++completed; });
    EXPECT_EQ(run.PoolSize(), pool);  // the record was reused
    EXPECT_FALSE(old.IsActive());
    old.Kill(true);  // must not reach the new tween
    // If this reached the new tween, it would still be waiting after the one second of frames
    // below and completed would stay 0.
    old.SetDelay(5);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_EQ(completed, 0);
    Frames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(other, 1);
}

TEST_F(Runner, CallbacksMayKillAndStartTweens) {
    TweenHandle self;
    int selfUpdates = 0;
    // The handle is declared beforehand and captured by reference, because the callback needs it
    // while the runner is in the middle of updating that very tween.
    self = run.Value(0, 1, 1, [](float) {}).OnUpdate([&] {
        ++selfUpdates;
        self.Kill();
    });
    float chained = -1;
    int chainedStarts = 0;
    Linear(0, 1, 0.1f).OnComplete([&] {
        // Adds a tween while Update is walking over the existing ones, so the runner must cope
        // with its list changing under it.
        run.Value(0, 5, 0.2f, [&](float v) { chained = v; }).SetEase(Ease::Linear).OnStart([&] { ++chainedStarts; });
    });
    Frames(1);
    EXPECT_EQ(selfUpdates, 1);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(chained, -1);  // a tween made in a callback starts in the next frame
    Frames(1);
    EXPECT_NEAR(chained, 2.5f, 1e-4f);
    Frames(1);
    EXPECT_FLOAT_EQ(chained, 5);
    EXPECT_EQ(chainedStarts, 1);
    EXPECT_EQ(run.ActiveCount(), 0u);
}

TEST_F(Runner, SequencesRunTheirPartsInOrderAndCompleteOnce) {
    float a = 0, b = 0, c = 0;
    std::vector<std::string> order;
    auto ta = run.Value(0, 1, 0.2f, [&](float v) { a = v; }).SetEase(Ease::Linear).OnComplete([&] { order.push_back("a"); });
    auto tb = run.Value(0, 1, 0.4f, [&](float v) { b = v; }).SetEase(Ease::Linear).OnComplete([&] { order.push_back("b"); });
    auto tc = run.Value(0, 1, 0.2f, [&](float v) { c = v; }).SetEase(Ease::Linear).OnComplete([&] { order.push_back("c"); });
    Sequence seq = run.NewSequence();
    // Join starts tb together with ta, and what follows waits for the longer of the two. That puts
    // the callback and the start of tc at 0.4 seconds and the end at 0.6, which is six frames.
    seq.Append(ta).Join(tb).AppendCallback([&] { order.push_back("cb"); }).Append(tc);
    seq.Handle().OnComplete([&] { order.push_back("seq"); });
    EXPECT_EQ(run.ActiveCount(), 1u);  // the parts belong to the sequence
    Frames(2);
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    Frames(2);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "cb"}));
    // Frame five is 0.1 seconds into tc's 0.2, so c is at half.
    Frames(1);
    EXPECT_NEAR(c, 0.5f, 1e-4f);
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "cb", "c", "seq"}));
    EXPECT_FALSE(seq.Handle().IsActive());
    EXPECT_FALSE(tc.IsActive());
    Frames(5);
    EXPECT_EQ(order.size(), 5u);
}

TEST_F(Runner, SequenceLoopsReplayTheirParts) {
    int parts = 0, calls = 0, whole = 0;
    auto t = run.Value(0, 1, 0.2f, [](float) {}).OnComplete([&] { ++parts; });
    Sequence seq = run.NewSequence();
    seq.AppendInterval(0.1f).Append(t).AppendCallback([&] { ++calls; });
    seq.Handle().SetLoops(3).OnComplete([&] { ++whole; });
    // A pass lasts 0.1 + 0.2 = 0.3 seconds, so three passes need nine frames. Parts and callbacks
    // fire again in each pass, while the sequence itself completes once.
    Frames(9);
    EXPECT_EQ(parts, 3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(whole, 1);
}

TEST_F(Runner, KillingASequenceSkipsItsPartsCompletions) {
    int done = 0;
    auto t = run.Value(0, 1, 1, [](float) {}).OnComplete([&] { ++done; });
    Sequence seq = run.NewSequence();
    seq.Append(t);
    seq.Handle().OnComplete([&] { ++done; });
    Frames(2);
    seq.Handle().Kill();
    Frames(20);
    EXPECT_EQ(done, 0);
    // A part does not outlive its sequence: killing the whole also ends the handles of its parts.
    EXPECT_FALSE(t.IsActive());
}

TEST_F(Runner, UnscaledTweensIgnoreTheTimeScaleAndPauseHolds) {
    float scaled = 0, real = 0;
    run.Value(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    auto r = run.Value(0, 1, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUnscaled();
    // The first argument is game time and the second real time. Tweens marked unscaled advance by
    // the second.
    run.Update(0, 0.5f);  // game time stopped
    EXPECT_EQ(scaled, 0);
    EXPECT_NEAR(real, 0.5f, 1e-5f);
    r.Pause();
    run.Update(0.25f, 0.25f);
    EXPECT_NEAR(real, 0.5f, 1e-5f);
    EXPECT_NEAR(scaled, 0.25f, 1e-5f);
    r.Play();
    run.Update(0.25f, 0.25f);
    EXPECT_NEAR(real, 0.75f, 1e-5f);
}

TEST_F(Runner, KillTargetEndsOnlyThatTargetsTweens) {
    int a = 0, b = 0;
    int ka = 0, kb = 0;
    run.Value(0, 1, 1, [](float) {}).SetTarget(&a).OnKill([&] { ++ka; });
    run.Value(0, 1, 1, [](float) {}).SetTarget(&a).OnKill([&] { ++ka; });
    run.Value(0, 1, 1, [](float) {}).SetTarget(&b).OnKill([&] { ++kb; });
    // Targets are compared by address, and the count of ended tweens is returned. OnKill still
    // runs for them, unlike for a tween whose target has gone.
    EXPECT_EQ(run.KillTarget(&a), 2);
    EXPECT_EQ(ka, 2);
    EXPECT_EQ(kb, 0);
    EXPECT_EQ(run.ActiveCount(), 1u);
    run.KillAll();
    EXPECT_EQ(kb, 1);
    EXPECT_EQ(run.ActiveCount(), 0u);
}
