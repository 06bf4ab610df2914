// The level popup: a panel with the close button, the start form (level number, the phase picture, the
// three phase tabs with their step rows, the start button) and the fail form (level number, retry, the
// skip), and the cat's paw by the start. The banner: a dim and the ribbon with the cat, played for
// "levelstart_cat". Each part draws its picture where the build made it, else its flat panel.
#include "level/popup/LevelPopupTemplates.h"

#include <memory>
#include <string>

#include "level/popup/PopupGameLevel.h"
#include "level/popup/PopupLevelStart.h"
#include "platform/anim/AnimData.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Templates.h"
#include "platform/render/Layers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/util/UiParts.h"
#include "ui/template/FrameworkTemplates.h"
#include "ui/template/TemplateParts.h"

namespace mw {

namespace {

using templateparts::kInk;
using templateparts::kPanel;
// This colour and the two below are references into the shared palette, not copies, so a change
// there reaches these templates too.
const render::Color& kTabOn = templateparts::kOrange;
const render::Color& kCheck = templateparts::kGreen;
const render::Color& kCat = templateparts::kPanelEdge;
const render::Color kStep{0.88f, 0.80f, 0.66f, 1};
// One picture per cooking phase: preparation, cooking, plating.
const render::Color kModeColours[3] = {{0.55f, 0.78f, 0.42f, 1}, {0.90f, 0.45f, 0.30f, 1}, {0.98f, 0.85f, 0.45f, 1}};
constexpr float kBannerSeconds = 1.5f;

// The root of a whole popup. The UI layer is set here on the root itself.
GameObject* Stretched(GameObject* parent, const std::string& name) {
    GameObject* go = uiparts::FullRect(parent, name);
    go->SetLayer(render::LayerMask::kUI);
    return go;
}

// Hands the label back so the call can wrap Label() in place; null passes through untouched.
ui::Text* Ink(ui::Text* t) {
    if (t) t->SetColor(kInk);
    return t;
}

// A phase tab's tick in its top right corner.
GameObject* TabCheck(GameObject* tab) {
    // Centred at x 60 and 30 wide, the tick ends at 75, inside the tab's half width of 80. With
    // its picture it is 36 wide and ends at 78.
    ui::Image* check = uiparts::Panel(tab, "Check", {30, 30}, {60, 25}, kCheck);
    if (uiparts::Art(check, "popup_game_level_progress_check")) ui::RectOf(check->gameObject())->SetSizeDelta({36, 36});
    return check->gameObject();
}

// A button drawn with its picture when the content has one. A picture whose symbol says what the button
// does (a close cross, a start arrow) takes the caption's place; the others keep it beside their symbol.
ui::Button* ArtButton(GameObject* parent, const std::string& name, const std::string& caption, Vector2 size, Vector2 at,
                      const std::string& sprite, bool symbolOnly, float captionShift = 0) {
    ui::Button* b = uiparts::Button(parent, name, caption, size, at, {});
    // Without the picture the flat button keeps its caption, so the player can still tell what it
    // does.
    if (!uiparts::Art(b->GetComponent<ui::Image>(), sprite)) return b;
    if (Transform* label = b->transform()->Find("Label")) {
        if (symbolOnly) {
            // The label object stays in the tree with an empty text; only its words give way to
            // the symbol.
            label->gameObject()->GetComponent<ui::Text>()->SetText("");
        } else {
            ui::Text* text = label->gameObject()->GetComponent<ui::Text>();
            text->SetColor(render::Color::White());
            text->SetFontSize(38);
            // A positive shift moves the caption right, clear of a symbol on the left: the skip
            // button passes 10 and its caption sits at (10, 4).
            ui::RectOf(label->gameObject())->SetAnchoredPosition({captionShift, 4});
        }
    }
    return b;
}

// Builds one row of count cells. The checks and cats are appended in step order, so index i means
// the same step in both lists; GameLevelProgressModeStep::Show compares that index with the
// progress, and a different order would tick the wrong cells.
GameLevelProgressModeStep* StepRow(GameObject* parent, const std::string& name, int32_t count) {
    GameObject* row = uiparts::Rect(parent, name, {500, 90}, {0, -70});
    auto* step = row->AddComponent<GameLevelProgressModeStep>();
    // The row's width of 500 is shared out evenly. For 4 steps the gap is 125, the cells are 111
    // wide and their centres run from -187.5 to 187.5; for 5 the gap is 100 and the centres run
    // from -200 to 200.
    const float gap = 500.0f / static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i) {
        const float x = -250 + gap * (static_cast<float>(i) + 0.5f);
        ui::Image* cell = uiparts::Panel(row, "Step" + std::to_string(i), {gap - 14, 70}, {x, 0}, kStep);
        // With its picture a cell is 64 square whatever the count, so only the spacing still
        // depends on the gap.
        if (uiparts::Art(cell, "popup_game_level_progress_step")) ui::RectOf(cell->gameObject())->SetSizeDelta({64, 64});
        // Check and cat are children of the cell and move with it. Both are built visible; the
        // row's Show decides on each of them before the player sees a progress.
        ui::Image* check = uiparts::Panel(cell->gameObject(), "Check", {34, 34}, {0, 0}, kCheck);
        if (uiparts::Art(check, "popup_game_level_progress_check")) ui::RectOf(check->gameObject())->SetSizeDelta({44, 44});
        step->arrGoCheck.emplace_back(check->gameObject());
        // Raised by 40, the cat stands across the cell's top edge, which is 35 above the centre
        // (32 with the picture), and leaves most of the check in view.
        ui::Image* cat = uiparts::Panel(cell->gameObject(), "Cat", {30, 30}, {0, 40}, kCat);
        if (uiparts::Art(cat, "popup_game_level_progress_cat")) ui::RectOf(cat->gameObject())->SetSizeDelta({44, 44});
        step->arrGoCat.emplace_back(cat->gameObject());
    }
    return step;
}

// Builds the three tabs, the progress text and the three step rows, and wires them into one
// GameLevelProgress. Nothing is chosen yet: until SetMode runs, both faces of each tab and all
// three rows are switched on together.
GameLevelProgress* Progress(GameObject* parent) {
    GameObject* root = uiparts::Rect(parent, "GameLevelProgress", {540, 260}, {0, -80});
    auto* progress = root->AddComponent<GameLevelProgress>();
    for (int32_t i = 0; i < GameLevelProgress::MODE_COUNT; ++i) {
        const size_t at = static_cast<size_t>(i);
        // The centres are -180, 0 and 180; with tabs 160 wide this leaves 20 between neighbours.
        const float x = -180.0f + 180.0f * static_cast<float>(i);
        GameObject* tab = uiparts::Rect(root, "Tab" + std::to_string(i), {160, 80}, {x, 70});
        // On and Off lie on the same spot as two faces of one tab, and SetMode shows one of them.
        // Only Off is a button, so a tap on the tab already chosen does nothing.
        ui::Image* on = uiparts::Panel(tab, "On", {160, 80}, {0, 0}, kTabOn);
        if (uiparts::Art(on, "popup_game_level_progress_tab_on")) ui::RectOf(on->gameObject())->SetSizeDelta({160, 70});
        progress->arrGoTabOn[at] = on->gameObject();
        // The tick hangs under the face it belongs to and disappears with it, which is why each
        // tab needs two of them.
        progress->arrGoTabCheck[at] = TabCheck(on->gameObject());
        ui::Button* off = uiparts::Button(tab, "Off", "", {160, 80}, {0, 0}, {});
        ui::Image* offImage = off->GetComponent<ui::Image>();
        // The phase's colour goes on before the picture is tried, so it is what the flat button
        // shows when there is none.
        offImage->SetColor(kModeColours[i]);
        if (uiparts::Art(offImage, "popup_game_level_progress_tab_off"))
            ui::RectOf(off->gameObject())->SetSizeDelta({160, 70});
        progress->arrButtonTabOff[at] = off;
        progress->arrGoTabOffCheck[at] = TabCheck(off->gameObject());
    }
    progress->textProgress = Ink(uiparts::Label(root, "TextProgress", "", 34, {200, 50}, {0, 10}));
    auto* rows = root->AddComponent<GameLevelProgressMode>();
    // The rows share one position and SetStep shows one at a time. These three sizes are the ones
    // StepTypeOf can return; another size needs a row here, a field and a new enum value.
    rows->steps3 = StepRow(root, "Steps3", 3);
    rows->steps4 = StepRow(root, "Steps4", 4);
    rows->steps5 = StepRow(root, "Steps5", 5);
    progress->gameLevelProgressMode = rows;
    return progress;
}

// Fills the two fields of the base class, so GameLevelBase::SetData writes and hides the number
// the same way for either form.
void LevelNumber(GameObject* panel, GameLevelBase* base, bool framed) {
    // The frame's picture holds the level number in its tab at the top.
    GameObject* level = uiparts::Rect(panel, "Level", {400, 90}, {0, framed ? 345.0f : 280.0f});
    base->goLevel = level;
    base->textLevelCount = Ink(uiparts::Label(level, "TextLevel", "", 64, {400, 90}));
}

// Made on the first call and shared by each banner built later, hence the pointer to const: a
// change for one banner would show in the others.
std::shared_ptr<const anim::AnimatorController> BannerController() {
    static const std::shared_ptr<const anim::AnimatorController> controller = [] {
        auto c = std::make_shared<anim::AnimatorController>();
        c->name = "PopupLevelStart/";
        anim::AnimLayer layer;
        layer.name = "Base Layer";
        layer.defaultState = "Idle";
        // The default state, where the animator rests until the banner's own state is played.
        layer.states.push_back({"Idle", 1.0f, true, 1.0f, {}});
        // The name comes from the popup's constant, so the state and the code that asks for it by
        // that constant cannot drift apart.
        layer.states.push_back({PopupLevelStart::ANIMATION_NAME, kBannerSeconds, false, 1.0f, {}});
        c->layers.push_back(std::move(layer));
        return std::shared_ptr<const anim::AnimatorController>(std::move(c));
    }();
    return controller;
}

}  // namespace

