// The block kinds one by one on small maps through the real board: layers, turn-end and landing
// skills, bursts and rolls, goal reports and sounds.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/BlockDropsManager.h"
#include "board/ChildObjectPool.h"
#include "board/SkillChildObserver.h"
#include "board/obstacle/ObstacleFixture.h"
#include "data/GameConfig.h"

namespace mw::test {
namespace {

using GS = Board::E_GameState;

// ---------------------------------------------------------------------------------------------------
// Countdown kinds

struct CountdownCase {
    const char* what;
    int32_t code;
    const char* idle;                 // shown when set up (null: none)
    std::vector<const char*> states;  // the state each hit plays (null: none)
    std::vector<E_SFX> sounds;        // the sound of each hit (NONE: silent)
    int32_t goalCode;
};

class CountdownTest : public ObstacleTest {};

TEST_F(CountdownTest, EachHitTakesOneLayerAndTheLastFinishesWithItsStateAndSound) {
    const E_SFX none = E_SFX::NONE;
    const E_SFX ice = E_SFX::zib_sfx_obstable_ice_tile;
    const E_SFX tape = E_SFX::zib_sfx_obstable_box_peel_off_tape;
    const E_SFX choc = E_SFX::qv_sfx_obstacle_chocolate;
    const CountdownCase cases[] = {
        {"black vinyl 5003", 5003, nullptr, {nullptr, nullptr, "OBJ_trash_pop"},
         {none, none, E_SFX::zib_sfx_obstable_plastic_bag_pop}, 5001},
        {"bubble 8002", 8002, nullptr, {nullptr, "OBJ_bubble_match"}, {none, E_SFX::zib_sfx_obstable_bubble_pop}, 8001},
        {"question-mark box 8013", 8013, "Obj_box03_idle", {"Obj_box03_match", "Obj_box02_match", "Obj_box01_match"},
         {tape, tape, E_SFX::zib_sfx_obstable_box_open}, 8011},
        {"question-mark box 8014 counts down silently to 8013", 8014, nullptr,
         {nullptr, "Obj_box03_match", "Obj_box02_match", "Obj_box01_match"},
         {none, tape, tape, E_SFX::zib_sfx_obstable_box_open}, 8011},
        {"chocolate ball 5123", 5123, "Obj_Chocoball03_idle",
         {"Obj_Chocoball03_match", "Obj_Chocoball02_match", "Obj_Chocoball01_match"},
         {choc, choc, E_SFX::qv_sfx_obstacle_chocolate_pop}, 5121},
        {"chocolate ball 5121 is one hit", 5121, "Obj_Chocoball01", {"Obj_Chocoball01_match"},
         {E_SFX::qv_sfx_obstacle_chocolate_pop}, 5121},
        {"popsicle 5064 sounds on every hit", 5064, nullptr,
         {nullptr, "Obj_popsicle03_match", "Obj_popsicle02_match", "Obj_popsicle01_match"}, {ice, ice, ice, ice}, 5061},
        {"matching bomb 5093", 5093, "Roulette03_idle", {"Roulette03_match", "Roulette02_match", "Roulette01_match"},
         {ice, ice, ice}, 5091},
    };
    for (const CountdownCase& c : cases) {
        SCOPED_TRACE(c.what);
        MapBuilder map(3, 1);
        map.Foods({".BC"}).BlockCode(0, 0, 0, c.code).Drops({{4006, 1}});
        ASSERT_TRUE(Load(map));
        Start();
        auto* piece = Piece<PieceBase>(0, 0);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->lastState(), c.idle ? c.idle : "");
        sv.goals.checks.clear();
        for (size_t hit = 0; hit < c.states.size(); ++hit) {
            SCOPED_TRACE("hit " + std::to_string(hit + 1));
            sounds.clear();
            const std::string before = piece->lastState();
            ASSERT_EQ(At(0, 0) != nullptr, true);
            board->ExplodeBlockBySpecial(0, 0);
            EXPECT_EQ(piece->lastState(), c.states[hit] ? c.states[hit] : before);
            EXPECT_EQ(sounds, c.sounds[hit] == none ? std::vector<E_SFX>{} : std::vector<E_SFX>{c.sounds[hit]});
            const bool last = hit + 1 == c.states.size();
            EXPECT_EQ(At(0, 0) == nullptr, last);
            EXPECT_EQ(PieceReports().empty(), !last);
        }
        ASSERT_EQ(PieceReports().size(), 1u);
        EXPECT_EQ(PieceReports()[0].second, c.goalCode);
        // The finished piece goes back to its pool when its state has played.
        EXPECT_TRUE(piece->isUse);
        Wait(0.5);
        EXPECT_FALSE(piece->isUse);
    }
}

// ---------------------------------------------------------------------------------------------------
// Turn-end kinds

// A piece at (0, 0) with a pair of A next to it and a pair of B that does not touch it; new blocks
// are E. Tap (1, 0) hits the piece, tap (3, 0) does not.
MapBuilder TurnMap(int32_t code) {
    MapBuilder map(5, 2);
    map.Foods({"CDCDC", ".AABB"}).BlockCode(0, 0, 0, code).Drops({{4006, 1}});
    return map;
}

class TurnEndTest : public ObstacleTest {};

TEST_F(TurnEndTest, ClosedRefrigeratorIgnoresTheTurnsHitsAndOpensAtItsEnd) {
    ASSERT_TRUE(Load(TurnMap(5011)));
    Start();
    auto* fridge = Piece<BlockRefrigerator>(0, 0);
    ASSERT_NE(fridge, nullptr);
    EXPECT_FALSE(fridge->isOpen());
    EXPECT_FALSE(fridge->isInGameItemAvailable());
    EXPECT_EQ(fridge->lastState(), "OBJ_ice_close");

    Tap(1, 0);
    EXPECT_FALSE(fridge->isOpen());  // hit during the turn: nothing
    ASSERT_TRUE(WaitForInput());
    EXPECT_TRUE(fridge->isOpen());
    EXPECT_TRUE(fridge->isInGameItemAvailable());
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_obstable_refrigerator_door), 1);
    EXPECT_EQ(Piece<BlockRefrigerator>(0, 0), fridge);

    board->ExplodeBlockBySpecial(0, 0);  // open: one hit breaks it
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_obstable_refrigerator_pop), 1);
    EXPECT_EQ(fridge->lastState(), "OBJ_ice_match");
}

