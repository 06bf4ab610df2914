// Tiles and the piece framework: tile slots, the floor hit and buried objects, the two piece pools
// and the end-of-turn registry.
#include <gtest/gtest.h>

#include "board/ChildObjectPool.h"
#include "board/SkillChildObserver.h"
#include "fixture/BoardFixture.h"

namespace mw::test {
namespace {

using E = E_MapData;
E Code(int32_t c) { return static_cast<E>(c); }

class PieceFrameworkTest : public BoardTest {
protected:
    Tile* FreeTile(int32_t x = 0, int32_t y = 0) {
        Tile* t = Tile::CreateFromTemplate(GameObject::Create("Tiles"));
        t->Show();
        t->SetCoordinates(x, y);
        return t;
    }
    TestTurnPiece* TurnPiece(std::vector<std::string>* calls, std::string name) {
        auto* go = GameObject::Create(name);
        auto* piece = go->AddComponent<RecordingTurnPiece>();
        piece->calls = calls;
        return piece;
    }
    // Notes its name when its skill runs.
    class RecordingTurnPiece : public TestTurnPiece {
    public:
        void ExecuteSkillEndTurn(std::function<void()> onComplete) override {
            calls->push_back(name());
            if (detachSelf) SkillChildObserver::Instance()->Detach(this);
            TestTurnPiece::ExecuteSkillEndTurn(std::move(onComplete));
        }
        std::vector<std::string>* calls = nullptr;
        bool detachSelf = false;
    };
};

TEST_F(PieceFrameworkTest, EachTileCodeHasItsSlot) {
    const std::pair<int32_t, int32_t> cases[] = {
        {0, -1},    {1, 0},     {999, 0},   {1000, -1}, {1001, 1}, {1999, 1}, {2000, -1}, {2001, 2},
        {2999, 2},  {3000, -1}, {3001, 3},  {3999, 3},  {4000, -1}, {4002, -1}, {7001, -1}, {-5, -1},
    };
    for (auto [code, slot] : cases) EXPECT_EQ(Tile::GetRangeIndex(Code(code)), slot) << code;
}

TEST_F(PieceFrameworkTest, ATileTakesACodeOnlyInItsOwnSlot) {
    Tile* tile = FreeTile(2, 5);
    tile->SetChild(Tile::DECO_TILE, Code(3001));
    EXPECT_EQ(tile->coverTile(), nullptr);
    EXPECT_EQ(tile->decoTile(), nullptr);
    tile->SetChild(Tile::COVER_TILE, Code(3001));
    ChildBase* cover = tile->coverTile();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->transform()->parent(), tile->transRoot);
    EXPECT_EQ(cover->transform()->localPosition(), (Vector3{0, 0, 10.0f + 5}));
    EXPECT_EQ(cover->row(), 2);
    EXPECT_EQ(cover->column(), 5);
    EXPECT_TRUE(cover->isUse);

    harness.ClearLog();
    tile->SetChild(4, Code(3001));
    EXPECT_TRUE(harness.LoggedError("nIndex_는 CHILD_NUM보다 작아야 합니다. 현재 nIndex_:4, CHILD_NUM : 4"));
    tile->SetChild(-1, Code(4002));  // no slot for it and no slot -1 either
    EXPECT_EQ(harness.errorCount(), 2u);
    tile->SetChild(Tile::HIDDEN_TILE, E::NONE);
    EXPECT_EQ(tile->hiddenTile(), nullptr);

