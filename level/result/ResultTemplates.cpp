// The four result popups' templates. Amounts and the next button's text are written by the popups; the
// fixed captions are bound to string ids, so a language change relabels them.
#include <cmath>
#include <string>

#include "level/result/LevelResultPopups.h"
#include "level/result/PopupClearFinale.h"
#include "level/result/PopupFailContinue.h"
#include "level/result/PopupLeaveGame.h"
#include "level/result/PopupLevelClear.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Templates.h"
#include "platform/render/Layers.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/util/UiParts.h"
#include "ui/localization/LocalizationText.h"
#include "ui/template/FrameworkTemplates.h"
#include "ui/template/TemplateParts.h"

namespace mw {

namespace {

// Captions the string table holds.
constexpr int32_t STRING_CANCEL = 2;
constexpr int32_t STRING_RETRY = 3;
constexpr int32_t STRING_GIVE_UP = 150107;

using namespace templateparts;
const render::Color kAdTag{0.20f, 0.45f, 0.85f, 1};





// For pictures the layout counts on: the sprite is set without asking whether it exists, unlike
// Icon, which hides itself. Raycasts are off so that a picture on a button does not take the
// button's taps.
ui::Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite, float x, float y, float size) {
    ui::Image* img = Panel(Place(Node(name, parent), x, y, size, size), render::Color::White());
    img->SetSprite(sprite);
    img->SetRaycastTarget(false);
    return img;
}

// An icon drawn only where its picture is there (nothing stands in for it).
bool Icon(GameObject* parent, const std::string& sprite, float x, float size) {
    ui::Image* img = Panel(Place(Node("Icon", parent), x, 0, size, size), render::Color::White());
    img->SetRaycastTarget(false);
    // Callers use the result to decide whether the text beside the icon has to move over. On false
    // the node stays in the tree, switched off.
    if (uiparts::Art(img, sprite)) return true;
    img->gameObject()->SetActive(false);
    return false;
}


// A label in its own rectangle.
LocalizationText* LabelAt(GameObject* parent, const std::string& name, float x, float y, float w, float h, int size,
                          const render::Color& color, int32_t stringId = 0) {
    // The label is a child called "Text" inside the named node, so the returned component's
    // gameObject() is that child and not the node `name`. With stringId left at 0 no caption is
    // bound and the popup writes the text.
    return Label(Place(Node(name, parent), x, y, w, h), "Text", stringId, size, color);
}

// A button drawn with its picture when the content has one (else flat in `color`). A caption bound to a
// string id moves by `captionShift` beside the picture's symbol.
ui::Button* MakeButton(GameObject* parent, const std::string& name, float x, float y, float w, float h,
                       const render::Color& color, const std::string& sprite, int32_t captionId = 0, int size = 36,
                       float captionShift = 0) {
    GameObject* go = Place(Node(name, parent), x, y, w, h);
    // The result of Art is used here only for the caption. Callers that lay out their own contents
    // ask the button's Image for its sprite() instead, because just the button is returned.
    const bool drawn = uiparts::Art(Panel(go, color), sprite);
    auto* b = go->AddComponent<ui::Button>();
    // An id of 0 makes no label at all; such buttons get their texts and icons from the caller.
    if (captionId > 0) {
        LocalizationText* text = Label(go, "Text", captionId, size, render::Color::White());
        // The rectangle loses the shift on both sides, so its far edge still meets the button's
        // edge. With w = 312 and a shift of 36 it is 240 wide around 36, running from -84 to 156,
        // which is half of 312. The abs keeps this true for a shift to the left.
        if (drawn) Place(text->gameObject(), captionShift, 4, w - std::abs(captionShift) * 2, h);
    }
    return b;
}

// The close cross in the frame's top right corner; its picture draws the cross.
ui::Button* CloseButton(GameObject* panel, float w, float h, const std::string& sprite) {
    // Positions count from the panel's centre, so w / 2 and h / 2 are its top right corner. In a
    // 640 wide frame the flat button is centred at 276 and ends at 308, 12 inside the edge.
    ui::Button* x = MakeButton(panel, "ButtonX", w / 2 - 44, h / 2 - 44, 64, 64, kClose, sprite);
    if (x->GetComponent<ui::Image>()->sprite()) {
        // The larger picture keeps the same inset of 12: 320 - 52 + 40 is again 308. Returning
        // here leaves out the "X" text, which would otherwise lie over the drawn cross.
        Place(x->gameObject(), w / 2 - 52, h / 2 - 52, 80, 80);
        return x;
    }
    auto* mark = x->gameObject()->AddComponent<ui::Text>();
    mark->SetText("X");
    mark->SetFont(render::kFontKoreanBold);
    mark->SetFontSize(36);
    mark->SetAlignment(ui::TextAnchor::MiddleCenter);
    mark->SetRaycastTarget(false);
    return x;
}

// The "AD" mark of an advert button whose picture has none.
void AdTag(GameObject* parent, float x, float y) {
    GameObject* tag = Place(Node("AdTag", parent), x, y, 76, 44);
    Panel(tag, kAdTag)->SetRaycastTarget(false);
    auto* t = tag->AddComponent<ui::Text>();
    t->SetText("AD");
    t->SetFont(render::kFontKoreanBold);
    t->SetFontSize(28);
    t->SetColor(render::Color::White());
    t->SetAlignment(ui::TextAnchor::MiddleCenter);
    t->SetRaycastTarget(false);
}

// The popup's root, switched off, with its component, the popup animator and the dim behind the body.
template <class P>
P* Root(GameObject* parent, const std::string& name, bool dim = true) {
    // P must declare both animatorRoot and imageBlockBg, even when dim is false, since the plain
    // `if` below is compiled for every popup type.
    GameObject* root = Node(name, parent);
    // Switched off before the component is added, so the popup is put together while inactive. The
    // builders return it in that state, and whoever creates it has to activate it.
    root->SetActive(false);
    Stretch(root);
    auto* popup = root->AddComponent<P>();
    auto* animator = root->AddComponent<anim::Animator>();
    animator->SetController(PopupAnimatorController());
    popup->animatorRoot = animator;
    if (dim) {
        GameObject* d = Node("Dim", root);
        Stretch(d);
        // Starts fully transparent; the popup gets the image through imageBlockBg. With dim false
        // that member is left as it was.
        popup->imageBlockBg = Panel(d, {0, 0, 0, 0});
    }
    return popup;
}

// The popup's body: its frame's picture, or an edged flat panel without it.
GameObject* Frame(GameObject* root, float y, float w, float h, const std::string& sprite) {
    // Contents are parented to the returned Body and not to Panel, so their coordinates count from
    // the frame's centre whether or not the picture exists.
    GameObject* body = Place(Node("Body", root), 0, y, w, h);
    // Eight larger than the panel in both directions, which leaves a border of 4 on each side. It
    // is needed only around the flat panel and goes off when the frame has its picture.
    GameObject* edge = Place(Node("Edge", body), 0, 0, w + 8, h + 8);
    Panel(edge, kPanelEdge)->SetRaycastTarget(false);
    if (uiparts::Art(Panel(Place(Node("Panel", body), 0, 0, w, h), kPanel), sprite)) edge->SetActive(false);
    return body;
}

// Shows the cat's sleeping or waking picture for the state its animator plays.
class CatPose : public Component {
public:
    Ref<anim::Animator> animator;
    Ref<GameObject> sleep, wake;

