// The top goods bar: its place among the popups that hold it, the life texts it keeps each frame (and
// the due lives it grants while on), the goods flights and count-ups, the slide-in and the buttons.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/lives/LifeManager.h"
#include "data/topbar/TopGoodsUI.h"
#include "platform/io/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/records/LocalDataManager.h"
#include "shell/services/StartupServices.h"
#include "shell/timer/TimerManager.h"
#include "shell/util/UiParts.h"
#include "support/EngineHarness.h"
#include "tests/shell/records/TempDataFolder.h"
#include "support/services/FakeServices.h"
#include "tests/ui/UiFixture.h"
#include "ui/popup/AbstractPopup.h"

namespace mw::test {
namespace {

using E_Type = TopGoodsUI::E_Type;

using FakeWallet = FakePlayer;  // the bar reads its coin and creditCard

// A flight held in the air until the test lands it.
struct Flight {
    E_Type kind;
    Vector2 from;
    Vector3 to;
    // Completion handed over by the bar; nothing calls it until the test does, so a test decides
    // when and in which order flights end.
    std::function<void()> land;
};

// With the presentation systems: the slide-in is a tween.
class TopBar : public UiTest {
protected:
    // Order matters here: the store is installed before the user id is set, and the services and
    // hooks before the bar is built and gets its first frame.
    void SetUp() override {
        UiTest::SetUp();
        store = std::make_unique<io::Preferences>(folder.path() + "/prefs.dat");
        installedStore = PrefsManager::InstallStore(store.get());
        PrefsManager::SetUID("P1");
        LocalDataManager::Instance()->SetUID("P1");
        services::StartupServices s;
        s.player = wallet;
        s.lobby = lobby;
        installedServices = services::StartupServices::Install(std::move(s));
        TopGoodsUI::Services hooks;
        hooks.showGoods = [this](E_Type kind, Vector2 from, Vector3 to, std::function<void()> land) {
            flights.push_back({kind, from, to, std::move(land)});
        };
        // Reads the member at call time, so a test can set levelBall after SetUp and still have
        // the bar see it.
        hooks.levelBallFoodPosition = [this] { return levelBall; };
        hooks.showHeartShop = [this] { opened.push_back("heart shop"); };
        // Any tab other than COIN is recorded as credit.
        hooks.showShop = [this](E_Type tab) { opened.push_back(tab == E_Type::COIN ? "shop: coin" : "shop: credit"); };
        hooks.showOptionLobby = [this] { opened.push_back("options"); };
        installedHooks = TopGoodsUI::Services::Install(std::move(hooks));

        registry = GameObject::Create("PopupManager");
        bar = BuildTopGoodsUI(registry);
        // Created after the bar under the same parent, which gives the starting order "bar A B C"
        // that the order tests build on.
        for (const char* name : {"A", "B", "C"}) popups[name] = GameObject::Create(name, registry)->AddComponent<AbstractPopup>();
        harness.Step(1);
    }

    // The registry's children in drawing order, the bar as "bar".
    std::string Order() const {
        // The bar is recognised by its object rather than its name, so the expected strings don't
        // depend on what the builder calls it.
        std::string out;
        for (std::size_t i = 0; i < registry->childCount(); ++i) {
            const GameObject* c = registry->GetChild(i);
            out += (out.empty() ? "" : " ") + (c == bar->gameObject() ? std::string("bar") : c->name());
        }
        return out;
    }
    bool Shown() const { return bar->gameObject()->activeSelf(); }
    bool OptionOn() const { return bar->buttonOption->gameObject()->activeSelf(); }
    static std::string TextOf(const Ref<ui::Text>& t) { return t->text(); }
    // Starts the lives with a cap of 5 and 1800 seconds for each life, which is why a fresh
    // countdown reads "30:00". The stored count is written first, so that it is in place when the
    // timer starts.
    void StartLives(int32_t stored) {
        PrefsManager::SetInt(PrefsManager::LIFE, stored);
        LifeManager::Instance()->StartTimer(5, 1800);
        ASSERT_TRUE(harness.StepUntil([] { return LifeManager::Instance()->isReady(); }, 5));
    }
    // Steps whole frames at 60 per second. Adding 0.5 rounds to the nearest frame, so 0.35 s gives
    // 21 frames even if the product comes out just under 21.
    void Seconds(double s) { harness.Step(static_cast<int>(s * 60 + 0.5)); }