TEST_F(TurnEndTest, RefrigeratorSwingsEveryTurnEnd) {
    ASSERT_TRUE(Load(TurnMap(5012)));
    Start();
    auto* fridge = Piece<BlockRefrigerator>(0, 0);
    ASSERT_NE(fridge, nullptr);
    // Taps that never touch it: the B pair, then the line above it once the columns have settled.
    Tap(3, 0);
    ASSERT_TRUE(WaitForInput());
    EXPECT_FALSE(fridge->isOpen());
    EXPECT_EQ(fridge->lastState(), "OBJ_ice_close");
    ASSERT_TRUE(SkillChildObserver::Instance()->isExist());
    board->CheckCompleteAllState();  // one more turn end with nothing popped
    ASSERT_TRUE(WaitForInput());
    EXPECT_TRUE(fridge->isOpen());
    EXPECT_EQ(fridge->lastState(), "OBJ_ice_open");
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_obstable_refrigerator_door), 2);
}

TEST_F(TurnEndTest, SproutPotRegrowsAtTheEndOfTheTurnAfterTheOneItWasEmptied) {
    ASSERT_TRUE(Load(TurnMap(5102)));
    Start();
    auto* pot = Piece<BlockSproutPot>(0, 0);
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->lastState(), "obj_pot02_idle");

    Tap(1, 0);  // the pair next to it loses it its sprout
    EXPECT_EQ(TopCode(0, 0), 5101);
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_sprout_pop), 1);
    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(TopCode(0, 0), 5101);  // the end of the same turn: still empty
    EXPECT_TRUE(pot->waitMatch());

    Tap(3, 0);  // a pair elsewhere
    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(TopCode(0, 0), 5102);
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_sprout_hide), 1);
    EXPECT_EQ(pot->lastState(), "obj_pot02_return");
}

TEST_F(TurnEndTest, EmptySproutPotHitAgainBreaks) {
    ASSERT_TRUE(Load(TurnMap(5102)));
    Start();
    Tap(1, 0);
    ASSERT_TRUE(WaitForInput());
    ASSERT_EQ(TopCode(0, 0), 5101);
    board->ExplodeBlockBySpecial(0, 0);
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_sprout_brake), 1);
    ASSERT_EQ(PieceReports().size(), 1u);
    EXPECT_EQ(PieceReports()[0].second, 5101);
}

TEST_F(TurnEndTest, PotPlacedEmptyRegrowsAtTheFirstTurnEnd) {
    ASSERT_TRUE(Load(TurnMap(5101)));
    Start();
    Tap(3, 0);
    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(TopCode(0, 0), 5102);
}

