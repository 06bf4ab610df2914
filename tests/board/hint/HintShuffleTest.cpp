// The idle hint, the shuffle of a dead board and the no-match end.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "board/special/SpecialFixture.h"
#include "data/asset/PackageFolderAssetSource.h"
#include "data/table/TableManager.h"
#include "ui/localization/TextSource.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupManager.h"
#include "ui/template/FrameworkTemplates.h"
#include "support/TestPaths.h"

namespace mw::test {
namespace {

class NoMatchText : public TextSource {
public:
    bool IsLoaded() const override { return true; }
    std::optional<std::string> GetLocalString(int32_t id, int32_t) const override {
        if (id == 140000) return std::string("There are no more moves on this board.");
        if (id == 1) return std::string("OK");
        return std::nullopt;
    }
};

class HintShuffleTest : public SpecialTest {
protected:
    void SetUp() override {
        SpecialTest::SetUp();
        SetDataAssetSource(PackageFolderAssetSource::ForContentFolder(std::filesystem::path(TestSourceDir()) / "content"));
        TableManager::Instance()->LoadAllData(nullptr);
        text = TextSource::Install(std::make_shared<NoMatchText>());
        RegisterFrameworkTemplates();
    }
    PopupCommon* Box() { return PopupManager::Instance()->Find<PopupCommon>(E_Resource::PopupCommon); }
    Scoped<std::shared_ptr<TextSource>> text;
};

TEST_F(HintShuffleTest, HintDelayIsConfigRow12) { EXPECT_FLOAT_EQ(board->hintDelay(), 5.0f); }

TEST_F(HintShuffleTest, SmallPlainGroupsGetOneRandomGroupMarkedAfterTheDelay) {
    // Pairs and triples only.
    ASSERT_TRUE(Load(MapBuilder(4, 2).Foods({"AABB", "CCCD"})));
    Start();
    Wait(4.9);
    EXPECT_TRUE(sv.effects.hints.empty());
    Wait(0.2);
    EXPECT_EQ(sv.itemBar.wantAniCount, 1);
    ASSERT_FALSE(sv.effects.hints.empty());
    EXPECT_EQ(board->hintCandidates().size(), 3u);
    // The markers stand on the blocks of one group.
    const std::vector<Block*>* group = board->blockGroups().Find(board->hintCandidates().front());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(sv.effects.hints.size(), group->size());
    for (size_t i = 0; i < group->size(); ++i) EXPECT_FLOAT_EQ(sv.effects.hints[i].x, (*group)[i]->GetPosition().x);
    const int hidden = sv.effects.hideHintCount;
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    EXPECT_EQ(sv.effects.hideHintCount, hidden + 1);
}

TEST_F(HintShuffleTest, NoHintWithABigGroupOrASpecial) {
    struct Case {
        std::vector<std::string> rows;
        int32_t specialCode;
    };
    const std::vector<Case> cases = {
        {{"AAAAA", "BCBCD"}, 0},     // a group of five
        {{"AABCD", "CDBAC"}, 7003},  // a lone real special at (4, 0)
    };
    for (const Case& c : cases) {
        MapBuilder map(5, 2);
        map.Foods(c.rows);
        if (c.specialCode) map.BlockCode(1, 4, 0, c.specialCode);
        ASSERT_TRUE(Load(map));
        Start();
        EXPECT_FALSE(board->IsShuffle());
        sv.effects.hints.clear();
        Wait(5.1);
        EXPECT_TRUE(sv.effects.hints.empty());
        EXPECT_TRUE(board->hintCandidates().empty());
    }
}

TEST_F(HintShuffleTest, ADeadBoardIsShuffledIntoAPlayableOne) {
    // 9 x 9 in four colours with no two alike touching, and an obstacle that is no candidate.
    std::vector<std::string> rows(9, std::string(9, 'A'));
    for (int32_t r = 0; r < 9; ++r)
        for (int32_t x = 0; x < 9; ++x) rows[static_cast<size_t>(r)][static_cast<size_t>(x)] = static_cast<char>('A' + (x + 2 * r) % 4);
    MapBuilder map(9, 9);
    map.Foods(rows).BlockCode(0, 8, 8, 0).BlockCode(1, 8, 8, 5001);
    ASSERT_TRUE(Load(map));
    Start();
    ASSERT_TRUE(board->IsShuffle());
    Block* obstacle = At(8, 8);
    std::set<Block*> before;
    std::map<Block*, int32_t> colours;
    for (int32_t x = 0; x < 9; ++x)
        for (int32_t y = 0; y < 9; ++y) {
            before.insert(At(x, y));
            colours[At(x, y)] = At(x, y)->blockType();
        }

    board->ExecuteShuffle();
    board->ExecuteShuffle();  // ignored while one runs
    EXPECT_TRUE(board->isShowShuffle());
    EXPECT_FALSE(board->touchEnabled());
    EXPECT_EQ(sv.effects.shuffleCount, 1);
    Wait(2.6);
    EXPECT_EQ(sv.effects.shuffleCount, 1);
    EXPECT_FALSE(board->isShowShuffle());
    EXPECT_TRUE(board->touchEnabled());

    // No block lost or doubled, each on its own cell, the obstacle where it was, colours kept.
    std::set<Block*> after;
    for (int32_t x = 0; x < 9; ++x)
        for (int32_t y = 0; y < 9; ++y) {
            Block* b = At(x, y);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->row, x);
            EXPECT_EQ(b->column, y);
            EXPECT_EQ(b->blockType(), colours[b]);
            after.insert(b);
        }
    EXPECT_EQ(before, after);
    EXPECT_EQ(At(8, 8), obstacle);
    EXPECT_FALSE(board->IsShuffle());
}

TEST_F(HintShuffleTest, AMoveThatLeavesADeadBoardIsShuffledOrEndsInNoMatchAtRest) {
    // The A pair lies under two noodle lines, which neither fall nor take neighbour hits, so
    // nothing refills its cells and the move leaves the four foods on the right with no pair.
    struct Case {
        std::string top, bottom;
        bool shuffles;  // two of one colour among the four: the shuffle can make a pair
    };
    for (const Case& c : {Case{"..CB", "AABC", true}, Case{"..CD", "AABE", false}}) {
        SCOPED_TRACE(c.top + "/" + c.bottom);
        MapBuilder map(4, 2);
        map.Foods({c.top, c.bottom}).BlockCode(1, 0, 1, 5041).BlockCode(1, 1, 1, 5041);
        ASSERT_TRUE(Load(map));
        Start();
        ASSERT_FALSE(board->IsShuffle());
        sv.effects.shuffleCount = 0;
        outcome.calls.clear();
        std::set<Block*> left;
        for (int32_t x = 2; x < 4; ++x)
            for (int32_t y = 0; y < 2; ++y) left.insert(At(x, y));
        Begin();
        Tap(0, 0);
        if (c.shuffles) {
            ASSERT_TRUE(RunToRest(10.0)) << Grid();
            EXPECT_EQ(sv.effects.shuffleCount, 1);
            EXPECT_FALSE(board->IsShuffle());
            EXPECT_EQ(Box(), nullptr);
            std::set<Block*> after;
            for (int32_t x = 2; x < 4; ++x)
                for (int32_t y = 0; y < 2; ++y) after.insert(At(x, y));
            EXPECT_EQ(after, left);
        } else {
            RunTo(6.0);
            EXPECT_FALSE(board->touchEnabled());
            EXPECT_EQ(sv.effects.shuffleCount, 0);
            PopupCommon* box = Box();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->message(), "There are no more moves on this board.");
            EXPECT_TRUE(outcome.calls.empty());
            box->OnOneButton();
            const std::vector<std::string> expected = {"FailedState", "StopSoundFailed", "OnFailedLevel"};
            EXPECT_EQ(outcome.calls, expected);
        }
        EXPECT_EQ(At(0, 0), nullptr);
        EXPECT_EQ(At(1, 0), nullptr);
    }
}