    // Hiding the tile frees its pieces.
    tile->Hide();
    EXPECT_FALSE(tile->isUse());
    EXPECT_EQ(tile->coverTile(), nullptr);
    EXPECT_FALSE(cover->isUse);
    EXPECT_FALSE(cover->IsShowSelf());
}

TEST_F(PieceFrameworkTest, AFloorHitTakesCoverLayersAndDigsOutOnlyWithTheLastCover) {
    Tile* flour = FreeTile();
    flour->SetChild(Tile::COVER_TILE, Code(3002));
    EXPECT_FALSE(flour->Resolve());
    EXPECT_TRUE(flour->Resolve());
    EXPECT_EQ(flour->coverTile(), nullptr);
    EXPECT_FALSE(flour->Resolve());  // nothing left to hit

    Tile* a = FreeTile(0, 0);
    Tile* b = FreeTile(1, 0);
    for (Tile* t : {a, b}) {
        t->SetChild(Tile::HIDDEN_TILE, Code(2003));
        t->SetChild(Tile::COVER_TILE, Code(3001));
        Tile::AddHiddenTile(Code(2003), t);
    }
    EXPECT_FALSE(Tile::IsExcavateHiddenTile(Code(2003)));
    EXPECT_FALSE(a->Resolve());  // its cover went, but the other cell still has one
    EXPECT_FALSE(Tile::IsExcavateHiddenTile(Code(2003)));
    EXPECT_TRUE(b->Resolve());
    EXPECT_TRUE(Tile::IsExcavateHiddenTile(Code(2003)));
    EXPECT_FALSE(Tile::IsExcavateHiddenTile(Code(2004)));  // never registered

    ChildBase* buried = a->hiddenTile();
    Tile::ClearHiddenTile(Code(2003));
    EXPECT_EQ(a->hiddenTile(), nullptr);
    EXPECT_EQ(b->hiddenTile(), nullptr);
    EXPECT_FALSE(buried->IsShowSelf());
    EXPECT_FALSE(buried->isUse);  // free again for the next level
    EXPECT_TRUE(Tile::hiddenTileList()[Code(2003)].empty());
    Tile::ClearHiddenTile(Code(2009));  // never registered: nothing
}

TEST_F(PieceFrameworkTest, ABuriedObjectIsDugOutOnThePopThatClearsItsLastCover) {
    MapBuilder map(4, 4);
    map.Foods({"ABCD", "CDAB", "AABC", "BCDD"});
    for (auto [x, y] : {std::pair{0, 1}, {1, 1}, {0, 2}, {1, 2}}) {
        map.TileCode(2, x, y, 2001);
        map.TileCode(3, x, y, 3001);
    }
    map.Missions({{2001, 1}});
    ASSERT_TRUE(Load(map));
    Start();
    std::vector<Ref<Tile>> cells = Tile::hiddenTileList()[Code(2001)];
    ASSERT_EQ(cells.size(), 4u);
    // Three covers go one at a time; the object stays.
    board->ExplodeBlock(0, 1, false);
    board->ExplodeBlock(1, 1, false);
    board->ExplodeBlock(0, 2, false);
    EXPECT_EQ(sv.goals.CountChecked(Code(2001)), 0);
    EXPECT_NE(board->GetTile(0, 1)->hiddenTile(), nullptr);
    // The fourth: reported from that cell, then cleared on all four.
    const Vector3 from = board->GetTile(1, 2)->hiddenTile()->transform()->position();
    board->ExplodeBlock(1, 2, false);
    ASSERT_EQ(sv.goals.CountChecked(Code(2001)), 1);
    EXPECT_EQ(sv.goals.checks.back().position, from);
    for (const Ref<Tile>& t : cells) EXPECT_EQ(t->hiddenTile(), nullptr);
    EXPECT_EQ(board->eGameState(), Board::E_GameState::CLEAR);
}

TEST_F(PieceFrameworkTest, APoolHandsOutFreePiecesOfTheExactCode) {
    BlockChildObjectPool& pool = *BlockChildObjectPool::Instance();
    ChildBase* first = pool.Get(Code(8001));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isUse);
    EXPECT_NE(pool.Get(Code(8001)), first);  // in use: a new one
    pool.Release(first);
    EXPECT_FALSE(first->isUse);
    EXPECT_EQ(pool.Get(Code(8001)), first);  // free: the same one again
    pool.Release(first);
    ChildBase* other = pool.Get(Code(8002));  // same template row, another code: its own list
    EXPECT_NE(other, first);
    EXPECT_EQ(pool.CountMade(Code(8001)), 2u);
    EXPECT_EQ(pool.CountMade(Code(8002)), 1u);
    // Codes outside every table or row give nothing.
    EXPECT_EQ(pool.Get(Code(7001)), nullptr);
    EXPECT_EQ(pool.Get(Code(4002)), nullptr);
    EXPECT_EQ(pool.Get(Code(8500)), nullptr);
    EXPECT_EQ(TileChildObjectPool::Instance()->Get(Code(5001)), nullptr);
    // The first row that covers a code wins, and the typed lookup checks the piece's class.
    EXPECT_NE(pool.GetChildTemplate<TestTurnPiece>(Code(5011)), nullptr);
    EXPECT_EQ(pool.GetChildTemplate<TestSturdyPiece>(Code(5011)), nullptr);
    EXPECT_NE(pool.GetChildTemplate<TestNoItemPiece>(Code(5133)), nullptr);
}

