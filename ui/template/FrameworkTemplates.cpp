/*
 * Builds the common message box and the input cover as object trees in code.
 * RegisterFrameworkTemplates ties the name "PopupCommon" to BuildPopupCommon, which makes the root
 * and its animator, builds a small and a large layout, and copies the pointers each returns into
 * the box's fields. The message boxes share one animator controller, created on first use.
 * BuildCoverCanvas stands apart: it makes a parentless canvas and returns the manager attached to
 * it.
 */
#include "ui/template/FrameworkTemplates.h"

#include <string>

#include "platform/anim/Animator.h"
#include "platform/engine/Templates.h"
#include "platform/render/Layers.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/cover/CoverManager.h"
#include "ui/localization/LocalizationText.h"
#include "ui/popup/PopupCommon.h"
#include "ui/template/TemplateParts.h"

namespace mw {

namespace {

constexpr float kOpenSeconds = 0.333f;
constexpr float kCloseSeconds = 0.25f;

using namespace templateparts;
// References rather than copies, so binding them does not depend on the palette's colours being
// initialised first.
const render::Color& kApply = kOrange;
const render::Color& kCancel = kGrey;






ui::Button* MakeButton(GameObject* parent, const std::string& name, float x, float y, float w, float h,
                       const render::Color& color) {
    GameObject* go = Node(name, parent);
    Place(go, x, y, w, h);
    Panel(go, color);
    return go->AddComponent<ui::Button>();
}

// Non-owning pointers into one built layout. The layout object itself is not listed; callers reach
// it as the parent of `x`.
struct Layout {
    ui::Button* x;
    ui::Button* one;
    LocalizationText* oneText;
    ui::Button* cancel;
    LocalizationText* cancelText;
    ui::Button* apply;
    LocalizationText* applyText;
};

// One layout: an edged panel, a close button in its top right corner, and the button row.
Layout BuildLayout(GameObject* root, const std::string& name, float w, float h) {
    GameObject* layout = Node(name, root);
    Stretch(layout);
    // The edge is 8 larger than the panel each way, so a border of 4 shows on every side: 608 x
    // 448 around a 600 x 440 panel.
    Place(Node("Edge", layout), 0, 0, w + 8, h + 8)->AddComponent<ui::Image>()->SetColor(kPanelEdge);
    Panel(Place(Node("Panel", layout), 0, 0, w, h), kPanel);

    Layout out{};
    // The centre sits 44 in from the top and right edges; with a half size of 32 that leaves a gap
    // of 12. At 600 x 440 the centre is (256, 176).
    out.x = MakeButton(layout, "ButtonX", w / 2 - 44, h / 2 - 44, 64, 64, kClose);
    auto* mark = out.x->gameObject()->AddComponent<ui::Text>();
    mark->SetText("X");
    mark->SetFont(render::kFontKoreanBold);
    mark->SetFontSize(36);
    mark->SetAlignment(ui::TextAnchor::MiddleCenter);
    mark->SetRaycastTarget(false);

    // The row's centre is 80 above the bottom edge: -140 for a height of 440, -330 for 820.
    // Buttons 96 high keep 32 clear below them.
    const float row = -h / 2 + 80;
    // The single button overlaps the other two, so it is an alternative to the pair. At width 600
    // it spans -130 to 130, Cancel -255 to -25 and Apply 25 to 255. All three are left active
    // here.
    out.one = MakeButton(layout, "ButtonOne", 0, row, 260, 96, kApply);
    out.oneText = Label(out.one->gameObject(), "Text", 0, 36, render::Color::White());
    out.cancel = MakeButton(layout, "ButtonCancel", -w / 4 + 10, row, 230, 96, kCancel);
    out.cancelText = Label(out.cancel->gameObject(), "Text", 0, 36, render::Color::White());
    out.apply = MakeButton(layout, "ButtonApply", w / 4 - 10, row, 230, 96, kApply);
    out.applyText = Label(out.apply->gameObject(), "Text", 0, 36, render::Color::White());
    return out;
}

}  // namespace

std::shared_ptr<const anim::AnimatorController> MakePopupAnimatorController(std::string name, float openSeconds,
                                                                             float closeSeconds) {
    auto c = std::make_shared<anim::AnimatorController>();
    c->name = std::move(name);
    anim::AnimLayer layer;
    layer.name = "Base Layer";
    layer.defaultState = "Idle";
    layer.states.push_back({"Idle", 1.0f, true, 1.0f, {}});
    // No transition out: the opening stays in its state past its end, where its waiter looks.
    layer.states.push_back({AnimatorPopup::POPUP_SHOW_ANIMATION_NAME, openSeconds, false, 1.0f, {}});
    layer.states.push_back({AnimatorPopup::POPUP_HIDE_ANIMATION_NAME, closeSeconds, false, 1.0f, {}});
    c->layers.push_back(std::move(layer));
    return c;
}

// The static local is built once, on the first call, and stays alive for later boxes; it is const
// because they share it.
std::shared_ptr<const anim::AnimatorController> PopupAnimatorController() {
    static const std::shared_ptr<const anim::AnimatorController> controller =
        MakePopupAnimatorController("PopupCommon/", kOpenSeconds, kCloseSeconds);
    return controller;
}

GameObject* BuildPopupCommon(GameObject* parent) {
    GameObject* root = Node("PopupCommon", parent);
    // Switched off before any component is added, so PopupCommon does not wake until its fields
    // are filled.
    root->SetActive(false);
    Stretch(root);
    root->transform()->SetLocalPosition(0, 0, 0);
    auto* box = root->AddComponent<PopupCommon>();
    auto* animator = root->AddComponent<anim::Animator>();
    animator->SetController(PopupAnimatorController());
    box->animatorRoot = animator;

    GameObject* dim = Node("Dim", root);
    Stretch(dim);
    box->imageBlockBg = Panel(dim, {0, 0, 0, 0});

    Layout small = BuildLayout(root, "Small", 600, 440);
    Layout large = BuildLayout(root, "Large", 640, 820);
    // This relies on BuildLayout placing the X button directly under the layout object; an extra
    // level between them would make the box switch the wrong object.
    box->smallObject = small.x->gameObject()->parent();
    box->largeObject = large.x->gameObject()->parent();
    box->buttonSmallX = small.x;
    box->buttonSmallOne = small.one;
    box->textSmallOne = small.oneText;
    box->buttonSmallCancel = small.cancel;
    box->textSmallCancel = small.cancelText;
    box->buttonSmallApply = small.apply;
    box->textSmallApply = small.applyText;
    box->buttonLargeX = large.x;
    box->buttonLargeOne = large.one;
    box->textLargeOne = large.oneText;
    box->buttonLargeCancel = large.cancel;
    box->textLargeCancel = large.cancelText;
    box->buttonLargeApply = large.apply;
    box->textLargeApply = large.applyText;
    // Both layouts are built active, so the large one is turned off to leave only the small one
    // showing at first.
    large.x->gameObject()->parent()->SetActive(false);

    // A child of the root, not of a layout, so one text serves both sizes. It spans -80 to 160
    // vertically, just above the small row's top at -92.
    GameObject* desc = Node("Desc", root);
    Place(desc, 0, 40, 520, 240);
    box->descText = desc->AddComponent<LocalizationText>();
    box->descText->SetFont(render::kFontKorean);
    box->descText->SetFontSize(36);
    box->descText->SetColor(kInk);
    box->descText->SetAlignment(ui::TextAnchor::MiddleCenter);
    // The text's rectangle overlaps a corner of the small X button, so it must not take taps meant
    // for that button.
    box->descText->SetRaycastTarget(false);
    return root;
}

// Must run before the template is first requested by name.
void RegisterFrameworkTemplates() { Templates::Register("PopupCommon", BuildPopupCommon); }

CoverManager* BuildCoverCanvas(int sortingOrder) {
    GameObject* root = Node("CanvasCoverManager", nullptr);
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    GameObject* bg = Node("BlackBg", root);
    Stretch(bg);
    Panel(bg, {0, 0, 0, 0});  // invisible, but takes every tap
    GameObject* icon = Node("Icon", root);
    Place(icon, 0, 0, 120, 120);
    // Ignores taps so that those on the icon still reach the blocker behind it.
    Panel(icon, {1, 1, 1, 0.85f})->SetRaycastTarget(false);
    icon->SetActive(false);
    // Woken on an active object, so it switches itself off at once.
    auto* cover = root->AddComponent<CoverManager>();
    // Set after the component has woken, so its wake step cannot rely on either field.
    cover->goBlackBg = bg;
    cover->goIcon = icon;
    return cover;
}

}  // namespace mw
