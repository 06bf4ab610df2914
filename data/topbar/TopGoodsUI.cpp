/*
 * Runs a bar with lives, coins and credits, and keeps it drawn just above the popup that last
 * asked for it. Attached popups form a stack of weak handles; when it runs empty, the bar drops to
 * the lowest place in the lobby or hides elsewhere. Coin and credit amounts are pushed in by
 * callers and landed flights, with the last number remembered as the start of the next count,
 * while the life texts are polled from LifeManager in Update. Shops, options and flights are
 * reached through callbacks in Services, which are tested before use because they may be unset.
 */
#include "data/topbar/TopGoodsUI.h"

#include <algorithm>
#include <string>

#include "data/lives/LifeManager.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/services/StartupServices.h"
#include "shell/sound/SoundManager.h"
#include "shell/util/UiParts.h"
#include "shell/util/Utility.h"
#include "ui/popup/AbstractPopup.h"

namespace mw {

namespace {

// Null while no player service is installed; the two readers below then report 0.
services::Player* Wallet() { return services::StartupServices::Get().player.get(); }
int32_t WalletCoin() { return Wallet() ? Wallet()->GetCoin() : 0; }
int32_t WalletCredit() { return Wallet() ? Wallet()->GetCreditCard() : 0; }

bool LobbyIsShow() {
    const auto& lobby = services::StartupServices::Get().lobby;
    return lobby && lobby->IsShow();
}

void SetActive(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}
// Switches the whole game object that carries the component, not just the component. A
// Ref<GameObject> picks the plain overload above, and a dead handle is ignored in both.
template <class C>
void SetActive(const Ref<C>& c, bool on) {
    if (C* p = c.get()) p->gameObject()->SetActive(on);
}

void SetText(const Ref<ui::Text>& t, const std::string& s) {
    if (ui::Text* p = t.get()) p->SetText(s);
}

// Falls back to the given transform when the object is gone, and to the zero vector when there is
// no transform either.
Vector3 PositionOf(const Ref<GameObject>& go, Transform* fallback) {
    if (GameObject* g = go.get()) return g->transform()->position();
    return fallback ? fallback->position() : Vector3{};
}

// Adds once; a list of weak handles drops the texts that are gone.
void AddText(std::vector<Ref<ui::Text>>& list, ui::Text* text) {
    if (!text) return;
    std::erase_if(list, [](const Ref<ui::Text>& r) { return !r; });
    if (std::none_of(list.begin(), list.end(), [text](const Ref<ui::Text>& r) { return r.get() == text; }))
        list.emplace_back(text);
}
// Dead handles go out in the same sweep as the match, so a null text removes just the dead ones.
void RemoveText(std::vector<Ref<ui::Text>>& list, ui::Text* text) {
    std::erase_if(list, [text](const Ref<ui::Text>& r) { return !r || r.get() == text; });
}
void WriteAll(const std::vector<Ref<ui::Text>>& list, const std::string& s) {
    for (const Ref<ui::Text>& r : list) SetText(r, s);
}

}  // namespace

TopGoodsUI::Services& TopGoodsUI::Services::Get() {
    static auto* services = new Services();  // lives for the process
    return *services;
}

Scoped<TopGoodsUI::Services> TopGoodsUI::Services::Install(Services services) {
    return Scoped<Services>(Get(), std::move(services));
}

// ---- creation ----

void TopGoodsUI::PellmoorAwake() {
    // The click handlers hold this weak handle instead of a raw this, so a click that arrives
    // after the bar is destroyed does nothing.
    Ref<TopGoodsUI> self(this);
    auto bind = [&self](const Ref<ui::Button>& button, void (TopGoodsUI::*handler)()) {
        if (ui::Button* b = button.get()) {
            b->onClick().SubscribeForLifetime([self, handler] {
                if (TopGoodsUI* live = self.get()) (live->*handler)();
            });
        }
    };
    bind(buttonAddHeart, &TopGoodsUI::OnClickHeart);
    bind(buttonAddCoin, &TopGoodsUI::OnClickCoin);
    bind(buttonAddCredit, &TopGoodsUI::OnClickCredit);
    bind(buttonOption, &TopGoodsUI::OnClickOption);
    _trans = transform();
    // InitShow compares against exactly this y to tell whether the bar has slid in yet.
    _trans->SetLocalPosition(0, kHiddenY, 0);
    _listPopupRequested.clear();
    _listHeartTime.clear();
    _listHeartCount.clear();
    // The bar's own texts join the same lists as texts attached from outside, so Update has one
    // path for both. The lists were cleared just before, so these two come first.
    AddText(_listHeartTime, textHeartTime.get());
    AddText(_listHeartCount, textHeart.get());
    SetActive(goHeartPlus, false);
    Hide();
}

// ---- showing ----

void TopGoodsUI::Show() {
    // Brings the bar up and counts from the last remembered amounts to the wallet's: with 120
    // remembered and 150 in the wallet, the coin text runs from 120 to 150.
    gameObject()->SetActive(true);
    SetGoods(E_Type::COIN, WalletCoin());
    SetGoods(E_Type::CREDIT_CARD, WalletCredit());
}

void TopGoodsUI::Hide() { gameObject()->SetActive(false); }

void TopGoodsUI::InitShow() {
    // Once the slide has moved the bar off kHiddenY, further calls return here and the bar stays
    // where it is.
    if (_trans->localPosition().y != kHiddenY) return;
    tween::LocalMoveY(_trans, kShownY, kSlideSeconds).SetEase(tween::Ease::OutQuart);
}

// ---- the popups that hold the bar ----

void TopGoodsUI::Attach(AbstractPopup* popup) {
    if (!popup) return;
    Show();
    // A popup that attaches again moves to the end instead of appearing twice: with A, B in the
    // list, attaching A gives B, A, and the bar follows A.
    std::erase_if(_listPopupRequested, [popup](const Ref<AbstractPopup>& r) { return r.get() == popup; });
    _listPopupRequested.emplace_back(popup);
    SetUIGoodsSibling();
}

void TopGoodsUI::Detach(AbstractPopup* popup) {
    if (!popup) return;
    std::erase_if(_listPopupRequested, [popup](const Ref<AbstractPopup>& r) { return r.get() == popup; });
    // The list may still hold handles of destroyed popups at this point. SetUIGoodsSibling drops
    // them from the end and falls through to NoneRemains if nothing live is left.
    if (!_listPopupRequested.empty()) {
        SetUIGoodsSibling();
    } else {
        NoneRemains();
    }
}

// Gives back the option button that SetUIGoodsSibling hides while a popup holds the bar, then
// settles where the bar rests.
void TopGoodsUI::NoneRemains() {
    SetActive(buttonOption, true);
    if (LobbyIsShow()) {
        _trans->SetAsFirstSibling();  // below every popup
    } else {
        Hide();
    }
}

void TopGoodsUI::SetUIGoodsSibling() {
    // A requester destroyed without detaching is dropped once it is the last.
    while (!_listPopupRequested.empty() && !_listPopupRequested.back()) _listPopupRequested.pop_back();
    if (_listPopupRequested.empty()) {
        // The same rule as the last detach, so the bar does not stay up outside the lobby.
        NoneRemains();
        return;
    }
    // Cannot be null: the loop above removed dead handles from the end, and the empty case has
    // returned.
    AbstractPopup* top = _listPopupRequested.back().get();
    SetActive(buttonOption, false);
    const int popupIndex = top->transform()->GetSiblingIndex();
    // The index is taken after the bar leaves its place: from below the popup, the popup's own index
    // is the place just above it.
    const int barIndex = _trans->GetSiblingIndex();
    // With the bar at 0 and the popup at 3, taking the bar out shifts the popup to 2, so 3 is
    // right above it. With the bar at 5 and the popup at 3, the popup stays at 3 and the bar goes
    // to 4. Comparing the indexes makes sense only while both share a parent.
    _trans->SetSiblingIndex(barIndex < popupIndex ? popupIndex : popupIndex + 1);
}

// ---- numbers ----

void TopGoodsUI::SetHeart(int32_t n) {
    // Holds until the next Update with a ready LifeManager, which rewrites this text from the
    // current life count.
    SetText(textHeart, std::to_string(n));
    SetActive(goHeartPlus, n <= 0);
}

// Hearts and other kinds are ignored here. The remembered amount is set to the target as soon as
// the count starts, so a call during a running count begins from that target and not from the
// number on screen.
void TopGoodsUI::SetGoods(E_Type eType, int32_t n) {
    if (eType == E_Type::COIN) {
        Utility::AnimateNumber(textCoin, _nPrevCoin, n, true);
        _nPrevCoin = n;
    } else if (eType == E_Type::CREDIT_CARD) {
        Utility::AnimateNumber(textCreditCard, _nPrevCreditCard, n, true);
        _nPrevCreditCard = n;
    }
}

void TopGoodsUI::SetGoodsImmediately(E_Type eType, int32_t n) {
    if (eType == E_Type::COIN) {
        // Remembered here too, so a later SetGoods counts on from this number and not from an
        // older one.
        _nPrevCoin = n;
        SetText(textCoin, Utility::UseStringBuilder("{0:n0}", n));
    } else if (eType == E_Type::CREDIT_CARD) {
        _nPrevCreditCard = n;
        SetText(textCreditCard, Utility::UseStringBuilder("{0:n0}", n));
    }
}

// ---- goods flights ----

void TopGoodsUI::PlayGoodsAni(E_Type eType, Vector2 start, std::function<void()> onComplete) {
    // Each flight carries its own completion: two flights of a kind in the air at once each run theirs
    // once (a reward granted on landing is neither lost nor doubled).
    Ref<TopGoodsUI> self(this);
    Vector3 target;
    std::function<void()> arrival;
    switch (eType) {
        case E_Type::COIN:
            // Taken at take-off, before the completion can add the reward. With 100 coins and a
            // completion that grants 50, the landing counts from 100 to 150; a second such flight
            // landing later goes on from 150 to 200.
            _nPrevCoin = WalletCoin();
            target = PositionOf(transCoin, _trans);
            arrival = [self, onComplete] {
                if (TopGoodsUI* live = self.get()) {
                    live->OnPlayCoinAni(onComplete);
                } else if (onComplete) {
                    // With the bar gone there is no text to animate, but the completion still has
                    // to run, since it may grant the reward.
                    onComplete();
                }
            };
            break;
        case E_Type::CREDIT_CARD:
            _nPrevCreditCard = WalletCredit();
            target = PositionOf(transCredit, _trans);
            arrival = [self, onComplete] {
                if (TopGoodsUI* live = self.get()) {
                    live->OnPlayCreditCardAni(onComplete);
                } else if (onComplete) {
                    onComplete();
                }
            };
            break;
        case E_Type::HEART:
            // No amount is remembered for hearts, because Update polls the life count.
            target = PositionOf(transHeart, _trans);
            arrival = [self, onComplete] {
                if (TopGoodsUI* live = self.get()) {
                    live->OnPlayHeartAni(onComplete);
                } else if (onComplete) {
                    onComplete();
                }
            };
            break;
        case E_Type::ETC: {
            // A decoration, booster or item: to the lobby's level ball. Its completion still runs.
            const Services& services = Services::Get();
            // Empty both when no callback is installed and when the callback has no position to
            // give; the flight then aims at the bar itself.
            std::optional<Vector3> ball = services.levelBallFoodPosition ? services.levelBallFoodPosition() : std::nullopt;
            target = ball ? *ball : _trans->position();
            arrival = onComplete;
            break;
        }
        default:
            log::Error("TopGoodsUI.PlayGoodsAni: no goods kind " + std::to_string(static_cast<int32_t>(eType)));
            // Leaves before the sound and the flight, and onComplete is not run for an unknown
            // kind.
            return;
    }
    PlaySFX(E_SFX::zib_sfx_coin_fly);
    const Services& services = Services::Get();
    if (services.showGoods) {
        services.showGoods(eType, start, target, std::move(arrival));
    } else if (arrival) {
        // With nothing to draw the flight, the landing happens at once, so the completion and the
        // count are not skipped.
        arrival();
    }
}

void TopGoodsUI::OnPlayCoinAni(const std::function<void()>& onComplete) {
    PlaySFX(E_SFX::zib_sfx_coin_value_change);
    // Must run before the wallet is read: a reward granted in here is then part of the amount
    // counted to.
    if (onComplete) onComplete();
    const int32_t coin = WalletCoin();
    Utility::AnimateNumber(textCoin, _nPrevCoin, coin, true);
    _nPrevCoin = coin;
}

void TopGoodsUI::OnPlayCreditCardAni(const std::function<void()>& onComplete) {
    PlaySFX(E_SFX::zib_sfx_coin_value_change);
    if (onComplete) onComplete();
    // Read after the completion for the same reason as with coins, so the count ends on the
    // credits including the reward.
    const int32_t credit = WalletCredit();
    Utility::AnimateNumber(textCreditCard, _nPrevCreditCard, credit, true);
    _nPrevCreditCard = credit;
}

void TopGoodsUI::OnPlayHeartAni(const std::function<void()>& onComplete) {
    PlaySFX(E_SFX::zib_sfx_coin_value_change);
    if (onComplete) onComplete();  // the count follows through the per-frame update
}

// ---- the life texts ----

void TopGoodsUI::AttachHeartTime(ui::Text* text) { AddText(_listHeartTime, text); }
// A destroyed text need not be detached: writing skips its dead handle, and the next attach or
// detach on that list sweeps it out.
void TopGoodsUI::DetachHeartTime(ui::Text* text) { RemoveText(_listHeartTime, text); }
void TopGoodsUI::AttachHeartCount(ui::Text* text) { AddText(_listHeartCount, text); }
void TopGoodsUI::DetachHeartCount(ui::Text* text) { RemoveText(_listHeartCount, text); }

void TopGoodsUI::Update() {
    LifeManager* life = LifeManager::TryGet();
    if (!life || !life->isReady()) return;  // nothing to show for lives yet
    if (life->isInfinite()) {
        SetActive(goInfinite, true);
        SetActive(buttonAddHeart, false);
        // Hides the number so that the infinity sign can take its place on the heart icon;
        // attached count texts elsewhere stay visible.
        SetActive(textHeart, false);
        WriteAll(_listHeartTime, life->GetRemainInfiniteMinSecString());
    } else {
        SetActive(goInfinite, false);
        SetActive(buttonAddHeart, true);
        SetActive(textHeart, true);
        // A charge that has come due is booked before the texts are built, so they show the new
        // state in this frame. IsFreeChargeMax is asked again afterwards because the refresh may
        // have filled the lives.
        if (!life->IsFreeChargeMax() && life->GetNextChargeSeconds() <= 0) life->SetLifeAndRefreshSeconds();
        WriteAll(_listHeartTime, life->IsFreeChargeMax() ? std::string("MAX") : life->GetParseMinSecString());
        SetActive(goHeartPlus, life->currentLife() <= 0);
    }
    // Written in both cases, so attached count texts keep showing the stored number of lives
    // during an infinite period.
    WriteAll(_listHeartCount, std::to_string(life->currentLife()));
}

// ---- buttons ----

namespace {
// An unset callback is logged as information, not as an error: the tap sounds and nothing opens.
void Missing(const char* what) { log::Info(std::string("top goods bar: ") + what + " is not there yet"); }
}  // namespace

void TopGoodsUI::OnClickHeart() {
    PlaySFX(E_SFX::zib_sfx_button_tap);
    if (const auto& show = Services::Get().showHeartShop) {
        show();
    } else {
        Missing("the lives shop");
    }
}

void TopGoodsUI::OnClickCoin() {
    PlaySFX(E_SFX::zib_sfx_button_tap);
    // Coins and credits open the same shop callback; the kind passed tells it which button was
    // tapped.
    if (const auto& show = Services::Get().showShop) {
        show(E_Type::COIN);
    } else {
        Missing("the shop");
    }
}

void TopGoodsUI::OnClickCredit() {
    PlaySFX(E_SFX::zib_sfx_button_tap);
    if (const auto& show = Services::Get().showShop) {
        show(E_Type::CREDIT_CARD);
    } else {
        Missing("the shop");
    }
}

void TopGoodsUI::OnClickOption() {
    PlaySFX(E_SFX::zib_sfx_button_tap);
    if (const auto& show = Services::Get().showOptionLobby) {
        show();
    } else {
        Missing("the options");
    }
}

// ---- the bar's objects ----

TopGoodsUI* BuildTopGoodsUI(GameObject* popupParent) {
    GameObject* root = uiparts::FullRect(popupParent, "TopGoodsUI");
    root->SetActive(false);  // wakes on a complete tree
    // Anchored to the top, 60 below it: at the resting local y of 60 its top edge meets the screen's.
    ui::Image* bar = uiparts::Panel(root, "Bar", {0, 110}, {}, {0.36f, 0.22f, 0.16f, 0.92f});
    uiparts::Art(bar, "ui_topbar");
    ui::RectTransform* rect = ui::RectOf(bar->gameObject());
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    // The anchors span the parent's full width, so a width of 0 here means no difference from the
    // parent, while 110 is the real height.
    rect->SetSizeDelta({0, 110});
    rect->SetAnchoredPosition({0, -TopGoodsUI::kShownY});
    GameObject* b = bar->gameObject();

    // The slots' picture is dark: the amounts on it read in white.
    bool darkSlots = false;
    auto slot = [b, &darkSlots](const std::string& name, float x, float width) {
        ui::Image* back = uiparts::Panel(b, name, {width, 64}, {x, 0}, {0.98f, 0.92f, 0.8f, 1});
        // Each slot call refreshes darkSlots, and label reads it, so a slot has to be built before
        // the texts that lie on it.
        darkSlots = uiparts::Art(back, "ui_topbar_slot");
        return back->gameObject();
    };
    auto icon = [](GameObject* parent, const std::string& name, const std::string& sprite, float x) {
        ui::Image* i = uiparts::Panel(parent, name, {64, 64}, {x, 0}, render::Color::White());
        i->SetSprite(sprite);
        return i->gameObject();
    };
    auto label = [&darkSlots](ui::Text* t) {
        if (darkSlots) t->SetColor(render::Color::White());
        return t;
    };
    // A button whose picture draws its symbol in place of the caption.
    auto symbol = [](GameObject* parent, const std::string& name, const std::string& caption, const std::string& sprite,
                     float x) {
        ui::Button* button = uiparts::Button(parent, name, caption, {48, 48}, {x, 0}, nullptr);
        // The caption is blanked only when the picture could be used; otherwise "+" or "≡" stays
        // as the visible symbol.
        if (uiparts::Art(button->GetComponent<ui::Image>(), sprite))
            if (Transform* t = button->transform()->Find("Label")) t->gameObject()->GetComponent<ui::Text>()->SetText("");
        return button;
    };
    auto plus = [&symbol](GameObject* parent, const std::string& name, float x) {
        return symbol(parent, name, "+", "icon_plus", x);
    };

    // The root is still inactive, so PellmoorAwake waits for the activation at the end. The
    // buttons and life texts must be assigned by then, because it subscribes to and lists whatever
    // it finds in the fields.
    auto* ui = root->AddComponent<TopGoodsUI>();
    // The x values are centres: the heart slot covers -350 to -130, coins -110 to 100, credits 110
    // to 300, and the option button 306 to 354. Widening one slot means shifting its neighbours.
    GameObject* heart = slot("Heart", -240, 220);
    // Half a slot less half an icon puts the icon flush with the left edge: 110 - 32 = 78 here,
    // 105 - 32 = 73 for coins and 95 - 32 = 63 for credits.
    GameObject* heartIcon = icon(heart, "IconHeart", "icon_heart", -78);
    ui->transHeart = heartIcon;
    ui->textHeart = label(uiparts::Label(heartIcon, "TextHeart", "", 30, {64, 64}));
    ui->goHeartPlus = label(uiparts::Label(heartIcon, "HeartPlus", "+", 26, {28, 28}, {24, -24}))->gameObject();
    // Shares the icon's spot with TextHeart; Update shows one of the two at a time.
    ui->goInfinite = label(uiparts::Label(heartIcon, "Infinite", "∞", 40, {64, 64}))->gameObject();
    // A child of the slot, not of the icon or the count, so the time stays visible when Update
    // hides the number.
    ui->textHeartTime = label(uiparts::Label(heart, "TextHeartTime", "", 28, {100, 50}, {8, 0}));
    ui->buttonAddHeart = plus(heart, "ButtonAddHeart", 82);

    GameObject* coin = slot("Coin", -5, 210);
    ui->transCoin = icon(coin, "IconCoin", "icon_coin", -73);
    ui->textCoin = label(uiparts::Label(coin, "TextCoin", "0", 28, {110, 50}, {3, 0}));
    ui->buttonAddCoin = plus(coin, "ButtonAddCoin", 77);

    GameObject* credit = slot("Credit", 205, 190);
    ui->transCredit = icon(credit, "IconCredit", "icon_credit", -63);
    ui->textCreditCard = label(uiparts::Label(credit, "TextCreditCard", "0", 28, {90, 50}, {5, 0}));
    ui->buttonAddCredit = plus(credit, "ButtonAddCredit", 67);

    ui->buttonOption = symbol(b, "ButtonOption", "≡", "icon_settings", 330);
    root->SetActive(true);  // PellmoorAwake hides it again
    return ui;
}

}  // namespace mw