    // Members are destroyed in reverse order: the handle that installed the store goes before the
    // store, and the store before the folder that holds its file. Keep that order when adding
    // members.
    TempDataFolder folder;
    std::unique_ptr<io::Preferences> store;
    Scoped<io::Preferences*> installedStore;
    std::shared_ptr<FakeWallet> wallet = std::make_shared<FakeWallet>();
    // Tests start inside the lobby; those that need the other behaviour set shown to false
    // themselves.
    std::shared_ptr<FakeLobby> lobby = [] {
        auto l = std::make_shared<FakeLobby>();
        l->shown = true;
        return l;
    }();
    Scoped<services::StartupServices> installedServices;
    Scoped<TopGoodsUI::Services> installedHooks;
    std::vector<Flight> flights;
    std::optional<Vector3> levelBall;
    std::vector<std::string> opened;
    GameObject* registry = nullptr;
    TopGoodsUI* bar = nullptr;
    std::map<std::string, AbstractPopup*> popups;
};

TEST_F(TopBar, StartsHiddenOutOfSightBelowThePopups) {
    EXPECT_FALSE(Shown());
    EXPECT_EQ(bar->transform()->localPosition().y, TopGoodsUI::kHiddenY);
    EXPECT_EQ(Order(), "bar A B C");
    EXPECT_FALSE(bar->goHeartPlus->activeSelf());
}

// The rows run on one bar, so each starts from the order and the set of holders left by the row
// before; inserting or moving a row changes the expectations after it. The option button is off
// while a popup holds the bar and comes back when the last one lets go.
TEST_F(TopBar, SitsJustAboveTheLastPopupThatHoldsIt) {
    struct Step {
        const char* op;     // "attach", "detach", "destroy"
        const char* popup;
        // Applied before the operation. It decides what happens when the last holder leaves: in
        // the lobby the bar stays on and drops to the bottom, outside it the bar is switched off
        // and keeps its place.
        bool inLobby;
        const char* order;  // the registry's children afterwards
        bool shown;
        bool optionOn;
    };
    const Step steps[] = {
        {"attach", "A", true, "A bar B C", true, false},
        {"attach", "B", true, "A B bar C", true, false},
        {"detach", "B", true, "A bar B C", true, false},
        {"attach", "B", true, "A B bar C", true, false},
        {"attach", "A", true, "A bar B C", true, false},  // attached twice: one entry, now the last
        {"detach", "A", true, "A B bar C", true, false},  // B holds it still
        {"detach", "B", true, "bar A B C", true, true},   // none left in the lobby: below every popup
        {"attach", "C", false, "A B C bar", true, false},
        {"detach", "C", false, "A B C bar", false, true},  // none left outside the lobby: hidden
        {"attach", "A", false, "A bar B C", true, false},
        {"attach", "C", false, "A B C bar", true, false},
        {"destroy", "C", false, "A B bar", true, false},   // gone without detaching
        {"attach", "B", false, "A B bar", true, false},
        {"detach", "B", false, "A bar B", true, false},    // the dead C is skipped: back above A
        {"detach", "A", false, "A bar B", false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.op) + " " + s.popup);
        lobby->shown = s.inLobby;
        AbstractPopup* p = popups[s.popup];
        // Wrapped in std::string because comparing two char pointers with == would compare
        // addresses, not text.
        if (std::string(s.op) == "attach") {
            bar->Attach(p);
        } else if (std::string(s.op) == "detach") {
            bar->Detach(p);
        } else {
            // Destroyed at once rather than at the end of a frame, since the order is checked
            // below without stepping one.
            DestroyImmediate(p->gameObject());
        }
        EXPECT_EQ(Order(), s.order);
        EXPECT_EQ(Shown(), s.shown);
        EXPECT_EQ(OptionOn(), s.optionOn);
    }
}

TEST_F(TopBar, ABarBelowAnAttachingPopupLandsDirectlyAboveIt) {
    // The bar sits below A and B; A (not the top one) attaches: above A, still below B.
    bar->Attach(nullptr);
    // Attaching null leaves the order alone.
    EXPECT_EQ(Order(), "bar A B C");
    bar->Attach(popups["B"]);
    EXPECT_EQ(Order(), "A B bar C");
    bar->Detach(popups["B"]);
    EXPECT_EQ(Order(), "bar A B C");
    bar->Attach(popups["A"]);
    // Coming from below, the bar ends at the index A had (1), because A moves down to 0. Coming
    // from above, as in the table's "A B bar C" to "A bar B C", it ends one past A's index.
    // Placement code has to tell these two cases apart.
    EXPECT_EQ(Order(), "A bar B C");
}

// A and B are destroyed without detaching, so they may still be listed when C detaches. Dead
// entries must not count as holders, or the bar would stay on with nobody using it.
TEST_F(TopBar, EveryRequesterGoneHidesTheBarOutsideTheLobby) {
    lobby->shown = false;
    bar->Attach(popups["A"]);
    bar->Attach(popups["B"]);
    DestroyImmediate(popups["A"]->gameObject());
    DestroyImmediate(popups["B"]->gameObject());
    bar->Attach(popups["C"]);
    bar->Detach(popups["C"]);
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(OptionOn());
}

TEST_F(TopBar, TheLifeTextsFollowTheLivesEveryFrame) {
    StartLives(5);
    bar->Show();
    ui::Text* shopCount = uiparts::Label(registry, "ShopCount", "", 20, {80, 40});
    ui::Text* shopTime = uiparts::Label(registry, "ShopTime", "", 20, {80, 40});
    bar->AttachHeartCount(shopCount);
    bar->AttachHeartTime(shopTime);
    // Attached a second time on purpose: the single detach further down must be enough to stop the
    // updates.
    bar->AttachHeartTime(shopTime);
    harness.Step(1);
    EXPECT_EQ(TextOf(bar->textHeart), "5");
    EXPECT_EQ(TextOf(bar->textHeartTime), "MAX");
    EXPECT_EQ(shopCount->text(), "5");
    EXPECT_EQ(shopTime->text(), "MAX");
    EXPECT_FALSE(bar->goHeartPlus->activeSelf());

    // From 5 lives to 0: the countdown starts at the full 1800 seconds and the plus sign appears.
    LifeManager::Instance()->Decrease(5);
    harness.Step(1);
    EXPECT_EQ(TextOf(bar->textHeart), "0");
    EXPECT_EQ(TextOf(bar->textHeartTime), "30:00");
    EXPECT_TRUE(bar->goHeartPlus->activeSelf());
    Seconds(1);
    EXPECT_EQ(TextOf(bar->textHeartTime), "29:59");
    EXPECT_EQ(shopTime->text(), "29:59");

    // The shop closes: its texts are left as they were.
    bar->DetachHeartCount(shopCount);
    bar->DetachHeartTime(shopTime);
    Seconds(1);
    // The detached text stays at "29:59" while the bar's own moves on to "29:58", which shows that
    // the double attach left no second entry behind.
    EXPECT_EQ(shopTime->text(), "29:59");
    EXPECT_EQ(TextOf(bar->textHeartTime), "29:58");

    // While infinite time runs, the time text shows what is left of it, 600 seconds as "10:00",
    // and the life count and its add button are hidden.
    LifeManager::Instance()->AddInfiniteTime(600);
    harness.Step(1);
    EXPECT_TRUE(bar->goInfinite->activeSelf());
    EXPECT_FALSE(bar->buttonAddHeart->gameObject()->activeSelf());
    EXPECT_FALSE(bar->textHeart->gameObject()->activeSelf());
    EXPECT_EQ(TextOf(bar->textHeartTime), "10:00");
    // One second beyond the 600, so the infinite time has surely run out.
    Seconds(601);
    EXPECT_FALSE(bar->goInfinite->activeSelf());
    EXPECT_TRUE(bar->textHeart->gameObject()->activeSelf());
}

TEST_F(TopBar, DueLivesAreGrantedOnlyWhileTheBarIsOn) {
    StartLives(5);
    LifeManager::Instance()->Decrease(2);
    bar->Show();
    bar->Hide();
    // Leaves 2 seconds until the next life instead of half an hour. The 10 seconds stepped next
    // pass that point by 8 with the bar hidden.
    TimerManager::Instance()->Modify(LifeManager::TIMER_ID, 2);
    Seconds(10);
    EXPECT_EQ(LifeManager::Instance()->currentLife(), 3) << "hidden: nothing granted";
    bar->Show();
    harness.Step(1);
    EXPECT_EQ(LifeManager::Instance()->currentLife(), 4) << "granted on the first frame it shows";
    EXPECT_EQ(TextOf(bar->textHeart), "4");
    // The next life is counted from the moment the last one fell due, not from when it was
    // granted: 1800 - 8 = 1792 seconds, or 29:52.
    EXPECT_EQ(TextOf(bar->textHeartTime), "29:52");  // the 8 s since it fell due count
}

TEST_F(TopBar, ACoinFlightKeepsTheNumberUntilItLandsThenCountsUp) {
    wallet->coin = 500;
    bar->Show();
    // Lets the text settle on the wallet's 500 before the flight, so that later changes come from
    // the flight alone.
    Seconds(1);
    ASSERT_EQ(TextOf(bar->textCoin), "500");

    bool landed = false;
    bar->PlayGoodsAni(E_Type::COIN, {100, -200}, [&] { landed = true; });
    // The wallet is already at 1700 during the flight, so a bar that refreshed from it each frame
    // would give the total away before the icons arrive.
    wallet->coin = 1700;  // the caller adds the goods after starting the flight
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0].kind, E_Type::COIN);
    EXPECT_EQ(flights[0].from.x, 100);
    EXPECT_EQ(flights[0].to.x, bar->transCoin->transform()->position().x);
    EXPECT_EQ(flights[0].to.y, bar->transCoin->transform()->position().y);
    Seconds(1);
    EXPECT_EQ(TextOf(bar->textCoin), "500") << "the text keeps its value while the icons fly";
    EXPECT_FALSE(landed);

    flights[0].land();
    // The caller's completion runs inside land(), without waiting for a frame or for the count-up.
    EXPECT_TRUE(landed);
    Seconds(0.35);
    const std::string mid = TextOf(bar->textCoin);
    // Partway through the count the text must have left 500 without reaching 1,700; a jump
    // straight to the total would fail here.
    EXPECT_NE(mid, "500");
    EXPECT_NE(mid, "1,700");
    // Brings the time since landing to 0.75 s, by which the count must be finished.
    Seconds(0.4);
    EXPECT_EQ(TextOf(bar->textCoin), "1,700");
    EXPECT_EQ(bar->prevCoin(), 1700);
}

