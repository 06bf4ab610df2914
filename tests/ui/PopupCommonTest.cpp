/*
 * Drives the shared message box through its buttons, its close button, the back key and the popup
 * registry, and checks which callback runs and what is left on screen. The box is a single reused
 * object: it is shown first, then given its message and callbacks, and it drops those callbacks
 * once one is used or another message replaces them. Much of the checking is about that reuse,
 * above all callbacks and close hooks that open the box again while it is still closing. The last
 * test leaves the box aside and checks the platform's own dialog.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MessageBoxFixture.h"
#include "platform/sdk/NativeDialog.h"
#include "platform/ui/Button.h"
#include "ui/dialog/DialogManager.h"

namespace mw::test {
namespace {

using ::testing::ElementsAre;
using Size = PopupCommon::E_Size;
using Buttons = PopupCommon::E_Button;

// Callbacks made by Record append their name to one list, so a test can check both which of them
// ran and in what order.
class MessageBox : public MessageBoxTest {
protected:
    std::vector<std::string> ran;
    PopupCommon::Callback Record(std::string name) {
        // The name is copied into the callback, since the parameter is gone by the time it runs.
        // The list is reached through the fixture, so the callback must not outlive it.
        return [this, name] { ran.push_back(name); };
    }
};

// The ways to leave the box: its four buttons, and two that go through the popup manager and touch
// no button.
enum class Press { One, Left, Right, Close, BackKey, RegistryHide };

TEST_F(MessageBox, EachFormRunsOnlyThePressedButtonsCallbackOnceAndClosesWithoutAnimation) {
    struct Case {
        const char* form;
        Press press;
        std::vector<std::string> expect;
    };
    // Closing a box that has one callback and no close callback runs that one: "text+one" with
    // Close expects "one". Once a close callback is given, closing runs it alone, and the buttons
    // still run only their own.
    const std::vector<Case> cases = {
        {"text", Press::One, {}},
        {"text", Press::Close, {}},
        {"text+one", Press::One, {"one"}},
        {"text+one", Press::Close, {"one"}},
        {"text+one", Press::BackKey, {"one"}},
        {"text+one+close", Press::One, {"one"}},
        {"text+one+close", Press::Close, {"close"}},
        {"text+one+close", Press::RegistryHide, {"close"}},
        {"text+left+right+close", Press::Left, {"left"}},
        {"text+left+right+close", Press::Right, {"right"}},
        {"text+left+right+close", Press::Close, {"close"}},
        {"text+left+right+close", Press::BackKey, {"close"}},
    };
    for (const Case& c : cases) {
        ran.clear();
        PopupCommon* box = OpenAndSettle();
        // As a string the comparisons below look at the characters; two character pointers would
        // be compared by address.
        const std::string f = c.form;
        if (f == "text") box->SetType("message");
        if (f == "text+one") box->SetType("message", Record("one"));
        if (f == "text+one+close") box->SetType("message", Record("one"), Record("close"));
        if (f == "text+left+right+close") box->SetType("message", Record("left"), Record("right"), Record("close"));
        auto press = [&] {
            switch (c.press) {
                case Press::One: box->OnOneButton(); break;
                case Press::Left: box->OnLeftButton(); break;
                case Press::Right: box->OnRightButton(); break;
                case Press::Close: box->buttonSmallX->onClick().Raise(); break;
                case Press::BackKey: EXPECT_TRUE(PopupManager::Instance()->DispatchBackKey()); break;
                case Press::RegistryHide: PopupManager::Instance()->Hide(E_Resource::PopupCommon); break;
            }
        };
        press();
        EXPECT_EQ(ran, c.expect) << c.form << " / press " << static_cast<int>(c.press);
        // Checked with no step in between, so a closing animation would fail here.
        EXPECT_FALSE(box->gameObject()->activeSelf()) << c.form << ": closed at once";
        EXPECT_FALSE(cover->IsShowInHierarchy()) << c.form;
        // The same control again runs nothing: its callback was cleared.
        if (c.press != Press::BackKey && c.press != Press::RegistryHide) press();
        EXPECT_EQ(ran, c.expect) << c.form << ": a second press";
    }
}

TEST_F(MessageBox, CallbacksSetBeforeShowAreLostAndAReopenedBoxReplacesTheOldMessage) {
    // Get hands out the box without showing it, so the callback set next comes before the show and
    // must be gone after it.
    PopupCommon* box = PopupManager::Instance()->Get<PopupCommon>(E_Resource::PopupCommon);
    box->SetType("early", Record("early"));
    Open();
    box->OnOneButton();
    EXPECT_TRUE(ran.empty());

    Open()->SetType("first", Record("left"), Record("right"), Record("close"));
    // The box is already open with three callbacks. The new message drops them without running
    // any, not even the close one, so the Hide below leaves the list empty.
    Open()->SetType("second");  // a second message on the open box
    EXPECT_EQ(box->message(), "second");
    EXPECT_EQ(box->buttonSet(), Buttons::OK);
    box->Hide();
    EXPECT_TRUE(ran.empty());
}

TEST_F(MessageBox, ACallbackThatOpensTheBoxAgainKeepsItsNewCallback) {
    PopupCommon* box = OpenAndSettle();
    // The callback reopens the box from inside the first press. A box that cleared its callbacks
    // after running one, and not before, would wipe out "second" here.
    box->SetType("first", [&] {
        ran.push_back("first");
        Open()->SetType("second", Record("second"));
    });
    box->OnOneButton();
    EXPECT_THAT(ran, ElementsAre("first"));
    EXPECT_TRUE(IsOpen());
    EXPECT_EQ(box->message(), "second");
    harness.Step(30);
    box->OnOneButton();
    EXPECT_THAT(ran, ElementsAre("first", "second"));
    EXPECT_FALSE(IsOpen());

    // The same through the close button and a close hook that reopens the box.
    box = OpenAndSettle();
    ran.clear();
    box->SetType("third", Record("ok"), [&] {
        ran.push_back("closed");
        Open()->SetType("fourth", Record("ok again"), Record("closed again"));
    });
    // The first Hide runs "closed", whose callback opens the box again; the second Hide closes
    // that new message and runs "closed again". The order in the list shows that neither ran
    // twice.
    box->Hide();
    box->Hide();
    EXPECT_THAT(ran, ElementsAre("closed", "closed again"));
}

TEST_F(MessageBox, AButtonsCallbackSurvivesACloseHookThatReopensTheBox) {
    PopupCommon* box = OpenAndSettle();
    box->SetType("question", Record("left"), Record("right"), Record("close"));
    // This hook runs during the closing that the button starts, and its new message replaces the
    // stored callbacks. The pressed button's callback has to be taken out before that, or "right"
    // would be lost.
    box->delegateOnHide = [&] { Open()->SetType("notice"); };
    box->OnRightButton();
    EXPECT_THAT(ran, ElementsAre("right"));
    EXPECT_EQ(box->message(), "notice");
}

TEST_F(MessageBox, LayoutsShowTheButtonsOfTheSetWithTheirLabels) {
    struct Case {
        Size size;
        Buttons buttons;
        bool one, cancel, apply;
        std::string oneLabel, leftLabel, rightLabel;
    };
    const std::vector<Case> cases = {
        {Size::SMALL, Buttons::OK, true, false, false, "OK", "", ""},
        {Size::SMALL, Buttons::RETRY, true, false, false, "Retry", "", ""},
        {Size::LARGE, Buttons::CANCEL_OK, false, true, true, "", "Cancel", "OK"},
        {Size::LARGE, Buttons::CANCEL_RETRY, false, true, true, "", "Cancel", "Retry"},
        {Size::SMALL, Buttons::NONE, false, false, false, "", "", ""},
    };
    PopupCommon* box = OpenAndSettle();
    for (const Case& c : cases) {
        // Emptied for each row, because a label left by the row before could match by chance: rows
        // three and four both expect Cancel on the left. It also lets the empty expectations show
        // that unused labels are not written.
        for (auto* t : {box->textSmallOne.get(), box->textSmallCancel.get(), box->textSmallApply.get(),
                        box->textLargeOne.get(), box->textLargeCancel.get(), box->textLargeApply.get()})
            t->SetText("");
        box->Set(c.size, c.buttons, nullptr, nullptr, nullptr)->SetText("m");
        const bool large = c.size == Size::LARGE;
        EXPECT_EQ(box->largeObject->activeSelf(), large);
        EXPECT_EQ(box->smallObject->activeSelf(), !large);
        ui::Button* one = (large ? box->buttonLargeOne : box->buttonSmallOne).get();
        ui::Button* cancel = (large ? box->buttonLargeCancel : box->buttonSmallCancel).get();
        ui::Button* apply = (large ? box->buttonLargeApply : box->buttonSmallApply).get();
        const int set = static_cast<int>(c.buttons);
        EXPECT_EQ(one->gameObject()->activeSelf(), c.one) << set;
        EXPECT_EQ(cancel->gameObject()->activeSelf(), c.cancel) << set;
        EXPECT_EQ(apply->gameObject()->activeSelf(), c.apply) << set;
        EXPECT_EQ((large ? box->textLargeOne : box->textSmallOne)->text(), c.oneLabel) << set;
        EXPECT_EQ((large ? box->textLargeCancel : box->textSmallCancel)->text(), c.leftLabel) << set;
        EXPECT_EQ((large ? box->textLargeApply : box->textSmallApply)->text(), c.rightLabel) << set;
    }
    // Values outside the enumerations leave the objects as they were.
    box->Set(Size::SMALL, Buttons::CANCEL_OK, nullptr, nullptr, nullptr);
    // The button set is valid but the size is not. The small Cancel button stays on show, so the
    // valid half is not applied alone.
    box->Set(static_cast<Size>(7), Buttons::OK, nullptr, nullptr, nullptr);
    EXPECT_TRUE(box->smallObject->activeSelf());
    EXPECT_TRUE(box->buttonSmallCancel->gameObject()->activeSelf());
    box->Set(Size::SMALL, static_cast<Buttons>(9), nullptr, nullptr, nullptr);
    EXPECT_TRUE(box->buttonSmallApply->gameObject()->activeSelf());
    EXPECT_FALSE(box->buttonSmallOne->gameObject()->activeSelf());
}

TEST_F(MessageBox, LabelsFollowTheDisplayLanguage) {
    LocalizationManager::Instance()->SetCurrentLanuage(language::Korean);
    fonts->SetFont();
    PopupCommon* box = OpenAndSettle();
    box->SetType("q", nullptr, nullptr, nullptr);
    EXPECT_EQ(box->textSmallCancel->text(), "취소");
    EXPECT_EQ(box->textSmallApply->text(), "확인");
    EXPECT_EQ(box->textSmallApply->font(), render::kFontKorean);
    LocalizationManager::Instance()->SetCurrentLanuage(language::Japanese);
    fonts->SetFont();
    // The box stays open through the language change; the texts and fonts are checked only after
    // this new SetType.
    box->SetType("q", nullptr, nullptr, nullptr);
    EXPECT_EQ(box->textSmallApply->text(), "確認");
    EXPECT_EQ(box->textSmallApply->font(), render::kFontJapanese);
    EXPECT_EQ(box->descText->font(), render::kFontJapanese);
}

TEST_F(MessageBox, ShowErrorOnAJustOpenedBoxGivesOneNetworkErrorBox) {
    PopupCommon* box = Open();
    box->SetType("something", Record("one"));
    box->ShowError();
    EXPECT_EQ(box->message(), "Network error");
    EXPECT_EQ(box->buttonSet(), Buttons::OK);
    // One child under the manager means that the error went into the open box and no second one
    // was made.
    EXPECT_EQ(PopupManager::Instance()->gameObject()->childCount(), 1u);
    harness.Step(30);
    box->OnOneButton();
    // The callback of the message that the error replaced must not run when the error is
    // confirmed.
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(IsOpen());
}

TEST_F(MessageBox, TapsGoThroughTheButtonsOnlyOnceTheOpeningHasEnded) {
    PopupCommon* box = Open();
    box->SetType("tap me", Record("ok"));
    EXPECT_TRUE(cover->IsShowInHierarchy());
    // Tap goes by screen position, unlike OnOneButton, so whatever lies on top receives it.
    Tap(box->buttonSmallOne->gameObject());  // during the opening: the cover takes it
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(IsOpen());
    harness.Step(30);
    EXPECT_FALSE(cover->IsShowInHierarchy());
    Tap(box->buttonSmallOne->gameObject());
    EXPECT_THAT(ran, ElementsAre("ok"));
    EXPECT_FALSE(IsOpen());
    // Two taps but one sound: the tap taken by the cover never reached the button.
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_button_tap), 1);
}

TEST_F(MessageBox, TheQuitQuestionQuitsOnlyOnOk) {
    struct Case {
        Press press;
        bool quits;
    };
    // Only the right button carries a callback in this question. Cancel, the close button and the
    // back key must all close the box with the counter still at 0.
    for (Case c : {Case{Press::Left, false}, Case{Press::Close, false}, Case{Press::BackKey, false}, Case{Press::Right, true}}) {
        int quits = 0;
        PopupCommon* box = OpenQuitQuestion([&] { ++quits; });
        ASSERT_NE(box, nullptr);
        // The buttons are tapped by position below, so the opening has to be over and the cover
        // gone.
        harness.Step(30);
        EXPECT_EQ(box->message(), "Do you want to quit the game?");
        EXPECT_EQ(box->size(), Size::SMALL);
        EXPECT_EQ(box->buttonSet(), Buttons::CANCEL_OK);
        switch (c.press) {
            case Press::Left: Tap(box->buttonSmallCancel->gameObject()); break;
            case Press::Right: Tap(box->buttonSmallApply->gameObject()); break;
            case Press::Close: Tap(box->buttonSmallX->gameObject()); break;
            default: PopupManager::Instance()->DispatchBackKey(); break;
        }
        EXPECT_EQ(quits, c.quits ? 1 : 0) << static_cast<int>(c.press);
        EXPECT_FALSE(IsOpen());
    }
}

TEST_F(MessageBox, TheNativeDialogShowsTheMessageWithOneButton) {
    sdk::HeadlessDialog dialog;
    // The services keep a bare pointer to this local object, so it has to be taken out again
    // before the test ends.
    UiServices::Get().nativeDialog = &dialog;
    int pressed = 0;
    DialogManager::Instance()->ShowOneButton("Disk Full!", [&] { ++pressed; }, "OK");
    ASSERT_TRUE(dialog.IsShowing());
    EXPECT_EQ(dialog.Top().message, "Disk Full!");
    EXPECT_EQ(dialog.Top().button, "OK");
    // Showing the dialog returns at once; the callback waits for the press.
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(dialog.Press());
    EXPECT_EQ(pressed, 1);
    // A null callback is allowed: the press is still accepted and simply runs nothing.
    DialogManager::Instance()->ShowOneButton("no callback", nullptr, "OK");
    EXPECT_TRUE(dialog.Press());

    UiServices::Get().nativeDialog = nullptr;
    // With no dialog installed the message cannot be shown, so its text has to turn up in the
    // error log.
    DialogManager::Instance()->ShowOneButton("nowhere", nullptr, "OK");
    EXPECT_TRUE(harness.LoggedError("nowhere"));
}

}  // namespace
}  // namespace mw::test
