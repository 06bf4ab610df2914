// The level and dish arithmetic, against the shipped mode table for the first dish and later ones.
#include <gtest/gtest.h>

#include <limits>

#include "PlayerFixture.h"

namespace mw::test {
namespace {

TEST_F(PlayerTest, DishIndexAndPositionOfALevel) {
    struct Case {
        int32_t level, dish, position;
    };
    for (const Case& c : {Case{1, 0, 0}, Case{2, 0, 1}, Case{10, 0, 9}, Case{11, 1, 0}, Case{25, 1, 14}, Case{26, 2, 0},
                          Case{40, 2, 14}, Case{41, 3, 0}, Case{595, 39, 14}, Case{596, 40, 0}, Case{0, 0, 0},
                          Case{std::numeric_limits<int32_t>::max(), 143165576, 11}}) {
        EXPECT_EQ(UserInfo::GetCurrentLevelIndex(c.level), c.dish) << "level " << c.level;
        EXPECT_EQ(UserInfo::GetModularLevel(c.level), c.position) << "level " << c.level;
    }
}

// For every level of the first dishes the mode table's phase row of the level holds the level's position
// in its dish, lies in the dish's block of rows, and is the row its cooking mode names for that dish.
TEST_F(PlayerTest, TheLevelHelpersAgreeWithTheModeTable) {
    const Table_mode& modes = TableManager::Instance()->Getmode();
    ASSERT_EQ(modes.rows().size(), 6u);
    for (int32_t level = 1; level <= 70; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Table_modeRow* row = modes.GetRowByLevel(level);
        ASSERT_NE(row, nullptr);
        const int32_t dish = UserInfo::GetCurrentLevelIndex(level);
        const int32_t position = UserInfo::GetModularLevel(level);
        const size_t index = static_cast<size_t>(row - modes.rows().data());
        EXPECT_EQ(index < 3, dish == 0) << "the first dish's rows are 0-2, every later dish's 3-5";
        EXPECT_LE(row->GetStartLevel() - 1, position);
        EXPECT_LE(position, row->GetEndLevel() - 1);
        EXPECT_EQ(modes.GetRowByMode(row->mode, dish), row);
    }
    // A table of cases for the two layouts.
    struct Case {
        int32_t level, mode;
    };
    for (const Case& c : {Case{1, 0}, Case{3, 0}, Case{4, 1}, Case{8, 2}, Case{10, 2}, Case{11, 0}, Case{15, 0},
                          Case{16, 1}, Case{20, 1}, Case{21, 2}, Case{25, 2}, Case{26, 0}, Case{40, 2}}) {
        ASSERT_NE(modes.GetRowByLevel(c.level), nullptr);
        EXPECT_EQ(modes.GetRowByLevel(c.level)->mode, c.mode) << "level " << c.level;
    }
}

TEST_F(PlayerTest, NewAndCompleteDishesByClearedLevel) {
    UserInfo& user = Start();
    struct Case {
        int32_t cleared;
        bool newFood, complete;
    };
    for (const Case& c : {Case{0, true, true}, Case{1, false, false}, Case{9, false, false}, Case{10, true, true},
                          Case{11, false, false}, Case{24, false, false}, Case{25, true, true}, Case{26, false, false},
                          Case{40, true, true}, Case{595, true, true}}) {
        user.set_clearedLevel(c.cleared);
        EXPECT_EQ(user.isNewFood(), c.newFood) << "cleared " << c.cleared;
        EXPECT_EQ(user.IsCompleteFood(), c.complete) << "cleared " << c.cleared;
        EXPECT_EQ(user.GetCurrentLevelIndex(), UserInfo::GetCurrentLevelIndex(c.cleared + 1));
    }
}

TEST_F(PlayerTest, ClearingTheLastLevelOfADishMarksTheNewDish) {
    UserInfo& user = Start();
    user.set_clearedLevel(8);
    PrefsManager::SetInt(PrefsManager::NEW_FOOD, 0);
    user.AddClearedLevel();  // 9: still the first dish
    EXPECT_EQ(StoredInt(PrefsManager::NEW_FOOD), 0);
    user.AddClearedLevel();  // 10: the next level opens dish 1
    EXPECT_EQ(StoredInt(PrefsManager::NEW_FOOD), 1);
    EXPECT_EQ(StoredInt(PrefsManager::CLEARED_LEVEL), 10);
    EXPECT_EQ(user.currentLevel(), 11);
}

TEST_F(PlayerTest, TheArtBundleOfADish) {
    UserInfo& user = Start();
    EXPECT_EQ(user.GetFoodDownloadResource(0), "Intro_001");
    EXPECT_EQ(user.GetFoodDownloadResource(40), "Intro_041");
    EXPECT_EQ(user.GetFoodDownloadResource(998), "Intro_999");
    EXPECT_EQ(user.GetFoodDownloadResource(1234), "Intro_1235");
}

}  // namespace
}  // namespace mw::test
