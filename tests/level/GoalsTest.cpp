// The goal panel on the fake clock: which piece counts for which goal, the label that follows each landed
// flight, the sequence's scroll and settling, the item positions, and what a new level or a retry resets.
#include <gtest/gtest.h>

#include "LevelEffectsRecorder.h"
#include "LevelFixture.h"
#include "level/ClearCondition.h"
#include "level/GameUI.h"
#include "level/goal/BlockUI.h"
#include "level/goal/ClearConditionCollect.h"
#include "level/goal/ClearConditionCollectItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mw::test {
namespace {

using Kind = IBoardGoals::E_CheckKind;

E_MapData Code(int32_t c) { return static_cast<E_MapData>(c); }

MapLevelLayerLayer Missions(const std::vector<std::pair<int32_t, int32_t>>& goals) {
    MapLevelLayerLayer layer;
    layer.name = "Missions";
    for (size_t j = 0; j < goals.size(); ++j) {
        layer.data.push_back(Code(goals[j].first));
        layer.properties.push_back({std::to_string(j), "int", goals[j].second});
    }
    layer.data.resize(9, E_MapData::NONE);
    return layer;
}

class Goals : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The HUD as a level shows it: the panels' routines and tweens run.
        game->gameObject()->SetActive(true);
        game->gameUI->gameObject()->SetActive(true);
        goals().effects = &fx;
    }
    ClearCondition& goals() { return *game->gameUI->clearCondition; }
    ClearConditionCollect& collect() { return *goals().collect; }
    ClearConditionSequenceCollect& sequence() { return *goals().sequenceCollect; }
    Kind Offer(int32_t code) {
        return goals().Check(Code(code), IBoardGoals::GetMapDataForClearCondition(Code(code)), {1, 2, 0}, 0.25f);
    }
    static std::string Label(const ClearConditionCollectItem* item) {
        return item->textCount->gameObject()->activeSelf() ? item->textCount->text() : "check";
    }

    LevelEffectsRecorder fx;
};

TEST_F(Goals, EveryLayerOfAPieceCountsForItsGroupsGoal) {
    const MapLevelLayerLayer layer = Missions({{5001, 9}, {3001, 9}, {8011, 9}, {6001, 9}});
    goals().SetData(1, &layer, 0);
    const std::pair<int32_t, Kind> cases[] = {
        {5001, Kind::COLLECT}, {5003, Kind::COLLECT}, {5010, Kind::COLLECT}, {5011, Kind::NONE},
        {3010, Kind::COLLECT}, {3002, Kind::COLLECT}, {8012, Kind::COLLECT}, {8021, Kind::NONE},
        {6001, Kind::COLLECT}, {6002, Kind::NONE},  // bring-down items keep their own code
        {4002, Kind::NONE},
    };
    for (auto [code, kind] : cases) EXPECT_EQ(Offer(code), kind) << code;
}

TEST_F(Goals, CollectGoalsFillInItemOrderAndTheLabelFollowsTheLandings) {
    const MapLevelLayerLayer layer = Missions({{4002, 2}, {5001, 1}, {4002, 1}});
    goals().SetData(1, &layer, 0);
    ASSERT_EQ(collect().clearConditionCount(), 3);
    const ClearConditionCollectItem* first = collect().goal(0);
    const ClearConditionCollectItem* second = collect().goal(2);
    EXPECT_TRUE(collect().IsShowSelf());
    EXPECT_FALSE(sequence().IsShowSelf());

    EXPECT_EQ(Offer(4002), Kind::COLLECT);
    EXPECT_EQ(Offer(4002), Kind::COLLECT);
    // The first goal of the code takes both before the second takes any; the labels wait for the flights.
    EXPECT_EQ(first->currentCount(), 0);
    EXPECT_EQ(second->currentCount(), 1);
    EXPECT_EQ(Label(first), "2");
    ASSERT_EQ(fx.flights.size(), 2u);
    EXPECT_EQ(fx.flights[0].to.x, first->transform()->position().x);
    EXPECT_EQ(fx.flights[0].to.y, first->transform()->position().y);
    EXPECT_EQ(fx.flights[0].from.x, 1);
    EXPECT_FLOAT_EQ(fx.flights[0].delay, 0.25f);
    EXPECT_EQ(Offer(4002), Kind::COLLECT);
    EXPECT_EQ(fx.flights[2].to.y, second->transform()->position().y);

    fx.LandOne();
    EXPECT_EQ(Label(first), "1");
    EXPECT_TRUE(first->blockUI()->isPlayingCollect());
    fx.LandOne();
    EXPECT_EQ(Label(first), "check");
    EXPECT_EQ(Label(second), "1");
    fx.LandOne();
    EXPECT_EQ(Label(second), "check");
    EXPECT_FALSE(goals().IsClearAll());
    EXPECT_FALSE(goals().IsMoving());
    EXPECT_EQ(Offer(5003), Kind::COLLECT);
    EXPECT_TRUE(goals().IsClearAll());
    EXPECT_EQ(Offer(4002), Kind::NONE);  // a met goal takes no more
    EXPECT_EQ(fx.flights.size(), 1u);
    // A landing with nothing left to show changes nothing.
    goals().Display(Code(4002));
    EXPECT_EQ(first->currentDisplayCount(), 0);
    Wait(0.3);
    EXPECT_FALSE(first->blockUI()->isPlayingCollect());
}

