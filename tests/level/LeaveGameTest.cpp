// Where leaving a level goes, over the shipped phase table: the first dish's phases end at levels 3, 7
// and 10; every later dish's at its levels 5, 10 and 15 (levels 15, 20 and 25 of the second dish).
#include <gtest/gtest.h>

#include <filesystem>

#include "data/asset/IAssetSource.h"
#include "data/asset/PackageFolderAssetSource.h"
#include "data/table/JsonManager.h"
#include "data/table/Tables.h"
#include "level/LeaveGame.h"
#include "support/EngineHarness.h"
#include "support/TestPaths.h"

namespace mw::test {
namespace {

using Mode = IBoardLevel::E_GameMode;

class LeaveGameDecisionTest : public EngineTest {
protected:
    void SetUp() override {
        assets = InstallDataAssetSource(
            PackageFolderAssetSource::ForContentFolder(std::filesystem::path(TestSourceDir()) / "content"));
        modes = JsonManager::Instance()->Load<Table_mode>("mode");
        ASSERT_NE(modes, nullptr);
    }
    Scoped<std::shared_ptr<IAssetSource>> assets;
    std::unique_ptr<Table_mode> modes;
};

struct Case {
    int32_t cleared;  // the cleared level after the clear
    bool miniGame;
    int32_t mode;
};

TEST_F(LeaveGameDecisionTest, AClearOfTheProgressionOpensThePhasesMiniGameAtItsLastLevel) {
    const Case cases[] = {
        {1, false, -1}, {3, true, 0},  {4, false, -1}, {6, false, -1}, {7, true, 1},  {8, false, -1},
        {10, true, 2},  {11, false, -1}, {12, false, -1}, {15, true, 0}, {16, false, -1}, {20, true, 1},
        {24, false, -1}, {25, true, 2},
    };
    for (const Case& c : cases) {
        const LeaveGameDecision d = DecideLeaveGame(Mode::LEVEL, true, true, c.cleared, modes.get());
        EXPECT_EQ(d.bMiniGame, c.miniGame) << "cleared " << c.cleared;
        if (c.miniGame) {
            EXPECT_EQ(d.eMiniGameMode, c.mode) << "cleared " << c.cleared;
        }
    }
}

TEST_F(LeaveGameDecisionTest, OtherModesFlagsAndMissingPhasesGoToTheLobby) {
    struct Other {
        Mode mode;
        bool clear, check;
        const Table_mode* table;
    };
    const Other others[] = {
        {Mode::REPLAY, true, true, modes.get()},   {Mode::CHALLENGE, true, true, modes.get()},
        {Mode::NONE, true, true, modes.get()},     {Mode::LEVEL, true, false, modes.get()},
        {Mode::LEVEL, false, false, modes.get()},  {Mode::LEVEL, false, true, modes.get()},
        {Mode::LEVEL, true, true, nullptr},
    };
    for (const Other& o : others) {
        // Level 10 ends a dish: only a clear of the progression with both flags goes to its mini-game.
        EXPECT_FALSE(DecideLeaveGame(o.mode, o.clear, o.check, 10, o.table).bMiniGame)
            << static_cast<int>(o.mode) << " " << o.clear << o.check;
    }
    Table_mode empty;
    EXPECT_FALSE(DecideLeaveGame(Mode::LEVEL, true, true, 10, &empty).bMiniGame);
    EXPECT_TRUE(harness.LoggedError("no cooking phase for level 10"));
}

TEST(ModularLevel, CountsFromZeroInsideEachDish) {
    const std::pair<int32_t, int32_t> cases[] = {{1, 0}, {10, 9}, {11, 0}, {25, 14}, {26, 0}, {40, 14}, {41, 0}};
    for (auto [level, m] : cases) EXPECT_EQ(GetModularLevel(level), m) << level;
}

}  // namespace
}  // namespace mw::test
