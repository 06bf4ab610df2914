// A restart while the board's own routines run: a special's sweep, a combination, the shuffle and the
// turn-end state check. Nothing of the old level may act on the new deal: no block of it hit, moved,
// claimed or popped, no refill, no input switched on under the level-start banner, no goal counted,
// and the level plays from there as after any fresh start.
#include <sstream>

#include "SpecialFixture.h"

namespace mw::test {
namespace {

// What one cell of the new deal looks like.
struct CellState {
    Block* block = nullptr;
    int32_t type = -1;
    Block::E_Special special = Block::E_Special::NONE;
    int32_t row = -1, column = -1;
    Vector3 position{};
    bool shown = false, reserved = false, moving = false;
};

class RestartMidEffectTest : public SpecialTest {
protected:
    using Cells = std::array<std::array<CellState, Board::BOARD_SIZE>, Board::BOARD_SIZE>;

    Cells Snapshot() const {
        Cells cells{};
        for (int32_t x = 0; x < board->sizeRow(); ++x) {
            for (int32_t y = 0; y < board->sizeColumn(); ++y) {
                CellState& c = cells[x][y];
                c.block = At(x, y);
                if (!c.block) continue;
                c.type = c.block->blockType();
                c.special = c.block->eSpecial();
                c.row = c.block->row;
                c.column = c.block->column;
                c.position = c.block->GetPosition();
                c.shown = c.block->IsShow();
                c.reserved = c.block->isReserveExplode();
                c.moving = c.block->isMoving;
            }
        }
        return cells;
    }

    // The cells that differ from the snapshot, one line each; empty when none does.
    std::string Changes(const Cells& before) const {
        const Cells now = Snapshot();
        std::ostringstream out;
        for (int32_t x = 0; x < board->sizeRow(); ++x) {
            for (int32_t y = 0; y < board->sizeColumn(); ++y) {
                const CellState& a = before[x][y];
                const CellState& b = now[x][y];
                const bool same = a.block == b.block && a.type == b.type && a.special == b.special && a.row == b.row &&
                                  a.column == b.column && a.position.x == b.position.x &&
                                  a.position.y == b.position.y && a.shown == b.shown && a.reserved == b.reserved &&
                                  a.moving == b.moving;
                if (!same) {
                    out << "(" << x << "," << y << "): " << (b.block == a.block ? "" : "another block, ")
                        << "type " << a.type << "->" << b.type << ", special " << static_cast<int>(a.special) << "->"
                        << static_cast<int>(b.special) << ", cell " << a.row << "," << a.column << "->" << b.row
                        << "," << b.column << ", shown " << a.shown << "->" << b.shown << ", claimed " << a.reserved
                        << "->" << b.reserved << ", moving " << a.moving << "->" << b.moving << "\n";
                }
            }
        }
        return out.str();
    }

    // Frames of kStep for `seconds`, landing every flying copy 0.2 s after it was sent, as the
    // effects layer would (copies sent by the old level included).
    void Run(double seconds) {
        const double end = Now() + seconds;
        while (Now() < end - 1e-9) {
            harness.Step(1, kStep);
            fx.Land(0.2);
        }
    }

    // Restarts now and checks that for `seconds` nothing moves on the new deal while its banner is
    // up; then the banner closes and a move plays to rest. `expectedGrid` is the fresh deal's grid.
    void RestartAndCheck(const std::string& expectedGrid, double seconds = 4.0) {
        ASSERT_TRUE(board->Restart());
        // What the stopped effects had started on the effects layer ends with the old level: every
        // blender shown is ended and a running shake stops.
        EXPECT_EQ(fx.Count("endColor"), fx.Count("color"));
        EXPECT_EQ(fx.Count("stopShake"), fx.Count("shake"));
        const int decreases = sv.limit.decreaseCount;
        EXPECT_EQ(Grid(), expectedGrid);
        sv.goals.checks.clear();
        fx.calls.clear();
        const Cells dealt = Snapshot();
        const std::string grid = Grid();

        Run(seconds);
        EXPECT_EQ(Changes(dealt), "");
        EXPECT_EQ(Grid(), grid);
        EXPECT_TRUE(board->specialEffects().empty());
        EXPECT_TRUE(board->reservedBlocks().empty());
        EXPECT_TRUE(board->movingBlocks().empty());
        EXPECT_FALSE(board->isShakingAtColor());
        EXPECT_EQ(board->eGameState(), Board::E_GameState::PLAYING);
        // Input stays off until the banner closes.
        EXPECT_FALSE(board->touchEnabled());
        EXPECT_FALSE(board->buttonEnabled());
        EXPECT_FALSE(board->isShowShuffle());
        EXPECT_TRUE(sv.goals.checks.empty());
        EXPECT_EQ(sv.limit.decreaseCount, decreases);
        EXPECT_TRUE(sv.level.failedLevels.empty());
        EXPECT_TRUE(sv.level.clearRoutines.empty());
        EXPECT_TRUE(outcome.calls.empty());
        // Nothing of the old effects is shown on the new deal; a shake that was running has stopped.
        for (const char* what : {"line", "range", "color", "colorCopy", "combineCopy", "rangeXLine", "rangeXRange",
                                 "colorXColor", "collect", "shake"})
            EXPECT_EQ(fx.Count(what), 0) << what;
        EXPECT_EQ(sv.effects.shuffleCount, shufflesBefore);
    }

