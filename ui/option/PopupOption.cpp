/*
 * Runs the options popup: SetData shows the panel for a level or for the lobby and hides the
 * other, and a panel's Show brings its switches in line with the current settings. Taps reach
 * handlers bound in PellmoorAwake, where one setter changes the visible button, the stored
 * preference and the sound players together. Sign-in rows take their state from the social login
 * and put questions and results in a common popup. A language choice updates the manager first,
 * then the fonts, then the texts that code writes. Lambdas that touch a component hold a Ref and
 * test it, since the component may be gone when they run.
 */
#include "ui/option/PopupOption.h"

#include <cstdio>
#include <utility>

#include "platform/core/Log.h"
#include "platform/device/LinkOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/app/Container.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/sound/SoundManager.h"
#include "shell/util/Utility.h"
#include "ui/UiServices.h"
#include "ui/localization/FontManager.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizationText.h"
#include "ui/localization/TextSource.h"
#include "ui/popup/PopupCommon.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/BindButton.h"

namespace mw {

namespace {

services::StartupServices& S() { return services::StartupServices::Get(); }

void Tap() { PlaySFX(E_SFX::zib_sfx_button_tap); }

// An unset or destroyed button is skipped, so a panel may lack some of its buttons.
void SetActive(const Ref<ui::Button>& b, bool on) {
    if (ui::Button* button = b.get()) button->gameObject()->SetActive(on);
}


// A string that cannot be found becomes an empty text, so the box or line that uses it still
// appears.
std::string Text(int32_t id) { return LocalString(id).value_or(""); }

// Percent-escapes everything but the unreserved characters, so no part of a text can end the part
// of the link it sits in.
std::string Escape(const std::string& s, bool keepAt = false) {
    std::string out;
    // The bytes must be unsigned. A negative char would be widened to an int and print as eight
    // hex digits instead of two. Text in UTF-8 is escaped byte by byte, so "é" becomes %C3%A9.
    for (unsigned char c : s) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~' || (keepAt && c == '@');
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the closing null.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace

// ---- PopupOption ----

void PopupOption::SetData(E_Type type) {
    if (type != E_Type::INGAME && type != E_Type::LOBBY) return;
    // The form is kept first: hiding the in-game panel for the lobby form must know it is not closing a level's
    // options.
    _eType = type;
    OptionInGame* game = inGame.get();
    OptionLobby* home = lobby.get();
    if (type == E_Type::INGAME) {
        if (game) game->Show();
        if (home) home->Hide();
    } else {
        if (home) home->Show();
        if (game) game->Hide();
    }
}

// ---- OptionBase ----

void OptionBase::PellmoorAwake() {
    DisplayComponent::PellmoorAwake();
    Ref<OptionBase> self(this);
    // The handlers capture a Ref instead of a bare this, so a click that arrives after the panel
    // is destroyed does nothing.
    auto bind = [self](const Ref<ui::Button>& button, bool bgm, bool on) {
        if (ui::Button* b = button.get())
            b->onClick().SubscribeForLifetime([self, bgm, on] {
                OptionBase* o = self.get();
                if (!o) return;
                Tap();  // before the switch: turning effects on is not heard
                if (bgm) o->SetBGM(on);
                else o->SetSFX(on);
            });
    };
    // The "On" button is the one visible while the sound is on, so tapping it has to switch the
    // sound off. That is why the On buttons carry false and the Off buttons true.
    bind(buttonBGMOn, true, false);
    bind(buttonBGMOff, true, true);
    bind(buttonSFXOn, false, false);
    bind(buttonSFXOff, false, true);
    // OnClickX is virtual, so the in-game panel's own version runs from this binding.
    if (ui::Button* x = buttonX.get())
        x->onClick().SubscribeForLifetime([self] {
            if (OptionBase* o = self.get()) o->OnClickX();
        });
}

void OptionBase::Show() {
    DisplayComponent::Show();
    SoundManager* sound = SoundManager::TryGet();
    // The state comes from the players' mute flags, not from the preferences, and the setter
    // writes it back to both. Without a SoundManager the expression is true, so the switch shows
    // and stores "on".
    SetBGM(!(sound && sound->bgm()->mute()));
    SetSFX(!(sound && sound->sfx()->mute()));
}

void OptionBase::SetBGM(bool on) {
    SetActive(buttonBGMOn, on);
    SetActive(buttonBGMOff, !on);
    PrefsManager::SetInt(PrefsManager::BGM, on ? 1 : 0);
    if (SoundManager* sound = SoundManager::TryGet()) sound->bgm()->SetMute(!on);
}

void OptionBase::SetSFX(bool on) {
    SetActive(buttonSFXOn, on);
    SetActive(buttonSFXOff, !on);
    PrefsManager::SetInt(PrefsManager::SFX, on ? 1 : 0);
    if (SoundManager* sound = SoundManager::TryGet()) {
        sound->sfx()->SetMute(!on);
        // Jingles have no switch of their own and follow the effects, which is why Show reads only
        // the effect player's mute.
        sound->jingle()->SetMute(!on);
    }
}

void OptionBase::OnClickX() {
    Tap();
    // Closes the whole popup through the registry; hiding just this panel would leave the dim and
    // the popup open.
    if (PopupManager* popups = PopupManager::TryGet()) popups->Hide(E_Resource::PopupOption);
}

// ---- OptionInGame ----

void OptionInGame::PellmoorAwake() {
    OptionBase::PellmoorAwake();
    Bind(buttonGiveUp, this, &OptionInGame::OnClickGiveUp);
}

// Each opening starts as an ordinary close, so the back key gives the board its input back just as
// the close button does. Only OnClickGiveUp clears the flag.
void OptionInGame::OnEnable() { _bClickX = true; }

void OptionInGame::OnDisable() {
    if (!_bClickX) return;
    // Only a level's options that close give the board its input back: the lobby form also hides this
    // panel, and the board must not take input while no level is played.
    PopupOption* popup = gameObject()->GetComponentInParent<PopupOption>();
    // SetData stores the form before it hides this panel, so a switch to the lobby form already
    // reads LOBBY here and stops.
    if (!popup || popup->eType() != PopupOption::E_Type::INGAME) return;
    services::LevelScene* level = S().levelScene.get();
    if (level && level->IsShow()) level->SetBoardTouchEnabled();
}

void OptionInGame::OnClickX() {
    OptionBase::OnClickX();
    _bClickX = true;
}

void OptionInGame::OnClickGiveUp() {
    Tap();
    _bClickX = false;  // before the close: the leave question takes over, the board stays off
    // It makes no difference whether the panel is disabled within this call or after a closing
    // animation: the flag stays false until the next OnEnable.
    if (PopupManager* popups = PopupManager::TryGet()) popups->Hide(E_Resource::PopupOption);
    if (services::LevelScene* level = S().levelScene.get()) level->ShowLeaveGame();
}

// ---- OptionLoginButtonState ----

void OptionLoginButtonState::PellmoorAwake() {
    DisplayComponent::PellmoorAwake();
    Bind(buttonLogin, this, &OptionLoginButtonState::OnClickLogin);
}

// Called again on each lobby Show, so a row picks up sign-ins made elsewhere. The ids must be
// stored before SetState, which ends by writing the label from them. With no social login the row
// counts as signed out.
void OptionLoginButtonState::Initialize(services::SignInPlatform platform, int32_t idSignIn, int32_t idSignOut) {
    _ePlatform = platform;
    _nIDSignIn = idSignIn;
    _nIDSignOut = idSignOut;
    services::SocialLogin* login = S().socialLogin.get();
    SetState(login && login->IsSignIn(platform));
}

// Multiplies channel by channel, alpha included. The row colour 0.93, 0.86, 0.74 with the grey
// tint gives 0.465, 0.43, 0.37 and stays opaque, and a white tint returns the base unchanged.
render::Color OptionLoginButtonState::Tinted(const render::Color& base, const render::Color& tint) {
    return {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
}

void OptionLoginButtonState::SetEnable() { SetState(true); }
void OptionLoginButtonState::SetDisable() { SetState(false); }

void OptionLoginButtonState::SetState(bool signedIn) {
    // A tint multiplies each part's own colour, so the label stays readable on its greyed background.
    if (!_tintBase) {
        if (ui::Image* i = imageIcon.get()) _baseIcon = i->color();
        if (ui::Image* i = imageBG.get()) _baseBG = i->color();
        if (LocalizationText* t = text.get()) _baseText = t->color();
        _tintBase = true;
    }
    const render::Color tint = signedIn ? render::Color::White() : kGrey;
    if (ui::Image* i = imageIcon.get()) i->SetColor(Tinted(_baseIcon, tint));
    if (ui::Image* i = imageBG.get()) i->SetColor(Tinted(_baseBG, tint));
    if (LocalizationText* t = text.get()) t->SetColor(Tinted(_baseText, tint));
    if (GameObject* g = goLogined.get()) g->SetActive(signedIn);
    if (GameObject* g = goLogouted.get()) g->SetActive(!signedIn);
    // Set before RefreshLabel, which picks the label's id by this flag.
    _bSignIn = signedIn;
    RefreshLabel();
}

// When the id is 0 or the string is missing, the text already on the label stays.
void OptionLoginButtonState::RefreshLabel() {
    const int32_t id = _bSignIn ? _nIDSignIn : _nIDSignOut;
    LocalizationText* t = text.get();
    if (!t || id <= 0) return;
    if (auto s = LocalString(id)) t->SetText(*s);
}

void OptionLoginButtonState::OnClickLogin() {
    Tap();
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    Ref<OptionLoginButtonState> self(this);
    // Copied so that the sign-out can still be carried out when the row no longer exists by the
    // time the question is answered.
    const services::SignInPlatform platform = _ePlatform;
    if (_bSignIn) {
        PopupCommon* box = popups->Show<PopupCommon>(E_Resource::PopupCommon);
        if (!box) return;
        // Nothing changes until the question is confirmed. The row is then greyed at once, without
        // waiting for a result from SignOut.
        box->SetType(Text(STRING_SIGN_OUT_QUESTION), nullptr,
                     [self, platform] {
                         if (OptionLoginButtonState* row = self.get()) row->SetDisable();
                         if (services::SocialLogin* login = S().socialLogin.get()) login->SignOut(platform);
                     },
                     nullptr);
        return;
    }
    services::SocialLogin* login = S().socialLogin.get();
    if (!login) return;
    // The answer may come after the options (or the row) are gone: it only opens the box.
    login->SignIn(
        platform,
        [] {
            // The manager is fetched anew because the answer can come much later. The row is not
            // switched to signed in here; the next Initialize reads the state from the social
            // login.
            PopupManager* p = PopupManager::Instance();
            PopupCommon* box = p ? p->Show<PopupCommon>(E_Resource::PopupCommon) : nullptr;
            if (!box) return;
            // OK, the close button and the back key all restart: the new account's data loads from the start.
            box->SetType(Text(STRING_SIGNED_IN_RESTART), [] {
                if (Container* c = Container::TryGet()) c->Reconnect();
            });
        },
        [] {
            PopupManager* p = PopupManager::Instance();
            if (PopupCommon* box = p ? p->Show<PopupCommon>(E_Resource::PopupCommon) : nullptr)
                box->SetType(Text(STRING_SIGN_IN_FAILED));
        });
}

// ---- OptionLocalization ----

void OptionLocalization::PellmoorAwake() {
    DisplayComponent::PellmoorAwake();
    Ref<OptionLocalization> self(this);
    // The index is captured by value, so each button keeps its own number after the loop ends.
    for (int32_t i = 0; i < kLanguageCount; ++i) {
        if (ui::Button* b = arrButton[static_cast<std::size_t>(i)].get())
            b->onClick().SubscribeForLifetime([self, i] {
                if (OptionLocalization* o = self.get()) o->OnClickLanguage(i);
            });
    }
    if (ui::Button* x = buttonX.get())
        x->onClick().SubscribeForLifetime([self] {
            Tap();
            // Closes just the picker; the lobby panel under it stays open.
            if (OptionLocalization* o = self.get()) o->Hide();
        });
}

// Must agree with kLanguages: the position returned here decides which button is marked, and the
// same position there is the language a tap sets.
int32_t OptionLocalization::IndexOf(int32_t language) {
    if (language == language::Korean) return 0;
    if (language == language::Japanese) return 2;
    return 1;
}

void OptionLocalization::Show() {
    DisplayComponent::Show();
    ChangeLanuage(IndexOf(LocalizationManager::Instance()->GetCurrentLanguage()));
}

void OptionLocalization::ChangeLanuage(int32_t index) {
    // Every button gets a sprite on each call, so the old mark needs no record. An index outside 0
    // to 2 would leave all three unmarked.
    for (int32_t i = 0; i < kLanguageCount; ++i)
        if (ui::Image* img = arrImage[static_cast<std::size_t>(i)].get())
            img->SetSprite(i == index ? spriteButtonEnable : spriteButtonDisable);
}

void OptionLocalization::OnClickLanguage(int32_t index) {
    Tap();
    // The language has to be set before the refresh steps below, which would otherwise write the
    // old texts again. An index out of range changes no language, but the refresh still runs.
    if (index >= 0 && index < kLanguageCount)
        LocalizationManager::Instance()->SetCurrentLanuage(kLanguages[static_cast<std::size_t>(index)]);
    // Every bound label takes the new language's font and text at once.
    if (FontManager* fonts = FontManager::TryGet()) fonts->SetFont();
    ChangeLanuage(index);
    if (services::Lobby* home = S().lobby.get()) home->LocalizationTexts();
    // The picker has no reference to the lobby panel, so it reaches it through the open popup. Its
    // version line and sign-in labels were written by code and have no bound string id.
    if (PopupManager* popups = PopupManager::TryGet())
        if (PopupOption* option = popups->Find<PopupOption>(E_Resource::PopupOption))
            if (OptionLobby* panel = option->lobby.get()) panel->Localization();
}

// ---- OptionLobby ----

void OptionLobby::PellmoorAwake() {
    OptionBase::PellmoorAwake();
    Ref<OptionLobby> self(this);
    auto alarm = [self](const Ref<ui::Button>& button, bool on) {
        if (ui::Button* b = button.get())
            b->onClick().SubscribeForLifetime([self, on] {
                Tap();
                if (OptionLobby* o = self.get()) o->SetAlarm(on);
            });
    };
    // Crossed like the sound switches: the button shown while the alarm is on turns it off.
    alarm(buttonAlarmOn, false);
    alarm(buttonAlarmOff, true);
    if (ui::Button* b = buttonLocalization.get())
        b->onClick().SubscribeForLifetime([self] {
            Tap();
            if (OptionLobby* o = self.get())
                if (OptionLocalization* picker = o->localization.get()) picker->Show();
        });
    Bind(buttonCS, this, &OptionLobby::OnClickCS);
    Bind(buttonBlog, this, &OptionLobby::OnClickBlog);
}

void OptionLobby::Show() {
    OptionBase::Show();
    // The picker may still be open from the last visit, and it would cover the panel.
    if (OptionLocalization* picker = localization.get()) picker->Hide();
    if (ui::Text* id = textID.get()) {
        services::Player* player = S().player.get();
        // Without a valid user id the whole line is hidden, so no placeholder number is shown.
        const bool valid = player && player->isValidUID();
        id->gameObject()->SetActive(valid);
        if (valid) id->SetText(Utility::UseStringBuilder("User ID : {0}", player->uid()));
    }
    WriteVersion();
    // A device with nothing stored counts as on, and SetAlarm then stores that 1. A stored value
    // other than 1 reads as off.
    SetAlarm(PrefsManager::GetInt(PrefsManager::ALARM, 1) == 1);
    if (OptionLoginButtonState* row = facebookButton.get())
        row->Initialize(services::SignInPlatform::FACEBOOK, STRING_FACEBOOK_IN, STRING_FACEBOOK_OUT);
    if (OptionLoginButtonState* row = googlePlayButton.get()) {
        row->Initialize(services::SignInPlatform::GOOGLE_PLAY, STRING_GOOGLE_IN, STRING_GOOGLE_OUT);
        row->Show();
    }
    if (OptionLoginButtonState* row = appleButton.get()) row->Hide();
}

void OptionLobby::WriteVersion() {
    if (ui::Text* v = textVersion.get())
        v->SetText(Utility::UseStringBuilder("{0}:{1}", Text(STRING_VERSION), UiServices::Get().appVersion));
}

// The user id line is left out because its prefix is fixed text that does not change with the
// language. A row that was never initialised has ids of 0 and keeps its label.
void OptionLobby::Localization() {
    WriteVersion();
    for (const Ref<OptionLoginButtonState>& r : {facebookButton, googlePlayButton, appleButton})
        if (OptionLoginButtonState* row = r.get()) row->RefreshLabel();
}

void OptionLobby::SetAlarm(bool on) {
    SetActive(buttonAlarmOn, on);
    SetActive(buttonAlarmOff, !on);
    PrefsManager::SetInt(PrefsManager::ALARM, on ? 1 : 0);
}

void OptionLobby::OnClickCS() {
    Tap();
    services::StartupServices& s = S();
    device::LinkOpener* links = s.links;
    const UiServices& ui = UiServices::Get();
    if (!links || ui.supportMailAddress.empty()) {
        log::Warning("options: no support mail to open");
        return;
    }
    services::Player* player = s.player.get();
    // Without a valid user id 0 is sent, and the level is 0 only when there is no player. The
    // language goes out as its number, not its name.
    links->Open(SupportMailLink(ui.supportMailAddress, LocalizationManager::Instance()->GetCurrentLanguage(),
                                ui.appVersion, player && player->isValidUID() ? player->uid() : 0,
                                player ? player->clearedLevel() : 0, Utility::GetDeviceID(), Utility::GetPlatform()));
}

void OptionLobby::OnClickBlog() {
    Tap();
    device::LinkOpener* links = S().links;
    const std::string& url = UiServices::Get().photoPageUrl;
    if (!links || url.empty()) {
        log::Warning("options: no photo page to open");
        return;
    }
    links->Open(url);  // the opener refuses what is not a link
}

std::string SupportMailLink(const std::string& address, int32_t language, const std::string& version, int32_t uid,
                            int32_t level, const std::string& deviceId, const std::string& platform) {
    const std::string subject = "[Mirthwell] Support";
    const std::string body = Utility::UseStringBuilder(
        "\n\n----\nLanguage: {0}\nVersion: {1}\nUser ID: {2}\nLevel: {3}\nDevice: {4}\nPlatform: {5}\n", language,
        version, uid, level, deviceId, platform);
    // Each part is escaped by itself and the separators are added unescaped. A "&" in the device
    // id becomes %26 and cannot start a new field, and a line break in the body becomes %0A. Only
    // the address keeps its "@".
    return "mailto:" + Escape(address, true) + "?subject=" + Escape(subject) + "&body=" + Escape(body);
}

}  // namespace mw