    void LateUpdate() override {
        anim::Animator* a = animator.get();
        if (!a) return;
        // Any state other than CAT_WAKE_UP counts as asleep, so exactly one picture is wanted at a
        // time.
        const bool awake = a->GetCurrentAnimatorStateInfo().name == PopupLevelClear::CAT_WAKE_UP;
        // SetActive is called only when the picture's state differs from the wanted one, so a
        // frame without a change touches nothing. Both references are checked because they are
        // plain Refs that may be empty.
        if (GameObject* s = sleep.get(); s && s->activeSelf() == awake) s->SetActive(!awake);
        if (GameObject* w = wake.get(); w && w->activeSelf() != awake) w->SetActive(awake);
    }
};

// Built on the first call and then shared by every clear popup, hence the const: the controller
// describes the states, while the current state is read from the animator.
std::shared_ptr<const anim::AnimatorController> CatController() {
    static const std::shared_ptr<const anim::AnimatorController> controller = [] {
        auto c = std::make_shared<anim::AnimatorController>();
        c->name = "PopupLevelClear/Cat";
        anim::AnimLayer layer;
        layer.name = "Base Layer";
        // The default state is what makes a new popup start with the sleeping cat; CatPose
        // switches pictures once the animator reports CAT_WAKE_UP.
        layer.defaultState = PopupLevelClear::CAT_SLEEP;
        layer.states.push_back({PopupLevelClear::CAT_SLEEP, 1.2f, true, 1.0f, {}});
        layer.states.push_back({PopupLevelClear::CAT_WAKE_UP, 0.6f, false, 1.0f, {}});
        c->layers.push_back(std::move(layer));
        return c;
    }();
    return controller;
}

}  // namespace

