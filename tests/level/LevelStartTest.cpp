// The level start after the banner: the slide-in, the ready boosters and the wait they add, an in-level
// item unlocking at the level, and input on.
#include <gtest/gtest.h>

#include "OutcomeFixture.h"

namespace mw::test {
namespace {

using Mode = Game::E_GameMode;
using LevelStart = OutcomeTest;

// Writes each call down as a text line in the order it came, so one comparison of the whole list
// also catches an extra, missing or misplaced call.
class RecordingItemBar : public IIngameItemBar {
public:
    void ForceLockDisplay(int32_t eType) override { lines.push_back("lock " + std::to_string(eType)); }
    void Refresh() override { lines.push_back("refresh"); }
    void PlayTakeAni(int32_t eType) override { lines.push_back("take " + std::to_string(eType)); }
    void PlayShuffleTakeAni() override { lines.push_back("take shuffle"); }
    std::vector<std::string> lines;
};

// Steps until the board stands back at its place; false when it does not within the budget.
bool SlidIn(EngineHarness& harness, Board* board) {
    // The comparison is exact: the slide has to end by setting the board on its original x, and
    // one that stops slightly short uses up the budget and gives false.
    return harness.StepUntil(
        [board] { return board->transform()->position().x == board->originalPosition().x; }, 600);
}

TEST_F(LevelStart, ReadyBoostersAppliedAtTheSlideInsEndDelayInputByOneSecond) {
    struct Case {
        const char* name;
        std::set<int32_t> chosen;
        bool effectStarts;
        float delay;
        int32_t applied;
    };
    const Case cases[] = {
        {"none chosen", {}, true, 0.0f, 0},
        {"two chosen and applied", {Game::READY_LINE, Game::READY_MOVE}, true, 1.0f, 2},
        {"chosen, no effect", {Game::READY_COLOR}, false, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levelPlayer.chosen = c.chosen;
        // The fakes live for the whole test, not for one case, so counts left from the round
        // before would add to this one's.
        levelPlayer.used.clear();
        readyEffects.starts = c.effectStarts;
        readyEffects.asked.clear();
        lobby->Hide();
        game->SetGameMode(Mode::LEVEL);
        ASSERT_TRUE(game->SetData(Groups4x2(10, 0, 20).Build(), 1));
        Wait(1.05);
        ASSERT_TRUE(SlidIn(harness, board));
        harness.Step(1);
        // Brackets the second from both sides: input is still off 0.9 s after the slide-in and on
        // by 1.05 s.
        if (c.delay > 0) {
            EXPECT_FALSE(board->touchEnabled());
            Wait(c.delay - 0.1);
            EXPECT_FALSE(board->touchEnabled());
            Wait(0.15);
        }
        EXPECT_TRUE(board->touchEnabled());
        EXPECT_EQ(board->gamePlayState().useReadyItem, c.applied);
        // The map counts uses by kind, so two boosters spent once each sum to 2, while the case
        // whose effect does not start has to leave it at 0.
        int spent = 0;
        for (const auto& [kind, n] : levelPlayer.used) spent += n;
        EXPECT_EQ(spent, c.applied);
        // Only the chosen ones are asked for an effect, and the choices are gone for the next start.
        EXPECT_EQ(readyEffects.asked.size(), c.chosen.size());
        EXPECT_TRUE(levelPlayer.chosen.empty());
        EXPECT_GE(board->eBGM(), 0);
    }
}

TEST_F(LevelStart, AnItemUnlockingAtTheLevelShowsLockedAndInputWaitsForItsPopup) {
    RecordingItemBar bar;
    game->ingameItem = &bar;
    levelPlayer.unlockItem = IBoardItemBar::STONE_MORTAR;
    lobby->Hide();
    game->SetGameMode(Mode::LEVEL);
    ASSERT_TRUE(game->SetData(Groups4x2(10, 0, 20).Build(), 1));
    EXPECT_EQ(bar.lines, std::vector<std::string>{"lock 103"});
    Wait(1.05);
    ASSERT_TRUE(SlidIn(harness, board));
    harness.Step(2);
    EXPECT_EQ(levelPlayer.acquisitions, std::vector<int32_t>{IBoardItemBar::STONE_MORTAR});
    Wait(2);
    EXPECT_FALSE(board->touchEnabled());
    // The exchange empties the stored callback before it runs, so it cannot run twice. Input has
    // to be on as soon as it returns, with no frame stepped between.
    std::exchange(levelPlayer.pendingAcquisition, nullptr)();
    EXPECT_TRUE(board->touchEnabled());
    EXPECT_EQ(bar.lines, (std::vector<std::string>{"lock 103", "refresh", "take 103", "take shuffle"}));
    EXPECT_EQ(game->eTypeUnlock(), Game::ITEM_NONE);
}

TEST_F(LevelStart, AReplayNeverPresentsAnUnlock) {
    RecordingItemBar bar;
    game->ingameItem = &bar;
    levelPlayer.unlockItem = IBoardItemBar::HAMMER;
    ASSERT_TRUE(Start(Groups4x2(10, 0, 20).Build(), Mode::REPLAY));
    EXPECT_TRUE(bar.lines.empty());
    EXPECT_TRUE(levelPlayer.acquisitions.empty());
    // The fake hands out an unlock by swapping it for -1, so a value still in place shows that the
    // replay did not even ask for it.
    EXPECT_EQ(levelPlayer.unlockItem, IBoardItemBar::HAMMER);
}

}  // namespace
}  // namespace mw::test