TEST_F(PieceFrameworkTest, EndOfTurnSkillsRunLastRegisteredFirstAndCallBackOnce) {
    SkillChildObserver& observer = *SkillChildObserver::Instance();
    std::vector<std::string> calls;
    auto* a = static_cast<RecordingTurnPiece*>(TurnPiece(&calls, "a"));
    auto* b = static_cast<RecordingTurnPiece*>(TurnPiece(&calls, "b"));
    auto* c = static_cast<RecordingTurnPiece*>(TurnPiece(&calls, "c"));
    for (ChildBase* p : {static_cast<ChildBase*>(a), static_cast<ChildBase*>(b), static_cast<ChildBase*>(c)}) {
        observer.Attach(p);
        observer.Attach(p);  // once only
    }
    EXPECT_EQ(observer.count(), 3u);
    b->detachSelf = true;  // a piece that leaves during its own skill
    TestTurnPiece::hold = true;
    int done = 0;
    observer.Notify([&] { ++done; });
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(observer.isExecuting());
    EXPECT_EQ(observer.count(), 2u);

    int second = 0;
    observer.Notify([&] { ++second; });  // a pass is running: called back at once
    EXPECT_EQ(second, 1);
    EXPECT_EQ(calls.size(), 3u);

    c->Finish();
    c->Finish();  // a second answer of one piece counts for nothing
    a->Finish();
    EXPECT_EQ(done, 0);
    b->Finish();  // the total was counted when the pass began
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(observer.isExecuting());

    // A level start ends a pass that is still running; its late answers change nothing.
    calls.clear();
    observer.Notify([&] { ++done; });
    observer.DetachAll();
    EXPECT_FALSE(observer.isExist());
    a->Finish();
    c->Finish();
    EXPECT_EQ(done, 1);
    TestTurnPiece::hold = false;
    observer.Notify([&] { ++done; });  // nothing registered: done at once
    EXPECT_EQ(done, 2);
}

TEST_F(PieceFrameworkTest, APieceWithATurnSkillRegistersWhenItsFamilySaysSo) {
    MapBuilder map(3, 3);
    map.Foods({"ABA", "BAB", "AAB"});
    map.BlockCode(0, 0, 2, 5011).BlockCode(0, 2, 2, 5001);
    ASSERT_TRUE(Load(map));
    Start();
    SkillChildObserver& observer = *SkillChildObserver::Instance();
    EXPECT_EQ(observer.count(), 1u);
    // Finished, it leaves the registry with its block.
    board->ExplodeBlock(0, 2, false);
    EXPECT_EQ(At(0, 2), nullptr);
    EXPECT_EQ(observer.count(), 0u);
    // A restart starts with an empty registry and registers the map's pieces again.
    ASSERT_TRUE(board->Restart());
    EXPECT_EQ(observer.count(), 1u);
}

}  // namespace
}  // namespace mw::test