// Builds three banners on top of each other, all switched off, and hands them to the popup through
// its three references. No dim is made for this popup.
GameObject* BuildPopupClearFinale(GameObject* parent) {
    auto* popup = Root<PopupClearFinale>(parent, "PopupClearFinale", false);
    GameObject* root = popup->gameObject();
    struct Banner {
        const char* name;
        const char* sprite;
        render::Color color;
        int food;
        Ref<GameObject>* slot;
    };
    // `food` selects a run of three goal block sprites for the flat version: 0 uses goal_block_0
    // to 2, 1 uses 3 to 5 and 2 uses 6 to 8. `slot` points into the popup, so the loop can fill
    // the right member.
    const Banner banners[] = {
        {"IngredientsPreparation", "popup_clear_finale_ingredients_preparation", {0.42f, 0.70f, 0.36f, 1}, 0,
         &popup->goIngredientsPreparation},
        {"Cooking", "popup_clear_finale_cooking", {0.90f, 0.42f, 0.22f, 1}, 1, &popup->goCooking},
        {"Plating", "popup_clear_finale_plating", {0.62f, 0.42f, 0.78f, 1}, 2, &popup->goPlating},
    };
    for (const Banner& b : banners) {
        GameObject* band = Place(Node(b.name, root), 0, 80, 720, 300);
        ui::Image* image = Panel(band, b.color);
        image->SetRaycastTarget(false);
        if (uiparts::Art(image, b.sprite)) {
            Place(band, 0, 80, 720, 360);  // the ribbon draws its phase's dish
        } else {
            // Without the ribbon, a pale stripe and three food pictures at x = -200, 0 and 200 are
            // laid over the band's flat colour.
            Panel(Place(Node("Stripe", band), 0, 0, 720, 220), {1, 1, 1, 0.25f})->SetRaycastTarget(false);
            for (int i = 0; i < 3; ++i)
                Picture(band, "Food" + std::to_string(i), "goal_block_" + std::to_string(b.food * 3 + i),
                        static_cast<float>(-200 + 200 * i), 0, 150);
        }
        // All bands share one place, so they would cover each other if they were left on.
        band->SetActive(false);
        *b.slot = band;
    }
    return root;
}