// Two flights of the same kind are in the air together, so a single completion slot per kind, or
// one for the whole bar, would lose or repeat a callback. Landing them as 0, 2, 1 also shows that
// completions follow the landings and not the starts.
TEST_F(TopBar, OverlappingFlightsEachRunTheirOwnCompletionOnce) {
    bar->Show();
    std::vector<std::string> ran;
    bar->PlayGoodsAni(E_Type::HEART, {0, 0}, [&] { ran.push_back("first"); });
    bar->PlayGoodsAni(E_Type::HEART, {0, 0}, [&] { ran.push_back("second"); });
    wallet->creditCard = 40;
    bar->PlayGoodsAni(E_Type::CREDIT_CARD, {0, 0}, [&] { ran.push_back("credit"); });
    ASSERT_EQ(flights.size(), 3u);
    flights[0].land();
    flights[2].land();
    flights[1].land();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "credit", "second"}));
    Seconds(1);
    EXPECT_EQ(TextOf(bar->textCreditCard), "40");
}

TEST_F(TopBar, OtherGoodsFlyToTheLevelBallAndStillComplete) {
    bar->Show();
    // ETC goods have no counter on the bar to fly to; their target is the position returned by the
    // levelBallFoodPosition hook.
    levelBall = Vector3{-120, 300, 0};
    bool done = false;
    bar->PlayGoodsAni(E_Type::ETC, {5, 5}, [&] { done = true; });
    ASSERT_EQ(flights.size(), 1u);
    EXPECT_EQ(flights[0].to.x, -120);
    EXPECT_EQ(flights[0].to.y, 300);
    flights[0].land();
    EXPECT_TRUE(done);
}

