// The data tables and their checks. The first byte picks one of the ten tables; the rest of the input
// stands in for that table's file while the other nine are the shipped ones, so a load gets through
// to the indexing, the cross-references, the checks and the level lookups.
#include <array>
#include <limits>
#include <string>

#include "data/table/TableCheck.h"
#include "data/table/TableManager.h"
#include "../data/table/TableTestSupport.h"
#include "FuzzSupport.h"

namespace {

constexpr std::array<const char*, 10> kTables = {"config", "dailylevel", "deco", "exchange", "food",
                                                 "goods",  "item",       "mode", "shop",     "stringtable"};

const std::array<std::string, 10>& ShippedTables() {
    static const std::array<std::string, 10> texts = [] {
        std::array<std::string, 10> out;
        for (size_t i = 0; i < kTables.size(); ++i) {
            out[i] = mw::fuzz::ReadSourceFile(std::string("content/tables/") + kTables[i] + ".json");
        }
        return out;
    }();
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    (void)ShippedTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    if (size == 0) return 0;
    const size_t replaced = data[0] % kTables.size();
    testing::ScopedAssetSource source;
    for (size_t i = 0; i < kTables.size(); ++i) {
        source->assets[kTables[i]] = i == replaced ? std::string(fuzz::Text(data + 1, size - 1)) : ShippedTables()[i];
    }
    TableManager tables;
    const TableManager::LoadResult result = tables.LoadAllData([] {});
    if (!result.ok) return 0;
    TableCheckOptions options;
    options.levelExists = [](int32_t level) { return level >= 1 && level <= 25; };
    (void)CheckTables(tables, options);
    const Table_mode& mode = tables.Getmode();
    for (int32_t level : {1, 10, 11, 250, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        (void)mode.GetRowByLevel(level);
        for (int32_t m : {0, 1, 2, std::numeric_limits<int32_t>::max()}) (void)mode.GetRowByMode(m, level);
    }
    return 0;
}
