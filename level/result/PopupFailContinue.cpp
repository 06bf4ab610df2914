/*
 * Offers the player more moves for coins or for a rewarded advert, or lets them give up, and
 * reports the outcome through one of two callbacks. PellmoorAwake binds the buttons and reads the
 * price, then SetData stores the callbacks and must run after each show. Both ways of continuing
 * end in Continue, while giving up ends in OnClickX. Either one empties both callbacks before the
 * close, so a single offer yields at most one outcome. The top bar is attached in SetData and
 * released in Hide and again in OnHide.
 */
#include "level/result/PopupFailContinue.h"

#include <utility>

#include "data/player/UserInfo.h"
#include "data/table/TableManager.h"
#include "data/topbar/TopGoodsUI.h"
#include "level/Game.h"
#include "level/MissionCount.h"
#include "level/GameUI.h"
#include "level/result/ResultRules.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/services/StartupServices.h"
#include "shell/util/Utility.h"

namespace mw {

namespace {

void SetShown(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}

void SetLabel(const Ref<ui::Text>& label, const std::string& text) {
    if (ui::Text* t = label.get()) t->SetText(text);
}


// Answers true when the game, its UI or the mission count is absent, so the offer falls back to
// its moves form.
bool IsMoveMission() {
    Game* game = Game::TryGet();
    const MissionCount* limit = game && game->gameUI ? game->gameUI->missionCount : nullptr;
    return !limit || limit->IsMoveMission();
}

}  // namespace

void PopupFailContinue::PellmoorAwake() {
    AnimatorPopup::PellmoorAwake();
    Bind(buttonX, this, &PopupFailContinue::OnClickX);
    Bind(buttonContinueCoin, this, &PopupFailContinue::OnClickContinueCoin);
    Bind(buttonContinueAD, this, &PopupFailContinue::OnClickContinueAD);
    const TableManager* tables = TableManager::TryGet();
    // Tables that are still loading count the same as a missing row, and this is read once, at
    // awake.
    const Table_goodsRow* row =
        tables && tables->isLoadComplete() ? tables->GetgoodsRow(Table_goodsRow::CONTINUE) : nullptr;
    if (row && row->cost >= 0) {
        // Kept as a member because the label and the later spend must use the same price.
        _nContinueCostCoin = row->cost;
        SetLabel(textContinueCoin, Utility::GetAnimateNumber(_nContinueCostCoin, true));
    } else {
        // Without a price the coin continue would be free: it is refused instead.
        _nContinueCostCoin = -1;
        log::Error("PopupFailContinue: no continue price in the goods table; the coin continue is off");
        if (ui::Button* coin = buttonContinueCoin.get()) coin->SetInteractable(false);
    }
    // With a config value of 5 this label reads "+5"; the timed one adds the seconds unit after
    // the number.
    SetLabel(textPlusMove, Utility::UseStringBuilder("+{0}", result::Config(CONFIG_CONTINUE_MOVE)));
    SetLabel(textPlusMoveAD, Utility::UseStringBuilder("+{0}", result::Config(CONFIG_CONTINUE_MOVE_AD)));
    SetLabel(textPlusTime,
             Utility::UseStringBuilder("+{0}{1}", result::Config(CONFIG_CONTINUE_TIME), result::Text(STRING_SECONDS)));
}

void PopupFailContinue::SetData(DelegateContinue onContinue, std::function<void()> onEnd) {
    if (TopGoodsUI* bar = TopGoodsUI::TryGet()) bar->Attach(this);
    const bool moves = IsMoveMission();
    SetShown(goMoveMode, moves);
    SetShown(goTimeMode, !moves);
    // The advert's move count is hidden on a timed level, but its button stays.
    if (ui::Text* ad = textPlusMoveAD.get()) ad->gameObject()->SetActive(moves);
    // The flag is stored in the preferences, so it outlasts this popup. Once set, the advert
    // button is dimmed to half alpha and takes no taps.
    const bool adUsed = PrefsManager::GetInt(PREF_USE_CONTINUE_AD, 0) != 0;
    if (ui::CanvasGroup* group = canvasGroup.get()) group->SetAlpha(adUsed ? AD_USED_ALPHA : 1.0f);
    if (ui::Button* ad = buttonContinueAD.get()) ad->SetInteractable(!adUsed);
    _delegateContinue = std::move(onContinue);
    _onEnd = std::move(onEnd);
}

void PopupFailContinue::OnClickContinueCoin() {
    // A tap that reaches the offer while it closes (the back key under the closing cover) is no choice.
    if (IsHide()) return;
    result::Tap();
    // Second barrier behind the disabled button: a negative price must never reach SpendGoods.
    if (_nContinueCostCoin < 0) return;
    // This move count is also what the callback receives on a timed level; CONFIG_CONTINUE_TIME
    // only feeds a label here.
    const int32_t moves = result::Config(CONFIG_CONTINUE_MOVE);
    const std::string detail = Utility::UseStringBuilder("Move+: {0} Moves", moves);
    if (!UserInfo::Instance()->SpendGoods(E_GoodsType::COIN, _nContinueCostCoin, "Move+", detail)) {
        // Too few coins: nothing is spent, the shop opens over the offer and the offer stays.
        if (const auto& shop = TopGoodsUI::Services::Get().showShop) {
            shop(TopGoodsUI::E_Type::COIN);
        } else {
            log::Warning("PopupFailContinue: too few coins and no shop to open");
        }
        return;
    }
    Continue(moves);
}

void PopupFailContinue::OnClickContinueAD() {
    if (IsHide()) return;
    result::Tap();
    if (PrefsManager::GetInt(PREF_USE_CONTINUE_AD, 0) != 0) return;  // once per level
    // The advert's answer comes later, so the callback holds a Ref and does nothing if the popup
    // can no longer be reached.
    Ref<PopupFailContinue> self(this);
    result::ShowRewardAD(result::AD_UNIT_CONTINUE_REWARD, [self] {
        if (PopupFailContinue* p = self.get()) p->OnRewardedAD();
    });
}

void PopupFailContinue::OnRewardedAD() {
    // A reward that arrives once the offer has gone continues nothing.
    if (IsHide()) return;
    // Written when the reward arrives, not at the tap, so an advert that gave no reward leaves the
    // offer open.
    PrefsManager::SetInt(PREF_USE_CONTINUE_AD, 1);
    Continue(result::Config(CONFIG_CONTINUE_MOVE_AD));
}

void PopupFailContinue::OnClickX() {
    if (IsHide()) return;
    if (Game* game = Game::TryGet()) game->SendFailAppEvent();
    result::Tap();
    // Taken into a local and cleared first, so that nothing run by the close can reach either
    // callback again; the end callback then runs after Hide.
    std::function<void()> end = std::move(_onEnd);
    _onEnd = nullptr;
    _delegateContinue = nullptr;
    Hide();
    if (end) end();
}

void PopupFailContinue::Continue(int32_t nAddMove) {
    DelegateContinue resume = std::move(_delegateContinue);
    _delegateContinue = nullptr;
    _onEnd = nullptr;
    Hide();
    if (resume) resume(nAddMove);
}

void PopupFailContinue::Hide() {
    // A repeated call must not start the closing animation twice.
    if (IsHide()) return;
    AnimatorPopup::Hide();
    if (TopGoodsUI* bar = TopGoodsUI::TryGet()) bar->Detach(this);
}

void PopupFailContinue::OnHide() {
    // Closed at once from outside (a restart closing every popup) it must not hold the top bar either.
    if (TopGoodsUI* bar = TopGoodsUI::TryGet()) bar->Detach(this);
    AnimatorPopup::OnHide();
}

}  // namespace mw
