// Regrouping a full 9 x 9 board: the flood fill, the join rule and the preview badges, as the board
// runs it after every refill and at every rest.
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


using MapFactory = std::unique_ptr<mw::MapLevelData> (*)(int);

void Refresh(benchmark::State& state, MapFactory makeMap) {
    mw::log::SetConsoleLevel(mw::log::Level::Error);
    auto clock = std::make_shared<mw::FakeClock>();
    auto previous = mw::Clock::SetCurrent(clock);
    mw::random::Seed(static_cast<uint64_t>(state.range(0)));
    {
        mw::Engine engine;
        mw::runner::InstallPresentation(engine);
        mw::Board* board = mw::Board::Instance();
        board->SetLevelData(makeMap(static_cast<int>(state.range(0))), 1);
        board->StartLevel(false);
        for (auto _ : state) {
            board->RefreshBlockState(true);
            benchmark::DoNotOptimize(board->blockGroups().size());
        }
        state.counters["groups"] = board->blockGroups().size();
    }
    mw::Clock::SetCurrent(previous);
}
void BM_RefreshBlockState9x9(benchmark::State& state) { Refresh(state, &benchmaps::FullBoardMap); }
// Three colours make a few large groups, six many small ones.
BENCHMARK(BM_RefreshBlockState9x9)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);

// A board dense with obstacles: pieces break up the groups and covered foods join them.
void BM_RefreshBlockStateObstacles9x9(benchmark::State& state) { Refresh(state, &benchmaps::ObstacleDenseMap); }
BENCHMARK(BM_RefreshBlockStateObstacles9x9)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);

}  // namespace