// Builds the popup with both forms inside one panel. PopupGameLevel::SetData later shows one form
// and hides the other, so they may lie on top of each other here.
GameObject* BuildPopupGameLevel(GameObject* parent) {
    GameObject* root = Stretched(parent, "PopupGameLevel");
    // Switched off before the popup component is added. PellmoorAwake binds buttonX and both
    // forms, which are filled in further down, so it must not run until the build is done.
    root->SetActive(false);
    auto* popup = root->AddComponent<PopupGameLevel>();
    auto* animator = root->AddComponent<anim::Animator>();
    animator->SetController(PopupAnimatorController());
    popup->animatorRoot = animator;
    popup->imageBlockBg = uiparts::Panel(root, "Dim", {720, 1280}, {0, 0}, {0, 0, 0, 0});
    // Anchors at opposite corners with a zero size delta make the dim follow its parent's size;
    // the 720 by 1280 above is only a start value.
    ui::RectOf(popup->imageBlockBg->gameObject())->SetAnchors({0, 0}, {1, 1});
    ui::RectOf(popup->imageBlockBg->gameObject())->SetSizeDelta({0, 0});

    ui::Image* frame = uiparts::Panel(root, "Panel", {620, 760}, {0, -40}, kPanel);
    // Remembered because the picture moves other parts too: the level number goes from y 280 to
    // 345 and the close button from (265, 335) to (262, 345).
    const bool framed = uiparts::Art(frame, "popup_game_level_frame");
    if (framed) ui::RectOf(frame->gameObject())->SetSizeDelta({640, 800});
    GameObject* panel = frame->gameObject();
    popup->buttonX = ArtButton(panel, "ButtonX", "X", {70, 70}, {265, 335}, "popup_game_level_button_x", true);
    if (framed) ui::RectOf(popup->buttonX->gameObject())->SetAnchoredPosition({262, 345});

    // The start form.
    {
        GameObject* form = uiparts::Rect(panel, "GameLevelStart", {620, 760});
        auto* start = form->AddComponent<GameLevelStart>();
        LevelNumber(form, start, framed);
        // The phase pictures are stacked on one spot. The index is the phase number, in the
        // sprite's name as well as in arrGoMode, and GameLevelStart::SetData shows the one that
        // matches.
        for (size_t i = 0; i < GameLevelStart::MODE_COUNT; ++i) {
            ui::Image* mode = uiparts::Panel(form, "Mode" + std::to_string(i), {200, 130}, {0, 160}, kModeColours[i]);
            if (uiparts::Art(mode, "popup_game_level_mode_" + std::to_string(i)))
                ui::RectOf(mode->gameObject())->SetSizeDelta({224, 160});
            start->arrGoMode[i] = mode->gameObject();
        }
        start->gameLevelProgress = Progress(form);
        start->buttonStart =
            ArtButton(form, "ButtonStart", "Start", {300, 110}, {0, -300}, "popup_game_level_button_start", true);
        popup->gameLevelStart = start;
    }
    // The fail form.
    {
        GameObject* form = uiparts::Rect(panel, "GameLevelFail", {620, 760});
        auto* fail = form->AddComponent<GameLevelFail>();
        LevelNumber(form, fail, framed);
        // This block and RestartAndSkip below are alternatives in the same place;
        // GameLevelFail::SetData shows exactly one.
        GameObject* restart = uiparts::Rect(form, "Restart", {600, 200}, {0, 60});
        Ink(uiparts::Label(restart, "Label", "Try again?", 40, {600, 80}));
        fail->goRestart = restart;
        GameObject* both = uiparts::Rect(form, "RestartAndSkip", {600, 200}, {0, 60});
        Ink(uiparts::Label(both, "Label", "Try again or skip?", 40, {600, 80}, {0, 40}));
        fail->buttonLevelSkip = ArtButton(both, "ButtonLevelSkip", "Skip", {300, 110}, {0, -60},
                                          "popup_game_level_button_skip", false, 10);
        fail->goRestartAndSkip = both;
        // A child of the form and not of either block, so the retry stays whether or not the skip
        // is offered.
        fail->buttonRestart = ArtButton(form, "ButtonRestart", "Retry", {300, 110}, {0, -300},
                                        "popup_game_level_button_restart", true);
        // The base class's start field names the same button. GameLevelFail::Bind subscribes
        // through buttonRestart alone, so one tap gives one start.
        fail->buttonStart = fail->buttonRestart;
        popup->gameLevelFail = fail;
    }
    // Placed in the panel rather than in a form, so that the one paw serves both.
    ui::Image* paw = uiparts::Panel(panel, "CatLeg", {70, 70}, {190, -260}, kCat);
    if (uiparts::Art(paw, "popup_game_level_cat_leg")) {
        ui::RectOf(paw->gameObject())->SetSizeDelta({84, 98});
        ui::RectOf(paw->gameObject())->SetAnchoredPosition({180, -250});
    }
    // With its picture the paw covers x 138 to 222 while the start button reaches to 150. Without
    // this line it would take the taps on that edge.
    paw->SetRaycastTarget(false);
    popup->goCatLeg = paw->gameObject();
    return root;
}

