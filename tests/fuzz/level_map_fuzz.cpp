// Level maps through LoadLevelMap, as a downloaded levels bundle hands them to the game, then the
// content check the content checker runs on every map.
#include <string>

#include "board/map/MapCheck.h"
#include "../data/table/TableTestSupport.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    testing::ScopedAssetSource source;
    source->assets["7"] = std::string(fuzz::Text(data, size));
    auto map = LoadLevelMap(7);
    if (!map) return 0;
    for (const MapProblem& p : CheckMapContent(*map)) (void)p.ToString();
    return 0;
}