GameObject* BuildPopupLevelClear(GameObject* parent) {
    auto* popup = Root<PopupLevelClear>(parent, "PopupLevelClear");
    GameObject* root = popup->gameObject();
    const float w = 640, h = 820;
    GameObject* body = Frame(root, -40, w, h, "popup_level_clear_frame");

    // The cat sits on the frame's top edge: asleep until the credit is counted, then awake.
    GameObject* cat = Place(Node("Cat", body), 0, 290, 220, 170);
    ui::Image* sleepImage = Panel(Place(Node("Sleep", cat), 0, 0, 260, 200), render::Color::White());
    ui::Image* wakeImage = Panel(Place(Node("WakeUp", cat), 0, 0, 260, 200), render::Color::White());
    sleepImage->SetRaycastTarget(false);
    wakeImage->SetRaycastTarget(false);
    // Both pictures are required. If either is missing, both image nodes go off and the flat cat
    // is used, so the cat never changes between a drawn pose and an empty one.
    const bool drawnCat = uiparts::Art(sleepImage, "popup_level_clear_cat_sleep") &&
                          uiparts::Art(wakeImage, "popup_level_clear_cat_wakeup");
    if (drawnCat) {
        // The body is 820 high, so its top edge is at 410. A 200 high picture centred at 420 runs
        // from 320 to 520 and straddles that edge; the flat cat stays lower, at 290, inside the
        // frame.
        Place(cat, 0, 420, 260, 200);
        wakeImage->gameObject()->SetActive(false);
    } else {
        sleepImage->gameObject()->SetActive(false);
        wakeImage->gameObject()->SetActive(false);
        // The head is a panel on the cat node itself. It reaches up to 85, and the ears run from
        // 75 to 115, so they overlap it by 10 and stand out by 30.
        Panel(cat, {0.93f, 0.72f, 0.45f, 1})->SetRaycastTarget(false);
        Panel(Place(Node("EarLeft", cat), -70, 95, 50, 40), {0.93f, 0.72f, 0.45f, 1})->SetRaycastTarget(false);
        Panel(Place(Node("EarRight", cat), 70, 95, 50, 40), {0.93f, 0.72f, 0.45f, 1})->SetRaycastTarget(false);
    }
    // Added for the flat cat too, so that aniCat is set in both cases. CatPose joins only when
    // there are pictures to switch; on the flat cat it would turn an image node without art back
    // on.
    auto* catAnimator = cat->AddComponent<anim::Animator>();
    catAnimator->SetController(CatController());
    popup->aniCat = catAnimator;
    if (drawnCat) {
        auto* pose = cat->AddComponent<CatPose>();
        pose->animator = catAnimator;
        pose->sleep = sleepImage->gameObject();
        pose->wake = wakeImage->gameObject();
    }

    GameObject* coin = Place(Node("Reward", body), 0, 110, 500, 110);
    popup->goCoin = coin;
    // The icon ends at -110 and the amount's rectangle starts at -100, so the number has 300 units
    // without running under the icon.
    popup->transGoods = Picture(coin, "IconCredit", "icon_credit", -150, 0, 80)->gameObject();
    popup->textAcquireCoin = LabelAt(coin, "TextAcquireCoin", 50, 0, 300, 100, 60, kInk);

    GameObject* ad = Place(Node("AdOffer", body), 0, -80, 520, 150);
    popup->goAd = ad;
    popup->buttonAD = MakeButton(ad, "ButtonAD", 0, 0, 500, 130, kOrange, "popup_level_clear_button_ad");
    GameObject* adButton = popup->buttonAD->gameObject();
    // The button's picture carries the advert mark at its left end.
    const bool drawnAd = adButton->GetComponent<ui::Image>()->sprite() != nullptr;
    if (drawnAd) Place(adButton, 0, 0, 480, 160);
    else AdTag(adButton, -195, 0);
    // The advert mark stands at the picture's left end, so the amounts move right of it.
    const float iconCredit = drawnAd ? -60.0f : -105.0f, iconCoin = drawnAd ? 105.0f : 75.0f;
    // The amounts are placed relative to their icons, so moving an icon moves its number. On the
    // picture the credit icon covers -88 to -32 and its amount -30 to 80. On the flat button the
    // AD tag ends at -157 and the icon starts at -133.
    popup->transGoodsAD = Picture(adButton, "IconCredit", "icon_credit", iconCredit, 0, 56)->gameObject();
    popup->textAdCredit =
        LabelAt(adButton, "TextAdCredit", iconCredit + 85, 0, drawnAd ? 110.0f : 120.0f, 80, 38, render::Color::White());
    popup->transCoinAD = Picture(adButton, "IconCoin", "icon_coin", iconCoin, 0, 56)->gameObject();
    popup->textAdCoin = LabelAt(adButton, "TextAdCoin", iconCoin + (drawnAd ? 80.0f : 90.0f), 0, drawnAd ? 100.0f : 120.0f,
                                80, 38, render::Color::White());

    GameObject* notice = Place(Node("InterstitialAD", body), 0, -205, 200, 56);
    popup->goInterstitialAD = notice;
    // Transparent, so that without the notice's picture nothing but the AD tag shows in this
    // place.
    ui::Image* noticeImage = Panel(notice, {0, 0, 0, 0});
    noticeImage->SetRaycastTarget(false);
    if (uiparts::Art(noticeImage, "popup_level_clear_ad_notice")) Place(notice, 0, -205, 420, 64);
    else AdTag(notice, 0, 0);

    popup->buttonNextLevel =
        MakeButton(body, "ButtonNext", 0, -320, 380, 130, kGreen, "popup_level_clear_button_next");
    // Made here and not through MakeButton's captionId, because the popup needs the label itself
    // to write its text. On the picture it covers -180 to 60 of a button reaching from -190 to
    // 190, which leaves the right part to the arrow.
    popup->textNext = Label(popup->buttonNextLevel->gameObject(), "Text", 0, 40, render::Color::White());
    // Beside the picture's arrow.
    if (popup->buttonNextLevel->GetComponent<ui::Image>()->sprite())
        Place(popup->textNext->gameObject(), -60, 4, 240, 130);
    return root;
}

