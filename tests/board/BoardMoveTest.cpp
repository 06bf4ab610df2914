// One move: the tap, the pop or the gather with their waits, the goal count, neighbour hits, the
// refill with its falls, and the rest check that gives input back.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board/BlockDropsManager.h"
#include "data/GameConfig.h"
#include "fixture/BoardFixture.h"

namespace mw::test {
namespace {

using S = Block::E_Special;
using GS = Board::E_GameState;
constexpr double kFrame = 1.0 / 60.0;

class BoardMoveTest : public BoardTest {
protected:
    // No two alike touching, except the pair of D on the bottom line at (1, 0) and (2, 0).
    MapBuilder PairBoard() {
        MapBuilder map(4, 4);
        map.Foods({"ABCA", "BCAB", "CABC", "ADDB"});
        map.Drops({{4010, 1}});  // new blocks are all I
        return map;
    }
    std::set<Block*> BlocksOnBoard() const {
        std::set<Block*> out;
        for (int32_t x = 0; x < board->sizeRow(); ++x)
            for (int32_t y = 0; y < board->sizeColumn(); ++y)
                if (Block* b = At(x, y)) out.insert(b);
        return out;
    }
};

TEST_F(BoardMoveTest, APairPopsSpendsOneMoveAndRefillsAfterAFifthOfASecond) {
    ASSERT_TRUE(Load(PairBoard()));
    Start();
    ASSERT_TRUE(board->touchEnabled());
    Block* left = At(1, 0);
    Block* right = At(2, 0);
    const int32_t poolBefore = board->blockPoolIndex();
    const double tapAt = Now();

    Tap(1, 0);
    // Taken: one move, input off, the cells empty at once while the art plays on.
    EXPECT_EQ(sv.limit.decreaseCount, 1);
    EXPECT_EQ(sv.limit.moves, 19);
    EXPECT_FALSE(board->touchEnabled());
    EXPECT_FALSE(board->buttonEnabled());
    EXPECT_TRUE(sv.limit.paused);
    EXPECT_EQ(At(1, 0), nullptr);
    EXPECT_EQ(At(2, 0), nullptr);
    EXPECT_TRUE(left->IsShow());
    EXPECT_EQ(board->specialEffects(), std::vector<Board::E_SpecialEffect>{Board::E_SpecialEffect::PREVENT});
    ASSERT_EQ(sv.goals.checks.size(), 2u);
    EXPECT_EQ(sv.goals.checks[0].code, static_cast<E_MapData>(4005));
    EXPECT_EQ(sv.goals.checks[0].goalCode, static_cast<E_MapData>(4005));

    harness.StepTo(tapAt + 0.2 - kFrame);
    EXPECT_EQ(board->blockPoolIndex(), poolBefore);  // no refill yet
    EXPECT_EQ(At(1, 0), nullptr);
    EXPECT_FALSE(board->touchEnabled());

    harness.StepTo(tapAt + 0.2);
    EXPECT_EQ(board->blockPoolIndex(), poolBefore + 2);
    // The blocks above took the emptied cells at once and fall into them; the new ones enter above.
    ASSERT_NE(At(1, 0), nullptr);
    EXPECT_TRUE(At(1, 0)->isMoving);
    EXPECT_EQ(At(1, 0)->blockType(), 0);  // the A that stood on (1, 1)
    EXPECT_EQ(At(1, 3)->blockType(), 8);  // a new I
    EXPECT_EQ(At(2, 3)->blockType(), 8);
    EXPECT_TRUE(board->specialEffects().empty());
    // Taps are back while blocks still fall; the buttons wait for the rest.
    EXPECT_TRUE(board->touchEnabled());
    EXPECT_FALSE(board->buttonEnabled());
    EXPECT_FALSE(sv.limit.paused);

    harness.StepTo(tapAt + 0.35 + kFrame);
    EXPECT_FALSE(left->IsShow());
    EXPECT_FALSE(right->IsShow());

    // The falls end (a line's fall takes 1/9 x 0.3 s), the rest check waits 0.2 s and gives all input back.
    ASSERT_TRUE(WaitForInput());
    EXPECT_TRUE(board->buttonEnabled());
    EXPECT_TRUE(board->IsAvailableNextMove());
    EXPECT_EQ(Grid(), "AIIA/BBCB/CCAC/AABB");
    EXPECT_EQ(sv.limit.decreaseCount, 1);
    EXPECT_EQ(sv.itemBar.resumeCount, 1 + 1);  // the banner's close and this move's end
}

TEST_F(BoardMoveTest, ALoneBlockOnlyShakesAndNoMoveLeftRefusesEverything) {
    ASSERT_TRUE(Load(PairBoard()));
    Start();
    Tap(0, 0);
    EXPECT_EQ(At(0, 0)->noneMatchCount(), 1);
    EXPECT_TRUE(At(0, 0)->isPlayingNoneMatch());
    EXPECT_EQ(sv.limit.decreaseCount, 0);
    EXPECT_TRUE(board->touchEnabled());
    harness.Step(30);
    EXPECT_FALSE(At(0, 0)->isPlayingNoneMatch());  // the shake ends on its own

    sv.limit.moves = 0;
    Tap(0, 0);
    Tap(1, 0);
    EXPECT_EQ(At(0, 0)->noneMatchCount(), 1);  // not even the shake
    EXPECT_NE(At(1, 0), nullptr);
    EXPECT_EQ(sv.limit.decreaseCount, 0);
}

TEST_F(BoardMoveTest, TapsAreRefusedWhileInputIsOffOrTheBlockIsBusy) {
    ASSERT_TRUE(Load(PairBoard()));
    Start();
    board->SetTouchEnabled(Board::E_ButtonEnabled::BLOCK_TOUCH, false);
    Tap(1, 0);
    EXPECT_NE(At(1, 0), nullptr);
    board->SetTouchEnabled(Board::E_ButtonEnabled::BLOCK_TOUCH, true);
    At(1, 0)->isMoving = true;
    Tap(1, 0);
    EXPECT_NE(At(1, 0), nullptr);
    At(1, 0)->isMoving = false;
    At(1, 0)->isCreatingSpecial = true;
    Tap(1, 0);
    EXPECT_NE(At(1, 0), nullptr);
    At(1, 0)->isCreatingSpecial = false;
    board->SetGameState(GS::FAIL);
    Tap(1, 0);
    EXPECT_NE(At(1, 0), nullptr);
    board->SetGameState(GS::PLAYING);
    Tap(2, 0);  // the other end of the pair pops both
    EXPECT_EQ(At(1, 0), nullptr);
    EXPECT_EQ(sv.limit.decreaseCount, 1);
}

TEST_F(BoardMoveTest, AGroupOfFiveGathersIntoItsSpecialAfterFourTenthsOfASecond) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int32_t tapX, tapY;
        S preview, special;
    };
    const Case cases[] = {
        {"L of five", {"B.CD..", "AD.C..", "AC.D..", "AAAB.."}, 1, 0, S::SHAPE_LINE_HEIGHT, S::LINE_HEIGHT},
        {"upright six", {"A.CD..", "AD.C..", "AC.D..", "AB.B..", "AC....", "AD...."}, 0, 2, S::SHAPE_LINE_WIDTH,
         S::LINE_WIDTH},
        {"seven", {"CD....", "AAAA..", "AAAD.."}, 3, 1, S::SHAPE_RANGE, S::RANGE},
        {"nine", {"CD....", "AAA...", "AAA...", "AAAD.."}, 1, 1, S::SHAPE_COLOR, S::COLOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sv.effects.flights.clear();
        sv.effects.bursts.clear();
        MapBuilder map(6, static_cast<int32_t>(c.rows.size()));
        map.Foods(c.rows).Drops({{4010, 1}});
        ASSERT_TRUE(Load(map));
        Start();
        Block* tapped = At(c.tapX, c.tapY);
        ASSERT_EQ(tapped->eSpecial(), c.preview);
        const std::vector<Block*> group = *board->blockGroups().Find(tapped->groupIndex());
        const Vector3 at = tapped->GetPosition();
        const double tapAt = Now();
        sv.goals.checks.clear();

        Tap(c.tapX, c.tapY);
        EXPECT_TRUE(tapped->isCreatingSpecial);
        EXPECT_EQ(At(c.tapX, c.tapY), tapped);
        EXPECT_EQ(tapped->eSpecial(), S::NONE);        // the badge goes while it gathers
        EXPECT_FALSE(tapped->goSpecialShape->activeSelf());
        EXPECT_EQ(sv.goals.checks.size(), group.size());  // every member counted, the tapped one too
        ASSERT_EQ(sv.effects.flights.size(), group.size() - 1);
        for (Block* member : group) {
            if (member == tapped) continue;
            EXPECT_FALSE(member->IsShow());  // removed at once, no pop animation
            EXPECT_EQ(At(member->row, member->column), nullptr);
        }
        for (const auto& f : sv.effects.flights) {
            EXPECT_EQ(f.to, at);
            EXPECT_EQ(f.blockType, 0);
        }

        harness.StepTo(tapAt + 0.4 - kFrame);
        EXPECT_EQ(tapped->eSpecial(), S::NONE);
        EXPECT_TRUE(sv.effects.bursts.empty());

        harness.StepTo(tapAt + 0.4);
        EXPECT_EQ(tapped->eSpecial(), c.special);
        EXPECT_FALSE(tapped->isCreatingSpecial);
        EXPECT_EQ(tapped->eMapData(), static_cast<E_MapData>(static_cast<int32_t>(c.special) + 6997));
        EXPECT_EQ(tapped->blockType(), c.special == S::COLOR ? 0 : -1);  // only the colour special keeps its colour
        ASSERT_EQ(sv.effects.bursts.size(), 1u);
        EXPECT_GT(board->blockPoolIndex(), 0);
        EXPECT_TRUE(board->touchEnabled());
        ASSERT_TRUE(WaitForInput());
        EXPECT_TRUE(board->buttonEnabled());
    }
}

TEST_F(BoardMoveTest, ARowIndexEmptiedInItsTopThreeCellsTakesNewBlocksFromLines15To19) {
    // 3 x 9: only the top three cells of the middle row index match.
    std::vector<std::string> rows;
    for (int r = 0; r < 9; ++r) {
        std::string row;
        row += (r % 2) ? 'B' : 'C';
        row += r < 3 ? 'A' : ((r % 2) ? 'F' : 'G');
        row += (r % 2) ? 'D' : 'E';
        rows.push_back(row);
    }
    ASSERT_TRUE(Load(MapBuilder(3, 9).Foods(rows).Drops({{4010, 1}, {4011, 1}})));
    Start();
    ASSERT_EQ(GameConfig::blockSizeY, 75);
    const std::set<Block*> before = BlocksOnBoard();
    const double tapAt = Now();
    Tap(1, 8);
    harness.StepTo(tapAt + 0.2);

    const std::pair<int32_t, int32_t> entries[] = {{6, 15}, {7, 17}, {8, 19}};
    for (auto [land, start] : entries) {
        SCOPED_TRACE(land);
        Block* b = At(1, land);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(before.count(b), 0u);
        EXPECT_TRUE(b->isMoving);
        EXPECT_EQ(b->row, 1);
        EXPECT_EQ(b->column, land);
        // A fall of d lines takes d / 9 x 0.3 s: every new block falls at the same speed.
        EXPECT_NEAR(b->currentFallDuration(), (start - land) / 9.0 * 0.3, 1e-5);
    }
    // The last one lands after (19 - 8) / 9 x 0.3 s (its tween already moved in the refill's frame).
    harness.StepTo(tapAt + 0.2 + 0.3667 - 2 * kFrame);
    EXPECT_TRUE(At(1, 8)->isMoving);
    harness.StepTo(tapAt + 0.2 + 0.3667);
    EXPECT_FALSE(At(1, 8)->isMoving);
    EXPECT_FLOAT_EQ(At(1, 8)->transform()->localPosition().y, 8 * 75.0f);
    EXPECT_FLOAT_EQ(At(1, 8)->transform()->localPosition().z, 1008.0f);
    EXPECT_EQ(board->blockPoolIndex(), 27 + 3);
}

TEST_F(BoardMoveTest, RefillFallsThroughHolesButNotPastAStandingObstacle) {
    MapBuilder map(3, 5);
    map.Foods({"CBC", "BCB", "C.C", "BDB", "AAC"});
    map.TileCode(1, 1, 2, 0);      // a hole at (1, 2)
    map.BlockCode(0, 2, 1, 5041);  // at (2, 1) a piece that does not fall
    map.Drops({{4010, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    Block* overHole = At(1, 3);  // the C above the hole
    Block* aboveObstacle = At(2, 2);
    Tap(0, 0);  // the pair A A at (0, 0) and (1, 0)
    ASSERT_TRUE(WaitForInput());
    // (1, 1) D fell to (1, 0); the C above the hole passed through it to (1, 1).
    EXPECT_EQ(At(1, 1), overHole);
    EXPECT_EQ(At(1, 2), nullptr);
    EXPECT_EQ(At(1, 3)->blockType(), 1);  // the B from the top line, stopped above the hole
    EXPECT_EQ(At(1, 4)->blockType(), 8);
    // Nothing moved on the right.
    EXPECT_EQ(At(2, 2), aboveObstacle);

    // Under the obstacle a popped cell stays empty: nothing can reach it from above.
    Tap(2, 0);
    EXPECT_NE(At(2, 0), nullptr);  // a lone C: only a shake
    board->ExplodeBlock(2, 0, false);
    const int32_t pool = board->blockPoolIndex();
    board->FillBlocks();
    EXPECT_EQ(At(2, 0), nullptr);
    EXPECT_EQ(board->blockPoolIndex(), pool);  // the slots taken for it went back at once
}

TEST_F(BoardMoveTest, ANeighbourPieceIsHitOncePerGroupOrOncePerBlockWhenItSaysSo) {
    // A U of five A around the piece at (1, 1); three members touch it.
    struct Case {
        const char* what;
        int32_t code;
        int hits;
    };
    const Case cases[] = {
        {"once per group", 5003, 1},
        {"once per block", 5119, 3},
        {"a cover that takes no neighbour hits", 8003, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapBuilder map(4, 4);
        map.Foods({"BCDB", "AAAC", "A.AD", "BCDB"});
        map.BlockCode(0, 1, 1, c.code);
        map.Drops({{4010, 1}});
        ASSERT_TRUE(Load(map));
        Start();
        TestPiece* piece = PieceAt(1, 1);
        ASSERT_NE(piece, nullptr);
        const int32_t g = At(1, 2)->groupIndex();
        Tap(1, 2);
        EXPECT_EQ(piece->hits, c.hits);
        const std::vector<int32_t>* record = board->GetAroundMatchGroups(1, 1);
        if (c.hits == 0) {
            EXPECT_TRUE(record == nullptr || record->empty());
        } else {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->size(), static_cast<size_t>(c.hits));
            for (int32_t hitBy : *record) EXPECT_EQ(hitBy, g);
        }
        ASSERT_TRUE(WaitForInput());
    }
}

TEST_F(BoardMoveTest, ALaterGroupHitsTheSamePieceAgainAndAFinishedPieceCountsAsAGoal) {
    // A box that does not fall at (1, 0), next to a column of A.
    MapBuilder map(3, 3);
    map.Foods({"ABC", "ACB", "A.C"});
    map.BlockCode(0, 1, 0, 5082);
    map.Missions({{5081, 1}});
    map.Drops({{4002, 1}});  // the new blocks are A
    ASSERT_TRUE(Load(map));
    Start();
    TestPiece* piece = PieceAt(1, 0);
    Block* holder = At(1, 0);
    Tap(0, 0);
    EXPECT_EQ(piece->hits, 1);
    EXPECT_EQ(piece->eMapData(), static_cast<E_MapData>(5081));
    ASSERT_TRUE(WaitForInput());
    // Three new A fill the column: another group, another hit.
    ASSERT_EQ(Grid().substr(0, 1), "A");
    EXPECT_EQ(At(1, 0), holder);
    Tap(0, 0);
    EXPECT_EQ(piece->hits, 2);
    // Finished: the cell empties at once, the piece and its block go one frame later.
    EXPECT_EQ(At(1, 0), nullptr);
    EXPECT_EQ(sv.goals.CountChecked(static_cast<E_MapData>(5081)), 1);
    EXPECT_EQ(board->eGameState(), GS::CLEAR);
    EXPECT_TRUE(holder->IsShow());
    harness.Step(2);
    EXPECT_FALSE(holder->IsShow());
    EXPECT_FALSE(piece->isUse);
    EXPECT_FALSE(piece->IsShowSelf());
}

TEST_F(BoardMoveTest, TheLastMoveThatMeetsTheGoalsClearsOneThatDoesNotFails) {
    struct Case {
        const char* what;
        int32_t goalCount;
        bool clear;
    };
    const Case cases[] = {{"goals met by the last move", 2, true}, {"goals not met", 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sv.level.clearRoutines.clear();
        sv.level.failedLevels.clear();
        ASSERT_TRUE(Load(PairBoard().Limit(1, 0).Missions({{4005, c.goalCount}})));
        Start();
        Tap(1, 0);
        EXPECT_EQ(sv.limit.moves, 0);
        EXPECT_EQ(board->eGameState(), c.clear ? GS::CLEAR : GS::FAIL);
        harness.Step(60);
        EXPECT_TRUE(board->IsAvailableNextMove());
        EXPECT_FALSE(board->touchEnabled());  // never back on outside PLAYING
        if (c.clear) {
            EXPECT_EQ(sv.level.clearRoutines, std::vector<float>{1.0f});
            EXPECT_TRUE(sv.level.failedLevels.empty());
        } else {
            EXPECT_EQ(sv.level.failedLevels, std::vector<float>{1.0f});
            EXPECT_TRUE(sv.level.clearRoutines.empty());
        }
    }
}

TEST_F(BoardMoveTest, GoalCountIgnoresEmptyCodesAndLaterStatesAndRefillsATimeLimitOnASequenceStep) {
    ASSERT_TRUE(Load(PairBoard().Limit(0, 60).Collect(1).Missions({{4005, 2}, {4002, 5}})));
    Start();
    sv.effects.warning = true;
    Tap(1, 0);
    ASSERT_EQ(sv.goals.checks.size(), 2u);
    EXPECT_EQ(sv.goals.checks[1].answer, IBoardGoals::E_CheckKind::CLEAR_SEQUENCE);
    EXPECT_EQ(sv.level.musicCount, 1);
    EXPECT_FALSE(sv.effects.warning);
    EXPECT_EQ(sv.limit.resetCount, 1);
    EXPECT_EQ(sv.chef.collectAniCount, 2);
    EXPECT_EQ(sv.limit.decreaseCount, 1);  // a time level's limit spends nothing on it

    const size_t offered = sv.goals.checks.size();
    board->CheckClearCondition(E_MapData::NONE, {}, 0.0f);
    board->SetGameState(GS::BONUS_START);
    board->CheckClearCondition(static_cast<E_MapData>(4002), {}, 0.0f);
    EXPECT_EQ(sv.goals.checks.size(), offered);
}

TEST_F(BoardMoveTest, AShippedLevelPlaysAMove) {
    std::unique_ptr<MapLevelData> map = LoadContentLevel(1);
    ASSERT_NE(map, nullptr);
    const int32_t moves = map->GetMove();
    ASSERT_TRUE(board->SetLevelData(std::move(map), 1));
    Start();
    EXPECT_EQ(sv.limit.moves, moves);
    Block* tap = nullptr;
    for (int32_t i = 0; i < board->blockGroups().size() && !tap; ++i) {
        const auto& g = board->blockGroups().At(i);
        if (g.size() >= 2 && g.size() < 5 && g[0]->isNormal()) tap = g[0];
    }
    ASSERT_NE(tap, nullptr);
    const double tapAt = Now();
    const int32_t pool = board->blockPoolIndex();
    tap->OnTouchRelease();
    EXPECT_EQ(sv.limit.moves, moves - 1);
    harness.StepTo(tapAt + 0.2 - kFrame);
    EXPECT_EQ(board->blockPoolIndex(), pool);
    harness.StepTo(tapAt + 0.2);
    EXPECT_GT(board->blockPoolIndex(), pool);
    ASSERT_TRUE(WaitForInput());
    EXPECT_TRUE(board->buttonEnabled());
    for (int32_t x = 0; x < board->sizeRow(); ++x)
        for (int32_t y = 0; y < board->sizeColumn(); ++y) EXPECT_NE(At(x, y), nullptr) << x << "," << y;
}

}  // namespace
}  // namespace mw::test
