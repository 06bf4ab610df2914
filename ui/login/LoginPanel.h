#pragma once
// The start screen's sign-in panel: sign in with the social login or the games service (optional:
// the buttons only link an account), then Play, which goes on with the start-up. A device that signed
// in with the games service before signs in again silently.
#include <functional>

#include "platform/engine/Object.h"
#include "shell/DisplayComponent.h"

namespace mw {
namespace ui {
class Button;
}

class LoginPanel : public DisplayComponent {
public:
    static constexpr int32_t STRING_SIGN_IN_FAILED = 10;

    Ref<ui::Button> buttonFacebook, buttonGoogle, buttonApple, buttonPlay;

    // Binds the buttons and hides the panel.
    void PellmoorAwake() override;
    // Sets the buttons up, keeps onStart for Play and shows the panel.
    void Show(std::function<void()> onStart);

    void OnClickFacebook();
    void OnClickGoogle();
    void OnClickPlay();

private:
    void SignInGoogle();
    // The failure message; the panel stays as it was.
    static void ShowFailure();

    std::function<void()> _onStart;
};

// Builds the panel under `parent` (the start screen), its buttons in place; it hides itself when it wakes.
LoginPanel* BuildLoginPanel(GameObject* parent);

}  // namespace mw
