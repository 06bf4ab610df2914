// The HUD's title per mode (the goals and the limit have tests of their own).
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "level/GameUI.h"
#include "level/LevelTitle.h"
#include "platform/ui/Text.h"

namespace mw::test {
namespace {

using Mode = Game::E_GameMode;

class LevelHud : public LevelTest {
protected:
    LevelTitle* title() { return game->gameUI->levelTitle; }
};

TEST_F(LevelHud, TheTitleReadsByMode) {
    // The fake is reached through the installed services, so what is set on it here is what the
    // title reads.
    auto* tables = dynamic_cast<FakeTables*>(services::StartupServices::Get().tables.get());
    ASSERT_NE(tables, nullptr);
    tables->loaded = true;
    tables->strings[LevelTitle::STRING_CHALLENGE_TITLE] = "Daily Challenge";
    // Dish 2 and beyond have no name, which gives the empty title expected for level 40, the last
    // level of dish 2.
    title()->dishName = [](int32_t dish) -> std::optional<std::string> {
        if (dish == 0) return "Omelette rice";
        if (dish == 1) return "Spicy rice cakes";
        return std::nullopt;
    };
    // The challenge label shows this step in brackets, so level 7 reads "(3)".
    player->step = 3;
    struct Case {
        Mode mode;
        int32_t level;
        const char* textLevel;
        const char* textTitle;
    };
    // Levels 10 and 11 sit on either side of the first dish's end. The challenge case must stay
    // last, since the check after the loop relies on its labels.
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
    // Had the call written anything, level 5 would have replaced the "(3)".
    EXPECT_EQ(title()->textLevel->text(), "(3)");
    EXPECT_EQ(title()->textTitle->text(), "Daily Challenge");
}

}  // namespace
}  // namespace mw::test
