// One whole move on a full 9 x 9 board, from the tap to the rest with input back on: the pops, the
// refill with its falls, the regroupings, the rest check and every frame the engine runs meanwhile.
// Frames are stepped at 0.1 s, so the board's fixed waits cost no wall time: the figure is the CPU
// time of the move itself.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BoardBenchMap.h"
#include "board/Board.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/runner/Presentation.h"

namespace {


// A plain group of two to four, the most common move.
mw::Block* FindPair(mw::Board& board) {
    const mw::BlockGroupMap& groups = board.blockGroups();
    for (int32_t i = 0; i < groups.size(); ++i) {
        const auto& g = groups.At(i);
        if (g.size() >= 2 && g.size() <= 4 && g[0]->isNormal()) return g[0];
    }
    return nullptr;
}

using MapFactory = std::unique_ptr<mw::MapLevelData> (*)(int);

void Restart(mw::Board& board, mw::Engine& engine, mw::FakeClock& clock, MapFactory makeMap) {
    board.SetLevelData(makeMap(5), 1);
    board.StartLevel(false);
    board.transform()->SetLocalPosition(board.pivotX(), board.pivotY(), 0);
    board.SetTouchEnabled(mw::Board::E_ButtonEnabled::ALL, true);
    clock.Advance(0.1);
    engine.Frame(0.1);
}

void TapToRest(benchmark::State& state, MapFactory makeMap) {
    mw::log::SetConsoleLevel(mw::log::Level::Error);
    auto clock = std::make_shared<mw::FakeClock>();
    auto previous = mw::Clock::SetCurrent(clock);
    mw::random::Seed(2024);
    int64_t frames = 0;
    {
        mw::Engine engine;
        mw::runner::InstallPresentation(engine);
        mw::Board& board = *mw::Board::Instance();
        Restart(board, engine, *clock, makeMap);
        int movesInLevel = 0;
        for (auto _ : state) {
            mw::Block* tap = FindPair(board);
            if (!tap || movesInLevel >= 150) {
                // A new level now and then: a level never hands its popped blocks back.
                state.PauseTiming();
                Restart(board, engine, *clock, makeMap);
                movesInLevel = 0;
                tap = FindPair(board);
                state.ResumeTiming();
                if (!tap) continue;
            }
            tap->OnTouchRelease();
            ++movesInLevel;
            for (int guard = 0; guard < 40 && !(board.touchEnabled() && board.buttonEnabled()); ++guard) {
                clock->Advance(0.1);
                engine.Frame(0.1);
                ++frames;
            }
        }
        state.counters["frames/move"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    }
    mw::Clock::SetCurrent(previous);
}
void BM_TapToRest9x9(benchmark::State& state) { TapToRest(state, &benchmaps::FullBoardMap); }
BENCHMARK(BM_TapToRest9x9)->Unit(benchmark::kMicrosecond);

// The same on a board dense with obstacles, covers and a buried tray.
void BM_TapToRestObstacles9x9(benchmark::State& state) { TapToRest(state, &benchmaps::ObstacleDenseMap); }
BENCHMARK(BM_TapToRestObstacles9x9)->Unit(benchmark::kMicrosecond);

}  // namespace
