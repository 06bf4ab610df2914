#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineHarness.h"
#include "ui/cover/CoverManager.h"

namespace mw::test {
namespace {

enum class OtherKeys : int32_t { FIRST = 0, SECOND = 1 };
using Type = CoverManager::E_Type;

class Cover : public EngineTest {
protected:
    void SetUp() override {
        GameObject* root = GameObject::Create("CanvasCoverManager");
        GameObject* bg = GameObject::Create("BlackBg", root);
        GameObject* icon = GameObject::Create("Icon", root);
        cover = root->AddComponent<CoverManager>();
        cover->goBlackBg = bg;
        cover->goIcon = icon;
        icon->SetActive(false);
    }
    bool shown() const { return cover->IsShowInHierarchy(); }
    CoverManager* cover = nullptr;
};

TEST_F(Cover, StartsHiddenAndStaysWhileAnyKeyIsHeld) {
    EXPECT_EQ(CoverManager::TryGet(), cover);
    EXPECT_FALSE(shown());

    struct Op {
        bool hold;
        CoverKey key;
        bool shownAfter;
    };
    // Two holders, one key held twice, the same value of another enumeration, and releases of
    // keys that are not held.
    const std::vector<Op> ops = {
        {false, Type::AD, false},  // releasing with nothing held
        {true, Type::AD, true},
        {true, Type::IN_APP_PURCHASE, true},
        {false, Type::AD, true},  // B still holds
        {false, Type::AD, true},  // not held any more: nothing
        {false, Type::IN_APP_PURCHASE, false},
        {true, Type::POPUP_ANIMATION, true},
        {true, Type::POPUP_ANIMATION, true},  // no count per key
        {true, OtherKeys::FIRST, true},       // value 0 of another enumeration: its own key
        {false, Type::POPUP_ANIMATION, true},
        {false, OtherKeys::SECOND, true},  // never held
        {false, OtherKeys::FIRST, false},
    };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const Op& op = ops[i];
        if (op.hold)
            cover->ShowImmediately(op.key, false);
        else
            cover->Hide(op.key);
        EXPECT_EQ(shown(), op.shownAfter) << "after step " << i;
    }
    EXPECT_TRUE(cover->heldKeys().empty());
}

TEST_F(Cover, KeysAreKeptInFirstAddedOrderWithoutDuplicates) {
    cover->ShowWithImageAndAddDic(Type::AD);
    cover->ShowWithImageAndAddDic(OtherKeys::FIRST);
    cover->ShowWithImageAndAddDic(Type::AD);
    cover->ShowWithImageAndAddDic(Type::POPUP_ANIMATION);
    ASSERT_EQ(cover->heldKeys().size(), 3u);
    EXPECT_EQ(cover->heldKeys()[0], CoverKey(Type::AD));
    EXPECT_EQ(cover->heldKeys()[1], CoverKey(OtherKeys::FIRST));
    EXPECT_EQ(cover->heldKeys()[2], CoverKey(Type::POPUP_ANIMATION));
    EXPECT_FALSE(CoverKey(Type::POPUP_ANIMATION) == CoverKey(OtherKeys::FIRST));
}

TEST_F(Cover, ImmediateIconAndEveryNewShowSwitchesItOff) {
    cover->ShowImmediately(Type::IN_APP_PURCHASE, true);
    EXPECT_TRUE(cover->iconShown());
    EXPECT_TRUE(cover->goBlackBg->activeSelf());
    cover->ShowImmediately(Type::ZIBSTAGRAM, false);
    EXPECT_FALSE(cover->iconShown());  // even though the purchase still waits
    cover->ShowImmediately(Type::AD, true);
    EXPECT_TRUE(cover->iconShown());
    cover->ShowWithImageAndAddDic(Type::LEVEL_SKIP);
    EXPECT_FALSE(cover->iconShown());
}

TEST_F(Cover, DelayedIconComesAfterTheDelayOnlyWhileItsKeyIsHeld) {
    cover->ShowDelay(Type::PURCHASE_INITIALIZE, true, 0.5f);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(cover->iconShown());
    harness.StepTo(0.49);
    EXPECT_FALSE(cover->iconShown());
    harness.StepTo(0.5);
    EXPECT_TRUE(cover->iconShown());

    // Released before the delay ran out (another key keeps the cover up): no icon.
    cover->ShowImmediately(Type::AD, false);
    cover->ShowDelay(Type::PURCHASE_INITIALIZE, true, 0.5f);
    cover->Hide(Type::PURCHASE_INITIALIZE);
    harness.StepTo(1.2);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(cover->iconShown());
}

TEST_F(Cover, ReleaseAndHoldAgainInsideTheDelayKeepsTheFirstWait) {
    cover->ShowImmediately(Type::AD, false);  // keeps the cover up across the release
    cover->ShowDelay(Type::PURCHASE_INITIALIZE, true, 0.5f);
    harness.StepTo(0.2);
    cover->Hide(Type::PURCHASE_INITIALIZE);
    cover->ShowDelay(Type::PURCHASE_INITIALIZE, true, 0.5f);  // its own wait ends at 0.7
    harness.StepTo(0.5);
    EXPECT_TRUE(cover->iconShown());  // the first wait found the key held
}

TEST_F(Cover, HidingTheCoverEndsPendingWaits) {
    cover->ShowDelay(Type::PURCHASE_INITIALIZE, true, 0.5f);
    harness.StepTo(0.2);
    cover->Hide(Type::PURCHASE_INITIALIZE);
    EXPECT_FALSE(shown());
    cover->ShowImmediately(Type::PURCHASE_INITIALIZE, false);  // held again, but the wait is gone
    harness.StepTo(1.0);
    EXPECT_FALSE(cover->iconShown());
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(Cover, PopupOpeningDuringARequestDelayKeepsBothAndTheRequestGetsItsIcon) {
    enum class Network : int32_t { REQUEST_0 = 0 };
    cover->ShowDelay(Network::REQUEST_0, true, 0.5f);
    harness.StepTo(0.1);
    cover->ShowDelay(Type::POPUP_ANIMATION, false, 0.5f);
    harness.StepTo(0.3);
    cover->Hide(Type::POPUP_ANIMATION);
    EXPECT_TRUE(shown());
    harness.StepTo(0.5);
    EXPECT_TRUE(cover->iconShown());
    cover->Hide(Network::REQUEST_0);
    EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace mw::test
