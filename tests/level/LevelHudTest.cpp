// The HUD's parts: the title per mode, the goals counted from the board's reports and the limit.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "level/ClearCondition.h"
#include "level/GameUI.h"
#include "level/LevelTitle.h"
#include "level/MissionCount.h"
#include "platform/ui/Text.h"

namespace mw::test {
namespace {

using Mode = Game::E_GameMode;
using Kind = IBoardGoals::E_CheckKind;

class LevelHud : public LevelTest {
protected:
    LevelTitle* title() { return game->gameUI->levelTitle; }
};

TEST_F(LevelHud, TheTitleReadsByMode) {
    auto* tables = dynamic_cast<FakeTables*>(services::StartupServices::Get().tables.get());
    ASSERT_NE(tables, nullptr);
    tables->loaded = true;
    tables->strings[LevelTitle::STRING_CHALLENGE_TITLE] = "Daily Challenge";
    title()->dishName = [](int32_t dish) -> std::optional<std::string> {
        if (dish == 0) return "Omelette rice";
        if (dish == 1) return "Spicy rice cakes";
        return std::nullopt;
    };
    player->step = 3;
    struct Case {
        Mode mode;
        int32_t level;
        const char* textLevel;
        const char* textTitle;
    };
    const Case cases[] = {
        {Mode::LEVEL, 1, "Lv.1", "Omelette rice"},      {Mode::LEVEL, 10, "Lv.10", "Omelette rice"},
        {Mode::REPLAY, 11, "Lv.11", "Spicy rice cakes"}, {Mode::LEVEL, 40, "Lv.40", ""},
        {Mode::CHALLENGE, 7, "(3)", "Daily Challenge"},
    };
    for (const Case& c : cases) {
        title()->SetData(c.level, c.mode);
        EXPECT_EQ(title()->textLevel->text(), c.textLevel) << c.level;
        EXPECT_EQ(title()->textTitle->text(), c.textTitle) << c.level;
    }
    // NONE leaves what the labels show.
    title()->SetData(5, Mode::NONE);
    EXPECT_EQ(title()->textLevel->text(), "(3)");
    EXPECT_EQ(title()->textTitle->text(), "Daily Challenge");
}

MapLevelLayerLayer Missions(const std::vector<std::pair<int32_t, int32_t>>& goals) {
    MapLevelLayerLayer layer;
    layer.name = "Missions";
    for (size_t j = 0; j < goals.size(); ++j) {
        layer.data.push_back(static_cast<E_MapData>(goals[j].first));
        layer.properties.push_back({std::to_string(j), "int", goals[j].second});
    }
    layer.data.resize(9, E_MapData::NONE);
    return layer;
}

TEST_F(LevelHud, GoalsCountTheirOwnCodeAndClearWhenAllAreMet) {
    ClearCondition& goals = *game->gameUI->clearCondition;
    const MapLevelLayerLayer layer = Missions({{4002, 2}, {5001, 1}});
    goals.SetData(1, &layer, 0);
    struct Step {
        int32_t code;
        Kind kind;
    };
    // Obstacles count under the first code of their run of ten; a met goal takes no more.
    const Step steps[] = {{4003, Kind::NONE}, {4002, Kind::COLLECT}, {5003, Kind::COLLECT},
                          {5001, Kind::NONE}, {4002, Kind::CLEAR_ALL}, {4002, Kind::NONE}};
    for (const Step& s : steps) {
        const E_MapData code = static_cast<E_MapData>(s.code);
        EXPECT_EQ(goals.Check(code, IBoardGoals::GetMapDataForClearCondition(code), {}, 0), s.kind) << s.code;
    }
    EXPECT_TRUE(goals.IsClearAll());
    EXPECT_EQ(goals.textGoals[0]->text(), "0");
    EXPECT_EQ(goals.textGoals[1]->text(), "0");
    EXPECT_FALSE(goals.goGoals[2]->activeSelf());
}

TEST_F(LevelHud, GoalsInOrderCountOnlyTheCurrentOne) {
    ClearCondition& goals = *game->gameUI->clearCondition;
    const MapLevelLayerLayer layer = Missions({{4002, 1}, {4003, 1}});
    goals.SetData(1, &layer, 1);
    const E_MapData a = static_cast<E_MapData>(4002), b = static_cast<E_MapData>(4003);
    EXPECT_TRUE(goals.IsCurrentMission(a));
    EXPECT_FALSE(goals.IsCurrentMission(b));
    EXPECT_EQ(goals.Check(b, b, {}, 0), Kind::NONE);
    EXPECT_EQ(goals.Check(a, a, {}, 0), Kind::CLEAR_SEQUENCE);
    EXPECT_TRUE(goals.IsCurrentMission(b));
    EXPECT_FALSE(goals.IsClearAll());
    EXPECT_EQ(goals.Check(b, b, {}, 0), Kind::CLEAR_ALL);
}

TEST_F(LevelHud, ALevelWithoutGoalsNeverClears) {
    ClearCondition& goals = *game->gameUI->clearCondition;
    const MapLevelLayerLayer layer = Missions({{4002, 0}});
    goals.SetData(1, &layer, 0);
    EXPECT_FALSE(goals.IsClearAll());
    goals.SetData(1, nullptr, 0);
    EXPECT_FALSE(goals.IsClearAll());
    EXPECT_FALSE(goals.goGoals[0]->activeSelf());
}

TEST_F(LevelHud, TheLimitByMovesOrByTime) {
    MissionCount& limit = *game->gameUI->missionCount;
    struct Case {
        int32_t moves, seconds;
        bool moveMission;
        int32_t remain;
        const char* text;
    };
    const Case cases[] = {
        {20, 0, true, 20, "Moves 20"},
        {0, 90, false, 90, "Time 90"},
        {15, 60, true, 15, "Moves 15"},  // both given: the moves count
        {0, 0, true, 0, ""},             // neither: nothing runs out
    };
    for (const Case& c : cases) {
        limit.SetData(c.moves, c.seconds);
        EXPECT_EQ(limit.IsMoveMission(), c.moveMission) << c.moves << "/" << c.seconds;
        EXPECT_EQ(limit.GetRemainCount(), c.remain);
        EXPECT_TRUE(limit.IsRemainCount());
        EXPECT_EQ(limit.textCount->text(), c.text);
    }
}

TEST_F(LevelHud, TheLastMoveFailsOnlyWhileTheBoardPlays) {
    MissionCount& limit = *game->gameUI->missionCount;
    limit.SetData(2, 0);
    board->SetGameState(Board::E_GameState::PLAYING);
    limit.Decrease();
    EXPECT_EQ(board->eGameState(), Board::E_GameState::PLAYING);
    limit.Decrease();
    EXPECT_EQ(board->eGameState(), Board::E_GameState::FAIL);
    EXPECT_FALSE(limit.IsRemainCount());
    limit.Decrease();  // never below 0
    EXPECT_EQ(limit.GetRemainCount(), 0);

    limit.SetData(1, 0);
    board->SetGameState(Board::E_GameState::CLEAR);
    limit.Decrease();
    EXPECT_EQ(board->eGameState(), Board::E_GameState::CLEAR);
}

TEST_F(LevelHud, TheClockRunsOnlyWhileResumedAndRunsOutIntoAFailure) {
    game->SetGameMode(Game::E_GameMode::LEVEL);
    ASSERT_TRUE(game->SetData(MapBuilder(4, 2).Foods({"AABB", "AABB"}).Drops({{4004, 10}})
                                  .Missions({{4002, 20}}).Limit(0, 3).Build(), 1));
    Wait(1.05);
    MissionCount& limit = *game->gameUI->missionCount;
    EXPECT_EQ(limit.GetRemainCount(), 3);
    Wait(0.2);  // the slide-in: input off, the clock stands
    EXPECT_EQ(limit.GetRemainCount(), 3);
    ASSERT_TRUE(WaitForInput());
    Wait(1.5);
    EXPECT_EQ(limit.GetRemainCount(), 2);
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, false);
    Wait(5);
    EXPECT_EQ(limit.GetRemainCount(), 2);
    board->SetTouchEnabled(Board::E_ButtonEnabled::ALL, true);
    Wait(2.5);
    EXPECT_EQ(limit.GetRemainCount(), 0);
    EXPECT_EQ(board->eGameState(), Board::E_GameState::FAIL);
    EXPECT_FALSE(board->touchEnabled());
    Wait(1.1);
    EXPECT_FALSE(game->IsShow());
}

}  // namespace
}  // namespace mw::test
