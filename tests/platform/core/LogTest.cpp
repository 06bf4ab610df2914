// The engine log from several threads: a sink that has been replaced is done once SetSink returns, so a
// scope that installed it may destroy what it writes to.
#include "platform/core/Log.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace mw::log {
namespace {

// What one installed sink saw; kept until the end of the test, so a late call is counted, not a crash.
struct Capture {
    std::atomic<int> calls{0};
    std::atomic<bool> replaced{false};
    std::atomic<int> callsAfterReplaced{0};
};

TEST(Log, AReplacedSinkIsNotCalledOnceSetSinkHasReturned) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&stop] {
            while (!stop) Info("from a worker");
        });
    std::vector<std::unique_ptr<Capture>> captures;
    for (int round = 0; round < 200; ++round) {
        captures.push_back(std::make_unique<Capture>());
        Capture* c = captures.back().get();
        Sink previous = SetSink([c](const Entry&) {
            if (c->replaced) ++c->callsAfterReplaced;
            ++c->calls;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (c->calls == 0 && std::chrono::steady_clock::now() < end) std::this_thread::yield();
        SetSink(std::move(previous));
        c->replaced = true;
    }
    stop = true;
    for (auto& w : writers) w.join();
    int late = 0;
    for (const auto& c : captures) {
        EXPECT_GT(c->calls, 0);
        late += c->callsAfterReplaced;
    }
    EXPECT_EQ(late, 0) << "calls of a sink after it was replaced";
}

TEST(Log, ASinkMayLogAndReplaceItselfFromItsOwnCall) {
    std::vector<std::string> seen;
    Sink outer;
    outer = SetSink([&seen](const Entry& e) {
        seen.push_back(e.text);
        if (e.text == "first") Info("nested");  // a sink that logs again
        if (e.text == "nested") {
            // Replacing itself mid-call must not wait for its own call to end.
            SetSink([&seen](const Entry& inner) { seen.push_back("new:" + inner.text); });
        }
    });
    Info("first");
    Info("second");
    SetSink(std::move(outer));
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "nested", "new:second"}));
}

}  // namespace
}  // namespace mw::log