TEST_F(TopBar, WithoutAnEffectsLayerAFlightLandsAtOnce) {
    // Takes the fixture's hooks out again, so showGoods no longer catches the flight and nothing
    // would land it later.
    installedHooks.Restore();
    wallet->coin = 30;
    bar->Show();
    wallet->coin = 90;
    bool done = false;
    bar->PlayGoodsAni(E_Type::COIN, {0, 0}, [&] { done = true; });
    // Checked before any frame is stepped: the completion must have run inside PlayGoodsAni, or a
    // caller waiting for it would hang.
    EXPECT_TRUE(done);
    Seconds(1);
    EXPECT_EQ(TextOf(bar->textCoin), "90");
}

TEST_F(TopBar, BalanceWritersTakeOnlyCoinsAndCredits) {
    bar->SetGoodsImmediately(E_Type::COIN, 1234567);
    bar->SetGoodsImmediately(E_Type::CREDIT_CARD, 1000);
    // Hearts and other goods passed to the balance writers must leave both balances alone, which
    // the checks below confirm.
    bar->SetGoodsImmediately(E_Type::HEART, 9);
    bar->SetGoods(E_Type::ETC, 9);
    EXPECT_EQ(TextOf(bar->textCoin), "1,234,567");
    EXPECT_EQ(TextOf(bar->textCreditCard), "1,000");
    EXPECT_EQ(bar->prevCoin(), 1234567);
    EXPECT_EQ(bar->prevCreditCard(), 1000);
    // Lives are written through their own method, and the plus sign follows the value: on at 0,
    // off again at 3.
    bar->SetHeart(0);
    EXPECT_EQ(TextOf(bar->textHeart), "0");
    EXPECT_TRUE(bar->goHeartPlus->activeSelf());
    bar->SetHeart(3);
    EXPECT_FALSE(bar->goHeartPlus->activeSelf());
}