TEST_F(TurnEndTest, MagicBottleCyclesTheDropColoursAndOnlyItsColourBreaksIt) {
    // Drop entries A, E: the bottle starts on A. The pair next to it is B: no hit.
    MapBuilder map(5, 2);
    map.Foods({"CDCDC", ".BBEE"}).BlockCode(0, 0, 0, 5031).Drops({{4002, 1}, {4006, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    auto* bottle = Piece<BlockMagicBottle>(0, 0);
    ASSERT_NE(bottle, nullptr);
    EXPECT_EQ(bottle->currentBlockType(), 0);

    Tap(1, 0);
    EXPECT_EQ(Piece<BlockMagicBottle>(0, 0), bottle);  // another colour's group leaves it
    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(bottle->orderInDrops(), 1);
    EXPECT_EQ(bottle->currentBlockType(), 4);
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_obstable_sauce_change), 1);

    // The E pair does not touch it; at the next turn end the colour wraps back to A.
    Tap(3, 0);
    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(bottle->orderInDrops(), 0);
    EXPECT_EQ(bottle->currentBlockType(), 0);
}

TEST_F(TurnEndTest, MagicBottlePastTheDropTableWrapsIntoIt) {
    MapBuilder map(3, 1);
    map.Foods({".AB"}).BlockCode(0, 0, 0, 5035).Drops({{4003, 1}, {4007, 1}});  // entry 4 of 2
    ASSERT_TRUE(Load(map));
    Start();
    auto* bottle = Piece<BlockMagicBottle>(0, 0);
    ASSERT_NE(bottle, nullptr);
    EXPECT_EQ(bottle->orderInDrops(), 0);
    EXPECT_EQ(bottle->currentBlockType(), 1);
}

// ---------------------------------------------------------------------------------------------------
// Detergent bottle

// The bottle at (1, 0) under a pair of A; a fired line special at (0, 1) and a black vinyl of three
// layers at (2, 1) stand in its 3 x 3.
MapBuilder DetergentMap() {
    MapBuilder map(3, 3);
    map.Foods({"CAC", ".A.", "B.D"}).BlockCode(0, 1, 0, 5021).BlockCode(0, 0, 1, 7001).BlockCode(0, 2, 1, 5003);
    map.Drops({{4006, 1}});
    return map;
}

class DetergentTest : public ObstacleTest {};

TEST_F(DetergentTest, SpurtsOneLayerBubblesOnThePlainBlocksOfItsThreeByThreeAtTheTurnEnd) {
    ASSERT_TRUE(Load(DetergentMap()));
    Start();
    auto* bottle = Piece<BlockDetergentContainer>(1, 0);
    ASSERT_NE(bottle, nullptr);
    Tap(1, 1);
    EXPECT_TRUE(bottle->isArmed());
    Wait(0.05);
    ASSERT_EQ(sv.obstacles.detergentShown.size(), 1u);
    // Armed but off the board: kept in use, so nothing else gets the same piece meanwhile.
    EXPECT_TRUE(bottle->isUse);
    ChildBase* other = BlockChildObjectPool::Instance()->Get(E_MapData(5021));
    EXPECT_NE(other, bottle);
    BlockChildObjectPool::Instance()->Release(other);
    other->Hide();

    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(sv.obstacles.hideAllDetergentCount, 1);
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_obstable_cleanser_spurt), 1);
    EXPECT_FALSE(bottle->isArmed());
    EXPECT_FALSE(bottle->isUse);
    struct Cell {
        int32_t x, y, top;
    };
    const Cell cells[] = {
        {0, 0, 8001}, {1, 0, 8001} /* its own cell, refilled */, {2, 0, 8001}, {1, 1, 8001},
        {0, 1, 0} /* a fired special */, {2, 1, 5002} /* a piece, one layer off from the pair */, {0, 2, 0} /* outside */,
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(TopCode(c.x, c.y), c.top);
    }
    // The bubbles keep the foods: the blocks stay tappable and keep their colour.
    ASSERT_NE(At(0, 0), nullptr);
    EXPECT_EQ(At(0, 0)->blockType(), 1);
    EXPECT_TRUE(At(0, 0)->isTouchEnableState());
}

TEST_F(DetergentTest, AHitOutsidePlayDoesNothing) {
    ASSERT_TRUE(Load(DetergentMap()));
    Start();
    board->SetGameState(GS::BONUS_START);
    board->ExplodeBlockBySpecial(1, 0);
    auto* bottle = Piece<BlockDetergentContainer>(1, 0);
    ASSERT_NE(bottle, nullptr);
    EXPECT_FALSE(bottle->isArmed());
}

