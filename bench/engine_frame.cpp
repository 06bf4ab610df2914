// One engine frame of a busy scene: 2,000 objects with a component each doing a trivial Update, and
// 500 routines waiting on mixed waits (next frame, game seconds, real seconds, a predicate, another
// routine's end), with their resumes. Target: under 1 ms per frame on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/Engine.h"

namespace {

// Builds one synthetic scene and times Engine::Frame on it under a fake clock. Component updates
// touch only their own field, while the routines all bump one shared int owned by the benchmark,
// so the work around each wait stays tiny. Clock and engine advance by the same step, and the
// engine is destroyed before the earlier clock is put back.
struct Spinner : mw::Component {
    float angle = 0;
    void Update() override { angle += 1.0f; }
};

struct Host : mw::Component {};

mw::Routine EveryFrame(int* counter) {
    for (;;) {
        co_await mw::WaitForNextFrame{};
        ++*counter;
    }
}

mw::Routine Timed(int* counter, float seconds) {
    for (;;) {
        co_await mw::WaitForSeconds{seconds};
        ++*counter;
    }
}

mw::Routine RealTimed(int* counter, float seconds) {
    for (;;) {
        co_await mw::WaitForSecondsRealtime{seconds};
        ++*counter;
    }
}

mw::Routine Polling(int* counter, int period) {
    for (;;) {
        auto due = [period] { return mw::Time::frameCount() % period == 0; };
        co_await mw::WaitUntil(due);
        ++*counter;
        // The frame count does not change within a frame, so the predicate would still hold if
        // asked again now. Waiting one frame moves past it: with period 3, frame 3 counts once and
        // frame 6 is next.
        co_await mw::WaitForNextFrame{};
    }
}

mw::Routine Short(int* counter) {
    co_await mw::WaitForSeconds{0.05f};
    ++*counter;
}

mw::Routine AwaitingOthers(int* counter, Host* host) {
    for (;;) {
        // Each round adds 2 to the counter, one from Short and one here, and a second routine is
        // alive while this one waits.
        mw::RoutineHandle h = host->StartRoutine(Short(counter));
        co_await h;
        ++*counter;
    }
}

void BM_EngineFrame(benchmark::State& state) {
    auto clock = std::make_shared<mw::FakeClock>();
    auto previous = mw::Clock::SetCurrent(clock);
    {
        mw::Engine engine;
        auto* root = mw::GameObject::Create("root");
        for (int i = 0; i < 2000; ++i) {
            auto* go = mw::GameObject::Create("obj", (i % 4 == 0) ? nullptr : root);
            go->AddComponent<Spinner>();
        }
        Host* host = mw::GameObject::Create("host")->AddComponent<Host>();
        int counter = 0;
        for (int i = 0; i < 500; ++i) {
            switch (i % 5) {
                case 0: host->StartRoutine(EveryFrame(&counter)); break;
                // Waits range from 0.10 to 0.16 s so that resumes spread over several frames; i =
                // 6 gives 0.16 s.
                case 1: host->StartRoutine(Timed(&counter, 0.1f + 0.01f * (i % 7))); break;
                case 2: host->StartRoutine(RealTimed(&counter, 0.2f)); break;
                case 3: host->StartRoutine(Polling(&counter, 2 + i % 3)); break;
                case 4: host->StartRoutine(AwaitingOthers(&counter, host)); break;
            }
        }
        const double dt = 1.0 / 60.0;
        // Ten frames cover about 0.167 s, less than RealTimed's 0.2 s wait.
        for (int i = 0; i < 10; ++i) {  // warm up: Start of every component
            clock->Advance(dt);
            engine.Frame(dt);
        }
        for (auto _ : state) {
            clock->Advance(dt);
            engine.Frame(dt);
        }
        benchmark::DoNotOptimize(counter);
        state.counters["objects"] = static_cast<double>(engine.objectCount());
        state.counters["routines"] = static_cast<double>(engine.routineCount());
    }
    mw::Clock::SetCurrent(previous);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
