#pragma once
// The options popup and its panels. In a level it shows the in-game panel (music and sound switches,
// give up); in the lobby the lobby panel (the switches, notifications, the language picker, the
// sign-in rows, support mail, the outside photo account, the user id and the version).
//
//   PopupManager::Instance()->Show<PopupOption>(E_Resource::PopupOption)->SetData(PopupOption::E_Type::LOBBY);
#include <array>
#include <cstdint>
#include <string>

#include "platform/render/Color.h"
#include "shell/DisplayComponent.h"
#include "shell/services/StartupServices.h"
#include "ui/popup/AnimatorPopup.h"

namespace mw {
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
class LocalizationText;
class OptionInGame;
class OptionLobby;

class PopupOption : public AnimatorPopup {
public:
    enum class E_Type : int32_t { INGAME = 0, LOBBY = 1 };

    Ref<OptionInGame> inGame;
    Ref<OptionLobby> lobby;

    // Chooses the form; called right after the registry's Show. Any other value changes nothing.
    void SetData(E_Type type);
    E_Type eType() const { return _eType; }

private:
    E_Type _eType = E_Type::LOBBY;
};

// The two switches every panel has, and its close button.
class OptionBase : public DisplayComponent {
public:
    Ref<ui::Button> buttonBGMOn, buttonBGMOff;
    Ref<ui::Button> buttonSFXOn, buttonSFXOff;
    Ref<ui::Button> buttonX;

    void PellmoorAwake() override;
    // Switched on, then the switches show (and store) the players' mute state.
    void Show() override;
    virtual void OnClickX();

    // Shows the switch, stores "bgm", sets the music player's mute.
    void SetBGM(bool on);
    // Shows the switch, stores "sfx", sets the effect and jingle players' mute.
    void SetSFX(bool on);
};

class OptionInGame : public OptionBase {
public:
    Ref<ui::Button> buttonGiveUp;

    void PellmoorAwake() override;
    void OnClickX() override;
    void OnClickGiveUp();
    bool clickX() const { return _bClickX; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _bClickX = false;
};

// One sign-in row: signed in (white, its signed-in label) or signed out (grey, its signed-out label).
class OptionLoginButtonState : public DisplayComponent {
public:
    static constexpr int32_t STRING_SIGN_IN_FAILED = 10;
    static constexpr int32_t STRING_SIGN_OUT_QUESTION = 14;
    static constexpr int32_t STRING_SIGNED_IN_RESTART = 15;
    // The UI toolkit's grey.
    static constexpr render::Color kGrey{0.5f, 0.5f, 0.5f, 1};

    Ref<ui::Image> imageIcon, imageBG;
    Ref<LocalizationText> text;
    Ref<ui::Button> buttonLogin;
    Ref<GameObject> goLogined, goLogouted;

    void PellmoorAwake() override;
    void Initialize(services::SignInPlatform platform, int32_t idSignIn, int32_t idSignOut);
    void SetEnable();
    void SetDisable();
    // The label of the state shown, in the display language (a row without ids keeps its label).
    void RefreshLabel();
    void OnClickLogin();

    bool signIn() const { return _bSignIn; }
    services::SignInPlatform platform() const { return _ePlatform; }

    static render::Color Tinted(const render::Color& base, const render::Color& tint);

private:
    void SetState(bool signedIn);

    bool _tintBase = false;
    render::Color _baseIcon = render::Color::White(), _baseBG = render::Color::White(),
                  _baseText = render::Color::White();

    bool _bSignIn = false;
    int32_t _nIDSignIn = 0;
    int32_t _nIDSignOut = 0;
    services::SignInPlatform _ePlatform = services::SignInPlatform::NONE;
};

// The language picker: Korean, English, Japanese, the display language marked.
class OptionLocalization : public DisplayComponent {
public:
    static constexpr int32_t kLanguageCount = 3;
    // The language of each button, in button order.
    static constexpr std::array<int32_t, kLanguageCount> kLanguages{23, 10, 22};

    std::string spriteButtonEnable, spriteButtonDisable;
    std::array<Ref<ui::Button>, kLanguageCount> arrButton;
    std::array<Ref<ui::Image>, kLanguageCount> arrImage;
    Ref<ui::Button> buttonX;

    void PellmoorAwake() override;
    // Switched on, the display language's button marked.
    void Show() override;
    // Marks the button at the index, unmarks the others.
    void ChangeLanuage(int32_t index);
    void OnClickLanguage(int32_t index);
    // The button index of a language: 0 Korean, 2 Japanese, 1 every other (shown in English).
    static int32_t IndexOf(int32_t language);
};

class OptionLobby : public OptionBase {
public:
    static constexpr int32_t STRING_VERSION = 8;
    static constexpr int32_t STRING_FACEBOOK_IN = 150005, STRING_FACEBOOK_OUT = 150006;
    static constexpr int32_t STRING_GOOGLE_IN = 150003, STRING_GOOGLE_OUT = 150004;

    Ref<ui::Button> buttonAlarmOn, buttonAlarmOff;
    Ref<ui::Button> buttonLocalization;
    Ref<ui::Button> buttonCS;
    Ref<ui::Button> buttonBlog;
    Ref<ui::Text> textID;
    Ref<ui::Text> textVersion;
    Ref<OptionLoginButtonState> facebookButton, googlePlayButton, appleButton;
    Ref<OptionLocalization> localization;

    void PellmoorAwake() override;
    void Show() override;
    // After a language change: the version line and each sign-in row's label again.
    void Localization();
    // Shows the switch and stores "alarm"; nothing else listens to it.
    void SetAlarm(bool on);
    void OnClickCS();
    void OnClickBlog();

private:
    void WriteVersion();
};

// The "mailto:" link of the support mail: the address, a subject and a body of what support needs
// (display language, version, user id, level, device id, platform), each part escaped.
std::string SupportMailLink(const std::string& address, int32_t language, const std::string& version, int32_t uid,
                            int32_t level, const std::string& deviceId, const std::string& platform);

// Registers the popup's template "PopupOption".
void RegisterOptionTemplates();
// Builds the options popup under `parent`, switched off.
GameObject* BuildPopupOption(GameObject* parent);

}  // namespace mw
