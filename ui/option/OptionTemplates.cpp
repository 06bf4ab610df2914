// The options popup's template: the in-game panel, the lobby panel with its sign-in rows and the
// language picker on top of it. Row captions are bound to string ids, so a language change relabels
// them; the labels code writes (version, user id, sign-in rows) are written again by the panels.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Templates.h"
#include "platform/render/Layers.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/localization/LocalizationText.h"
#include "ui/option/PopupOption.h"
#include "ui/template/FrameworkTemplates.h"
#include "ui/template/TemplateParts.h"

namespace mw {

namespace option_strings {
// Every id has to stay above 0, because MakeButton reads 0 or less as a request for no caption.
inline constexpr int32_t TITLE = 150100;
inline constexpr int32_t MUSIC = 150101;
inline constexpr int32_t SOUND = 150102;
inline constexpr int32_t NOTIFICATIONS = 150103;
inline constexpr int32_t LANGUAGE = 150104;
inline constexpr int32_t SUPPORT = 150105;
inline constexpr int32_t PHOTOS = 150106;
inline constexpr int32_t GIVE_UP = 150107;
inline constexpr int32_t ON = 150108;
inline constexpr int32_t OFF = 150109;
}  // namespace option_strings

namespace {

namespace str = option_strings;

using namespace templateparts;
const render::Color& kOn = kGreen;
const render::Color& kOff = kGrey;
const render::Color& kAction = kOrange;
const render::Color kRow{0.93f, 0.86f, 0.74f, 1};






// Positions are measured from the middle of the parent. A captionId of 0 leaves the button blank
// for callers that write their own text, such as the close button and the language buttons.
ui::Button* MakeButton(GameObject* parent, const std::string& name, float x, float y, float w, float h,
                       const render::Color& color, int32_t captionId, int size = 32) {
    GameObject* go = Place(Node(name, parent), x, y, w, h);
    Panel(go, color);
    auto* b = go->AddComponent<ui::Button>();
    if (captionId > 0) Label(go, "Text", captionId, size, render::Color::White());
    return b;
}

ui::Button* CloseButton(GameObject* parent, float w, float h) {
    // The 44 is half the 64 unit button plus a 12 unit gap to the panel's corner. For w = 600 the
    // centre lies at x = 256 and the right side at 288, with the panel ending at 300.
    ui::Button* x = MakeButton(parent, "ButtonX", w / 2 - 44, h / 2 - 44, 64, 64, kClose, 0);
    auto* mark = x->gameObject()->AddComponent<ui::Text>();
    mark->SetText("X");
    mark->SetFont(render::kFontKoreanBold);
    mark->SetFontSize(36);
    mark->SetAlignment(ui::TextAnchor::MiddleCenter);
    mark->SetRaycastTarget(false);
    return x;
}

// Returns the stretched holder, not the sized "Panel" child. Whatever callers add to the holder
// comes after the two backgrounds and so is drawn over them. The edge is 8 units larger in each
// direction, which leaves a border of 4 on every side.
GameObject* Frame(GameObject* parent, const std::string& name, float w, float h) {
    GameObject* panel = Node(name, parent);
    Stretch(panel);
    Panel(Place(Node("Edge", panel), 0, 0, w + 8, h + 8), kPanelEdge);
    Panel(Place(Node("Panel", panel), 0, 0, w, h), kPanel);
    return panel;
}

// A row caption on the left and an on/off pair on the right at height y.
void SwitchRow(GameObject* panel, const std::string& name, int32_t captionId, float y, Ref<ui::Button>& on,
               Ref<ui::Button>& off) {
    GameObject* row = Place(Node(name, panel), 0, y, 560, 80);
    GameObject* caption = Place(Node("Caption", row), -120, 0, 300, 80);
    Label(caption, "Text", captionId, 34, kInk, ui::TextAnchor::MiddleLeft);
    // Both buttons sit on the same spot, because the owning panel keeps just one of them active.
    // The two Ref parameters are filled here, so the caller passes the component's own fields or
    // copies the result over.
    on = MakeButton(row, "ButtonOn", 190, 0, 160, 72, kOn, str::ON);
    off = MakeButton(row, "ButtonOff", 190, 0, 160, 72, kOff, str::OFF);
}

// P has to offer the fields of OptionBase. The second switch sits 95 below the first: top = 110
// gives rows at 110 and 15, and top = 380 gives 380 and 285, so the lobby's alarm row at 190 keeps
// the same step.
template <class P>
P* SwitchesAndClose(GameObject* panel, float w, float h, float top) {
    auto* p = panel->AddComponent<P>();
    GameObject* title = Place(Node("Title", panel), 0, h / 2 - 60, w - 160, 70);
    Label(title, "Text", str::TITLE, 44, kInk);
    SwitchRow(panel, "RowBGM", str::MUSIC, top, p->buttonBGMOn, p->buttonBGMOff);
    SwitchRow(panel, "RowSFX", str::SOUND, top - 95, p->buttonSFXOn, p->buttonSFXOff);
    p->buttonX = CloseButton(panel, w, h);
    return p;
}

// The whole row is the button, and its background image is also the part that
// OptionLoginButtonState tints.
OptionLoginButtonState* LoginRow(GameObject* panel, const std::string& name, float y, const std::string& icon) {
    GameObject* row = Place(Node(name, panel), 0, y, 560, 80);
    auto* state = row->AddComponent<OptionLoginButtonState>();
    state->imageBG = Panel(row, kRow);
    state->buttonLogin = row->AddComponent<ui::Button>();
    GameObject* iconGo = Place(Node("Icon", row), -240, 0, 56, 56);
    auto* iconImage = iconGo->AddComponent<ui::Image>();
    iconImage->SetSprite(icon);
    iconImage->SetRaycastTarget(false);
    state->imageIcon = iconImage;
    GameObject* textGo = Place(Node("Label", row), 20, 0, 440, 80);
    // Id 0 binds no caption, since RefreshLabel writes the text that fits the sign-in state.
    state->text = Label(textGo, "Text", 0, 26, kInk, ui::TextAnchor::MiddleLeft);
    // The two markers share one place; SetState turns one on and the other off.
    GameObject* in = Place(Node("Logined", row), 240, 0, 40, 40);
    Panel(in, kOn)->SetRaycastTarget(false);
    GameObject* out = Place(Node("Logouted", row), 240, 0, 40, 40);
    Panel(out, kOff)->SetRaycastTarget(false);
    state->goLogined = in;
    state->goLogouted = out;
    return state;
}

OptionLocalization* BuildPicker(GameObject* parent) {
    GameObject* picker = Frame(parent, "Localization", 520, 560);
    auto* p = picker->AddComponent<OptionLocalization>();
    // ChangeLanuage puts one of these two sprites on each language button, so both must be set
    // before the picker is first shown.
    p->spriteButtonEnable = "option_language_marked";
    p->spriteButtonDisable = "option_language_unmarked";
    GameObject* title = Place(Node("Title", picker), 0, 200, 360, 70);
    Label(title, "Text", str::LANGUAGE, 40, kInk);
    // Each language's own name, in a font that has its letters.
    const char* names[] = {"한국어", "English", "日本語"};
    const char* objects[] = {"ButtonKorean", "ButtonEnglish", "ButtonJapanese"};
    for (int i = 0; i < OptionLocalization::kLanguageCount; ++i) {
        // The buttons stand at y = 80, -50 and -180, which leaves 30 between them at a height of
        // 100. Their order has to match OptionLocalization::kLanguages, because the index alone
        // tells a tap which language to set.
        ui::Button* b = MakeButton(picker, objects[i], 0, 80 - 130.0f * i, 360, 100, render::Color::White(), 0);
        p->arrButton[static_cast<std::size_t>(i)] = b;
        // This is the background that MakeButton added, kept so that the mark can be changed
        // without another lookup.
        p->arrImage[static_cast<std::size_t>(i)] = b->GetComponent<ui::Image>();
        LocalizationText* name = Label(b->gameObject(), "Text", 0, 36, kInk);
        name->eFontType = LocalizationText::E_FontType::STATIC;
        name->SetFont(i == 2 ? render::kFontJapanese : render::kFontKorean);
        name->SetText(names[i]);
    }
    p->buttonX = CloseButton(picker, 520, 560);
    return p;
}

}  // namespace

GameObject* BuildPopupOption(GameObject* parent) {
    GameObject* root = Node("PopupOption", parent);
    // Switched off before any component is added. The panels' PellmoorAwake methods bind the
    // button fields that are set at that moment and skip empty ones, and those fields are filled
    // only after AddComponent returns.
    root->SetActive(false);
    Stretch(root);
    auto* popup = root->AddComponent<PopupOption>();
    auto* animator = root->AddComponent<anim::Animator>();
    animator->SetController(PopupAnimatorController());
    popup->animatorRoot = animator;
    // Created before the panels so that it lies behind them. It starts fully transparent, the same
    // colour from which AbstractPopup starts its fade.
    GameObject* dim = Node("Dim", root);
    Stretch(dim);
    popup->imageBlockBg = Panel(dim, {0, 0, 0, 0});

    // In a level: the two switches and give up.
    {
        const float w = 600, h = 560;
        GameObject* panel = Frame(root, "InGamePanel", w, h);
        auto* game = SwitchesAndClose<OptionInGame>(panel, w, h, 110);
        game->buttonGiveUp = MakeButton(panel, "ButtonGiveUp", 0, -160, 320, 96, kAction, str::GIVE_UP, 36);
        popup->inGame = game;
    }
    // In the lobby: everything.
    {
        const float w = 640, h = 1080;
        GameObject* panel = Frame(root, "LobbyPanel", w, h);
        auto* home = SwitchesAndClose<OptionLobby>(panel, w, h, 380);
        Ref<ui::Button> alarmOn, alarmOff;
        SwitchRow(panel, "RowAlarm", str::NOTIFICATIONS, 190, alarmOn, alarmOff);
        home->buttonAlarmOn = alarmOn;
        home->buttonAlarmOff = alarmOff;
        home->buttonLocalization = MakeButton(panel, "ButtonLocalization", 0, 90, 560, 80, kAction, str::LANGUAGE);
        // The three rows are 80 high and 90 apart. The Apple row is built like the others, but
        // OptionLobby::Show hides it.
        home->facebookButton = LoginRow(panel, "FacebookRow", -10, "option_icon_social");
        home->googlePlayButton = LoginRow(panel, "GooglePlayRow", -100, "option_icon_games");
        home->appleButton = LoginRow(panel, "AppleRow", -190, "option_icon_apple");
        home->buttonCS = MakeButton(panel, "ButtonCS", -140, -290, 270, 80, kAction, str::SUPPORT, 30);
        home->buttonBlog = MakeButton(panel, "ButtonBlog", 140, -290, 270, 80, kAction, str::PHOTOS, 30);
        GameObject* id = Place(Node("TextID", panel), 0, -380, 560, 50);
        // Id 0 again: OptionLobby::Show writes the user id and WriteVersion the version, as both
        // hold values that no string id could supply.
        home->textID = Label(id, "Text", 0, 28, kInk);
        GameObject* version = Place(Node("TextVersion", panel), 0, -440, 560, 50);
        home->textVersion = Label(version, "Text", 0, 28, kInk);
        home->localization = BuildPicker(panel);  // last: drawn over the panel
        popup->lobby = home;
    }
    return root;
}

void RegisterOptionTemplates() { Templates::Register("PopupOption", BuildPopupOption); }

}  // namespace mw