    // After the banner: the board takes a tap and comes back to rest with every cell filled.
    void PlaysOn() {
        CloseBanner();
        ASSERT_TRUE(board->touchEnabled());
        ASSERT_TRUE(TapAnyGroup(81));
        EXPECT_TRUE(WaitForInput(2000));
        EXPECT_TRUE(AllCellsFilled()) << Grid();
    }

    int shufflesBefore = 0;
};

// ---------------------------------------------------------------------------------------------------
// A single special

struct SweepCase {
    int32_t code;
    double restartAt;  // seconds after the tap
};

TEST_F(RestartMidEffectTest, ARestartMidSweepLeavesTheNewDealAlone) {
    const std::vector<SweepCase> cases = {
        {kLineW, 0.1}, {kLineW, 0.45}, {kLineH, 0.5}, {kLineH, 0.8}, {kRange, 0.1},
        {kRange, 0.3}, {kColor, 0.1},  {kColor, 0.3}, {kColor, 0.6},
    };
    for (const SweepCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " restarted at " + std::to_string(c.restartAt));
        ASSERT_TRUE(Load(StripedBoard(9, 9, {{4, 4, c.code}})));
        Start();
        const std::string fresh = Grid();
        Begin();
        fx.calls.clear();
        Tap(4, 4);
        RunTo(c.restartAt);
        ASSERT_FALSE(board->specialEffects().empty());  // still running
        shufflesBefore = sv.effects.shuffleCount;
        RestartAndCheck(fresh);
        PlaysOn();
    }
}

// ---------------------------------------------------------------------------------------------------
// The six combinations, restarted in each of their phases

class RestartMidMixTest : public RestartMidEffectTest,
                          public ::testing::WithParamInterface<std::tuple<int32_t, double>> {};

TEST_P(RestartMidMixTest, ARestartMidCombinationLeavesTheNewDealAlone) {
    const auto [combo, restartAt] = GetParam();
    MapBuilder map = StripedBoard(7, 9, {{3, 4, kCombinations[combo].first}, {3, 5, kCombinations[combo].second}});
    // Targets of colour A for the colour combinations, spread over the board.
    for (auto [x, y] : {std::pair{0, 8}, {6, 8}, {0, 0}, {6, 0}, {2, 2}}) map.BlockCode(0, x, y, 4002);
    ASSERT_TRUE(Load(map));
    Start();
    const std::string fresh = Grid();
    Begin();
    fx.calls.clear();
    Tap(3, 4);
    RunTo(restartAt);
    ASSERT_FALSE(board->specialEffects().empty());  // still running
    shufflesBefore = sv.effects.shuffleCount;
    RestartAndCheck(fresh);
    PlaysOn();
}

// 0.2: the gathering; later: each combination's waits, sweeps, copies and wave, up to its refill.
std::vector<std::tuple<int32_t, double>> MixPhases() {
    const std::array<std::vector<double>, 6> times = {{{0.2, 0.6, 1.0},
                                                       {0.2, 0.6, 1.0, 1.5, 2.0},
                                                       {0.2, 0.6, 1.0, 1.5},
                                                       {0.2, 0.6, 1.0, 1.5, 2.0},
                                                       {0.2, 0.6, 1.0},
                                                       {0.2, 0.6, 1.0, 1.5, 2.0, 2.5, 3.0}}};
    std::vector<std::tuple<int32_t, double>> out;
    for (int32_t combo = 0; combo < 6; ++combo)
        for (double t : times[static_cast<size_t>(combo)]) out.emplace_back(combo, t);
    return out;
}
INSTANTIATE_TEST_SUITE_P(Phases, RestartMidMixTest, ::testing::ValuesIn(MixPhases()));

// ---------------------------------------------------------------------------------------------------
// The shuffle

TEST_F(RestartMidEffectTest, ARestartMidShuffleLeavesTheNewDealAlone) {
    // 9 x 9 in four colours with no two alike touching: dead, and a shuffle makes it playable.
    std::vector<std::string> rows(9, std::string(9, 'A'));
    for (int32_t r = 0; r < 9; ++r)
        for (int32_t x = 0; x < 9; ++x) rows[static_cast<size_t>(r)][static_cast<size_t>(x)] = static_cast<char>('A' + (x + 2 * r) % 4);
    for (double restartAt : {0.5, 1.2, 2.0}) {
        SCOPED_TRACE("restarted at " + std::to_string(restartAt));
        ASSERT_TRUE(Load(MapBuilder(9, 9).Foods(rows)));
        Start();
        ASSERT_TRUE(board->IsShuffle());
        const std::string fresh = Grid();
        board->ExecuteShuffle();
        Begin();
        RunTo(restartAt);
        ASSERT_TRUE(board->isShowShuffle());
        shufflesBefore = sv.effects.shuffleCount;
        RestartAndCheck(fresh);
        // The new deal is as dead as the first; its own shuffle runs from the start.
        CloseBanner();
        board->ExecuteShuffle();
        EXPECT_EQ(sv.effects.shuffleCount, shufflesBefore + 1);
        Wait(2.6);
        EXPECT_FALSE(board->isShowShuffle());
        EXPECT_TRUE(board->touchEnabled());
        EXPECT_FALSE(board->IsShuffle());
    }
}

// ---------------------------------------------------------------------------------------------------
// The turn end

TEST_F(RestartMidEffectTest, ARestartDuringTheTurnEndStateCheckLeavesTheNewLevelAlone) {
    // The last move: the rest check that follows would fail the level.
    MapBuilder map(5, 5);
    map.Foods(Stripes(5, 5)).Limit(1, 0);
    ASSERT_TRUE(Load(map));
    Start();
    const std::string fresh = Grid();
    Tap(0, 0);
    EXPECT_EQ(board->eGameState(), Board::E_GameState::FAIL);
    // Until the falls are over and the state check waits.
    ASSERT_TRUE(harness.StepUntil([this] { return board->IsAvailableNextMove(); }, 2000));
    ASSERT_TRUE(sv.level.failedLevels.empty());
    shufflesBefore = sv.effects.shuffleCount;
    RestartAndCheck(fresh, 2.0);
    // The retry has its one move again, and spending it fails the level once.
    CloseBanner();
    ASSERT_TRUE(board->touchEnabled());
    Tap(1, 0);
    ASSERT_TRUE(harness.StepUntil([this] { return !sv.level.failedLevels.empty(); }, 2000));
    Wait(2.0);
    EXPECT_EQ(sv.level.failedLevels.size(), 1u);
}

// ---------------------------------------------------------------------------------------------------
// A piece still ending

TEST_F(RestartMidEffectTest, APieceStillEndingWhenTheLevelRestartsGoesBackToItsPool) {
    // An obstacle alone on (0, 2) and a bubble over a food on (2, 2): each ends a frame after its hit.
    MapBuilder map(3, 3);
    map.Foods({"ABA", "BAB", "AAB"});
    map.BlockCode(0, 0, 2, 5001).BlockCode(1, 2, 2, 8001);
    ASSERT_TRUE(Load(map));
    Start();
    TestPiece* obstacle = PieceAt(0, 2);
    TestPiece* bubble = PieceAt(2, 2);
    ASSERT_NE(obstacle, nullptr);
    ASSERT_NE(bubble, nullptr);
    board->ExplodeBlock(0, 2, false);
    board->ExplodeBlock(2, 2, false);
    ASSERT_EQ(obstacle->finished, 1);
    ASSERT_EQ(bubble->finished, 1);
    ASSERT_TRUE(board->Restart());
    const Cells dealt = Snapshot();
    const std::string grid = Grid();
    Wait(1.0);
    // The old pieces went back to their pool at the restart (the new deal may take them again): no
    // block shows a piece it does not hold, and the new deal's pieces stand where the map puts them.
    for (TestPiece* old : {obstacle, bubble}) {
        const bool held = old == PieceAt(0, 2) || old == PieceAt(2, 2);
        EXPECT_EQ(old->isUse, held);
        EXPECT_EQ(old->gameObject()->activeInHierarchy(), held);
    }
    for (auto [x, y] : {std::pair{0, 2}, {2, 2}}) {
        ASSERT_NE(PieceAt(x, y), nullptr);
        EXPECT_EQ(At(x, y)->childList().size(), 1u);
        EXPECT_EQ(At(x, y)->GetComponentsInChildren<TestPiece>().size(), 1u) << x << "," << y;
        EXPECT_TRUE(At(x, y)->IsShow());
    }
    EXPECT_EQ(Changes(dealt), "");
    EXPECT_EQ(Grid(), grid);
}

}  // namespace
}  // namespace mw::test
