#pragma once
// The interface as the game sets it up: the interface canvas with the registry, the cover above it,
// the font table, a string table, and the message box's template.
#include "FakeTextSource.h"
#include "UiFixture.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "ui/cover/CoverManager.h"
#include "ui/localization/FontManager.h"
#include "ui/localization/LocalizationText.h"
#include "ui/popup/PopupCommon.h"
#include "ui/template/FrameworkTemplates.h"

namespace mw::test {

class MessageBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        input::Input::Reset();
        source = FakeTextSource::Install();
        LocalizationManager::Instance()->SetCurrentLanuage(language::English);
        RegisterFrameworkTemplates();
        canvas = MakeUiCanvas();
        fonts = GameObject::Create("FontManager")->AddComponent<FontManager>();
        fonts->arrFont = FontManager::DefaultFonts();
        fonts->SetFont();
        cover = BuildCoverCanvas();
    }
    void TearDown() override {
        input::Input::Reset();
        UiTest::TearDown();
    }

    PopupCommon* Open() { return PopupManager::Instance()->Show<PopupCommon>(E_Resource::PopupCommon); }
    // The quit question as the back key in the lobby asks it: string 9, small, Cancel and OK, only OK acting.
    PopupCommon* OpenQuitQuestion(std::function<void()> quit) {
        PopupCommon* box = Open();
        if (box) box->SetType(LocalString(9).value_or(""), nullptr, std::move(quit), nullptr);
        return box;
    }
    // Opens the box and lets its opening play out.
    PopupCommon* OpenAndSettle() {
        PopupCommon* box = Open();
        harness.Step(30);
        return box;
    }
    bool IsOpen() { return PopupManager::Instance()->IsShow(E_Resource::PopupCommon); }

    // A tap at a design point given from the screen's centre.
    void TapAt(float x, float y) {
        Vector2 p{render::Screen::width() * 0.5f + x, render::Screen::height() * 0.5f + y};
        input::Input::PushPointerDown(p);
        harness.Step();
        input::Input::PushPointerUp(p);
        harness.Step();
    }
    // A tap on the middle of an object with a rectangle.
    void Tap(GameObject* go) {
        auto corners = ui::RectOf(go)->GetWorldCorners();
        TapAt((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
    }

    std::shared_ptr<FakeTextSource> source;
    GameObject* canvas = nullptr;
    FontManager* fonts = nullptr;
    CoverManager* cover = nullptr;
};

}  // namespace mw::test
