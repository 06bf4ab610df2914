// Level-map loading: every shipped map, from its text to a MapLevelData, as the level scene loads it.
// Reports time per map and bytes per second; the budget is 100 us for a 4 KB map.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/map/MapCheck.h"
#include "board/map/MapLevelData.h"
#include "data/asset/IAssetSource.h"
#include "data/table/JsonManager.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;

fs::path ContentDir() {
    if (const char* dir = std::getenv("MW_SOURCE_DIR")) return fs::path(dir) / "content";
    return fs::path(__FILE__).parent_path().parent_path() / "content";
}

class MemorySource : public mw::IAssetSource {
public:
    std::optional<std::string> GetTextAsset(std::string_view name) override {
        auto it = texts.find(std::string(name));
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::string, std::string> texts;
};

// The shipped maps by asset name ("1", "2", ...), read once.
const std::shared_ptr<MemorySource>& Maps() {
    static const std::shared_ptr<MemorySource> source = [] {
        auto s = std::make_shared<MemorySource>();
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(ContentDir() / "levels", ec)) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            s->texts[e.path().stem().string()] = text.str();
        }
        return s;
    }();
    return source;
}

int64_t TotalBytes() {
    int64_t n = 0;
    for (const auto& [name, text] : Maps()->texts) n += static_cast<int64_t>(text.size());
    return n;
}

// One pass over all maps through JsonManager.Load: asset fetch, JSON parse, record read.
void BM_LoadAllShippedMaps(benchmark::State& state) {
    auto previous = mw::GetDataAssetSource();
    mw::SetDataAssetSource(Maps());
    if (Maps()->texts.empty()) state.SkipWithError("no level maps found under content/levels");
    for (auto _ : state) {
        for (const auto& [name, text] : Maps()->texts) {
            auto map = mw::JsonManager::Instance()->Load<mw::MapLevelData>(name);
            benchmark::DoNotOptimize(map);
        }
    }
    const auto maps = static_cast<int64_t>(Maps()->texts.size());
    state.SetItemsProcessed(state.iterations() * maps);
    state.SetBytesProcessed(state.iterations() * TotalBytes());
    state.counters["maps"] = static_cast<double>(maps);
    // Seconds per map and per 4 KB of map text (printed with SI prefixes: "70u" is 70 us).
    state.counters["per_map"] = benchmark::Counter(static_cast<double>(state.iterations() * maps),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_4KB"] = benchmark::Counter(static_cast<double>(state.iterations() * TotalBytes()) / 4096.0,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    mw::SetDataAssetSource(previous);
}
BENCHMARK(BM_LoadAllShippedMaps)->Unit(benchmark::kMicrosecond);

// The same, plus the structure check that the level loader runs before handing a map to the board.
void BM_LoadLevelMapWithCheck(benchmark::State& state) {
    auto previous = mw::GetDataAssetSource();
    mw::SetDataAssetSource(Maps());
    std::vector<int32_t> levels;
    for (const auto& [name, text] : Maps()->texts) levels.push_back(std::stoi(name));
    if (levels.empty()) state.SkipWithError("no level maps found under content/levels");
    for (auto _ : state) {
        for (int32_t level : levels) {
            auto map = mw::LoadLevelMap(level);
            benchmark::DoNotOptimize(map);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(levels.size()));
    state.SetBytesProcessed(state.iterations() * TotalBytes());
    mw::SetDataAssetSource(previous);
}
BENCHMARK(BM_LoadLevelMapWithCheck)->Unit(benchmark::kMicrosecond);

}  // namespace
