#include <gtest/gtest.h>

#include <cstddef>

#include "UiFixture.h"
#include "platform/engine/Scene.h"
#include "ui/cover/CoverManager.h"
#include "ui/template/FrameworkTemplates.h"

namespace mw::test {
namespace {

constexpr E_Resource kOneShot = E_Resource::PopupMiniGameStart;
constexpr E_Resource kAnimated = E_Resource::PopupShop;
using Type = CoverManager::E_Type;

// How many T live in the loaded scenes, the kept-across-loads one included.
template <class T>
std::size_t CountEverywhere() {
    std::size_t n = 0;
    auto count = [&n](const Scene* scene) {
        if (!scene) return;
        for (GameObject* root : scene->GetRootGameObjects()) n += root->GetComponentsInChildren<T>(true).size();
    };
    for (std::size_t i = 0; i < SceneManager::sceneCount(); ++i) count(SceneManager::GetSceneAt(i));
    count(SceneManager::GetPersistentScene());
    return n;
}

// A room scene with the interface canvas and the registry, and the cover in a scene of its own
// on top, so either can go while the other stays.
class PopupTeardown : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        SceneManager::Register("Kitchen", [this](Scene&) {
            GameObject* layer = GameObject::Create("PopupManager", MakeUiCanvas());
            layer->SetLayer(render::LayerMask::kUI);
            layer->AddComponent<PopupManager>();
        });
        SceneManager::Register("Overlay", [](Scene&) { BuildCoverCanvas(); });
        SceneManager::LoadScene("Kitchen");
        SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
        harness.Step();
        // The template table lives in the room, so it is filled once the room is there.
        UseTemplate<OneShotPopup>(kOneShot);
        UseTemplate<TestAnimatorPopup>(kAnimated, true, 0, 0, true);
    }
    PopupManager* registry() { return PopupManager::TryGet(); }
};

TEST_F(PopupTeardown, ARoomGoingWithAnOpenOneShotPopupLeavesNoRegistryBehind) {
    ASSERT_NE(registry(), nullptr);
    Ref<OneShotPopup> oneShot(registry()->Show<OneShotPopup>(kOneShot));
    ASSERT_TRUE(oneShot);
    ASSERT_TRUE(oneShot->destroyAfterUse());
    // A held key keeps the cover's canvas on, so a registry made now would land there and outlive
    // the room.
    CoverManager::TryGet()->ShowImmediately(Type::AD, false);
    harness.ClearLog();

    // The room hands its registry back and goes: the open one-shot popup is switched off only
    // after the registry has been released.
    PopupManager::Release();
    SceneManager::UnloadScene("Kitchen");
    harness.Step(3);
    EXPECT_FALSE(oneShot);
    EXPECT_FALSE(PopupManager::IsRegistered());
    EXPECT_EQ(CountEverywhere<PopupManager>(), 0u);
    EXPECT_EQ(CountEverywhere<CoverManager>(), 1u);
    EXPECT_TRUE(CoverManager::TryGet()->IsHeld(Type::AD));
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(PopupTeardown, AnAnimationEndingAfterTheCoversSceneWentMakesNoNewCover) {
    // The cover goes while the popup is still opening, or still closing; either end releases its key.
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "opening");
        if (!CoverManager::IsRegistered()) {
            SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
            harness.Step();
        }
        ASSERT_NE(CoverManager::TryGet(), nullptr);
        auto* popup = registry()->Show<TestAnimatorPopup>(kAnimated);
        ASSERT_NE(popup, nullptr);
        int ended = 0;
        popup->delegateOnShow = [&ended, closing] { ended += closing ? 0 : 1; };
        if (closing) {
            harness.Step(30);  // fully open
            popup->delegateOnHide = [&ended] { ++ended; };
            popup->Hide();
        }
        harness.Step();
        ASSERT_TRUE(CoverManager::TryGet()->IsHeld(Type::POPUP_ANIMATION));
        harness.ClearLog();

        SceneManager::UnloadScene("Overlay");
        harness.Step(30);  // past either state's end
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(popup->gameObject()->activeSelf(), !closing);
        EXPECT_FALSE(CoverManager::IsRegistered());
        EXPECT_EQ(CountEverywhere<CoverManager>(), 0u);
        EXPECT_EQ(harness.errorCount(), 0u);
        popup->HideImmediately();
    }
}

}  // namespace
}  // namespace mw::test