// The bar slides from 200 to 60, a distance of 140, in about 0.7 s. InitShow starts the slide only
// from the hidden height, so calling it during the slide or after it changes nothing.
TEST_F(TopBar, TheSlideInRunsOnceWithItsEase) {
    bar->Show();
    bar->InitShow();
    Seconds(0.35);
    // Out-quart at half time: 1 - 0.5^4 of the way.
    EXPECT_NEAR(bar->transform()->localPosition().y, 200 - 140 * 0.9375, 0.5);
    bar->InitShow();  // not at 200 any more: nothing
    // 0.75 s after the first call. Had the second call restarted the slide, the bar would still be
    // short of its final height.
    Seconds(0.4);
    EXPECT_FLOAT_EQ(bar->transform()->localPosition().y, TopGoodsUI::kShownY);
    bar->InitShow();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(bar->transform()->localPosition().y, TopGoodsUI::kShownY);
}

TEST_F(TopBar, TheButtonsOpenTheirPopups) {
    struct Case {
        // A getter rather than the button itself, so the table can be written without naming the
        // fixture's bar.
        std::function<Ref<ui::Button>(TopGoodsUI&)> button;
        const char* opens;
    };
    const Case cases[] = {
        {[](TopGoodsUI& b) { return b.buttonAddHeart; }, "heart shop"},
        {[](TopGoodsUI& b) { return b.buttonAddCoin; }, "shop: coin"},
        {[](TopGoodsUI& b) { return b.buttonAddCredit; }, "shop: credit"},
        {[](TopGoodsUI& b) { return b.buttonOption; }, "options"},
    };
    bar->Show();
    for (const Case& c : cases) {
        opened.clear();
        // Raises the click event directly, so the test covers the wiring of the buttons and not
        // pointer input or hit testing.
        c.button(*bar)->onClick().Raise();
        // Compares the whole list, so a button that opened a second popup, or the same one twice,
        // would fail as well.
        EXPECT_EQ(opened, std::vector<std::string>{c.opens});
    }
}

}  // namespace
}  // namespace mw::test
