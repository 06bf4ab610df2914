#pragma once
// The clear popup, 0.5 s after the bonus: counts the level's credit up and pays it, offers a rewarded
// advert that pays the credit once more and a tenth of it in coins, counts the level towards the
// interstitial rule, and its close leaves the level as a clear. A REPLAY clear pays nothing and offers
// no advert.
//
//   PopupManager::Instance()->Show<PopupLevelClear>(E_Resource::PopupLevelClear)->SetData(earnedTotalCredit);
#include <cstdint>

#include "platform/engine/Routine.h"
#include "platform/engine/Vector.h"
#include "ui/popup/AnimatorPopup.h"

namespace mw {
namespace ui {
class Button;
class Text;
}  // namespace ui

class PopupLevelClear : public AnimatorPopup {
public:
    static constexpr int32_t STRING_NEXT_REPLAY = 190012;
    static constexpr int32_t STRING_NEXT_CHALLENGE = 190015;
    static constexpr int32_t STRING_NEXT_LEVEL = 223;
    static constexpr float AD_HIDE_SECONDS = 0.2f;
    static constexpr const char* CAT_SLEEP = "Clear_cat_sleep";
    static constexpr const char* CAT_WAKE_UP = "Clear_cat_wakeup01";
    static constexpr const char* EVENT_CLEAR_REWARD = "Level Clear Reward";
    static constexpr const char* EVENT_AD_BONUS = "Level Clear ADs Bonus";

    Ref<ui::Text> textAcquireCoin, textAdCoin, textAdCredit;
    Ref<ui::Button> buttonAD, buttonNextLevel;
    Ref<ui::Text> textNext;
    Ref<anim::Animator> aniCat;
    Ref<GameObject> goAd, goInterstitialAD, goCoin;
    Ref<GameObject> transGoods, transGoodsAD, transCoinAD;

    void PellmoorAwake() override;
    // Called right after the registry's Show with the play record's earnedTotalCredit.
    void SetData(int32_t nEarnedTotalCoin);
    void OnClickAD();
    void OnClickNextLevel();
    // The rewarded advert was watched (or the player owns the all-adverts package).
    void OnShowRewardAD();
    // The top bar detaches; the interstitial first when its rule holds, then the animated close.
    void Hide() override;
    // Leaves the level as a clear, then the base close work.
    void OnHide() override;

    int32_t acquireCredit() const { return _nAcquireCredit; }
    int32_t acquireCoinAD() const { return _nAcquireCoinAD; }

private:
    // The count-up has ended: pays the credit unless a level report was answered with an error. Runs
    // on the SDK object, so it pays also when the popup has closed first.
    static void OnCoinUp(Ref<PopupLevelClear> popup, int32_t nCredit, Vector2 from);
    Routine ADHideRoutine();
    void PlayCat(const char* state);
    void DetachTopBar();

    int32_t _nAcquireCredit = 0;
    int32_t _nAcquireCoinAD = 0;
    bool _bReplay = false;
    bool _bADRewarded = false;  // one advert reward per clear
    bool _bClosing = false;     // the close has begun (an interstitial may stand in front of it)
};

}  // namespace mw
