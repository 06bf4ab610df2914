// Build constants that change at run time: the cell size by board size and the server address.
#include <gtest/gtest.h>

#include "data/GameConfig.h"

namespace mw {
namespace {

// Checks values that GameConfig holds as process-wide statics: the cell sizes derived from a board
// size, the server addresses and the block colours. The tests work on these statics directly, so
// TearDown puts the defaults back before the next test runs. The address test also relies on the
// object returned by the install call, whose end of scope brings the earlier strings back.
class GameConfigTest : public ::testing::Test {
protected:
    void TearDown() override { GameConfig::ResetToDefaults(); }
};

TEST_F(GameConfigTest, BlockSizeFollowsTheLargerBoardDimension) {
    struct Case {
        int32_t nSize, size, half;
    };
    // Boards up to 6 share the size 100 and boards from 9 share 75. Odd sizes halve upwards: 91
    // gives 46, not 45. The closing 6 follows 12 to show that the size grows back and does not
    // depend on the call before.
    const Case cases[] = {{0, 100, 50}, {1, 100, 50}, {6, 100, 50}, {7, 91, 46},
                          {8, 83, 42},  {9, 75, 38},  {12, 75, 38}, {6, 100, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSize);
        GameConfig::SetBlockSize(c.nSize);
        EXPECT_EQ(GameConfig::blockSizeX, c.size);
        EXPECT_EQ(GameConfig::blockSizeY, c.size);
        EXPECT_EQ(GameConfig::blockSizeHalfX, c.half);
        EXPECT_EQ(GameConfig::blockSizeHalfY, c.half);
        // The double size is fixed at start-up and never follows the board.
        EXPECT_EQ(GameConfig::blockSizeDouble, 200);
    }
}

TEST_F(GameConfigTest, GameServerAddressCarriesTheServerVersion) {
    // Recognisable values, so that the checks after the block can tell restored strings from
    // cleared ones.
    GameConfig::GAME_SERVER_URL = "https://before.example.test/v";
    GameConfig::gameServerURL = "https://before.example.test/v3/";
    {
        // Keep the result in a named variable: the installed addresses last only as long as it
        // lives.
        const auto servers = GameConfig::InstallServerAddresses("https://game.example.test/api/v", "https://cdn.example.test/");
        EXPECT_EQ(GameConfig::gameServerURL, "") << "an address of an earlier run must not be used";
        GameConfig::SetGameServerURL(7);
        EXPECT_EQ(GameConfig::gameServerURL, "https://game.example.test/api/v7/");
        EXPECT_EQ(GameConfig::CDN_SERVER_URL, "https://cdn.example.test/");
        // Set again at the next start-up, never appended to.
        GameConfig::SetGameServerURL(12);
        EXPECT_EQ(GameConfig::gameServerURL, "https://game.example.test/api/v12/");
    }
    EXPECT_EQ(GameConfig::GAME_SERVER_URL, "https://before.example.test/v");
    EXPECT_EQ(GameConfig::gameServerURL, "https://before.example.test/v3/");
    EXPECT_EQ(GameConfig::CDN_SERVER_URL, "");
}

TEST_F(GameConfigTest, BlockColoursAreReadOnlyInsideTheColourRange) {
    const auto* first = GameConfig::GetBlockColor(0);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->r, 117 / 255.0f);
    EXPECT_FLOAT_EQ(first->g, 207 / 255.0f);
    EXPECT_FLOAT_EQ(first->b, 49 / 255.0f);
    // 41 is the last valid index and 42 the first one past it.
    const auto* last = GameConfig::GetBlockColor(41);
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->r, 1.0f);
    EXPECT_FLOAT_EQ(last->g, 237 / 255.0f);
    EXPECT_FLOAT_EQ(last->b, 81 / 255.0f);
    for (const auto& c : GameConfig::blockColorList) EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_EQ(GameConfig::GetBlockColor(-1), nullptr);
    EXPECT_EQ(GameConfig::GetBlockColor(42), nullptr);
    EXPECT_EQ(GameConfig::GetBlockColor(998), nullptr);
}

}  // namespace
}  // namespace mw