// Builds the offer to go on after a failure. The move and time groups share one place and are both
// left on here, so the popup has to choose between them through goMoveMode and goTimeMode.
GameObject* BuildPopupFailContinue(GameObject* parent) {
    auto* popup = Root<PopupFailContinue>(parent, "PopupFailContinue");
    GameObject* root = popup->gameObject();
    const float w = 640, h = 760;
    GameObject* body = Frame(root, -20, w, h, "popup_fail_continue_frame");
    popup->buttonX = CloseButton(body, w, h, "popup_fail_continue_button_x");

    // The extra moves or seconds, beside their icon.
    GameObject* moves = Place(Node("MoveMode", body), 0, 170, 400, 150);
    popup->goMoveMode = moves;
    GameObject* time = Place(Node("TimeMode", body), 0, 170, 400, 150);
    popup->goTimeMode = time;
    // Only a drawn icon, covering -180 to -40, pushes its text over to be centred at 70. Without
    // it the text keeps the placement Label gave it.
    const bool drawnMove = Icon(moves, "popup_fail_continue_move", -110, 140);
    const bool drawnTime = Icon(time, "popup_fail_continue_time", -110, 140);
    popup->textPlusMove = Label(moves, "TextPlusMove", 0, 96, kOrange);
    if (drawnMove) Place(popup->textPlusMove->gameObject(), 70, 0, 240, 150);
    popup->textPlusTime = Label(time, "TextPlusTime", 0, 96, kOrange);
    if (drawnTime) Place(popup->textPlusTime->gameObject(), 70, 0, 240, 150);

    popup->buttonContinueCoin =
        MakeButton(body, "ButtonContinueCoin", 0, -40, 440, 120, kGreen, "popup_fail_continue_button_coin");
    GameObject* coin = popup->buttonContinueCoin->gameObject();
    // The button's picture carries the coin at its left end.
    if (coin->GetComponent<ui::Image>()->sprite()) {
        // The button takes the picture's proportions in place of 440 x 120. The price then covers
        // -85 to 175, leaving the coin the part from -210 to -85.
        Place(coin, 0, -40, 420, 154);
        popup->textContinueCoin = LabelAt(coin, "TextContinueCoin", 45, 4, 260, 100, 48, render::Color::White());
    } else {
        // The flat button needs a coin of its own, from -142 to -78; the price starts at -70.
        Picture(coin, "IconCoin", "icon_coin", -110, 0, 64);
        popup->textContinueCoin = LabelAt(coin, "TextContinueCoin", 40, 0, 220, 100, 44, render::Color::White());
    }

    popup->buttonContinueAD =
        MakeButton(body, "ButtonContinueAD", 0, -200, 440, 120, kOrange, "popup_fail_continue_button_ad");
    GameObject* adButton = popup->buttonContinueAD->gameObject();
    // One group on the button's own object takes in its mark and text as well, so the popup can
    // treat the whole advert button as one through canvasGroup.
    popup->canvasGroup = adButton->AddComponent<ui::CanvasGroup>();
    // The button's picture carries the advert mark at its left end.
    if (adButton->GetComponent<ui::Image>()->sprite()) {
        Place(adButton, 0, -200, 420, 154);
        popup->textPlusMoveAD = LabelAt(adButton, "TextPlusMoveAD", 45, 4, 260, 100, 48, render::Color::White());
    } else {
        // The tag covers -148 to -72 and the text starts at -50, so the two stay apart on the flat
        // button.
        AdTag(adButton, -110, 0);
        popup->textPlusMoveAD = LabelAt(adButton, "TextPlusMoveAD", 50, 0, 200, 100, 44, render::Color::White());
    }
    return root;
}

// Three buttons of 130 height stand 145 apart, leaving gaps of 15. The lowest ends at -250, 30
// above the bottom of the 560 high frame; a change to either height has to keep that room.
GameObject* BuildPopupLeaveGame(GameObject* parent) {
    auto* popup = Root<PopupLeaveGame>(parent, "PopupLeaveGame");
    GameObject* root = popup->gameObject();
    const float w = 600, h = 560;
    GameObject* body = Frame(root, 0, w, h, "popup_leave_game_frame");
    popup->buttonX = CloseButton(body, w, h, "popup_leave_game_button_x");
    // Each button's picture carries its symbol at the left end; the caption stands beside it.
    popup->buttonLeave = MakeButton(body, "ButtonLeave", 0, 105, 312, 130, kOrange, "popup_leave_game_button_leave",
                                    STRING_GIVE_UP, 38, 36);
    popup->buttonRestart = MakeButton(body, "ButtonRestart", 0, -40, 312, 130, kOrange,
                                      "popup_leave_game_button_restart", STRING_RETRY, 38, 36);
    // The button that goes on playing carries the cancel caption: it cancels leaving, not the
    // level.
    popup->buttonContinue = MakeButton(body, "ButtonContinue", 0, -185, 312, 130, kGreen,
                                       "popup_leave_game_button_continue", STRING_CANCEL, 38, 36);
    return root;
}

// Ties each name to its builder. The names match those of the root nodes, and a template can be
// found by its name only after this has run.
void RegisterLevelResultTemplates() {
    Templates::Register("PopupClearFinale", BuildPopupClearFinale);
    Templates::Register("PopupLevelClear", BuildPopupLevelClear);
    Templates::Register("PopupFailContinue", BuildPopupFailContinue);
    Templates::Register("PopupLeaveGame", BuildPopupLeaveGame);
}

}  // namespace mw