TEST_F(HintShuffleTest, APartitionKeepsTheOnlyPairApartAndTheLevelEndsInNoMatch) {
    // Two blocks of one colour whose only touching cells are split by a partition wall.
    MapBuilder map(2, 1);
    map.Foods({"AA"}).TileCode(1, 0, 0, 1032);
    ASSERT_TRUE(Load(map));
    Start();
    ASSERT_TRUE(board->IsShuffle());
    board->ExecuteShuffle();
    EXPECT_EQ(sv.effects.shuffleCount, 0);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->message(), "There are no more moves on this board.");
}

TEST_F(HintShuffleTest, NoMatchShowsTheMessageThenTheFailedLevelWithoutChangingTheState) {
    struct Case {
        int32_t w;
        std::string row;
    };
    for (const Case& c : {Case{4, "ABCD"}, Case{1, "A"}}) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(Load(MapBuilder(c.w, 1).Foods({c.row})));
        Start();
        outcome.calls.clear();
        ASSERT_TRUE(board->IsShuffle());
        board->ExecuteShuffle();
        EXPECT_FALSE(board->touchEnabled());
        EXPECT_EQ(sv.effects.shuffleCount, 0);
        PopupCommon* box = Box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->message(), "There are no more moves on this board.");
        EXPECT_EQ(box->buttonSet(), PopupCommon::E_Button::OK);
        EXPECT_TRUE(outcome.calls.empty());
        box->OnOneButton();
        const std::vector<std::string> expected = {"FailedState", "StopSoundFailed", "OnFailedLevel"};
        EXPECT_EQ(outcome.calls, expected);
        EXPECT_EQ(board->eGameState(), Board::E_GameState::PLAYING);
        EXPECT_TRUE(board->isShowShuffle());
        EXPECT_TRUE(sv.level.failedLevels.empty());
        board->ExecuteShuffle();  // still running as far as the board knows
        EXPECT_EQ(outcome.calls.size(), 3u);
        harness.Step(2);
    }
}

