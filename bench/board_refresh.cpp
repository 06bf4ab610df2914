// Regrouping a full 9 x 9 board: the flood fill, the join rule and the preview badges, as the board
// runs it after every refill and at every rest.
#include <benchmark/benchmark.h>

#include <memory>

#include "board/Board.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/runner/Presentation.h"

namespace {

// A 9 x 9 map of random foods in `colours` colours on plain floor.
std::unique_ptr<mw::MapLevelData> FullMap(int colours) {
    using namespace mw;
    auto map = std::make_unique<MapLevelData>();
    map->width = 9;
    map->height = 9;
    auto layer = [](const char* name, int32_t code) {
        MapLevelLayerLayer l;
        l.name = name;
        l.data.assign(81, static_cast<E_MapData>(code));
        return l;
    };
    MapLevelLayer tiles{"Tiles", {layer("Deco", 0), layer("Base", 1001), layer("Hidden", 0), layer("Cover", 0)}};
    MapLevelLayer blocks{"Blocks", {layer("Block", 4001), layer("Piece", 0), layer("Piece 2", 0)}};
    MapLevelLayerLayer drops = layer("Drops", 0);
    for (int i = 0; i < colours; ++i) {
        drops.data[static_cast<size_t>(i)] = static_cast<E_MapData>(4002 + i);
        drops.properties.push_back({"", "int", 1});
    }
    MapLevelLayerLayer limit = layer("Mode & Limit", 0);
    for (int32_t v : {0, 1000000, 0, 0}) limit.properties.push_back({"", "int", v});
    MapLevelLayer settings{"Level Settings", {layer("Missions", 0), drops, limit}};
    map->layers = {tiles, blocks, settings};
    return map;
}

void BM_RefreshBlockState9x9(benchmark::State& state) {
    mw::log::SetConsoleLevel(mw::log::Level::Error);
    auto clock = std::make_shared<mw::FakeClock>();
    auto previous = mw::Clock::SetCurrent(clock);
    mw::random::Seed(static_cast<uint64_t>(state.range(0)));
    {
        mw::Engine engine;
        mw::runner::InstallPresentation(engine);
        mw::Board* board = mw::Board::Instance();
        board->SetLevelData(FullMap(static_cast<int>(state.range(0))), 1);
        board->StartLevel(false);
        for (auto _ : state) {
            board->RefreshBlockState(true);
            benchmark::DoNotOptimize(board->blockGroups().size());
        }
        state.counters["groups"] = board->blockGroups().size();
    }
    mw::Clock::SetCurrent(previous);
}
// Three colours make a few large groups, six many small ones.
BENCHMARK(BM_RefreshBlockState9x9)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);

}  // namespace