TEST_F(DetergentTest, ALevelStartFreesAnArmedBottle) {
    ASSERT_TRUE(Load(DetergentMap()));
    Start();
    auto* bottle = Piece<BlockDetergentContainer>(1, 0);
    ASSERT_NE(bottle, nullptr);
    Tap(1, 1);
    Wait(0.05);
    ASSERT_TRUE(bottle->isUse);
    ASSERT_TRUE(board->Restart());
    // The new layout's bottle is the same piece, handed out afresh, and nothing of the old spurt runs.
    EXPECT_EQ(Piece<BlockDetergentContainer>(1, 0), bottle);
    EXPECT_FALSE(bottle->isArmed());
    CloseBanner();
    Wait(1.0);
    EXPECT_EQ(sv.obstacles.hideAllDetergentCount, 0);
    EXPECT_EQ(sv.obstacles.detergentShown.size(), 1u);
    EXPECT_EQ(SkillChildObserver::Instance()->count(), 1u);  // the new layout's bottle only
}

// ---------------------------------------------------------------------------------------------------
// Noodles

TEST_F(ObstacleTest, NoodleLinesStandUntilTheLastPlateIsUntiedThenTheWholeGroupPopsAndCounts) {
    // Five plates on the top line, five lines of their group under them, and a pair to keep a tap.
    MapBuilder map(5, 3);
    map.Drops({{4006, 1}});
    map.Foods({".....", ".....", "AADBC"});
    for (int32_t x = 0; x < 5; ++x) map.BlockCode(0, x, 2, 5051).BlockCode(0, x, 1, 5041);
    ASSERT_TRUE(Load(map));
    Start();
    EXPECT_EQ(BlockNoodlePlate::noodlePlateList()[5041].size(), 5u);
    EXPECT_EQ(BlockNoodlePlate::noodleList()[5041].size(), 5u);

    board->ExplodeBlockBySpecial(0, 1);  // a line while plates are tied: nothing
    EXPECT_EQ(TopCode(0, 1), 5041);
    for (int32_t x = 0; x < 4; ++x) board->ExplodeBlockBySpecial(x, 2);
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_obstable_noodle_untie), 4);
    for (int32_t x = 0; x < 5; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(TopCode(x, 1), 5041);
        EXPECT_NE(At(x, 2), nullptr);
    }
    board->ExplodeBlockBySpecial(1, 2);  // an untied plate ignores further hits
    EXPECT_EQ(TopCode(1, 2), 5041);
    EXPECT_TRUE(PieceReports().empty());

    board->ExplodeBlockBySpecial(4, 2);
    for (int32_t x = 0; x < 5; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(x, 1), nullptr);
        EXPECT_EQ(At(x, 2), nullptr);
    }
    // Every cell of the group counts for the goals; the plate whose untie popped them counts as a plate.
    const auto reports = PieceReports();
    ASSERT_EQ(reports.size(), 10u);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), std::pair<int32_t, int32_t>{5041, 5041}), 9);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), std::pair<int32_t, int32_t>{5051, 5051}), 1);
}

// ---------------------------------------------------------------------------------------------------
// Six-section platter

TEST_F(ObstacleTest, SixPoppedBlocksNextToAPlatterCompleteItInOneMove) {
    // A ring of platter cells around a pair of A: each A touches three of them.
    MapBuilder map(4, 3);
    map.Foods({"....", ".AA.", "...."}).Drops({{4006, 1}});
    for (int32_t x = 0; x < 4; ++x) map.BlockCode(0, x, 0, 5111).BlockCode(0, x, 2, 5111);
    map.BlockCode(0, 0, 1, 5111).BlockCode(0, 3, 1, 5111);
    ASSERT_TRUE(Load(map));
    Start();
    auto* head = Piece<BlockSixPlate>(0, 2);  // the top-left cell is set up first
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->isHead());
    EXPECT_EQ(head->lastState(), "gujeolpan_idle01");
    EXPECT_FALSE(Piece<BlockSixPlate>(1, 2)->gameObject()->activeSelf());  // the head draws the platter
    const Vector3 headAt = head->transform()->position();

    Tap(1, 1);
    EXPECT_EQ(head->step(), 7);
    EXPECT_TRUE(head->isComplete());
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_gujeolpan_pop), 1);
    const auto reports = PieceReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, 5111);
    const auto& check = sv.goals.checks.back();
    EXPECT_FLOAT_EQ(check.delay, 1.0f);
    EXPECT_FLOAT_EQ(check.position.x, headAt.x + static_cast<float>(GameConfig::blockSizeHalfX));
    EXPECT_FLOAT_EQ(check.position.y, headAt.y - static_cast<float>(GameConfig::blockSizeHalfY));
    ASSERT_TRUE(WaitForInput());
    // Its cells were emptied and refilled with plain blocks; its pieces are free again.
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(TopCode(x, 0), 0);
    EXPECT_FALSE(head->isUse);
    EXPECT_TRUE(BlockSixPlate::sixPlateList()[5111].empty());
}

