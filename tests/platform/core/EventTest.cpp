// The multicast event: subscriptions that end by themselves, and a raise that survives its handlers.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace mw::test {
namespace {

TEST(EventTest, ASubscriptionEndsWhenItGoesOrIsReset) {
    Event<int> e;
    std::vector<std::string> seen;
    Subscription kept = e.Subscribe([&](int v) { seen.push_back("a" + std::to_string(v)); });
    {
        Subscription scoped = e.Subscribe([&](int v) { seen.push_back("b" + std::to_string(v)); });
        EXPECT_EQ(e.Count(), 2u);
        e.Raise(1);
    }
    e.Raise(2);
    Subscription moved = std::move(kept);
    EXPECT_FALSE(kept.active());
    EXPECT_TRUE(moved.active());
    e.Raise(3);
    moved.Reset();
    EXPECT_FALSE(moved.active());
    e.Raise(4);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "a2", "a3"}));
    EXPECT_TRUE(e.empty());

    // Assigning over a live subscription ends the old one.
    Subscription s = e.Subscribe([&](int) { seen.push_back("old"); });
    s = e.Subscribe([&](int) { seen.push_back("new"); });
    seen.clear();
    e.Raise(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"new"}));
}

TEST(EventTest, TheHandlerAndWhatItHoldsGoWhenItsSubscriptionEnds) {
    Event<> e;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    Subscription s = e.Subscribe([token = std::move(token)] { ++*token; });
    e.Raise();
    EXPECT_FALSE(watch.expired());
    s.Reset();
    EXPECT_TRUE(watch.expired());
}

TEST(EventTest, ASubscriptionOutlivingItsEventIsLeftEmpty) {
    Subscription s;
    int calls = 0;
    {
        Event<> e;
        s = e.Subscribe([&] { ++calls; });
        e.SubscribeForLifetime([&] { ++calls; });
        e.Raise();
    }
    EXPECT_FALSE(s.active());
    s.Reset();  // nothing to reach, nothing breaks
    EXPECT_EQ(calls, 2);
}

TEST(EventTest, HandlersUnsubscribedDuringARaiseAreNotCalledAfterwards) {
    Event<> e;
    std::vector<std::string> seen;
    Subscription first, second, third;
    first = e.Subscribe([&] {
        seen.push_back("first");
        first.Reset();   // itself: its closure must stay whole until it returns
        third.Reset();   // one not yet called
        seen.push_back("first still running");
    });
    second = e.Subscribe([&] { seen.push_back("second"); });
    third = e.Subscribe([&] { seen.push_back("third"); });
    e.Raise();
    e.Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "first still running", "second", "second"}));
    EXPECT_EQ(e.Count(), 1u);
}

TEST(EventTest, HandlersSubscribedDuringARaiseWaitForTheNextOne) {
    Event<> e;
    std::vector<std::string> seen;
    std::vector<Subscription> added;
    Subscription s = e.Subscribe([&] {
        seen.push_back("adder");
        added.push_back(e.Subscribe([&] { seen.push_back("added"); }));
    });
    e.Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"adder"}));
    seen.clear();
    e.Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"adder", "added"}));
}

TEST(EventTest, AHandlerMayRaiseAgainOrDestroyTheEvent) {
    // Nested: the inner raise's removals do not disturb the outer one.
    Event<int> e;
    std::vector<std::string> seen;
    Subscription b;
    Subscription a = e.Subscribe([&](int depth) {
        seen.push_back("a" + std::to_string(depth));
        if (depth == 0) e.Raise(1);
    });
    b = e.Subscribe([&](int depth) {
        seen.push_back("b" + std::to_string(depth));
        if (depth == 1) b.Reset();
    });
    e.Raise(0);
    EXPECT_EQ(seen, (std::vector<std::string>{"a0", "a1", "b1"}));

    // The event goes from inside its own raise; the rest of that raise still runs safely.
    auto owned = std::make_unique<Event<>>();
    int after = 0;
    Subscription killer = owned->Subscribe([&] { owned.reset(); });
    Subscription next = owned->Subscribe([&] { ++after; });
    owned->Raise();
    EXPECT_EQ(owned, nullptr);
    EXPECT_FALSE(killer.active());
    EXPECT_FALSE(next.active());
    EXPECT_EQ(after, 0);  // nothing runs for an event that has gone
}

TEST(EventTest, AHandlerHoldingASubscriptionToItsOwnEventIsDroppedCleanly) {
    // Dropping one handler ends a subscription it captured, which reaches the same list.
    Event<> e;
    int calls = 0;
    auto inner = std::make_shared<Subscription>(e.Subscribe([&] { ++calls; }));
    Subscription outer = e.Subscribe([inner] {});
    inner.reset();  // only the outer handler holds it now
    outer.Reset();
    e.Raise();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(e.empty());
}

TEST(EventTest, AThrowingHandlerEndsTheRaiseAndLeavesTheEventUsable) {
    Event<> e;
    int calls = 0;
    Subscription bad = e.Subscribe([&] {
        bad.Reset();
        throw std::runtime_error("boom");
    });
    Subscription good = e.Subscribe([&] { ++calls; });
    EXPECT_THROW(e.Raise(), std::runtime_error);
    EXPECT_EQ(calls, 0);
    e.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(e.Count(), 1u);
}

}  // namespace
}  // namespace mw::test
