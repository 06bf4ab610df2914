// One block: map codes onto a block, its specials and marks, its fall path, its pop and hits, and its
// tap entry (the in-level items included, and a real pointer tap through the touch box).
#include <gtest/gtest.h>

#include "board/BlockDropsManager.h"
#include "data/GameConfig.h"
#include "fixture/BoardFixture.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"

namespace mw::test {
namespace {

using S = Block::E_Special;
using E = E_MapData;
constexpr double kFrame = 1.0 / 60.0;

// Lets the tests use plain numbers, including codes such as 9999 that have no template.
E Code(int32_t c) { return static_cast<E>(c); }

class BlockTest : public BoardTest {
protected:
    // A 5 x 7 board of foods without a possible pair except the two Z at the top right.
    MapBuilder Plain() {
        // The first string is the top line, so the two Z lie at (3, 6) and (4, 6), and the B that
        // starts the last string lies at (0, 0). Letters count colours from A = 0.
        MapBuilder map(5, 7);
        map.Foods({"ABCZZ", "BCDEA", "CDEAB", "DEABC", "EABCD", "ABCDE", "BCDEA"});
        // With a single entry in the drop table each random food comes out as 4006, colour 4,
        // which makes results that depend on a draw predictable.
        map.Drops({{4006, 1}});
        return map;
    }
    // A pool block that is in no cell, shown and initialised, as the board lays one out.
    Block* Loose() {
        Block* b = board->CreateAndGetBlock();
        b->Show();
        b->Initialize();
        // The coordinates lie outside the 5 x 7 board, so the block matches none of its cells.
        b->SetCoordinates(8, 8);
        return b;
    }
};

TEST_F(BlockTest, MapCodesBecomeFoodsSpecialsAndPieces) {
    ASSERT_TRUE(Load(Plain()));
    Start();
    struct Case {
        const char* what;
        std::vector<int32_t> codes;
        int32_t colour;
        S special;
        int32_t normal, top;
        bool foodShown, touchable, layered;
    };
    // The codes are applied in order, each on top of the one before. A colour of -1 means no food.
    // An obstacle hides the food and sets the normal code to 0 but keeps the colour, while a
    // bubble leaves the food visible. The unknown code 9999 changes nothing, so 4005 stays both
    // the normal and the top code.
    const Case cases[] = {
        {"random food from the drops", {4001}, 4, S::NONE, 4006, 4006, true, true, true},
        {"fixed food", {4005}, 3, S::NONE, 4005, 4005, true, true, true},
        {"range special", {7003}, -1, S::RANGE, 0, 7003, false, true, false},
        {"colour special without a food", {7004}, -1, S::COLOR, 0, 7004, false, true, true},
        {"colour special over a food", {4005, 7004}, 3, S::COLOR, 4005, 7004, false, true, true},
        {"bubble over a food", {4005, 8001}, 3, S::NONE, 4005, 8001, true, true, true},
        {"obstacle over a food", {4005, 5001}, 3, S::NONE, 0, 5001, false, false, false},
        {"question box over a bubble", {8001, 8011}, -1, S::NONE, 0, 8011, true, false, true},
        {"line special under an obstacle", {7001, 5001}, -1, S::LINE_WIDTH, 0, 5001, false, false, false},
        {"a code with no template", {4005, 9999}, 3, S::NONE, 4005, 4005, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Block* b = Loose();
        for (int32_t code : c.codes) b->SetChild(Code(code));
        EXPECT_EQ(b->blockType(), c.colour);
        EXPECT_EQ(b->eSpecial(), c.special);
        EXPECT_EQ(ToInt(b->eMapDataNormal()), c.normal);
        EXPECT_EQ(ToInt(b->eMapData()), c.top);
        EXPECT_EQ(b->goNormal->activeSelf(), c.foodShown);
        EXPECT_EQ(b->isTouchEnableState(), c.touchable);
        EXPECT_EQ(b->isLayered(), c.layered);
        // Each piece stands in front of the ones below it.
        for (size_t i = 0; i < b->childList().size(); ++i) {
            // The first piece is at z -1, the second at -2 and so on; a smaller z is nearer to the
            // viewer.
            EXPECT_FLOAT_EQ(b->childList()[i]->transform()->localPosition().z, -static_cast<float>(i + 1));
            EXPECT_EQ(b->childList()[i]->transform()->parent(), b->transRoot);
        }
    }
}

TEST_F(BlockTest, FoodCodesPastTheLastColourAndNonFoodCodesGiveNoColour) {
    ASSERT_TRUE(Load(Plain()));
    Start();
    Block* b = Loose();
    b->SetChild(Code(4005));
    // Clears what loading and SetChild may have logged, so the errors checked below come from the
    // calls under test.
    harness.ClearLog();
    b->SetBlockType(Code(5001));  // not a food: logged, nothing changes
    EXPECT_TRUE(harness.LoggedError("5001은 일반블럭이 아닙니다."));
    EXPECT_EQ(b->blockType(), 3);
    // Unlike the code that is not a food, which left colour 3 in place, a food code past the last
    // colour clears the colour and the normal code.
    b->SetChild(Code(4044));  // colour 42 does not exist
    EXPECT_TRUE(harness.LoggedError("4044"));
    EXPECT_EQ(b->blockType(), -1);
    EXPECT_EQ(b->eMapDataNormal(), E::NONE);
}

TEST_F(BlockTest, ARealSpecialStaysAndABadgeClearsTheClaim) {
    ASSERT_TRUE(Load(Plain()));
    Start();
    Block* line = Loose();
    line->SetChild(E::SPECIAL_BLOCKS_LINE_WIDTH);
    // The line special came from a map code and is real, so neither a real range special nor a
    // badge may replace it.
    line->SetSpecial(S::RANGE);
    line->SetSpecial(S::SHAPE_RANGE);
    EXPECT_EQ(line->eSpecial(), S::LINE_WIDTH);
    EXPECT_TRUE(line->goSpecialLineWidth->activeSelf());
    EXPECT_FALSE(line->goSpecialRange->activeSelf());

    Block* food = At(0, 0);
    board->ReserveExplode(food);
    ASSERT_TRUE(food->isReserveExplode());
    // A plain food does take the badge, and doing so releases its claim on both sides: the block's
    // own flag and its entry in the board's list of reserved blocks. Leaving either behind would
    // make the two disagree.
    food->SetSpecial(S::SHAPE_RANGE);
    EXPECT_EQ(food->eSpecial(), S::SHAPE_RANGE);
    EXPECT_TRUE(food->goSpecialShape->activeSelf());
    EXPECT_FALSE(food->isReserveExplode());
    EXPECT_TRUE(board->reservedBlocks().empty());

    // A covered block takes no claim.
    Block* covered = Loose();
    covered->SetChild(Code(4005));
    covered->SetChild(Code(8001));
    covered->ReserveExplode(true);
    EXPECT_FALSE(covered->isReserveExplode());
}

TEST_F(BlockTest, AFallPathGoesDownThroughEmptyCellsAndHolesToTheNextBlock) {
    struct Case {
        const char* what;
        int32_t x, y;
        std::vector<int32_t> empties, holes;
        int32_t land;  // -1: it stays
    };
    // The columns are the start cell, the rows emptied in its column, the rows turned into holes,
    // and the landing row. A hole is passed through but never landed on: in the second case the
    // block starts at row 6, passes the hole at 5 and lands at 4.
    const Case cases[] = {
        {"four empty cells above a block", 2, 5, {4, 3, 2, 1}, {}, 1},
        {"through a hole to the empty cell below it", 3, 6, {4}, {5}, 4},
        {"a hole with a block right below it", 3, 6, {}, {5}, -1},
        {"holes at the bottom: to the lowest cell in use", 1, 4, {3, 2}, {1, 0}, 2},
        {"the bottom line never searches", 0, 0, {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapBuilder map = Plain();
        // Code 0 in the tile map makes the cell a hole.
        for (int32_t h : c.holes) map.TileCode(1, c.x, h, 0);
        ASSERT_TRUE(Load(map));
        Start();
        // Hiding a block does not free its cell, so the cell is emptied on the board as well.
        for (int32_t e : c.empties) {
            At(c.x, e)->Hide();
            board->SetEmpty(c.x, e);
        }
        for (int32_t h : c.holes) {
            // A hole may have no block after loading, so the lookup has to be tested first.
            if (Block* b = At(c.x, h)) {
                b->Hide();
                board->SetEmpty(c.x, h);
            }
        }
        Block* b = At(c.x, c.y);
        // Makes the path start at the present cell; the search then appends the landing cell,
        // which gives the two entries checked below.
        b->ResetMovePath();
        const bool falls = b->SearchAndFall();
        EXPECT_EQ(falls, c.land >= 0);
        if (!falls) {
            EXPECT_EQ(At(c.x, c.y), b);
            continue;
        }
        ASSERT_EQ(b->movePath().size(), 2u);
        EXPECT_EQ(b->movePath()[0], (Coordinates{c.x, c.y}));
        EXPECT_EQ(b->movePath()[1], (Coordinates{c.x, c.land}));
        // The search already moves the block to its new cell on the board, before Fall animates
        // anything. Other blocks can therefore see the old cell as empty at once.
        EXPECT_EQ(At(c.x, c.land), b);
        EXPECT_EQ(At(c.x, c.y), nullptr);
        // The field named column holds the y coordinate, that is, the row the block has landed in.
        EXPECT_EQ(b->column, c.land);
        b->Fall();
        EXPECT_TRUE(b->isMoving);
        // The time grows with the distance at 0.3 seconds per 9 rows: from row 5 to row 1 it is 4
        // / 9 * 0.3, about 0.133 seconds.
        EXPECT_NEAR(b->currentFallDuration(), (c.y - c.land) / 9.0 * 0.3, 1e-6);
        ASSERT_TRUE(harness.StepUntil([b] { return !b->isMoving; }, 60));
        // The resting z is 1000 plus the row, so a block in row 1 ends at 1001.
        EXPECT_EQ(b->transform()->localPosition(), (Vector3{static_cast<float>(c.x * GameConfig::blockSizeX),
                                                            static_cast<float>(c.land * GameConfig::blockSizeY),
                                                            1000.0f + c.land}));
    }
}

TEST_F(BlockTest, ClaimedAndStandingBlocksDoNotFall) {
    MapBuilder map = Plain();
    map.BlockCode(0, 1, 3, 5041);  // a piece that does not fall
    ASSERT_TRUE(Load(map));
    Start();
    // Both columns get an empty cell right below the block in row 3, so nothing but the claim in
    // column 0 and the piece in column 1 can hold the blocks there.
    for (int32_t x : {0, 1}) {
        At(x, 2)->Hide();
        board->SetEmpty(x, 2);
    }
    board->ReserveExplode(At(0, 3));
    At(0, 3)->ResetMovePath();
    EXPECT_FALSE(At(0, 3)->SearchAndFall());
    At(1, 3)->ResetMovePath();
    EXPECT_FALSE(At(1, 3)->SearchAndFall());
    EXPECT_EQ(At(0, 2), nullptr);
    EXPECT_EQ(At(1, 2), nullptr);
}

TEST_F(BlockTest, ALandingSkillRunsWhileTheBlockStillCountsAsMoving) {
    MapBuilder map = Plain();
    map.BlockCode(0, 0, 2, 6001);  // a bring-down item above the pair ...
    map.BlockCode(0, 0, 1, 4010).BlockCode(0, 0, 0, 4010);  // ... of I at (0, 0) and (0, 1)
    ASSERT_TRUE(Load(map));
    Start();
    auto* item = PieceAt<TestLandingPiece>(0, 2);
    ASSERT_NE(item, nullptr);
    // Popping the pair leaves two empty cells under the item, which falls from row 2 to row 0.
    Tap(0, 0);
    ASSERT_TRUE(WaitForInput());
    // A fall over two rows is one landing, so the skill runs once and not once per row.
    EXPECT_EQ(item->landings, 1);
    EXPECT_TRUE(item->movingAtLanding);
    EXPECT_EQ(PieceAt<TestLandingPiece>(0, 0), item);
}

TEST_F(BlockTest, DisplayCopiesShowABlockOrAFloorPieceWhereTheyAreTold) {
    ASSERT_TRUE(Load(Plain()));
    Start();
    GameObject* holder = GameObject::Create("Flight");
    // Two colours are passed on purpose, 2 as the number and 4005, which is colour 3, as the code.
    // The position goes to the holder and not to the copy, as the checks below show.
    Block* copy = Block::CreateBlock(2, 0.75f, nullptr, holder->transform(), Vector3{30, 40, 0}, Code(4005), 7);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform()->parent(), holder->transform());
    EXPECT_EQ(holder->transform()->position(), (Vector3{30, 40, 0}));
    EXPECT_FALSE(copy->colliderTouch->enabled());  // a copy takes no taps
    EXPECT_EQ(copy->blockType(), 3);                // the code's colour wins
    EXPECT_EQ(copy->gameObject()->layer(), 7);
    EXPECT_TRUE(copy->IsShow());
    // Reused where it stands, with a piece this time.
    EXPECT_EQ(Block::CreateBlock(-1, 0.75f, copy, holder->transform(), Vector3{0, 0, 0}, Code(8001), 7), copy);
    EXPECT_EQ(copy->eMapData(), Code(8001));
    EXPECT_EQ(copy->childList()[0]->gameObject()->layer(), 7);

    GameObject* tileHolder = GameObject::Create("TileFlight");
    Tile* tile = Tile::CreateTile(nullptr, tileHolder->transform(), Vector3{5, 6, 0}, Code(3001), 4);
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->coverTile(), nullptr);
    EXPECT_EQ(tile->coverTile()->gameObject()->layer(), 4);
    EXPECT_EQ(tileHolder->transform()->position(), (Vector3{5, 6, 0}));
    EXPECT_TRUE(tile->IsShowSelf());

    // The swap item's carry: parked out of view and back.
    Block* food = At(1, 1);
    const Vector3 at = food->GetPosition();
    food->Disappear();
    // The block is moved far to the side, and Appear brings it back to the position it had before.
    EXPECT_GT(food->GetPosition().x, 100000.0f);
    food->Appear();
    EXPECT_EQ(food->GetPosition(), at);
    EXPECT_EQ(food->originalPosition(), at);
}

TEST_F(BlockTest, APopEmptiesTheCellAtOnceAndHidesTheBlockLater) {
    ASSERT_TRUE(Load(Plain()));
    Start();
    Block* b = At(2, 3);
    const Vector3 before = b->transform()->localPosition();
    // Read before the pop, so that the delay below is measured from the moment the pop starts.
    const double at = Now();
    board->ExplodeBlock(b, false);
    EXPECT_EQ(At(2, 3), nullptr);
    EXPECT_TRUE(b->IsShow());
    // Resting blocks have z values of 1000 plus their row, so 500 less puts the popping block in
    // front of the whole board.
    EXPECT_FLOAT_EQ(b->transform()->localPosition().z, before.z - 500.0f);
    EXPECT_TRUE(b->psExplode->isPlaying());
    // One frame before and one frame after 0.35 seconds bracket the moment of hiding without
    // depending on how the time rounds to frames.
    harness.StepTo(at + 0.35 - kFrame);
    EXPECT_TRUE(b->IsShow());
    harness.StepTo(at + 0.35 + kFrame);
    EXPECT_FALSE(b->IsShow());
    const float sunk = before.y - b->transform()->localPosition().y;
    EXPECT_GE(sunk, 10.0f);
    EXPECT_LT(sunk, 200.0f);
}

TEST_F(BlockTest, BlocksAboveThePopAreaOrHiddenAreNotPopped) {
    ASSERT_TRUE(Load(Plain()));
    Start();
    // Lift the board until its top line stands at world y 245: still entering from above.
    Block* top = At(0, 6);
    // The lift is worked out in world units but applied to the board's local position. The
    // assertion after the move confirms that the two agree here.
    const float lift = 245.0f - top->GetPosition().y;
    Vector3 p = board->transform()->localPosition();
    board->transform()->SetLocalPosition(p.x, p.y + lift, p.z);
    ASSERT_FLOAT_EQ(top->GetPosition().y, 245.0f);
    board->ExplodeBlock(top, false);
    EXPECT_EQ(At(0, 6), top);
    // A refused pop must not reach the goals either, or a block still entering would count without
    // leaving its cell.
    EXPECT_TRUE(sv.goals.checks.empty());
    board->ExplodeBlock(At(0, 5), false);  // the line below is in the area
    EXPECT_EQ(At(0, 5), nullptr);

    board->transform()->SetLocalPosition(p);
    Block* hidden = At(1, 1);
    hidden->gameObject()->SetActive(false);  // switched off with its colour
    EXPECT_FALSE(hidden->Explode());
    EXPECT_EQ(At(1, 1), hidden);
}

TEST_F(BlockTest, HitsOnAStackTakeTheTopPieceFirst) {
    MapBuilder map = Plain();
    // The arguments are layer, x, y and code. Layer 1 lies over the food of layer 0, and code 0 in
    // layer 0 removes the food, as done for (2, 0).
    map.BlockCode(1, 0, 0, 8002);                          // two-layer bubble over the A at (0, 0)
    map.BlockCode(0, 1, 0, 5001);                          // an obstacle alone at (1, 0)
    map.BlockCode(0, 2, 0, 0).BlockCode(1, 2, 0, 8001);    // a bubble without food at (2, 0)
    ASSERT_TRUE(Load(map));
    Start();
    Block* food = At(0, 0);
    board->ExplodeBlock(food, false);
    // The first hit takes one layer off the bubble, 8002 to 8001; the second removes what is left.
    EXPECT_EQ(PieceAt(0, 0)->eMapData(), Code(8001));
    board->ExplodeBlock(food, false);
    // The cover has gone; the food stays in its cell and counts for nothing yet.
    EXPECT_EQ(At(0, 0), food);
    EXPECT_FALSE(food->IsExistChild());
    // The food under the bubble kept its colour: the last row string starts with B, which is
    // colour 1.
    EXPECT_EQ(food->blockType(), 1);
    EXPECT_TRUE(sv.goals.checks.empty());

    Block* obstacle = At(1, 0);
    board->ExplodeBlock(obstacle, false);
    // With no food underneath, losing the piece empties the cell at once, and the goal check
    // carries the piece's code.
    EXPECT_EQ(At(1, 0), nullptr);
    ASSERT_EQ(sv.goals.checks.size(), 1u);
    EXPECT_EQ(sv.goals.checks[0].code, Code(5001));
    EXPECT_TRUE(obstacle->IsShow());  // until its piece has left, one frame later
    harness.Step(2);
    EXPECT_FALSE(obstacle->IsShow());

    board->ExplodeBlock(At(2, 0), false);
    EXPECT_EQ(At(2, 0), nullptr);
    // The obstacle's check was recorded earlier, so the bubble's is the last one.
    EXPECT_EQ(sv.goals.checks.back().code, Code(8001));
}

TEST_F(BlockTest, InLevelItemsArePlayedOnQualifyingBlocksInsteadOfATap) {
    MapBuilder map = Plain();
    map.BlockCode(0, 1, 0, 5131);                       // a piece items may not target
    map.BlockCode(0, 2, 0, 5041);                       // neither tappable nor hit by neighbours
    map.BlockCode(1, 3, 0, 8001);                       // a bubble over a food
    map.BlockCode(0, 4, 0, 7002);                       // a line special
    ASSERT_TRUE(Load(map));
    Start();
    board->SetTouchEnabled(Board::E_ButtonEnabled::BLOCK_TOUCH, false);  // items do not need it

    struct Case {
        const char* what;
        int32_t item, x, y;
        bool swapAnswer, played;
    };
    // The swap on a special gets the answer true, so its refusal must come from the block and not
    // from the answer. For the first pick the answer is false: the item is not used up until a
    // second block completes the swap.
    const Case cases[] = {
        {"hammer on a food", IBoardItemBar::HAMMER, 0, 1, false, true},
        {"hammer on a piece that forbids items", IBoardItemBar::HAMMER, 1, 0, false, false},
        {"cutter on a piece that is neither tappable nor hit by neighbours", IBoardItemBar::CUTTER, 2, 0, false, false},
        {"mortar on a bubble", IBoardItemBar::STONE_MORTAR, 3, 0, false, true},
        {"swap on a special", IBoardItemBar::CHANGE_PLACE, 4, 0, true, false},
        {"swap, the first pick", IBoardItemBar::CHANGE_PLACE, 0, 2, false, false},
        {"swap, the second pick", IBoardItemBar::CHANGE_PLACE, 1, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The records are emptied for each case, while the list of targeted blocks is left to grow
        // for the count after the loop.
        sv.itemBar.used.clear();
        sv.effects.items.clear();
        sv.itemBar.selected = c.item;
        sv.effects.changePlaceAnswer = c.swapAnswer;
        Tap(c.x, c.y);
        if (c.played) {
            EXPECT_EQ(sv.itemBar.used, std::vector<int32_t>{c.item});
            ASSERT_EQ(sv.effects.items.size(), 1u);
            EXPECT_EQ(sv.effects.items[0].second, At(c.x, c.y));
            EXPECT_EQ(sv.itemBar.selected, IBoardItemBar::NONE);  // the popup went
        } else {
            EXPECT_TRUE(sv.itemBar.used.empty());
            EXPECT_TRUE(sv.effects.items.empty());
        }
    }
    // Of the three swap cases the special is turned down before the effects are asked, which
    // leaves the two picks.
    EXPECT_EQ(sv.effects.targeted.size(), 2u);  // only the swaps that got that far asked
    const GamePlayState& play = board->gamePlayState();
    EXPECT_EQ(play.useInGameItemHammer, 1);
    EXPECT_EQ(play.useInGameItemCutter, 0);
    EXPECT_EQ(play.useInGameItemStoneMortar, 1);
    EXPECT_EQ(play.useInGameItemChangePlace, 1);
    // Items cost no move: the counter that rises to 1 when a pair is tapped stays at 0 through all
    // the cases.
    EXPECT_EQ(sv.limit.decreaseCount, 0);

    // The same hammer on the same food worked in the first case, so the finished game state is
    // what stops it now, and the count stays at 1.
    sv.itemBar.selected = IBoardItemBar::HAMMER;
    board->SetGameState(Board::E_GameState::FAIL);
    Tap(0, 1);
    EXPECT_EQ(board->gamePlayState().useInGameItemHammer, 1);
}

TEST_F(BlockTest, APointerReleasedOverTheBlockTapsIt) {
    // The positions below are converted through the main camera, so one has to exist before
    // screenOf is called.
    GameObject* camera = GameObject::Create("Main Camera");
    camera->AddComponent<render::Camera>()->SetCullingMask(render::LayerMask::kEverything);
    ASSERT_TRUE(Load(Plain()));
    Start();
    // Looks the block up when called, so the cell must still hold one; after the pair has popped
    // this cannot be used for (3, 6) or (4, 6).
    auto screenOf = [&](int32_t x, int32_t y) {
        const Vector3 p = render::Camera::main()->WorldToScreenPoint(At(x, y)->GetPosition());
        return Vector2{p.x, p.y};
    };
    // Pressed on one Z, released over the other: no tap.
    input::Input::PushPointerDown(screenOf(3, 6));
    // A frame between press and release lets the press be handled on its own before the release
    // arrives.
    harness.Step(1);
    // The release point is cell (0, 0), well away from the block pressed at (3, 6), so the press
    // is dropped and no move is spent.
    input::Input::PushPointerUp(screenOf(0, 0));
    harness.Step(1);
    EXPECT_EQ(sv.limit.decreaseCount, 0);
    // Pressed and released on it: the pair of Z pops.
    input::Input::PushPointerDown(screenOf(4, 6));
    harness.Step(1);
    input::Input::PushPointerUp(screenOf(4, 6));
    harness.Step(1);
    // Two blocks pop but the tap costs a single move. The count also shows that the dropped press
    // before it left nothing behind.
    EXPECT_EQ(sv.limit.decreaseCount, 1);
    EXPECT_EQ(At(3, 6), nullptr);
    EXPECT_EQ(At(4, 6), nullptr);
    // The touch areas follow the cell size (91 on this board), so neighbouring areas never overlap.
    EXPECT_FLOAT_EQ(At(0, 0)->colliderTouch->size().x, 91.0f);
}

}  // namespace
}  // namespace mw::test
