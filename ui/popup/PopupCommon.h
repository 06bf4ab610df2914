#pragma once
// The one message box of the game: a text and up to two buttons, in a small or a large layout.
// Always configure the box that the registry's Show returned: Show clears every callback.
//
//   PopupManager::Instance()->Show<PopupCommon>(E_Resource::PopupCommon)->SetType(text, onOk);
//
// Every callback runs at most once. A button closes the box at once (no closing animation) and
// then runs its callback, so a callback may open the box again with a new message.
#include <cstdint>
#include <functional>
#include <string>

#include "ui/popup/AnimatorPopup.h"

namespace mw {
namespace ui {
class Button;
}
class LocalizationText;

class PopupCommon : public AnimatorPopup {
public:
    using Callback = std::function<void()>;

    enum class E_Size : int32_t { SMALL = 0, LARGE = 1 };
    enum class E_Button : int32_t {
        NONE = 0,          // no button
        OK = 1,            // one button labelled OK
        RETRY = 2,         // one button labelled Retry
        CANCEL_OK = 3,     // Cancel, OK
        CANCEL_RETRY = 4,  // Cancel, Retry
    };

    // String ids of the button labels and of the network error.
    static constexpr int32_t STRING_OK = 1;
    static constexpr int32_t STRING_CANCEL = 2;
    static constexpr int32_t STRING_RETRY = 3;
    static constexpr int32_t STRING_NETWORK_ERROR = 130000;

    // Set by the template.
    Ref<GameObject> smallObject, largeObject;
    Ref<LocalizationText> descText;
    Ref<ui::Button> buttonSmallX, buttonLargeX;
    Ref<ui::Button> buttonSmallOne, buttonSmallCancel, buttonSmallApply;
    Ref<LocalizationText> textSmallOne, textSmallCancel, textSmallApply;
    Ref<ui::Button> buttonLargeOne, buttonLargeCancel, buttonLargeApply;
    Ref<LocalizationText> textLargeOne, textLargeCancel, textLargeApply;

    void PellmoorAwake() override;
    // The animated opening, then every callback is cleared.
    void Show() override;
    // Close button, back key and the registry's Hide: the tap sound, closed at once, then the close
    // callback.
    void Hide() override;

    // One OK button, small, no callbacks.
    void SetType(const std::string& text);
    // One OK button, small; OK and closing both run the callback.
    void SetType(const std::string& text, Callback onOne);
    // One OK button, small; OK runs onOne, closing runs onClose.
    void SetType(const std::string& text, Callback onOne, Callback onClose);
    // Cancel and OK, small; Cancel runs onLeft, OK onRight, closing onClose.
    void SetType(const std::string& text, Callback onLeft, Callback onRight, Callback onClose);
    // One OK button, small; no single-button or close callback.
    PopupCommon* Set(const std::string& text);
    // Any layout and button set; the text follows with SetText.
    PopupCommon* Set(E_Size size, E_Button button, Callback onLeft, Callback onRight, Callback onClose);
    // The message only.
    PopupCommon* SetText(const std::string& text);
    // Opens the box (again) with the network error text and one OK button, no callbacks.
    void ShowError();

    E_Size size() const { return _eSize; }
    E_Button buttonSet() const { return _eButtonCurrent; }
    const std::string& message() const;

    void OnOneButton();
    void OnLeftButton();
    void OnRightButton();

private:
    void SetPopup();
    void SetPopupTwoButtonText(E_Button button);
    void ClearCallbacks();
    void Apply(E_Size size, E_Button button);
    void OnButton(Callback& callback);

    E_Button _eButtonCurrent = E_Button::OK;
    E_Size _eSize = E_Size::SMALL;
    Callback _onClose;
    Callback _onOneButton;
    Callback _onLeftButton;
    Callback _onRightButton;
};

}  // namespace mw
