/*
 * Shows the credit won, pays it when the count-up ends, and leaves the level when the popup
 * closes. SetData resets the state for this show and starts the count-up, whose end calls
 * OnCoinUp. A watched advert pays a second time through OnShowRewardAD. Closing runs from Hide,
 * through a possible interstitial, to OnHide, which tells the game to leave. The flags _bReplay,
 * _bADRewarded and _bClosing decide which of these steps may still happen.
 */
#include "level/result/PopupLevelClear.h"

#include <utility>

#include "data/player/UserInfo.h"
#include "data/topbar/TopGoodsUI.h"
#include "level/Game.h"
#include "level/result/ResultRules.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/WaitCache.h"
#include "shell/services/StartupServices.h"
#include "shell/sound/SoundManager.h"
#include "shell/util/Utility.h"

namespace mw {

namespace {

void SetShown(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.get()) g->SetActive(on);
}

Vector2 WorldOf(const Ref<GameObject>& go) {
    if (GameObject* g = go.get()) {
        const Vector3 p = g->transform()->position();
        return {p.x, p.y};
    }
    return {};
}

// Only the visual flight: without a top bar nothing flies, and the payment does not depend on it.
void FlyToTopBar(TopGoodsUI::E_Type eType, Vector2 from) {
    if (TopGoodsUI* bar = TopGoodsUI::TryGet()) bar->PlayGoodsAni(eType, from);
}


}  // namespace

void PopupLevelClear::PellmoorAwake() {
    AnimatorPopup::PellmoorAwake();
    Bind(buttonAD, this, &PopupLevelClear::OnClickAD);
    Bind(buttonNextLevel, this, &PopupLevelClear::OnClickNextLevel);
}

void PopupLevelClear::SetData(int32_t nEarnedTotalCoin) {
    Game* game = Game::TryGet();
    const Game::E_GameMode mode = game ? game->eGameMode() : Game::E_GameMode::NONE;
    _bReplay = mode == Game::E_GameMode::REPLAY;
    // Cleared for each show, or a reward or close from an earlier one would block the buttons.
    _bADRewarded = false;
    _bClosing = false;
    if (ui::Button* ad = buttonAD.get()) ad->SetInteractable(true);
    PlayCat(CAT_SLEEP);
    if (_bReplay) {
        // A level played again pays nothing.
        _nAcquireCredit = 0;
        _nAcquireCoinAD = 0;
        SetShown(goCoin, false);
        PlayCat(CAT_WAKE_UP);
    } else {
        _nAcquireCredit = nEarnedTotalCoin;
        // For 120 earned credit the advert offers "+12" coins beside "+120" credit.
        _nAcquireCoinAD = result::TenthRoundedHalfToEven(nEarnedTotalCoin);
        if (ui::Text* t = textAdCoin.get()) t->SetText(Utility::UseStringBuilder("+{0}", _nAcquireCoinAD));
        if (ui::Text* t = textAdCredit.get()) t->SetText(Utility::UseStringBuilder("+{0}", _nAcquireCredit));
        if (TopGoodsUI* bar = TopGoodsUI::TryGet()) bar->Attach(this);
        PlaySFX(E_SFX::zib_sfx_coin_count);
        Ref<PopupLevelClear> self(this);
        // The amount and the starting point are copied, so the end of the count-up does not have
        // to read them from a popup that may be gone.
        const int32_t credit = _nAcquireCredit;
        const Vector2 from = WorldOf(transGoods);
        Utility::AnimateNumber(textAcquireCoin, 0, credit, true, [self, credit, from] { OnCoinUp(self, credit, from); });
        SetShown(goCoin, true);
    }
    // Runs for a replay as well, and before the next line, so the interstitial notice already
    // takes this level into account.
    if (GamePlayState* record = result::PlayRecord()) record->AddProgressLevel();
    SetShown(goInterstitialAD, result::IsShowInterstitial());
    switch (mode) {
        case Game::E_GameMode::REPLAY:
            if (ui::Text* t = textNext.get()) t->SetText(result::Text(STRING_NEXT_REPLAY));
            SetShown(goAd, false);
            break;
        case Game::E_GameMode::CHALLENGE:
            if (ui::Text* t = textNext.get()) t->SetText(result::Text(STRING_NEXT_CHALLENGE));
            SetShown(goAd, true);
            break;
        // Also covers a missing game, whose mode was set to NONE above.
        default:
            if (ui::Text* t = textNext.get()) t->SetText(result::Text(STRING_NEXT_LEVEL));
            SetShown(goAd, true);
            break;
    }
}

