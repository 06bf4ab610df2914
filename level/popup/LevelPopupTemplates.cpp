// The level popup: a panel with the close button, the start form (level number, the phase picture, the
// three phase tabs with their step rows, the start button) and the fail form (level number, retry, the
// skip), and the cat's paw by the start. The banner: a dim and the cat, played for "levelstart_cat".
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

namespace mw {

namespace {

const render::Color kPanel{1.0f, 0.97f, 0.90f, 1};
const render::Color kInk{0.24f, 0.16f, 0.10f, 1};
const render::Color kTabOn{0.96f, 0.55f, 0.18f, 1};
const render::Color kCheck{0.45f, 0.72f, 0.32f, 1};
const render::Color kCat{0.55f, 0.36f, 0.22f, 1};
const render::Color kStep{0.88f, 0.80f, 0.66f, 1};
// One picture per cooking phase: preparation, cooking, plating.
const render::Color kModeColours[3] = {{0.55f, 0.78f, 0.42f, 1}, {0.90f, 0.45f, 0.30f, 1}, {0.98f, 0.85f, 0.45f, 1}};
constexpr float kBannerSeconds = 1.5f;

GameObject* Stretched(GameObject* parent, const std::string& name) {
    GameObject* go = uiparts::FullRect(parent, name);
    go->SetLayer(render::LayerMask::kUI);
    return go;
}

ui::Text* Ink(ui::Text* t) {
    if (t) t->SetColor(kInk);
    return t;
}

GameLevelProgressModeStep* StepRow(GameObject* parent, const std::string& name, int32_t count) {
    GameObject* row = uiparts::Rect(parent, name, {500, 90}, {0, -70});
    auto* step = row->AddComponent<GameLevelProgressModeStep>();
    const float gap = 500.0f / static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i) {
        const float x = -250 + gap * (static_cast<float>(i) + 0.5f);
        ui::Image* cell = uiparts::Panel(row, "Step" + std::to_string(i), {gap - 14, 70}, {x, 0}, kStep);
        step->arrGoCheck.emplace_back(uiparts::Panel(cell->gameObject(), "Check", {34, 34}, {0, 0}, kCheck)->gameObject());
        step->arrGoCat.emplace_back(uiparts::Panel(cell->gameObject(), "Cat", {30, 30}, {0, 40}, kCat)->gameObject());
    }
    return step;
}

GameLevelProgress* Progress(GameObject* parent) {
    GameObject* root = uiparts::Rect(parent, "GameLevelProgress", {540, 260}, {0, -80});
    auto* progress = root->AddComponent<GameLevelProgress>();
    for (int32_t i = 0; i < GameLevelProgress::MODE_COUNT; ++i) {
        const size_t at = static_cast<size_t>(i);
        const float x = -180.0f + 180.0f * static_cast<float>(i);
        GameObject* tab = uiparts::Rect(root, "Tab" + std::to_string(i), {160, 80}, {x, 70});
        ui::Image* on = uiparts::Panel(tab, "On", {160, 80}, {0, 0}, kTabOn);
        progress->arrGoTabOn[at] = on->gameObject();
        progress->arrGoTabCheck[at] = uiparts::Panel(on->gameObject(), "Check", {30, 30}, {60, 25}, kCheck)->gameObject();
        ui::Button* off = uiparts::Button(tab, "Off", "", {160, 80}, {0, 0}, {});
        off->GetComponent<ui::Image>()->SetColor(kModeColours[i]);
        progress->arrButtonTabOff[at] = off;
        progress->arrGoTabOffCheck[at] =
            uiparts::Panel(off->gameObject(), "Check", {30, 30}, {60, 25}, kCheck)->gameObject();
    }
    progress->textProgress = Ink(uiparts::Label(root, "TextProgress", "", 34, {200, 50}, {0, 10}));
    auto* rows = root->AddComponent<GameLevelProgressMode>();
    rows->steps3 = StepRow(root, "Steps3", 3);
    rows->steps4 = StepRow(root, "Steps4", 4);
    rows->steps5 = StepRow(root, "Steps5", 5);
    progress->gameLevelProgressMode = rows;
    return progress;
}

void LevelNumber(GameObject* panel, GameLevelBase* base) {
    GameObject* level = uiparts::Rect(panel, "Level", {400, 90}, {0, 280});
    base->goLevel = level;
    base->textLevelCount = Ink(uiparts::Label(level, "TextLevel", "", 64, {400, 90}));
}

std::shared_ptr<const anim::AnimatorController> BannerController() {
    static const std::shared_ptr<const anim::AnimatorController> controller = [] {
        auto c = std::make_shared<anim::AnimatorController>();
        c->name = "PopupLevelStart/";
        anim::AnimLayer layer;
        layer.name = "Base Layer";
        layer.defaultState = "Idle";
        layer.states.push_back({"Idle", 1.0f, true, 1.0f, {}});
        layer.states.push_back({PopupLevelStart::ANIMATION_NAME, kBannerSeconds, false, 1.0f, {}});
        c->layers.push_back(std::move(layer));
        return std::shared_ptr<const anim::AnimatorController>(std::move(c));
    }();
    return controller;
}

}  // namespace

