/*
 * Drives the popup registry and checks what it makes, stacks, closes and forgets. The popup tests
 * register templates first, then ask the registry for a popup by resource value; it is made on
 * first use and found again by that value. Time moves only when a test steps the harness, so fades
 * and animations are checked at chosen frames. A second fixture adds a cover that is held under
 * one key while an animated popup opens or closes. The last test stands apart and checks the table
 * that links resource values to template ids.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "ui/cover/CoverManager.h"

namespace mw::test {
namespace {

using ::testing::ElementsAre;

constexpr E_Resource A = E_Resource::PopupPostBox;
constexpr E_Resource B = E_Resource::PopupReview;
constexpr E_Resource C = E_Resource::PopupLivingRoom;

// Registers three plain templates before the registry is first asked for anything. Tests that need
// a dim, an animator or a one-shot popup register another template, or register A again, before
// their first Show.
class Popups : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Only A gets an offset, so the placement check can tell the template's resting place from
        // a plain zero position.
        UseTemplate<TestPopup>(A, false, 10, -20);
        UseTemplate<TestPopup>(B);
        UseTemplate<TestPopup>(C);
    }
    // The first call in a test makes the registry, and its parent depends on the canvases that
    // exist at that moment, so canvases have to be created before it.
    PopupManager* pm() { return PopupManager::Instance(); }
};

TEST_F(Popups, ShowMakesOnFirstUseAtTheTemplatesRestingPlaceAndReusesIt) {
    TestPopup* a = pm()->Show<TestPopup>(A);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->eResource(), A);
    EXPECT_EQ(a->gameObject()->parent(), pm()->gameObject());
    EXPECT_EQ(a->transform()->localPosition(), (Vector3{10, -20, 0}));
    EXPECT_EQ(a->transform()->localScale(), (Vector3{1, 1, 1}));
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(a->bNowShow);
    EXPECT_TRUE(pm()->IsShow(A));
    EXPECT_EQ(a->awakeCount, 1);

    a->HideImmediately();
    EXPECT_FALSE(pm()->IsShow(A));
    EXPECT_EQ(pm()->Show<TestPopup>(A), a);  // kept for the scene
    // One awake and one child together show that the second Show switched the same object back on
    // instead of building another.
    EXPECT_EQ(a->awakeCount, 1);
    EXPECT_EQ(pm()->gameObject()->childCount(), 1u);
}

TEST_F(Popups, GetMakesWithoutShowingAndFindNeverMakes) {
    EXPECT_EQ(pm()->Find(B), nullptr);
    TestPopup* b = pm()->Get<TestPopup>(B);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(pm()->IsShow(B));
    // A popup made by Get is registered but inactive, so it does not count as current.
    EXPECT_EQ(pm()->currentPopup(), nullptr);
    EXPECT_EQ(pm()->Find<TestPopup>(B), b);
    EXPECT_EQ(pm()->Find(C), nullptr);
    EXPECT_EQ(pm()->gameObject()->childCount(), 1u);
}

TEST_F(Popups, StackAndHideInOrderWithTheCurrentPopupOnTop) {
    TestPopup* a = pm()->Show<TestPopup>(A);
    TestPopup* b = pm()->Show<TestPopup>(B);
    TestPopup* c = pm()->Show<TestPopup>(C);
    EXPECT_EQ(pm()->currentPopup(), c);
    EXPECT_GT(c->transform()->GetSiblingIndex(), b->transform()->GetSiblingIndex());
    EXPECT_GT(b->transform()->GetSiblingIndex(), a->transform()->GetSiblingIndex());

    pm()->Show<TestPopup>(A);  // shown again: back on top
    EXPECT_EQ(pm()->currentPopup(), a);
    // Three siblings, so index 2 is the last. Moving a to the end leaves b at 0 and c at 1, which
    // gives the closing order a, c, b below.
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);

    // The back key closes them from the top down.
    std::vector<AbstractPopup*> order;
    while (AbstractPopup* top = pm()->currentPopup()) {
        order.push_back(top);
        // These two checks are ASSERT because a popup that stayed on would be returned by
        // currentPopup() again and the loop would not end.
        ASSERT_TRUE(pm()->DispatchBackKey());
        ASSERT_FALSE(top->gameObject()->activeSelf());
    }
    EXPECT_THAT(order, ElementsAre(a, c, b));
    EXPECT_FALSE(pm()->DispatchBackKey());  // nothing open: left to the screens
    // One key for each popup; the last dispatch, with nothing open, reached none of them.
    EXPECT_EQ(a->backKeyCount + b->backKeyCount + c->backKeyCount, 3);
}

TEST_F(Popups, RegistryHideTouchesOnlyOpenRegisteredPopups) {
    pm()->Hide(A);  // never made
    pm()->HideImmediately(A);
    EXPECT_FALSE(pm()->IsShow(A));
    // Hiding by value must not make the popup as a side effect.
    EXPECT_EQ(pm()->Find(A), nullptr);

    TestPopup* a = pm()->Show<TestPopup>(A);
    int closes = 0;
    a->delegateOnHide = [&] { ++closes; };
    pm()->Hide(A);
    // This plain popup closes inside the call, so its callback has already run. The animated ones
    // finish in a later frame.
    EXPECT_EQ(closes, 1);
    pm()->Hide(A);  // already hidden: nothing
    a->HideImmediately();
    EXPECT_EQ(closes, 1);
}

TEST_F(Popups, CurrentPopupLooksAtTheOwnFlagButTheBackKeyNeedsTheHierarchy) {
    TestPopup* a = pm()->Show<TestPopup>(A);
    // Separates two meanings of open: a keeps its own active flag but is off in the hierarchy.
    // currentPopup() reads the first; IsShow and the back key follow the second.
    pm()->gameObject()->SetActive(false);  // a parent is off
    EXPECT_EQ(pm()->currentPopup(), a);
    EXPECT_FALSE(pm()->IsShow(A));
    EXPECT_FALSE(pm()->DispatchBackKey());  // as when no popup is open
    EXPECT_EQ(a->backKeyCount, 0);
    EXPECT_TRUE(a->gameObject()->activeSelf());
}

TEST_F(Popups, APopupThatRefusesTheBackKeySwallowsIt) {
    TestPopup* a = pm()->Show<TestPopup>(A);
    // Has to be set before B is first made, since the flag acts on awake. A woke earlier and still
    // accepts the key further down.
    TestPopup::refuseBackKeyOnAwake = true;
    TestPopup* b = pm()->Show<TestPopup>(B);
    EXPECT_FALSE(b->isApplyAndroidBackButton());
    // True means only that the key was used up. A refusing popup on top also shields the ones
    // below it, so A must not close either.
    EXPECT_TRUE(pm()->DispatchBackKey());  // taken, and nothing happens
    EXPECT_TRUE(pm()->IsShow(B));
    EXPECT_TRUE(pm()->IsShow(A));
    EXPECT_EQ(b->backKeyCount + a->backKeyCount, 0);

    b->HideImmediately();
    EXPECT_TRUE(pm()->DispatchBackKey());  // A accepts it
    EXPECT_FALSE(pm()->IsShow(A));
    EXPECT_EQ(a->backKeyCount, 1);
}

TEST_F(Popups, CloseCallbackRunsWhileStillOnAndAPopupShownFromItLandsOnTop) {
    TestPopup* a = pm()->Show<TestPopup>(A);
    pm()->Show<TestPopup>(B);
    // Puts A back above B, so C, shown while A is still closing, has to land above the popup that
    // was on top.
    pm()->Show<TestPopup>(A);
    bool onDuringCallback = false;
    a->delegateOnHide = [&] {
        // Recorded here because a is already off by the time HideImmediately returns.
        onDuringCallback = a->gameObject()->activeSelf();
        pm()->Show<TestPopup>(C);
    };
    a->HideImmediately();
    EXPECT_TRUE(onDuringCallback);
    EXPECT_EQ(pm()->currentPopup(), pm()->Find(C));
    EXPECT_FALSE(a->gameObject()->activeSelf());
}

TEST_F(Popups, APopupReopenedFromItsOwnCloseCallbackStaysOpenWithItsNewCallback) {
    TestPopup* a = pm()->Show<TestPopup>(A);
    std::vector<std::string> ran;
    a->delegateOnHide = [&] {
        ran.push_back("first");
        TestPopup* again = pm()->Show<TestPopup>(A);
        // Replaces the callback while the old one is still running. Closing therefore has to empty
        // the slot before it calls, and afterwards must neither clear the new callback nor switch
        // the reopened popup off.
        again->delegateOnHide = [&] { ran.push_back("second"); };
    };
    a->HideImmediately();
    EXPECT_THAT(ran, ElementsAre("first"));
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(pm()->IsShow(A));
    EXPECT_EQ(pm()->currentPopup(), a);

    a->HideImmediately();
    EXPECT_THAT(ran, ElementsAre("first", "second"));
    EXPECT_FALSE(pm()->IsShow(A));
}

TEST_F(Popups, ShowCallbackIsOneShotAndMaySetItselfAgain) {
    TestPopup* a = pm()->Get<TestPopup>(A);
    int shows = 0;
    a->delegateOnShow = [&] {
        ++shows;
        a->delegateOnShow = [&] { shows += 10; };
    };
    pm()->Show<TestPopup>(A);
    EXPECT_EQ(shows, 1);
    pm()->Show<TestPopup>(A);
    // 1 from the first callback plus 10 from its replacement. Show runs the callback even though
    // the popup is already open; the third Show finds the slot empty and adds nothing.
    EXPECT_EQ(shows, 11);
    pm()->Show<TestPopup>(A);
    EXPECT_EQ(shows, 11);
}

TEST_F(Popups, HideAllClosesEveryOpenPopupAtOnceRunningEachCallbackOnce) {
    // An animated popup among the plain ones, since its normal Hide would need further frames
    // while HideAll must finish within the call.
    UseTemplate<TestAnimatorPopup>(E_Resource::PopupShop, false, 0, 0, true);
    std::vector<std::string> closed;
    for (E_Resource v : {A, B, E_Resource::PopupShop}) {
        AbstractPopup* p = pm()->Show(v);
        // The value is copied because the callback runs after the loop variable is gone.
        p->delegateOnHide = [&closed, v] { closed.emplace_back(E_ResourceName(v)); };
    }
    pm()->Get(C);  // made, never shown
    harness.Step(60);
    pm()->HideAll();
    // The order in which HideAll visits the popups is left open.
    EXPECT_THAT(closed, ::testing::UnorderedElementsAre("PopupPostBox", "PopupReview", "PopupShop"));
    for (E_Resource v : {A, B, C, E_Resource::PopupShop}) EXPECT_FALSE(pm()->Find(v)->gameObject()->activeSelf());
    EXPECT_EQ(pm()->currentPopup(), nullptr);
    // Half a second more, to catch a closing state that would run a callback a second time.
    harness.Step(30);
    EXPECT_EQ(closed.size(), 3u);
}

TEST_F(Popups, DestroyedAfterUseComesBackAsAFreshCopy) {
    UseTemplate<OneShotPopup>(E_Resource::PopupMiniGameStart);
    auto* first = pm()->Show<OneShotPopup>(E_Resource::PopupMiniGameStart);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->destroyAfterUse());
    // The raw pointer must not be followed once the frame has ended; the Ref turns false when its
    // object is destroyed, so it can still be asked.
    Ref<OneShotPopup> firstRef(first);
    first->HideImmediately();
    EXPECT_FALSE(pm()->IsShow(E_Resource::PopupMiniGameStart));
    EXPECT_EQ(pm()->Find(E_Resource::PopupMiniGameStart), nullptr);

    auto* second = pm()->Show<OneShotPopup>(E_Resource::PopupMiniGameStart);  // same frame
    ASSERT_NE(second, nullptr);
    // The old copy is still alive at this point, so a different address proves a new object and
    // not reused memory.
    EXPECT_NE(second, first);
    EXPECT_TRUE(pm()->IsShow(E_Resource::PopupMiniGameStart));
    harness.Step();
    EXPECT_FALSE(firstRef);  // the old copy is gone at the end of the frame
    EXPECT_EQ(pm()->Find(E_Resource::PopupMiniGameStart), second);
}

TEST_F(Popups, AMissingTemplateIsLoggedAndGivesNothing) {
    // The bank holds an id nobody registered, and a value without any template.
    ResourceManager::Instance()->arrResouce[static_cast<std::size_t>(E_Resource::PopupRoulette)] = "NoSuchTemplate";
    EXPECT_EQ(pm()->Show(E_Resource::PopupRoulette), nullptr);
    EXPECT_TRUE(harness.LoggedError("NoSuchTemplate"));
    EXPECT_EQ(pm()->Show(E_Resource::SoundManager), nullptr);
    EXPECT_TRUE(harness.LoggedError("SoundManager"));
    // A value past the end of the enum gets null instead of being used as an index.
    EXPECT_EQ(pm()->Get(static_cast<E_Resource>(99)), nullptr);
    EXPECT_FALSE(pm()->IsShow(E_Resource::PopupRoulette));
    pm()->Hide(E_Resource::PopupRoulette);

    // A template whose root carries no popup.
    ResourceManager::Instance()->arrResouce[static_cast<std::size_t>(E_Resource::PopupCamera)] = "Bare";
    Templates::Register("Bare", [](GameObject* parent) { return GameObject::Create("Bare", parent); });
    EXPECT_EQ(pm()->Show(E_Resource::PopupCamera), nullptr);
    EXPECT_TRUE(harness.LoggedError("has no popup"));
    // The object built from the bare template must be gone from the registry at once, without a
    // frame step.
    EXPECT_EQ(pm()->gameObject()->childCount(), 0u);
    EXPECT_EQ(pm()->currentPopup(), nullptr);
}

TEST_F(Popups, AnotherClassAnswersNothingButStaysRegistered) {
    EXPECT_EQ(pm()->Get<TestAnimatorPopup>(A), nullptr);
    // The popup is made and registered before the class mismatch is noticed, so null from a typed
    // call does not mean that nothing exists.
    EXPECT_NE(pm()->Find(A), nullptr);
    // The mismatch has to be found before the popup is switched on, or it would be left open with
    // no pointer given to the caller.
    EXPECT_EQ(pm()->Show<TestAnimatorPopup>(A), nullptr);
    EXPECT_FALSE(pm()->IsShow(A));
    EXPECT_NE(pm()->Show<TestPopup>(A), nullptr);
}

TEST_F(Popups, TheRegistryPlacesItselfUnderTheLastInterfaceCanvas) {
    GameObject* world = GameObject::Create("WorldCanvas");
    world->AddComponent<ui::Canvas>();  // default layer: not taken
    MakeUiCanvas("First");
    GameObject* last = MakeUiCanvas("Second");
    // With two canvases on the interface layer the later one is taken, and the registry gets that
    // layer too.
    PopupManager* registry = PopupManager::Instance();
    EXPECT_EQ(registry->gameObject()->parent(), last);
    EXPECT_EQ(registry->gameObject()->layer(), render::LayerMask::kUI);
    EXPECT_EQ(PopupManager::Instance(), registry);
}

TEST_F(Popups, WithoutAnInterfaceCanvasTheRegistryStaysAtTheRoot) {
    EXPECT_EQ(PopupManager::Instance()->gameObject()->parent(), nullptr);
    Destroy(PopupManager::Instance()->gameObject());
    harness.Step();
    // Asked through IsRegistered because Instance() would make a new registry and hide the answer.
    EXPECT_FALSE(PopupManager::IsRegistered());
    GameObject* canvas = MakeUiCanvas();
    EXPECT_EQ(PopupManager::Instance()->gameObject()->parent(), canvas);  // a new one after the old went
}

// ---- the dim background ----

TEST_F(Popups, TheDimFadesInToSixTenthsInAFifthOfASecondWithThePopInSound) {
    // Replaces the plain template from SetUp. It must come before the first Show, because a popup
    // already made is reused.
    UseTemplate<TestPopup>(A, true);
    TestPopup* a = pm()->Show<TestPopup>(A);
    ui::Image* dim = a->imageBlockBg.get();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->color(), (render::Color{0, 0, 0, 0}));
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_pop_in), 1);

    float last = 0;
    for (int frame = 1; frame <= 12; ++frame) {  // 0.2 s at 60 frames a second
        harness.Step();
        float alpha = dim->color().a;
        EXPECT_GE(alpha, last) << "frame " << frame;
        // Staying below 0.6 until frame 12 rules out a fade that ends early; the check after the
        // loop rules out a late one.
        if (frame < 12) {
            EXPECT_LT(alpha, 0.6f) << "frame " << frame;
        }
        last = alpha;
    }
    EXPECT_NEAR(dim->color().a, 0.6f, 1e-5f);
    EXPECT_EQ(dim->color().r + dim->color().g + dim->color().b, 0.0f);
    harness.Step(30);
    EXPECT_NEAR(dim->color().a, 0.6f, 1e-5f);

    a->HideImmediately();
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_pop_out), 1);
    EXPECT_FALSE(a->gameObject()->activeSelf());  // closed at once, before the fade is seen
}

TEST_F(Popups, NoDimMeansNoFadeAndNoSound) {
    TestPopup* b = pm()->Show<TestPopup>(B);
    b->HideImmediately();
    // The pop sounds belong to the dim, so a popup without one opens and closes silently.
    EXPECT_EQ(SoundsStarted(), 0);
}

// ---- the animated base ----

class AnimatedPopups : public Popups {
protected:
    void SetUp() override {
        Popups::SetUp();
        GameObject* root = GameObject::Create("CanvasCoverManager");
        cover = root->AddComponent<CoverManager>();
        // The shop popup has a dim and an animator; the starter pack has neither, which gives the
        // one-frame case.
        UseTemplate<TestAnimatorPopup>(E_Resource::PopupShop, true, 0, 0, true);
        UseTemplate<TestAnimatorPopup>(E_Resource::PopupStarterPack, false, 0, 0, false);
    }
    bool covered() const { return cover->IsHeld(CoverManager::E_Type::POPUP_ANIMATION) && cover->IsShowInHierarchy(); }
    CoverManager* cover = nullptr;
};

TEST_F(AnimatedPopups, WithoutAnAnimatorOpeningAndClosingTakeOneFrameUnderTheCover) {
    auto* p = pm()->Show<TestAnimatorPopup>(E_Resource::PopupStarterPack);
    int shown = 0, hidden = 0;
    // Setting this after Show still works, because an animated popup reports itself shown only
    // when its opening ends.
    p->delegateOnShow = [&] { ++shown; };
    EXPECT_TRUE(covered());
    EXPECT_TRUE(p->bNowShow);
    harness.Step();
    EXPECT_FALSE(covered());
    EXPECT_EQ(shown, 1);

    p->delegateOnHide = [&] { ++hidden; };
    pm()->Hide(E_Resource::PopupStarterPack);
    // The flag drops when closing starts, while the object stays active until closing ends.
    EXPECT_FALSE(p->bNowShow);
    EXPECT_TRUE(covered());
    EXPECT_TRUE(p->gameObject()->activeSelf());  // still closing
    EXPECT_FALSE(pm()->IsShow(E_Resource::PopupStarterPack) && !p->IsHide());
    harness.Step();
    EXPECT_FALSE(covered());
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(AnimatedPopups, TheCoverIsHeldUntilEachStateHasPlayedToItsEnd) {
    auto* p = pm()->Show<TestAnimatorPopup>(E_Resource::PopupShop);
    int shown = 0, hidden = 0;
    p->delegateOnShow = [&] { ++shown; };
    // The checks stand 0.05 s, three frames at 60 a second, on either side of the end, so frame
    // rounding cannot decide them.
    harness.StepTo(kOpenSeconds - 0.05);
    EXPECT_TRUE(covered());
    EXPECT_EQ(shown, 0);
    harness.StepTo(kOpenSeconds + 0.05);
    EXPECT_FALSE(covered());
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(cover->iconShown());  // the opening never shows the icon

    // StepTo takes a point in time, not a duration, so the closing is measured from here.
    const double closeStart = Time::unscaledTime();
    p->delegateOnHide = [&] { ++hidden; };
    p->Hide();
    harness.StepTo(closeStart + kCloseSeconds - 0.05);
    EXPECT_TRUE(covered());
    EXPECT_EQ(hidden, 0);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    harness.StepTo(closeStart + kCloseSeconds + 0.05);
    EXPECT_FALSE(covered());
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_pop_in), 1);
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_pop_out), 1);
}

TEST_F(AnimatedPopups, HideImmediatelySkipsTheClosingStateAndStillReleasesTheCover) {
    auto* p = pm()->Show<TestAnimatorPopup>(E_Resource::PopupShop);
    harness.StepTo(0.1);  // mid-opening
    EXPECT_TRUE(covered());
    int hidden = 0;
    p->delegateOnHide = [&] { ++hidden; };
    pm()->HideImmediately(E_Resource::PopupShop);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_FALSE(covered());
    EXPECT_FALSE(cover->IsShowInHierarchy());
    // A second of frames would expose a leftover opening or closing wait that ran the callback
    // again or touched the cover.
    harness.Step(60);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(cover->IsShowInHierarchy());
}

TEST_F(AnimatedPopups, AnAnimatedPopupReopenedFromItsCloseCallbackOpensAgain) {
    auto* p = pm()->Show<TestAnimatorPopup>(E_Resource::PopupShop);
    harness.StepTo(0.5);
    int shownAgain = 0;
    p->delegateOnHide = [&] {
        auto* again = pm()->Show<TestAnimatorPopup>(E_Resource::PopupShop);
        again->delegateOnShow = [&] { ++shownAgain; };
    };
    p->Hide();
    harness.StepTo(0.5 + kCloseSeconds + 0.05);
    EXPECT_TRUE(p->gameObject()->activeSelf());
    EXPECT_TRUE(p->bNowShow);
    // The closing and the new opening use the same key, so the end of the first must not drop the
    // hold of the second.
    EXPECT_TRUE(covered());  // the new opening holds the cover
    // The reopening starts when the closing ends, so both lengths add up after 0.5, with 0.1 s of
    // slack for frame rounding.
    harness.StepTo(0.5 + kCloseSeconds + kOpenSeconds + 0.1);
    EXPECT_EQ(shownAgain, 1);
    EXPECT_FALSE(covered());
    EXPECT_TRUE(pm()->IsShow(E_Resource::PopupShop));
}

}  // namespace
}  // namespace mw::test

namespace mw::test {
namespace {

using ResourceTable = EngineTest;

TEST_F(ResourceTable, EveryPopupValueHasItsTemplateAndTheSharedObjectsNone) {
    EXPECT_TRUE(IsValidResource(E_Resource::TutorialManager));
    EXPECT_FALSE(IsValidResource(static_cast<E_Resource>(35)));
    EXPECT_FALSE(IsValidResource(static_cast<E_Resource>(-1)));
    ResourceManager& bank = *ResourceManager::Instance();
    int popups = 0;
    for (std::size_t i = 0; i < kResourceCount; ++i) {
        const ResourceInfo& row = kResourceTable[i];
        // The bank's array is indexed by enum value, so a row out of place would pair a value with
        // the wrong entry.
        EXPECT_EQ(static_cast<std::size_t>(row.value), i) << row.member;  // value order
        const std::string& id = bank.Get(row.value);
        if (row.base == PopupBase::None) {
            EXPECT_TRUE(id.empty()) << row.member;
        } else {
            EXPECT_EQ(id, row.member);
            ++popups;
        }
    }
    // A popup row marked None by mistake would pass the empty-id branch above; the total catches
    // it.
    EXPECT_EQ(popups, 29);
    // The class name is spelled unlike the enum value, with a small g, so it cannot be derived
    // from it.
    EXPECT_EQ(ResourceInfoOf(E_Resource::PopupInGameItem).className, "PopupIngameItem");
    // An out-of-range value gives an empty id, the same answer as a row without a template.
    EXPECT_EQ(bank.Get(static_cast<E_Resource>(77)), "");
}

}  // namespace
}  // namespace mw::test
