/*
 * Checks a queue that carries actions from other threads to the main thread, a typed object pool
 * and a cache of timed waits. Queue tests post actions, step frames through the harness and
 * compare what ran with the frame it ran in; one action leaves the queue per frame, so order and
 * frame can be predicted exactly. The pool's lists are reached through static calls and outlive
 * the pool object, and the wait cache hands out shared references, so those tests look mainly at
 * identity and counts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <thread>
#include <vector>

#include "shell/MainThreadQueue.h"
#include "shell/ObjectPool.h"
#include "shell/WaitCache.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

using ::testing::ElementsAre;

class Queue : public EngineTest {
protected:
    MainThreadQueue* queue = MainThreadQueue::Instance();
    std::vector<std::pair<int, int64_t>> runs;  // (action id, frame it ran in)
    // The returned action holds a pointer to this fixture and writes to runs without a lock, so it
    // has to run on the main thread while the test is alive.
    std::function<void()> Action(int id) {
        return [this, id] { runs.emplace_back(id, Time::frameCount()); };
    }
};

TEST_F(Queue, ThreePostsFromAnotherThreadRunInThreeSuccessiveFramesOldestFirst) {
    std::thread t([this] {
        queue->AddThread(Action(1));
        queue->AddThread(Action(2));
        queue->AddThread(Action(3));
    });
    // Joining before the first step means that all three posts are in the queue when frame 1
    // starts; otherwise the count and the frame numbers would depend on thread timing.
    t.join();
    EXPECT_EQ(queue->pendingCount(), 3);
    harness.Step(5);
    // The queue was made before frame 1: its first Update (and first action) is in frame 1.
    EXPECT_THAT(runs, ElementsAre(std::pair<int, int64_t>{1, 1}, std::pair<int, int64_t>{2, 2},
                                  std::pair<int, int64_t>{3, 3}));
    EXPECT_EQ(queue->pendingCount(), 0);
}

TEST_F(Queue, AnActionThatPostsRunsItsFollowerNoEarlierThanTheNextFrame) {
    queue->AddThread([this] {
        runs.emplace_back(1, Time::frameCount());
        queue->AddThread(Action(2));
    });
    harness.Step(3);
    EXPECT_THAT(runs, ElementsAre(std::pair<int, int64_t>{1, 1}, std::pair<int, int64_t>{2, 2}));
}

TEST_F(Queue, AnEmptyActionTakesAFrameAndRunsNothing) {
    queue->AddThread(Action(1));
    // The empty entry uses up frame 2, which is why action 3 is expected in frame 3 and not
    // directly behind action 1.
    queue->AddThread(nullptr);
    queue->AddThread(Action(3));
    harness.Step(4);
    EXPECT_THAT(runs, ElementsAre(std::pair<int, int64_t>{1, 1}, std::pair<int, int64_t>{3, 3}));
}

TEST_F(Queue, AFailingActionIsLoggedAndNotRunAgain) {
    int calls = 0;
    // The throw happens in frame 1. Action 2 still running in frame 2 shows that the exception
    // neither stops the queue nor costs an extra frame.
    queue->AddThread([&] {
        ++calls;
        throw std::runtime_error("action broke");
    });
    queue->AddThread(Action(2));
    harness.Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(harness.LoggedError("action broke"));
    EXPECT_THAT(runs, ElementsAre(std::pair<int, int64_t>{2, 2}));
}

TEST_F(Queue, SurvivesASingleSceneLoadWithItsWaitingActions) {
    SceneManager::Register("Next", [](Scene&) { GameObject::Create("next"); });
    queue->AddThread(Action(1));
    queue->AddThread(Action(2));
    // Both actions are still waiting when the load is requested, so they can run only if the queue
    // object and its list outlive the old scene.
    SceneManager::LoadScene("Next");
    harness.Step(3);
    EXPECT_TRUE(queue->gameObject()->scene()->isPersistent());
    EXPECT_EQ(MainThreadQueue::Instance(), queue);
    EXPECT_THAT(runs, ElementsAre(std::pair<int, int64_t>{1, 1}, std::pair<int, int64_t>{2, 2}));
}

TEST_F(Queue, ManyThreadsManyActionsEachRunsOnceOnTheMainThreadInPerThreadOrder) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 200;
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
    std::atomic<int> offMain{0};
    // Holds the posting threads back until every one of them exists, so that their posts really
    // overlap.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // t and i are copied because the action runs after the loop has moved on; the rest
                // is captured by reference and outlives the last step below.
                queue->AddThread([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[t].push_back(i);
                });
                if (i % 16 == 0) std::this_thread::yield();
            }
        });
    }
    go = true;
    // Frames run while the threads post.
    int frames = 0;
    // At one action per frame, 8 * 200 = 1600 posts need at least 1600 frames. The 100 spare ones
    // allow for frames that find the queue empty, and the limit keeps a lost action from looping
    // forever.
    while (frames < kThreads * kPerThread + 100) {
        harness.Step(1);
        ++frames;
        bool done = true;
        for (auto& s : seen)
            if (s.size() < kPerThread) done = false;
        if (done) break;
    }
    // After the joins nothing can post any more, so the pending count read next is final.
    for (auto& th : threads) th.join();
    harness.Step(queue->pendingCount() + 5);  // what is left runs one per frame
    EXPECT_EQ(offMain.load(), 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
    EXPECT_EQ(queue->pendingCount(), 0);
}

class Pool : public EngineTest {};

using IntList = std::vector<int>;

TEST_F(Pool, GetOnAnEmptyPoolMakesAnItemAndReleaseGivesItBackWithItsContents) {
    auto& pool = *ObjectPool<IntList>::Instance();
    auto a = pool.Get();
    ASSERT_TRUE(a);
    EXPECT_EQ(ObjectPool<IntList>::inUseCount(), 1u);
    a->push_back(7);
    pool.Release(a);
    EXPECT_EQ(ObjectPool<IntList>::inUseCount(), 0u);
    auto b = pool.Get();
    EXPECT_EQ(b, a);
    EXPECT_THAT(*b, ElementsAre(7));  // not reset: callers clear
    // The one released item is already out again as b, so this call finds the pool empty and has
    // to make another.
    auto c = pool.Get();
    EXPECT_NE(c, a);
}

TEST_F(Pool, DoubleReleaseKeepsOneCopyAndReleasedNullsAreSkipped) {
    auto& pool = *ObjectPool<IntList>::Instance();
    auto a = pool.Get();
    pool.Release(a);
    pool.Release(a);
    EXPECT_EQ(ObjectPool<IntList>::availableCount(), 1u);
    // A released null does go into the list and is counted, giving 2; it is skipped later, when
    // Get comes across it.
    pool.Release(nullptr);
    EXPECT_EQ(ObjectPool<IntList>::availableCount(), 2u);
    auto first = pool.Get();
    EXPECT_EQ(first, a);
    auto second = pool.Get();  // the null is dropped, a new item is made
    EXPECT_TRUE(second);
    EXPECT_NE(second, a);
    EXPECT_EQ(ObjectPool<IntList>::availableCount(), 0u);
}

TEST_F(Pool, ReplacingThePoolObjectKeepsTheLists) {
    auto a = ObjectPool<IntList>::Instance()->Get();
    ObjectPool<IntList>::Instance()->Release(a);
    ObjectPool<IntList>::NewInstance();
    EXPECT_EQ(ObjectPool<IntList>::Instance()->Get(), a);
}

// Each test's harness starts from empty pool lists, whatever an earlier one in the process left.
TEST(PoolAcrossHarnesses, ListsStartEmptyUnderTheNextHarness) {
    {
        EngineHarness first;
        ObjectPool<IntList>::Instance()->Release(std::make_shared<IntList>());
        // Takes out the item just released, so the first harness ends with one item in use and,
        // after the next release, one available. Both lists then have something to carry over.
        auto taken = ObjectPool<IntList>::Instance()->Get();
        ObjectPool<IntList>::Instance()->Release(std::make_shared<IntList>());
        ASSERT_EQ(ObjectPool<IntList>::availableCount(), 1u);
    }
    EngineHarness second;
    EXPECT_EQ(ObjectPool<IntList>::availableCount(), 0u);
    EXPECT_EQ(ObjectPool<IntList>::inUseCount(), 0u);
}

class Waits : public EngineTest {};

TEST_F(Waits, OneSharedWaitPerDistinctDuration) {
    const WaitForSeconds& a = WaitCache::WaitForSeconds(0.5f);
    const WaitForSeconds& b = WaitCache::WaitForSeconds(0.5f);
    // The very next float above 0.5, so the cache has to tell durations apart exactly, without
    // rounding.
    const WaitForSeconds& c = WaitCache::WaitForSeconds(std::nextafter(0.5f, 1.0f));
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &c);
    EXPECT_FLOAT_EQ(a.seconds, 0.5f);
    // NaN is not equal to itself, so a plain key comparison would miss each time. Both calls must
    // still give the same wait, and the size of 2 covers just 0.5 and its neighbour.
    EXPECT_EQ(&WaitCache::WaitForSeconds(std::nanf("")), &WaitCache::WaitForSeconds(std::nanf("")));
    EXPECT_EQ(WaitCache::size(), 2u);
}

TEST_F(Waits, ACachedWaitResumesOnTheFrameReachingItsDuration) {
    struct Host : Component {};
    auto* host = GameObject::Create("h")->AddComponent<Host>();
    int64_t resumedAt = -1;
    // The address is passed as a parameter because a coroutine copies its parameters into its own
    // frame, whereas captures stay in the lambda object.
    auto body = [](int64_t* at) -> Routine {
        co_await WaitCache::WaitForSeconds(0.25f);
        *at = Time::frameCount();
    };
    host->StartRoutine(body(&resumedAt));
    // Five frames of 0.05 s make 0.25 s, so the wait is due in frame 5, the last one stepped.
    harness.Step(5, 0.05);
    EXPECT_EQ(resumedAt, 5);
}

}  // namespace
}  // namespace mw::test