// Builds the banner in one of three looks: ribbon with the cat's face, the cat's picture alone, or
// a flat block.
GameObject* BuildPopupLevelStart(GameObject* parent) {
    GameObject* root = Stretched(parent, "PopupLevelStart");
    root->SetActive(false);
    auto* popup = root->AddComponent<PopupLevelStart>();
    popup->imageBlockBg = uiparts::Panel(root, "Dim", {720, 1280}, {0, 0}, {0, 0, 0, 0});
    ui::RectOf(popup->imageBlockBg->gameObject())->SetAnchors({0, 0}, {1, 1});
    ui::RectOf(popup->imageBlockBg->gameObject())->SetSizeDelta({0, 0});
    ui::Image* catImage = uiparts::Panel(root, "Cat", {360, 240}, {0, 0}, kCat);
    GameObject* cat = catImage->gameObject();
    // With its pictures the banner is a ribbon across the screen with the cat over its middle.
    ui::Image* ribbon = uiparts::Panel(cat, "Banner", {720, 320}, {0, 0}, {0, 0, 0, 0});
    if (uiparts::Art(ribbon, "popup_level_start_banner")) {
        ui::RectOf(cat)->SetSizeDelta({720, 320});
        // The cat's own image turns invisible and only holds the ribbon and the face, which then
        // move as one.
        catImage->SetColor({0, 0, 0, 0});
        ui::Image* face = uiparts::Panel(cat, "Face", {220, 220}, {0, 40}, kCat);
        // A ribbon without the cat's picture shows no face at all, rather than a flat block in its
        // middle.
        if (!uiparts::Art(face, "popup_level_start_cat")) face->SetColor({0, 0, 0, 0});
        face->SetRaycastTarget(false);
    } else if (uiparts::Art(catImage, "popup_level_start_cat")) {
        ui::RectOf(cat)->SetSizeDelta({220, 220});
    }
    ribbon->SetRaycastTarget(false);
    // The animator sits on the cat and not on the root, so the dim behind is outside the part it
    // moves.
    auto* animator = cat->AddComponent<anim::Animator>();
    animator->SetController(BannerController());
    popup->animatorRoot = animator;
    return root;
}

// Each key is the same string its builder gives to the root object; keep the two equal when
// renaming.
void RegisterLevelPopupTemplates() {
    Templates::Register("PopupGameLevel", BuildPopupGameLevel);
    Templates::Register("PopupLevelStart", BuildPopupLevelStart);
}

}  // namespace mw
