/*
 * Builds and runs the start panel with its sign-in buttons and Play. BuildLoginPanel creates the
 * buttons before the panel wakes, waking binds the handlers and hides the panel, and Show later
 * stores the start callback and picks the buttons to offer. Sign-in answers arrive through
 * callbacks that hide the button used or open a failure popup. Play hides the panel and runs the
 * stored callback.
 */
#include "ui/login/LoginPanel.h"

#include <string>
#include <utility>

#include "platform/render/Layers.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/services/StartupServices.h"
#include "shell/sound/SoundManager.h"
#include "ui/localization/LocalizationText.h"
#include "ui/localization/TextSource.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupManager.h"

namespace mw {

namespace {

using services::SignInPlatform;

// Null when no sign-in service is set up; each caller checks for that.
services::SocialLogin* Login() { return services::StartupServices::Get().socialLogin.get(); }

void SetActive(const Ref<ui::Button>& b, bool on) {
    if (ui::Button* button = b.get()) button->gameObject()->SetActive(on);
}

}  // namespace

void LoginPanel::PellmoorAwake() {
    DisplayComponent::PellmoorAwake();
    // The click subscription holds a Ref rather than a bare pointer, so a press after the panel is
    // gone plays the sound and calls nothing.
    Ref<LoginPanel> self(this);
    auto bind = [self](const Ref<ui::Button>& button, void (LoginPanel::*handler)()) {
        if (ui::Button* b = button.get())
            b->onClick().SubscribeForLifetime([self, handler] {
                PlaySFX(E_SFX::zib_sfx_button_tap);
                if (LoginPanel* p = self.get()) (p->*handler)();
            });
    };
    bind(buttonFacebook, &LoginPanel::OnClickFacebook);
    bind(buttonGoogle, &LoginPanel::OnClickGoogle);
    bind(buttonApple, &LoginPanel::OnClickPlay);  // never shown
    bind(buttonPlay, &LoginPanel::OnClickPlay);
    Hide();
}

void LoginPanel::Show(std::function<void()> onStart) {
    _onStart = std::move(onStart);
    services::SocialLogin* login = Login();
    // Without a sign-in service the button is still shown, and pressing it does nothing.
    SetActive(buttonFacebook, !(login && login->IsSignIn(SignInPlatform::FACEBOOK)));
    // A Google sign-in remembered on the device is renewed without a press, so its button is
    // hidden before the request goes out.
    if (login && login->IsExistSignInLocal(SignInPlatform::GOOGLE_PLAY)) {
        SetActive(buttonGoogle, false);
        SignInGoogle();
    } else {
        SetActive(buttonGoogle, true);
    }
    SetActive(buttonApple, false);
    DisplayComponent::Show();
}

void LoginPanel::OnClickFacebook() {
    services::SocialLogin* login = Login();
    if (!login) return;
    // The callback captures the button's Ref and not the panel, so a late answer finds either a
    // live button or nothing.
    Ref<ui::Button> button = buttonFacebook;
    login->SignIn(
        SignInPlatform::FACEBOOK, [button] { SetActive(button, false); }, &LoginPanel::ShowFailure);
}

void LoginPanel::OnClickGoogle() { SignInGoogle(); }

void LoginPanel::SignInGoogle() {
    services::SocialLogin* login = Login();
    if (!login) return;
    // The answer may come after Play, or after a restart took the panel away.
    Ref<LoginPanel> self(this);
    Ref<ui::Button> button = buttonGoogle;
    login->SignIn(
        SignInPlatform::GOOGLE_PLAY,
        [self, button] {
            if (self) SetActive(button, false);
        },
        &LoginPanel::ShowFailure);
}

void LoginPanel::OnClickPlay() {
    // Play goes on once: a second press on the way out finds the panel hidden.
    if (!IsShowSelf()) return;
    // Hiding comes before the callback so that the check above already stops a second press while
    // the callback runs.
    Hide();
    if (_onStart) _onStart();
}

// Touches no member of the panel, so a failure can be reported after the panel is gone. Without a
// popup manager or popup it does nothing, and a missing text row gives an empty message.
void LoginPanel::ShowFailure() {
    PopupManager* popups = PopupManager::Instance();
    if (PopupCommon* box = popups ? popups->Show<PopupCommon>(E_Resource::PopupCommon) : nullptr)
        box->SetType(LocalString(STRING_SIGN_IN_FAILED).value_or(""));
}

namespace {

// Row ids in the string table, bound to the captions through stringTableID.
constexpr int32_t STRING_PLAY = 150110;
constexpr int32_t STRING_FACEBOOK = 150006;
constexpr int32_t STRING_GOOGLE = 150004;

// Creates one button under the parent, centred on the given height offset. A captionId of 0 makes
// a button without a caption, as for Apple.
ui::Button* PanelButton(GameObject* parent, const std::string& name, float y, const render::Color& colour,
                        int32_t captionId, int size) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(render::LayerMask::kUI);
    ui::RectTransform* r = ui::RectOf(go);
    r->SetSizeDelta({460, 96});
    r->SetAnchoredPosition({0, y});
    go->AddComponent<ui::Image>()->SetColor(colour);
    auto* button = go->AddComponent<ui::Button>();
    if (captionId > 0) {
        GameObject* t = GameObject::Create("Text", go);
        t->SetLayer(render::LayerMask::kUI);
        ui::RectTransform* tr = ui::RectOf(t);
        // Anchors at opposite corners with a zero size delta stretch the caption over the whole
        // button.
        tr->SetAnchors({0, 0}, {1, 1});
        tr->SetSizeDelta({0, 0});
        auto* text = t->AddComponent<LocalizationText>();
        text->stringTableID = captionId;
        // A starting font, kept until the label can take the display language's own.
        text->SetFont(render::kFontKorean);
        text->SetFontSize(size);
        text->SetColor(render::Color::White());
        text->SetAlignment(ui::TextAnchor::MiddleCenter);
        // The caption lies over the button's image and must not catch the taps meant for it.
        text->SetRaycastTarget(false);
    }
    return button;
}

}  // namespace

LoginPanel* BuildLoginPanel(GameObject* parent) {
    GameObject* go = GameObject::Create("LoginPanel", parent);
    // Were the object active, adding the panel would wake it while its button fields are still
    // empty, and PellmoorAwake would bind no handlers.
    go->SetActive(false);  // wakes with its buttons set
    go->SetLayer(render::LayerMask::kUI);
    ui::RectTransform* r = ui::RectOf(go);
    r->SetSizeDelta({520, 420});
    r->SetAnchoredPosition({0, -250});
    auto* panel = go->AddComponent<LoginPanel>();
    // Buttons are 96 high, so the step from 140 to 30 leaves a gap of 14 between Facebook and
    // Google.
    panel->buttonFacebook = PanelButton(go, "ButtonFacebook", 140, {0.26f, 0.40f, 0.70f, 1}, STRING_FACEBOOK, 30);
    panel->buttonGoogle = PanelButton(go, "ButtonGoogle", 30, {0.20f, 0.62f, 0.38f, 1}, STRING_GOOGLE, 30);
    panel->buttonApple = PanelButton(go, "ButtonApple", -80, {0.1f, 0.1f, 0.1f, 1}, 0, 30);
    panel->buttonPlay = PanelButton(go, "ButtonPlay", -170, {0.96f, 0.55f, 0.18f, 1}, STRING_PLAY, 40);
    go->SetActive(true);  // wakes (when the start screen is on) and hides itself until the start-up shows it
    return panel;
}

}  // namespace mw