// The message outlives its level when the level is started again under it: its button then fails
// nothing, and the new level's own no-match end still does.
TEST_F(HintShuffleTest, TheNoMatchMessageOfALevelStartedAgainFailsNothing) {
    ASSERT_TRUE(Load(MapBuilder(4, 1).Foods({"ABCD"})));
    Start();
    outcome.calls.clear();
    board->ExecuteShuffle();
    PopupCommon* old = Box();
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(board->Restart());
    old->OnOneButton();
    EXPECT_TRUE(outcome.calls.empty());
    harness.Step(2);

    CloseBanner();
    board->ExecuteShuffle();
    PopupCommon* box = Box();
    ASSERT_NE(box, nullptr);
    box->OnOneButton();
    const std::vector<std::string> expected = {"FailedState", "StopSoundFailed", "OnFailedLevel"};
    EXPECT_EQ(outcome.calls, expected);
}

TEST_F(HintShuffleTest, RandomNormalBlockFallsBackToLayeredBlocksThenToNothing) {
    ASSERT_TRUE(Load(MapBuilder(2, 1).Foods({"AB"}).BlockCode(1, 1, 0, 8001)));
    Start();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(board->GetRandomNormalBlock(), At(0, 0));
    ASSERT_TRUE(Load(MapBuilder(3, 1).Foods({"AB."}).BlockCode(1, 0, 0, 8001).BlockCode(1, 1, 0, 7004)
                         .BlockCode(0, 2, 0, 0).BlockCode(1, 2, 0, 8011)));
    Start();
    std::set<Block*> seen;
    for (int i = 0; i < 40; ++i) seen.insert(board->GetRandomNormalBlock());
    // The bubble and the colour special; the question box is layered as well.
    EXPECT_TRUE(seen.count(At(0, 0)));
    EXPECT_TRUE(seen.count(At(1, 0)));
    EXPECT_FALSE(seen.count(nullptr));
    ASSERT_TRUE(Load(MapBuilder(1, 1).Foods({"."}).BlockCode(1, 0, 0, 5001)));
    Start();
    EXPECT_EQ(board->GetRandomNormalBlock(), nullptr);
}

}  // namespace
}  // namespace mw::test