TEST_F(Goals, SequenceGoalsCountOnlyTheCurrentOneAndScrollToTheNext) {
    const MapLevelLayerLayer layer = Missions({{4002, 2}, {4003, 1}, {5001, 1}});
    goals().SetData(1, &layer, 1);
    EXPECT_TRUE(goals().isSequenceCollect());
    EXPECT_TRUE(sequence().IsShowSelf());
    EXPECT_FALSE(collect().IsShowSelf());
    EXPECT_FLOAT_EQ(sequence().transConditions->localPosition().y, ClearConditionSequenceCollect::ORIGINAL_Y);

    // A piece of a later goal before its turn counts for nothing and flies nowhere.
    EXPECT_FALSE(goals().IsCurrentMission(Code(4003)));
    EXPECT_EQ(Offer(4003), Kind::NONE);
    EXPECT_TRUE(fx.flights.empty());
    EXPECT_EQ(Offer(4002), Kind::COLLECT);
    EXPECT_EQ(Offer(4002), Kind::CLEAR_SEQUENCE);
    EXPECT_EQ(Offer(4002), Kind::NONE);
    EXPECT_TRUE(goals().IsCurrentMission(Code(4003)));
    EXPECT_FALSE(goals().IsClearAll());

    fx.LandOne();
    EXPECT_FALSE(goals().IsMoving());  // a plain count is displayed at once
    fx.LandOne();
    // The finished goal's landing scrolls the next one to the top place in 0.4 s and settles for 0.8 s.
    EXPECT_TRUE(goals().IsMoving());
    Wait(0.45);
    EXPECT_FLOAT_EQ(sequence().transConditions->localPosition().y, 0 * 88 + 85);
    Wait(0.3);
    EXPECT_TRUE(goals().IsMoving());
    Wait(0.1);
    EXPECT_FALSE(goals().IsMoving());

    EXPECT_EQ(Offer(4003), Kind::CLEAR_SEQUENCE);
    EXPECT_EQ(Offer(5002), Kind::CLEAR_ALL);
    EXPECT_TRUE(goals().IsClearAll());
    EXPECT_FALSE(goals().IsCurrentMission(Code(5001)));
    EXPECT_EQ(Offer(5001), Kind::NONE);
    fx.LandAll();
    Wait(0.45);
    EXPECT_FLOAT_EQ(sequence().transConditions->localPosition().y, 1 * 88 + 85);
    // The clear waits for the last landing's settling.
    EXPECT_TRUE(goals().IsMoving());
    Wait(0.4);
    EXPECT_FALSE(goals().IsMoving());
    EXPECT_EQ(Label(sequence().goal(2)), "check");
}

TEST_F(Goals, ItemsStandAtTheirPlacesForTheNumberOfGoals) {
    const std::vector<std::vector<float>> collectY = {{20}, {67, -40}, {112, 13, -95}, {137, 48, -39, -124}};
    const float sequenceY[] = {2, -86, -174, -259};
    const int32_t codes[] = {4002, 4003, 4004, 4005};
    for (int32_t order : {0, 1}) {
        for (int32_t n = 1; n <= 4; ++n) {
            std::vector<std::pair<int32_t, int32_t>> list;
            for (int32_t j = 0; j < n; ++j) list.push_back({codes[j], 3});
            const MapLevelLayerLayer layer = Missions(list);
            goals().SetData(10 * order + n, &layer, order);
            ClearConditionCollect& panel = order ? sequence() : collect();
            for (int32_t j = 0; j < 4; ++j) {
                const ClearConditionCollectItem* item = panel.arrClearConditionCollectItem[static_cast<size_t>(j)];
                EXPECT_EQ(item->IsShowSelf(), j < n) << order << " " << n << " " << j;
                if (j >= n) continue;
                const float y = order ? sequenceY[j] : collectY[static_cast<size_t>(n - 1)][static_cast<size_t>(j)];
                EXPECT_FLOAT_EQ(ui::RectOf(item->gameObject())->anchoredPosition().y, y) << order << " " << n;
            }
        }
    }
}

