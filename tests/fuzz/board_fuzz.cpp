// A whole board set-up from a level map, then taps: the map text comes first, then, after a "%%"
// line, one byte per tap (the cell x = b % 9, y = b / 9 % 9). The board is run to rest between taps.
#include <string>

#include "board/map/MapCheck.h"
#include "../board/fixture/BoardFixture.h"
#include "../data/table/TableTestSupport.h"
#include "FuzzSupport.h"

namespace {

// The board tests' fixture, driven by hand instead of by a test runner.
class BoardRun : public mw::test::BoardTest {
public:
    void TestBody() override {}
    void Play(std::unique_ptr<mw::MapLevelData> map, std::string_view taps) {
        SetUp();
        if (!board->SetLevelData(std::move(map), 7) || !board->StartLevel(false)) return;
        CloseBanner();
        WaitForInput(240);
        for (size_t i = 0; i < taps.size() && i < 12; ++i) {
            const auto b = static_cast<uint8_t>(taps[i]);
            Tap(b % 9, b / 9 % 9);
            WaitForInput(240);
        }
        (void)Grid();
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    const auto pieces = fuzz::SplitInput(fuzz::Text(data, size), 2);
    std::unique_ptr<MapLevelData> map;
    {
        mw::testing::ScopedAssetSource source;
        source->assets["7"] = std::string(pieces[0]);
        map = LoadLevelMap(7);
    }
    if (!map) return 0;
    BoardRun run;
    run.Play(std::move(map), pieces.size() > 1 ? pieces[1] : std::string_view());
    return 0;
}
