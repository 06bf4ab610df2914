// The drawn one-button dialog: what it shows, that its button presses the newest dialog once, that it
// takes taps from what is under it, and that it follows presses made elsewhere and scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/runner/Presentation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "shell/util/EngineDialog.h"
#include "shell/util/UiParts.h"
#include "support/EngineHarness.h"

namespace mw::test {
namespace {

// Each test gets its own dialog. As a member of the derived class it is destroyed before the
// members of the base fixture, and a callback that captures a test's locals is never pressed after
// that test ends.
class EngineDialogTest : public EngineTest {
protected:
    void SetUp() override {
        // Input is reached through static calls, so it is reset before and after each test to keep
        // a touch from carrying over.
        input::Input::Reset();
        runner::InstallPresentation(harness.engine());
    }
    void TearDown() override { input::Input::Reset(); }

    // Looks the part up afresh on each call, since a scene load may lead to the view being built
    // again. Gives null before the first dialog or for an unknown path.
    GameObject* Part(const std::string& path) {
        GameObject* root = dialog.view();
        if (!root) return nullptr;
        Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // A missing part or one without text reads as an empty string, so a comparison fails instead
    // of crashing.
    std::string TextAt(const std::string& path) {
        GameObject* go = Part(path);
        auto* t = go ? go->GetComponent<ui::Text>() : nullptr;
        return t ? t->text() : "";
    }
    // Tests the active state through the parents too, so a panel under a switched-off root counts
    // as hidden.
    bool PanelShown() {
        GameObject* dim = Part("Dim");
        return dim && dim->activeInHierarchy();
    }

    EngineDialog dialog;
};

TEST_F(EngineDialogTest, ShowsTheNewestDialogAndItsButtonPressesThatOneOnce) {
    EXPECT_EQ(dialog.view(), nullptr) << "nothing is built before the first dialog";
    std::vector<std::string> pressed;
    dialog.ShowOneButton("The disk is full.", "Retry", [&] { pressed.push_back("disk"); });
    dialog.ShowOneButton("The download failed.", "OK", [&] { pressed.push_back("download"); });
    harness.Step();
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(TextAt("Dim/Message"), "The download failed.");
    EXPECT_EQ(TextAt("Dim/Button/Label"), "OK");

    harness.TapOn(Part("Dim/Button"));
    EXPECT_EQ(pressed, std::vector<std::string>{"download"});
    EXPECT_TRUE(PanelShown()) << "the older dialog is still open";
    EXPECT_EQ(TextAt("Dim/Message"), "The disk is full.");
    EXPECT_EQ(TextAt("Dim/Button/Label"), "Retry");

    harness.TapOn(Part("Dim/Button"));
    EXPECT_EQ(pressed, (std::vector<std::string>{"download", "disk"}));
    EXPECT_FALSE(PanelShown());
    harness.TapOn(Part("Dim/Button"));  // hidden: nothing more to press
    EXPECT_EQ(pressed.size(), 2u);
    // Pressed dialogs stay in the history, which still holds both after the last one closes.
    EXPECT_EQ(dialog.History().size(), 2u);
}

TEST_F(EngineDialogTest, TakesTapsFromTheInterfaceUnderIt) {
    GameObject* canvasObject = GameObject::Create("Canvas");
    // The dialog has to take taps even from a canvas sorted as high as 1000.
    canvasObject->AddComponent<ui::Canvas>()->SetSortingOrder(1000);
    int under = 0;
    ui::Button* b = uiparts::Button(canvasObject, "Under", "Under", {600, 1000}, {0, 0}, [&] { ++under; });
    harness.TapOn(b->gameObject());
    ASSERT_EQ(under, 1) << "the button under works while no dialog is open";

    int pressed = 0;
    dialog.ShowOneButton("Please reinstall the game.", "Quit", [&] { ++pressed; });
    harness.Step();
    harness.TapOn(Part("Dim/Panel"));  // on the panel, off its button
    harness.TapAt(0, 400);  // off the panel, on the button under
    // Still 1 from the tap made before the dialog opened; neither later tap got through.
    EXPECT_EQ(under, 1);
    EXPECT_EQ(pressed, 0);
    EXPECT_TRUE(PanelShown());
}

TEST_F(EngineDialogTest, FollowsPressesMadeElsewhereAndSurvivesASceneLoad) {
    int pressed = 0;
    dialog.ShowOneButton("First", "OK", [&] { ++pressed; });
    harness.Step();
    // Pressed from code, not by a tap, so the panel has to notice the change by itself in the next
    // frame.
    ASSERT_TRUE(dialog.Press());
    harness.Step();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(PanelShown());

    // The new scene is empty, so it adds nothing that could pass for the dialog's panel.
    SceneManager::Register("Next", [](Scene&) {});
    SceneManager::LoadScene("Next");
    harness.Step(2);
    dialog.ShowOneButton("Second", "OK", [&] { ++pressed; });
    harness.Step();
    ASSERT_TRUE(PanelShown()) << "kept across the load, or built again";
    EXPECT_EQ(TextAt("Dim/Message"), "Second");
    harness.TapOn(Part("Dim/Button"));
    // One press came from code and one from the tap; a repeat of the first callback would make it
    // 3.
    EXPECT_EQ(pressed, 2);
}

}  // namespace
}  // namespace mw::test
