// The start screen's sign-in panel: which buttons it shows for the device's sign-in state, the silent
// sign-in of a games-service device, Play going on once, and answers that arrive after Play.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MessageBoxFixture.h"
#include "platform/ui/Button.h"
#include "support/services/FakeServices.h"
#include "ui/login/LoginPanel.h"

namespace mw::test {
namespace {

using Platform = services::SignInPlatform;

// Puts the fake sign-in service in place before building the panel, and hangs the panel under a
// screen object of its own, so that a test can destroy the screen while a sign-in is still
// waiting.
class LoginPanelTest : public MessageBoxTest {
protected:
    void SetUp() override {
        MessageBoxTest::SetUp();
        // Row 10 is the text that FailureShown compares with. The base fixture sets English, so
        // the middle entry is the one expected.
        source->rows[10] = {"로그인 실패", "Sign-in failed", "ログイン失敗"};
        services::StartupServices s;
        // The fixture keeps its own share of the fake, so a test can still change its answers and
        // read its calls after the install.
        s.socialLogin = login;
        installed = services::StartupServices::Install(std::move(s));
        screen = GameObject::Create("InitScreen", canvas);
        panel = BuildLoginPanel(screen);
    }

    static bool Shown(const Ref<ui::Button>& b) { return b && b->gameObject()->activeSelf(); }
    // The text alone is not enough: the box must also be on show, or a box closed earlier could
    // pass for a new failure.
    bool FailureShown() {
        PopupCommon* box = PopupManager::Instance()->Find<PopupCommon>(E_Resource::PopupCommon);
        return box && PopupManager::Instance()->IsShow(E_Resource::PopupCommon) && box->message() == "Sign-in failed";
    }

    std::shared_ptr<FakeSocialLogin> login = std::make_shared<FakeSocialLogin>();
    Scoped<services::StartupServices> installed;
    GameObject* screen = nullptr;
    LoginPanel* panel = nullptr;
    int starts = 0;
};

TEST_F(LoginPanelTest, TheButtonsFollowTheDevicesSignInStateAndASilentSignInMayFail) {
    struct Case {
        bool socialSignedIn, gamesBefore, silentSucceeds;
        bool facebookShown, googleShown, failureShown;
        int signIns;
    };
    // In the fourth row Google signed in before but the silent attempt fails: its button stays
    // hidden all the same, Facebook's is shown, the failure box opens and one sign-in is counted.
    const Case cases[] = {
        {false, false, true, true, true, false, 0},
        {true, false, true, false, true, false, 0},
        {false, true, true, true, false, false, 1},
        {false, true, false, true, false, true, 1},
        {true, true, false, false, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "social " << c.socialSignedIn << " games before " << c.gamesBefore
                                        << " silent ok " << c.silentSucceeds);
        // One fixture serves all the rows, so what the last row left in the fake has to go first.
        login->signedIn.clear();
        login->storedLocally.clear();
        login->signInCalls.clear();
        if (c.socialSignedIn) login->signedIn.insert(Platform::FACEBOOK);
        if (c.gamesBefore) login->storedLocally.insert(Platform::GOOGLE_PLAY);
        login->signInSucceeds = c.silentSucceeds;
        ASSERT_FALSE(panel->IsShowSelf()) << "hidden until the start-up shows it";
        panel->Show([this] { ++starts; });
        EXPECT_TRUE(panel->IsShowSelf());
        EXPECT_EQ(Shown(panel->buttonFacebook), c.facebookShown);
        EXPECT_EQ(Shown(panel->buttonGoogle), c.googleShown);
        EXPECT_FALSE(Shown(panel->buttonApple));
        EXPECT_TRUE(Shown(panel->buttonPlay));
        // This stops the test on a wrong count, so that index 0 below is sure to exist.
        ASSERT_EQ(static_cast<int>(login->signInCalls.size()), c.signIns);
        if (c.signIns) {
            EXPECT_EQ(login->signInCalls[0], Platform::GOOGLE_PLAY);
        }
        EXPECT_EQ(FailureShown(), c.failureShown);
        EXPECT_EQ(starts, 0) << "nothing goes on before Play";
        // The box is closed here, or a failure in this row would still be on show in the next.
        if (PopupCommon* box = PopupManager::Instance()->Find<PopupCommon>(E_Resource::PopupCommon)) box->HideImmediately();
        panel->Hide();
    }
}

TEST_F(LoginPanelTest, TappedSignInsHideTheirButtonOnSuccessAndShowTheFailureOtherwise) {
    for (bool facebook : {true, false}) {
        for (bool succeeds : {true, false}) {
            login->signedIn.clear();
            login->storedLocally.clear();
            login->signInSucceeds = succeeds;
            panel->Show([this] { ++starts; });
            const Ref<ui::Button>& button = facebook ? panel->buttonFacebook : panel->buttonGoogle;
            button->onClick().Raise();
            // The calls are not cleared between rounds, so only the last one belongs to this tap.
            EXPECT_EQ(login->signInCalls.back(), facebook ? Platform::FACEBOOK : Platform::GOOGLE_PLAY);
            EXPECT_EQ(Shown(button), !succeeds) << facebook << succeeds;
            EXPECT_EQ(FailureShown(), !succeeds) << facebook << succeeds;
            EXPECT_TRUE(panel->IsShowSelf()) << "the panel stays for Play";
            if (PopupCommon* box = PopupManager::Instance()->Find<PopupCommon>(E_Resource::PopupCommon))
                box->HideImmediately();
            panel->Hide();
        }
    }
    EXPECT_EQ(starts, 0);
}

TEST_F(LoginPanelTest, PlayGoesOnOnceAndALateAnswerStillShowsItsFailure) {
    // The fake now keeps each sign-in waiting until Answer is called, which lets the test place
    // the answer after Play.
    login->holdSignIns = true;
    login->storedLocally.insert(Platform::GOOGLE_PLAY);  // the silent sign-in is still running at Play
    panel->Show([this] { ++starts; });
    ASSERT_EQ(login->held(), 1u);
    panel->buttonPlay->onClick().Raise();
    // Raising the click directly reaches the button though the panel is already hidden, so the
    // panel itself has to ignore the second press.
    panel->buttonPlay->onClick().Raise();  // a second press on the way out
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(panel->IsShowSelf());
    ASSERT_TRUE(login->Answer(false));
    EXPECT_TRUE(FailureShown());
    EXPECT_FALSE(panel->IsShowSelf()) << "the hidden panel stays hidden";
    EXPECT_EQ(starts, 1);

    // A success that arrives once the panel is gone (a restart took the scene) touches nothing.
    panel->Show([this] { ++starts; });
    // The first answer has been used up and Google is still stored locally, so this second Show
    // leaves exactly one new silent sign-in waiting.
    ASSERT_EQ(login->held(), 1u);
    // This takes the panel with it: neither pointer may be used from here on, and the waiting
    // answer must cope with a panel that no longer exists.
    DestroyImmediate(screen);
    ASSERT_TRUE(login->Answer(true));
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace mw::test
