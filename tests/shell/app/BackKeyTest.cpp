// The back key's rules, from the top: what blocks it, the top popup, the level's options, the quit question.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/runner/Presentation.h"
#include "tests/shell/app/ContainerFixture.h"

namespace mw::test {
namespace {

using services::MessageBoxRequest;
using test::FakePopups;

// PopupSwallows and Nothing lead to the same checks in the test: no key counted by the popup, no
// level options and no quit box.
enum class Outcome { Nothing, PopupTakes, PopupSwallows, LevelOptions, QuitQuestion };

// The defaults describe a plain lobby with nothing in the way. A case changes just the fields its
// rule is about, and popupAccepts matters only while popup is set.
struct BackCase {
    const char* what;
    bool lobbyPlaced = true;
    bool cover = false;
    bool startScreen = false;  // start-up still running
    bool tutorial = false;
    bool foodIntro = false;
    bool popup = false, popupAccepts = true;
    bool level = false, buttons = false;
    bool lobbyShown = true;
    Outcome outcome = Outcome::Nothing;
};

class BackKeyTest : public ContainerTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTest, FollowsTheRules) {
    const BackCase& c = GetParam();
    // The fixture places the services while the scene is being built, so this has to be set before
    // either branch loads it.
    lobby->place = c.lobbyPlaced;
    if (c.startScreen) {
        signIn->waitForPlayer = true;  // start-up stops at the sign-in panel, the start screen up
        LoadMainScene();
        ASSERT_TRUE(harness.StepUntil([&] { return trace->Has("SignInPanel.Show"); }, 10));
    } else {
        ASSERT_TRUE(StartToLobby());
    }
    // Set after start-up has run, so that these values replace whatever start-up left behind.
    c.lobbyShown ? lobby->Show() : lobby->Hide();
    if (c.level) level->ShowLevel();
    level->buttons = c.buttons;
    popups->coverShown = c.cover;
    tutorials->shown = c.tutorial;
    lobby->foodIntroShown = c.foodIntro;
    popups->otherPopupOpen = c.popup;
    popups->otherPopupAcceptsBack = c.popupAccepts;
    // Drops the calls recorded during start-up, so the checks see just what the key press causes.
    trace->Clear();

    Container::TryGet()->OnBackKey();

    EXPECT_EQ(popups->otherPopupBackKeys, c.outcome == Outcome::PopupTakes ? 1 : 0) << c.what;
    EXPECT_EQ(trace->Has("LevelScene.OnClickOption"), c.outcome == Outcome::LevelOptions) << c.what;
    // isOpen speaks of the message box alone: it must be false even in the cases where the other
    // popup is open.
    EXPECT_EQ(popups->isOpen(), c.outcome == Outcome::QuitQuestion) << c.what;
    if (c.outcome == Outcome::QuitQuestion) {
        EXPECT_EQ(popups->current().stringId, Container::STRING_QUIT) << c.what;
        EXPECT_EQ(popups->current().size, MessageBoxRequest::Size::SMALL) << c.what;
        EXPECT_EQ(popups->current().buttons, MessageBoxRequest::Buttons::CANCEL_OK) << c.what;
    }
}

BackCase Case(const char* what, Outcome outcome) {
    BackCase c;
    c.what = what;
    c.outcome = outcome;
    return c;
}

std::vector<BackCase> Cases() {
    std::vector<BackCase> v;
    v.push_back(Case("in the lobby: the quit question", Outcome::QuitQuestion));
    // The variable is reused, but each call to Case gives a fresh set of defaults, so no flag
    // carries over from the case before.
    auto c = Case("no lobby registered", Outcome::Nothing);
    c.lobbyPlaced = false;
    v.push_back(c);
    c = Case("input cover held", Outcome::Nothing);
    c.cover = true;
    // This popup would accept the key, so its count staying at 0 shows that the cover is tested
    // before popups. The tutorial case below works the same way.
    c.popup = true;
    v.push_back(c);
    c = Case("start screen showing", Outcome::Nothing);
    c.startScreen = true;
    v.push_back(c);
    c = Case("tutorial showing", Outcome::Nothing);
    c.tutorial = true;
    c.popup = true;
    v.push_back(c);
    c = Case("dish cut-scene showing", Outcome::Nothing);
    c.foodIntro = true;
    v.push_back(c);
    c = Case("a popup that accepts the key", Outcome::PopupTakes);
    c.popup = true;
    // The level could answer the key as well, which shows that an open popup comes before it.
    c.level = c.buttons = true;
    v.push_back(c);
    c = Case("a popup that refuses the key swallows it", Outcome::PopupSwallows);
    c.popup = true;
    // The lobby is showing behind the popup, so a key that got past the refusal would bring up the
    // quit question.
    c.popupAccepts = false;
    v.push_back(c);
    c = Case("in a level with the board's buttons on", Outcome::LevelOptions);
    c.level = c.buttons = true;
    v.push_back(c);
    c = Case("in a level with the board's buttons off", Outcome::Nothing);
    // The lobby counts as shown here too. Expecting nothing means that a level with its buttons
    // off still ends the search and does not fall through to the quit question.
    c.level = true;
    v.push_back(c);
    c = Case("neither a level nor the lobby shows", Outcome::Nothing);
    c.lobbyShown = false;
    v.push_back(c);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Rules, BackKeyTest, ::testing::ValuesIn(Cases()));

class QuitQuestionTest : public ContainerTest {};

TEST_F(QuitQuestionTest, OkQuitsAndCancelOrTheBackKeyOnlyClose) {
    ASSERT_TRUE(StartToLobby());
    Container* c = Container::TryGet();
    c->OnBackKey();
    ASSERT_TRUE(popups->Press(FakePopups::Button::Cancel));
    c->OnBackKey();
    c->OnBackKey();  // the open box takes the second press and closes
    EXPECT_FALSE(popups->isOpen());
    // The box has been closed in two ways so far, by Cancel and by a second key press, and neither
    // may reach the quit hook that the fixture counts.
    EXPECT_EQ(quits, 0);
    c->OnBackKey();
    ASSERT_TRUE(popups->Press(FakePopups::Button::Ok));
    EXPECT_EQ(quits, 1);
}

TEST_F(QuitQuestionTest, EscapeFromTheInputReachesTheContainer) {
    runner::InstallPresentation(harness.engine());
    ASSERT_TRUE(StartToLobby());
    // Takes the real input route: the key is pushed first, and the step lets the engine deliver it
    // to the container without the test calling OnBackKey.
    input::Input::PushBackKey();
    harness.Step();
    EXPECT_TRUE(popups->isOpen());
    EXPECT_EQ(popups->current().stringId, Container::STRING_QUIT);
}

}  // namespace
}  // namespace mw::test
