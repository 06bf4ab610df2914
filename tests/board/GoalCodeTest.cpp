// The code under which the goal panel counts a piece.
#include <gtest/gtest.h>

#include "board/BoardServices.h"

namespace mw {
namespace {

TEST(GoalCodeTest, OnlyFoodAndBringDownKeepTheirCode) {
    const std::pair<int32_t, int32_t> cases[] = {
        {4001, 4001}, {4002, 4002}, {4999, 4999},  // foods as they are
        {6001, 6001}, {6017, 6017},                // bring-down items as they are
        {5003, 5001}, {5001, 5001}, {5010, 5001}, {5011, 5011}, {5012, 5011},
        {2004, 2001}, {3002, 3001}, {8013, 8011}, {1032, 1031}, {7003, 7001},
        {5000, 4991},  // the band's bound is no food
    };
    for (auto [code, goal] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(ToInt(IBoardGoals::GetMapDataForClearCondition(static_cast<E_MapData>(code))), goal);
    }
}

}  // namespace
}  // namespace mw