void PopupLevelClear::OnCoinUp(Ref<PopupLevelClear> popup, int32_t nCredit, Vector2 from) {
    UserInfo& user = *UserInfo::Instance();
    // The error is used up here: it cancels one payment and is then cleared, so it does not cancel
    // the next one.
    if (user.isError) {
        // The server refused this level's report: it holds no such credit, so none is added here.
        user.isError = false;
    } else {
        user.AcquireCreditNotDisplay(nCredit, 0, EVENT_CLEAR_REWARD);
    }
    // Paid before the flight: a landing that comes at once (no flight on screen) shows the new balance.
    FlyToTopBar(TopGoodsUI::E_Type::CREDIT_CARD, from);
    // The popup is needed only for the cat; the credit has been dealt with by now.
    if (PopupLevelClear* p = popup.get()) p->PlayCat(CAT_WAKE_UP);
}

void PopupLevelClear::OnClickAD() {
    result::Tap();
    // No new advert starts once the close has begun, since an interstitial may already be on its
    // way.
    if (_bReplay || _bADRewarded || _bClosing) return;
    Ref<PopupLevelClear> self(this);
    result::ShowRewardAD(result::AD_UNIT_CLEAR_REWARD, [self] {
        if (PopupLevelClear* p = self.get()) p->OnShowRewardAD();
    });
}

void PopupLevelClear::OnShowRewardAD() {
    // Unlike the tap, this does not test _bClosing: an advert started before the close still pays.
    // A repeated reward call stops here.
    if (_bReplay || _bADRewarded) return;
    _bADRewarded = true;
    if (ui::Button* ad = buttonAD.get()) ad->SetInteractable(false);
    // At once, not with the area's hiding: a close within the next moments must already see that a
    // rewarded advert was watched, or an interstitial would follow it.
    if (GamePlayState* record = result::PlayRecord()) record->isShowAD = true;
    if (isActiveAndEnabled()) StartRoutine(ADHideRoutine());
    UserInfo& user = *UserInfo::Instance();
    // With 120 earned this adds another 120 credit and 12 coins. The label then counts from 0 to
    // 240, the total of both credit payments, but the count itself pays nothing, as no end
    // callback is passed.
    user.AcquireCreditNotDisplay(_nAcquireCredit, 0, EVENT_AD_BONUS);
    user.AcquireCoinNotDisplay(_nAcquireCoinAD, EVENT_AD_BONUS);
    FlyToTopBar(TopGoodsUI::E_Type::CREDIT_CARD, WorldOf(transGoodsAD));
    FlyToTopBar(TopGoodsUI::E_Type::COIN, WorldOf(transCoinAD));
    Utility::AnimateNumber(textAcquireCoin, 0, 2 * _nAcquireCredit, true);
    if (services::GameServer* server = services::StartupServices::Get().gameServer.get()) server->GameADReward();
}

Routine PopupLevelClear::ADHideRoutine() {
    co_await WaitCache::WaitForSeconds(AD_HIDE_SECONDS);
    // The advert area and the interstitial notice disappear together, 0.2 s after the reward.
    SetShown(goAd, false);
    SetShown(goInterstitialAD, false);
}

void PopupLevelClear::OnClickNextLevel() {
    result::Tap();
    Hide();
}

void PopupLevelClear::Hide() {
    if (IsHide() || _bClosing) return;
    // Set before the interstitial step, because IsHide may stay false until the base close runs; a
    // second tap on the next button must not start another one.
    _bClosing = true;
    DetachTopBar();
    Ref<PopupLevelClear> self(this);
    result::CloseAfterInterstitial([self] {
        // Calls the base close directly, as the override would stop at _bClosing.
        if (PopupLevelClear* p = self.get()) p->AnimatorPopup::Hide();
    });
}

void PopupLevelClear::OnHide() {
    _bClosing = false;
    // Repeats the detach from Hide for a close that reached this point without going through it.
    DetachTopBar();
    // Placed here rather than in the button handler, so that any route to this close leaves the
    // level as a clear.
    if (Game* game = Game::TryGet()) game->LeaveGame(true, true, false);
    AnimatorPopup::OnHide();
}

void PopupLevelClear::PlayCat(const char* state) {
    // An animator that is missing or not active is skipped, so the cat simply keeps its present
    // state.
    if (anim::Animator* cat = aniCat.get(); cat && cat->isActiveAndEnabled()) cat->Play(state);
}

void PopupLevelClear::DetachTopBar() {
    if (TopGoodsUI* bar = TopGoodsUI::TryGet()) bar->Detach(this);
}

}  // namespace mw
