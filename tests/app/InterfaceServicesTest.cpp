// The start-up chain's message-box requests as the interface shows them: the row's text, the size and
// button set, and each way out running only the action the request gives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/InterfaceServices.h"
#include "platform/ui/Button.h"
#include "tests/ui/MessageBoxFixture.h"

namespace mw::test {
namespace {

using services::MessageBoxRequest;

class ChainMessageBox : public MessageBoxTest {
protected:
    // Hands the request over by move, lets the opening play out, then looks the box up by its
    // resource. The result may be null, so a caller must test it before use.
    PopupCommon* Show(MessageBoxRequest request) {
        popups.Show(std::move(request));
        harness.Step(30);  // the opening has ended
        return PopupManager::Instance()->Find<PopupCommon>(E_Resource::PopupCommon);
    }
    app::UiPopups popups;
};

TEST_F(ChainMessageBox, EachWayOutRunsOnlyItsOwnAction) {
    enum class Way { Only, Left, Right, Close };
    struct Case {
        const char* what;
        MessageBoxRequest::Buttons buttons;
        Way way;
        // The actions append their names to one string, so a way out that ran two of them would
        // give a joined text such as okclose and fail the exact compare. One that ran nothing
        // would leave it empty.
        std::string ran;  // which of ok / cancel / close ran
    };
    const Case cases[] = {
        {"one button", MessageBoxRequest::Buttons::OK, Way::Only, "ok"},
        {"one button, closed", MessageBoxRequest::Buttons::OK, Way::Close, "close"},
        {"two buttons, left", MessageBoxRequest::Buttons::CANCEL_OK, Way::Left, "cancel"},
        {"two buttons, right", MessageBoxRequest::Buttons::CANCEL_OK, Way::Right, "ok"},
        {"two buttons, closed", MessageBoxRequest::Buttons::CANCEL_OK, Way::Close, "close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new string for each case keeps one result out of the next. The three actions hold it
        // by reference, so it has to outlive the box, which the tap below closes before the loop
        // body ends.
        std::string ran;
        MessageBoxRequest request;
        request.stringId = 11;
        request.buttons = c.buttons;
        request.onOk = [&] { ran += "ok"; };
        request.onCancel = [&] { ran += "cancel"; };
        request.onClose = [&] { ran += "close"; };
        PopupCommon* box = Show(std::move(request));
        ASSERT_NE(box, nullptr);
        // Row 11, chosen through stringId above, supplies this text.
        EXPECT_EQ(box->message(), "Sign-in failed.");
        EXPECT_EQ(box->size(), PopupCommon::E_Size::SMALL);
        EXPECT_EQ(box->buttonSet(), c.buttons == MessageBoxRequest::Buttons::OK ? PopupCommon::E_Button::OK
                                                                               : PopupCommon::E_Button::CANCEL_OK);
        switch (c.way) {
            case Way::Only: Tap(box->buttonSmallOne->gameObject()); break;
            case Way::Left: Tap(box->buttonSmallCancel->gameObject()); break;
            case Way::Right: Tap(box->buttonSmallApply->gameObject()); break;
            case Way::Close: Tap(box->buttonSmallX->gameObject()); break;
        }
        EXPECT_EQ(ran, c.ran);
        // The box has to be gone by now, because the next case opens another one of the same
        // resource and Show finds it by that resource.
        EXPECT_FALSE(IsOpen());
    }
}

}  // namespace
}  // namespace mw::test