TEST_F(ObstacleTest, APlatterTakesSixHitsAndThenNoMore) {
    MapBuilder map(3, 2);
    map.Foods({"...", "..A"}).BlockCode(0, 0, 0, 5112).BlockCode(0, 1, 0, 5112).BlockCode(0, 0, 1, 5112);
    map.BlockCode(0, 1, 1, 5112).BlockCode(0, 2, 1, 4002).Drops({{4006, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    auto* head = Piece<BlockSixPlate>(0, 1);
    ASSERT_NE(head, nullptr);
    const std::pair<int32_t, int32_t> cells[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int32_t i = 0; i < 5; ++i) {
        board->ExplodeBlockBySpecial(cells[i].first, cells[i].second);
        EXPECT_EQ(head->lastState(), "gujeolpan_match0" + std::to_string(i + 1));
    }
    EXPECT_TRUE(PieceReports().empty());
    Wait(0.15);
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_gujeolpan), 5);  // each 0.1 s after its step
    board->ExplodeBlockBySpecial(1, 0);
    EXPECT_TRUE(head->isComplete());
    EXPECT_EQ(PieceReports().size(), 1u);
    EXPECT_EQ(At(0, 0), nullptr);
    EXPECT_EQ(At(1, 1), nullptr);
    board->ExplodeBlockBySpecial(1, 0);  // nothing is left to hit
    EXPECT_EQ(PieceReports().size(), 1u);
}

// ---------------------------------------------------------------------------------------------------
// Rolling pin and matching bomb

TEST_F(ObstacleTest, RollingPinRollsToTheEdgeOneCellEveryFifteenHundredthsAndHoldsTheTurn) {
    MapBuilder map(9, 2);
    map.Foods({"ABABABABA", ".CDCDCDCD"}).BlockCode(0, 0, 0, 5072).Drops({{4006, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    auto* pin = Piece<BlockRollingPin>(0, 0);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->lastState(), "idle_right");
    Block* pinBlock = At(0, 0);
    board->ExplodeBlockBySpecial(0, 0);
    EXPECT_EQ(pin->lastState(), "moving_right");
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_obstable_rolling_pin), 1);

    std::vector<double> hitAt;
    const double start = Now();
    harness.StepUntil([&] {
        while (hitAt.size() < pin->rolledCells().size()) hitAt.push_back(Now() - start);
        // The roll animation (0.6 s) is shorter than the walk (1.2 s): the turn must wait for the walk.
        if (hitAt.size() < 8) EXPECT_FALSE(board->IsAvailableNextMove());
        return hitAt.size() == 8;
    }, 300);
    ASSERT_EQ(hitAt.size(), 8u);
    for (size_t i = 1; i < hitAt.size(); ++i) EXPECT_NEAR(hitAt[i] - hitAt[i - 1], 0.15, 1.0 / 60.0 + 1e-6);
    for (int32_t x = 1; x < 9; ++x) EXPECT_EQ(pin->rolledCells()[static_cast<size_t>(x - 1)], std::make_pair(x, 0));
    const auto& moving = board->movingBlocks();
    EXPECT_NE(std::find(moving.begin(), moving.end(), pinBlock), moving.end());
    ASSERT_TRUE(WaitForInput());
    EXPECT_FALSE(pin->isUse);
    EXPECT_EQ(std::find(board->movingBlocks().begin(), board->movingBlocks().end(), pinBlock), board->movingBlocks().end());
    for (int32_t x = 0; x < 9; ++x) EXPECT_NE(At(x, 0), nullptr);  // refilled after the walk
}

TEST_F(ObstacleTest, RollingPinAtTheEdgePointingOutRollsOverNothing) {
    MapBuilder map(3, 1);
    map.Foods({".AB"}).BlockCode(0, 0, 0, 5071).Drops({{4006, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    auto* pin = Piece<BlockRollingPin>(0, 0);
    ASSERT_NE(pin, nullptr);
    board->ExplodeBlockBySpecial(0, 0);
    Wait(1.0);
    EXPECT_TRUE(pin->rolledCells().empty());
    EXPECT_NE(At(1, 0), nullptr);
    EXPECT_FALSE(pin->isUse);
}

TEST_F(ObstacleTest, MatchingBombInACornerHitsItsTwoNeighboursAndHoldsInput) {
    MapBuilder map(3, 3);
    map.Foods({"ABC", "BCA", ".AB"}).BlockCode(0, 0, 0, 5091).Drops({{4006, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    Block* bombBlock = At(0, 0);
    board->ExplodeBlockBySpecial(0, 0);
    EXPECT_FALSE(board->touchEnabled());
    const auto& moving = board->movingBlocks();
    EXPECT_NE(std::find(moving.begin(), moving.end(), bombBlock), moving.end());
    EXPECT_NE(At(1, 0), nullptr);  // the burst comes one frame later
    harness.Step(1);
    EXPECT_EQ(At(1, 0), nullptr);
    EXPECT_EQ(At(0, 1), nullptr);
    EXPECT_NE(At(1, 1), nullptr);
    ASSERT_EQ(sv.obstacles.bombBursts.size(), 2u);
    EXPECT_FALSE(board->IsAvailableNextMove());
    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(board->eGameState(), GS::PLAYING);
}

// ---------------------------------------------------------------------------------------------------
// Bring-down item, bubble and boxes

TEST_F(ObstacleTest, BringDownItemLeavesOnTheGoalTileAndCounts) {
    MapBuilder map(2, 3);
    map.Foods({".B", "AC", "AB"}).BlockCode(0, 0, 2, 6001).TileCode(1, 0, 0, 1002).Drops({{4006, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    auto* item = Piece<BlockBringDown>(0, 2);
    ASSERT_NE(item, nullptr);
    Tap(0, 0);
    ASSERT_TRUE(WaitForInput());
    EXPECT_TRUE(item->isExplode());
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_bringdown_block_highlight), 1);
    const auto reports = PieceReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_pair(6001, 6001));
    for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(TopCode(0, y), 0);
    EXPECT_FALSE(item->isUse);
}

TEST_F(ObstacleTest, BringDownItemOnAPlainTileStays) {
    MapBuilder map(2, 3);
    map.Foods({".B", "AC", "AB"}).BlockCode(0, 0, 2, 6001).Drops({{4006, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    Tap(0, 0);
    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(TopCode(0, 0), 6001);
    EXPECT_TRUE(PieceReports().empty());
}

TEST_F(ObstacleTest, ABubbleLetsItsFoodBeTappedAndTheFoodShowsAgainWhenItGoes) {
    MapBuilder map(3, 1);
    map.Foods({"AAB"}).BlockCode(1, 0, 0, 8002).Drops({{4002, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    Block* covered = At(0, 0);
    ASSERT_TRUE(covered->isTouchEnableState());
    Tap(1, 0);
    EXPECT_EQ(At(0, 0), covered);  // the group popped; the covered food stays
    EXPECT_EQ(TopCode(0, 0), 8001);
    ASSERT_TRUE(WaitForInput());
    Tap(1, 0);
    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(At(0, 0), covered);
    EXPECT_FALSE(covered->IsExistChild());
    EXPECT_EQ(covered->blockType(), 0);
    EXPECT_EQ(covered->eMapDataNormal(), E_MapData(4002));
    EXPECT_TRUE(covered->goNormal->activeSelf());
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_obstable_bubble_pop), 1);
    EXPECT_TRUE(PieceReports().empty());  // a cover over a food is not a goal piece
}

TEST_F(ObstacleTest, AFoodUnderAnObstacleStaysAndShowsWhenTheObstacleGoes) {
    MapBuilder map(3, 1);
    map.Foods({"CAB"}).BlockCode(1, 0, 0, 5001).Drops({{4006, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    Block* under = At(0, 0);
    EXPECT_FALSE(under->goNormal->activeSelf());
    board->ExplodeBlockBySpecial(0, 0);
    EXPECT_EQ(At(0, 0), under);
    EXPECT_TRUE(under->goNormal->activeSelf());
    EXPECT_EQ(under->eMapDataNormal(), E_MapData(4004));
    EXPECT_TRUE(under->isTouchEnableState());
}

}  // namespace
}  // namespace mw::test