GameObject* BuildPopupGameLevel(GameObject* parent) {
    GameObject* root = Stretched(parent, "PopupGameLevel");
    root->SetActive(false);
    auto* popup = root->AddComponent<PopupGameLevel>();
    auto* animator = root->AddComponent<anim::Animator>();
    animator->SetController(PopupAnimatorController());
    popup->animatorRoot = animator;
    popup->imageBlockBg = uiparts::Panel(root, "Dim", {720, 1280}, {0, 0}, {0, 0, 0, 0});
    ui::RectOf(popup->imageBlockBg->gameObject())->SetAnchors({0, 0}, {1, 1});
    ui::RectOf(popup->imageBlockBg->gameObject())->SetSizeDelta({0, 0});

    GameObject* panel = uiparts::Panel(root, "Panel", {620, 760}, {0, -40}, kPanel)->gameObject();
    popup->buttonX = uiparts::Button(panel, "ButtonX", "X", {70, 70}, {265, 335}, {});

    // The start form.
    {
        GameObject* form = uiparts::Rect(panel, "GameLevelStart", {620, 760});
        auto* start = form->AddComponent<GameLevelStart>();
        LevelNumber(form, start);
        for (size_t i = 0; i < GameLevelStart::MODE_COUNT; ++i)
            start->arrGoMode[i] =
                uiparts::Panel(form, "Mode" + std::to_string(i), {200, 130}, {0, 160}, kModeColours[i])->gameObject();
        start->gameLevelProgress = Progress(form);
        start->buttonStart = uiparts::Button(form, "ButtonStart", "Start", {300, 110}, {0, -300}, {});
        popup->gameLevelStart = start;
    }
    // The fail form.
    {
        GameObject* form = uiparts::Rect(panel, "GameLevelFail", {620, 760});
        auto* fail = form->AddComponent<GameLevelFail>();
        LevelNumber(form, fail);
        GameObject* restart = uiparts::Rect(form, "Restart", {600, 200}, {0, 60});
        Ink(uiparts::Label(restart, "Label", "Try again?", 40, {600, 80}));
        fail->goRestart = restart;
        GameObject* both = uiparts::Rect(form, "RestartAndSkip", {600, 200}, {0, 60});
        Ink(uiparts::Label(both, "Label", "Try again or skip?", 40, {600, 80}, {0, 40}));
        fail->buttonLevelSkip = uiparts::Button(both, "ButtonLevelSkip", "Skip", {300, 100}, {0, -60}, {});
        fail->goRestartAndSkip = both;
        fail->buttonRestart = uiparts::Button(form, "ButtonRestart", "Retry", {300, 110}, {0, -300}, {});
        fail->buttonStart = fail->buttonRestart;
        popup->gameLevelFail = fail;
    }
    popup->goCatLeg = uiparts::Panel(panel, "CatLeg", {70, 70}, {190, -260}, kCat)->gameObject();
    return root;
}

GameObject* BuildPopupLevelStart(GameObject* parent) {
    GameObject* root = Stretched(parent, "PopupLevelStart");
    root->SetActive(false);
    auto* popup = root->AddComponent<PopupLevelStart>();
    popup->imageBlockBg = uiparts::Panel(root, "Dim", {720, 1280}, {0, 0}, {0, 0, 0, 0});
    ui::RectOf(popup->imageBlockBg->gameObject())->SetAnchors({0, 0}, {1, 1});
    ui::RectOf(popup->imageBlockBg->gameObject())->SetSizeDelta({0, 0});
    GameObject* cat = uiparts::Panel(root, "Cat", {360, 240}, {0, 0}, kCat)->gameObject();
    auto* animator = cat->AddComponent<anim::Animator>();
    animator->SetController(BannerController());
    popup->animatorRoot = animator;
    return root;
}

void RegisterLevelPopupTemplates() {
    Templates::Register("PopupGameLevel", BuildPopupGameLevel);
    Templates::Register("PopupLevelStart", BuildPopupLevelStart);
}

}  // namespace mw
