#pragma once
// The bar at the top of the screen: lives with the time to the next one, coins and credits, buttons to
// buy each and one for the options. Popups that want it above themselves attach while open; it sits just
// above the last one that attached, below every popup in the lobby once none holds it, and hidden
// outside the lobby then. Goods earned fly to it and its numbers count up when they land. Its per-frame
// update grants the lives that have fallen due (LifeManager), so lives refill while the bar is on.
//
// It shares the popups' parent (the registry's object), since its sibling index among them decides
// what it is drawn above. The wallet is read through the start-up services' player; the parts above
// this folder (the effects layer's goods flight, the lobby's level ball, the shops and the options)
// through TopGoodsUI::Services.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Scoped.h"
#include "platform/engine/Vector.h"
#include "shell/SingletonForSceneObject.h"

namespace mw {

class AbstractPopup;
namespace ui {
class Button;
class Text;
}  // namespace ui

class TopGoodsUI : public SingletonForSceneObject<TopGoodsUI> {
public:
    // Also the goods kind of the wallet's spending operations.
    enum class E_Type : int32_t { COIN = 0, CREDIT_CARD = 1, HEART = 2, ETC = 3 };

    static constexpr float kHiddenY = 200;  // local y out of sight above the screen
    static constexpr float kShownY = 60;
    static constexpr float kSlideSeconds = 0.7f;

    // What the bar is handed from the parts above the data layer. Empty members: a flight lands at once,
    // an ETC flight aims at the bar itself, a button logs that its popup is not there.
    struct Services {
        // The effects layer's goods flight; onArrive runs once when the icons land.
        std::function<void(E_Type, Vector2 from, Vector3 to, std::function<void()> onArrive)> showGoods;
        // The world position of the lobby level ball's dish picture, when there is one.
        std::function<std::optional<Vector3>()> levelBallFoodPosition;
        std::function<void()> showHeartShop;
        // The shop on its coin (COIN) or credit (CREDIT_CARD) tab.
        std::function<void(E_Type tab)> showShop;
        // The options in their lobby form.
        std::function<void()> showOptionLobby;

        static Services& Get();
        [[nodiscard]] static Scoped<Services> Install(Services services);
    };

    // The parts, set by the builder before the bar wakes.
    Ref<ui::Text> textHeart;
    Ref<ui::Text> textHeartTime;
    Ref<ui::Button> buttonAddHeart;
    Ref<GameObject> transHeart, transCoin, transCredit;  // where flying icons land
    Ref<ui::Text> textCoin, textCreditCard;
    Ref<ui::Button> buttonAddCredit, buttonAddCoin;
    Ref<ui::Button> buttonOption;
    Ref<GameObject> goHeartPlus;  // shown when no life is left
    Ref<GameObject> goInfinite;

    void PellmoorAwake() override;

    // On, counting both balances to the wallet; off.
    void Show();
    void Hide();
    // The first slide-in: only while the bar sits at kHiddenY.
    void InitShow();
    void Attach(AbstractPopup* popup);
    void Detach(AbstractPopup* popup);
    void SetHeart(int32_t n);
    // Counts a balance (COIN, CREDIT_CARD) to n; other kinds are ignored.
    void SetGoods(E_Type eType, int32_t n);
    void SetGoodsImmediately(E_Type eType, int32_t n);
    // Flies icons of the kind from a world position to the bar; the completion runs when they land. The
    // caller adds the goods to the wallet after this call; the landing shows the change.
    void PlayGoodsAni(E_Type eType, Vector2 start, std::function<void()> onComplete = {});
    void AttachHeartTime(ui::Text* text);
    void DetachHeartTime(ui::Text* text);
    void AttachHeartCount(ui::Text* text);
    void DetachHeartCount(ui::Text* text);

    void OnClickHeart();
    void OnClickCoin();
    void OnClickCredit();
    void OnClickOption();

    int32_t prevCoin() const { return _nPrevCoin; }
    int32_t prevCreditCard() const { return _nPrevCreditCard; }

protected:
    void Update() override;

private:
    void SetUIGoodsSibling();
    void NoneRemains();
    void OnPlayCoinAni(const std::function<void()>& onComplete);
    void OnPlayCreditCardAni(const std::function<void()>& onComplete);
    void OnPlayHeartAni(const std::function<void()>& onComplete);

    std::vector<Ref<AbstractPopup>> _listPopupRequested;
    Transform* _trans = nullptr;
    int32_t _nPrevCoin = 0;
    int32_t _nPrevCreditCard = 0;
    std::vector<Ref<ui::Text>> _listHeartTime;
    std::vector<Ref<ui::Text>> _listHeartCount;
};

// Builds the bar (switched off until shown) under the popup registry's object and returns it.
TopGoodsUI* BuildTopGoodsUI(GameObject* popupParent);

}  // namespace mw
