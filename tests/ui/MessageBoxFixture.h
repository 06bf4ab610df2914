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
#include "ui/UiServices.h"
#include "ui/template/FrameworkTemplates.h"

namespace mw::test {

class MessageBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        input::Input::Reset();
        source = FakeTextSource::Make();
        text = TextSource::Install(source);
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

    void TapAt(float x, float y) { harness.TapAt(x, y); }
    void Tap(GameObject* go) { harness.TapOn(go); }

    std::shared_ptr<FakeTextSource> source;
    Scoped<std::shared_ptr<TextSource>> text;
    const Scoped<UiServices> services = UiServices::Install({});
    GameObject* canvas = nullptr;
    FontManager* fonts = nullptr;
    CoverManager* cover = nullptr;
};

}  // namespace mw::test