TEST_F(Goals, ColourGoalsShowTheFoodsHalvesAndOthersTheirIcon) {
    const MapLevelLayerLayer layer = Missions({{4005, 3}, {5003, 3}});
    goals().SetData(1, &layer, 0);
    const BlockUI* colour = collect().goal(0)->blockUI();
    const BlockUI* other = collect().goal(1)->blockUI();
    ASSERT_NE(colour, nullptr);
    EXPECT_TRUE(colour->isColour());
    EXPECT_TRUE(colour->imageLeft->gameObject()->activeSelf());
    EXPECT_FALSE(colour->imageGimmick->gameObject()->activeSelf());
    ASSERT_NE(colour->imageLeft->sprite(), nullptr);
    EXPECT_EQ(colour->imageLeft->sprite()->name, "block_3_left");
    EXPECT_EQ(colour->imageRight->sprite()->name, "block_3_right");
    EXPECT_FALSE(other->isColour());
    ASSERT_NE(other->imageGimmick->sprite(), nullptr);
    EXPECT_EQ(other->imageGimmick->sprite()->name, "goal_5001");
    // The icon is the item's first child and is made once.
    EXPECT_EQ(collect().goal(0)->transform()->GetChild(0), colour->transform());
    goals().SetData(2, &layer, 0);
    EXPECT_EQ(collect().goal(0)->blockUI(), colour);
}

TEST_F(Goals, ANewLevelOrARetryStartsTheCountsAfreshAndLateFlightsLandOnNothing) {
    const MapLevelLayerLayer four = Missions({{4002, 1}, {4003, 1}, {4004, 1}, {4005, 1}});
    goals().SetData(1, &four, 0);
    EXPECT_EQ(Offer(4002), Kind::COLLECT);
    // A level with fewer goals: the items left over from the earlier one take no part.
    const MapLevelLayerLayer one = Missions({{4006, 2}});
    goals().SetData(2, &one, 0);
    EXPECT_EQ(goals().goals().size(), 1u);
    EXPECT_EQ(Offer(4006), Kind::COLLECT);
    EXPECT_EQ(Offer(4006), Kind::COLLECT);
    EXPECT_TRUE(goals().IsClearAll());
    fx.flights.front().onArrive();  // level 1's piece lands now
    EXPECT_EQ(collect().goal(0)->currentDisplayCount(), 2);

    // A retry keeps the panel and fills the counts again.
    goals().SetData(2, &one, 0);
    EXPECT_FALSE(goals().IsClearAll());
    EXPECT_EQ(Label(collect().goal(0)), "2");
    // Flights of the try before land on nothing.
    fx.LandAll();
    EXPECT_EQ(Label(collect().goal(0)), "2");
}

TEST_F(Goals, OddMissionsLayersAreReadSafely) {
    // More than four goals: the four items take the first four, logged.
    harness.ClearLog();
    const MapLevelLayerLayer five = Missions({{4002, 1}, {4003, 1}, {4004, 1}, {4005, 1}, {4006, 1}});
    goals().SetData(1, &five, 0);
    EXPECT_GE(harness.errorCount(), 1u);
    EXPECT_EQ(goals().goals().size(), 4u);
    EXPECT_EQ(Offer(4006), Kind::NONE);

    // An unknown goal order counts in any order, logged.
    harness.ClearLog();
    const MapLevelLayerLayer two = Missions({{4002, 1}, {4003, 1}});
    goals().SetData(2, &two, -1);
    EXPECT_GE(harness.errorCount(), 1u);
    EXPECT_FALSE(goals().isSequenceCollect());
    EXPECT_EQ(Offer(4003), Kind::COLLECT);

    // The same level number with another order chooses the panel again.
    goals().SetData(2, &two, 1);
    EXPECT_TRUE(goals().isSequenceCollect());
    EXPECT_EQ(Offer(4003), Kind::NONE);

    // No goal at all: met from the start, so the first piece the board reports clears the level.
    const MapLevelLayerLayer none = Missions({});
    goals().SetData(3, &none, 0);
    EXPECT_TRUE(goals().IsClearAll());
    goals().SetData(4, nullptr, 1);
    EXPECT_TRUE(goals().IsClearAll());
    EXPECT_FALSE(goals().IsCurrentMission(Code(6001)));
}

TEST_F(Goals, ALevelWithoutGoalsIsClearedByTheFirstPiece) {
    game->SetGameMode(Game::E_GameMode::LEVEL);
    ASSERT_TRUE(game->SetData(MapBuilder(4, 2).Foods({"AABB", "AABB"}).Drops({{4004, 10}}).Missions({}).Build(), 1));
    Wait(1.05);
    ASSERT_TRUE(WaitForInput());
    EXPECT_EQ(board->eGameState(), Board::E_GameState::PLAYING);
    Tap(0, 0);
    EXPECT_EQ(board->eGameState(), Board::E_GameState::CLEAR);
}

}  // namespace
}  // namespace mw::test
