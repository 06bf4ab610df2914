/*
 * Checks how the display language is chosen and remembered, and how labels follow it in text and
 * font. The first group uses a temporary preference store and a fake device language, and replaces
 * the manager to imitate a new start. The second group installs a fake string table and a font
 * manager, then builds labels that read both when they are enabled. A language change there takes
 * two steps in order: set the language, then let the font manager choose the font for it. Labels
 * that find the table or the font manager missing wait and try again as the harness moves the
 * clock.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "FakeTextSource.h"
#include "UiFixture.h"
#include "platform/io/Preferences.h"
#include "platform/render/Text.h"
#include "ui/localization/FontManager.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizationText.h"

namespace mw::test {
namespace {

// A language with no column in the fake table, used to show that the code is kept as it is while
// the text falls back to English.
constexpr int32_t kFrench = 14;
constexpr const char* kKr = render::kFontKorean;
constexpr const char* kJp = render::kFontJapanese;

class Language : public EngineTest {
protected:
    void SetUp() override {
        // Reads the member at each call, so a test can change the device's language after SetUp.
        UiServices::Get().deviceLanguage = [this] { return device; };
        PrefsManager::SetUID("A1");  // the owner id never reaches the device-wide key
    }
    // Reads the store directly, past the manager, and gives -999 when the key is absent.
    int32_t Stored() { return store.prefs().GetInt("localLang", -999); }
    const Scoped<UiServices> services = UiServices::Install({});
    TempPreferences store;
    int32_t device = language::Korean;
};

TEST_F(Language, TheDevicesLanguageIsAdoptedOnceAndTheStoredCodeWinsAfterwards) {
    struct Case {
        const char* what;
        int32_t stored;  // -999: nothing stored
        int32_t device;
        int32_t shown;
    };
    const Case cases[] = {
        {"first start, Korean device", -999, language::Korean, language::Korean},
        {"first start, French device: kept as it is", -999, kFrench, kFrench},
        {"stored Japanese on a Korean device", language::Japanese, language::Korean, language::Japanese},
        {"stored French on a Japanese device", kFrench, language::Japanese, kFrench},
    };
    // Each round plays two starts: one with the case's store and device, then one after the device
    // has changed.
    for (const Case& c : cases) {
        // Drops the language held in memory, which would otherwise carry over from the previous
        // round.
        LocalizationManager::NewInstance();
        store.prefs().DeleteAll();
        // With -999 the key stays absent, which is what makes Initialize turn to the device.
        if (c.stored != -999) store.prefs().SetInt("localLang", c.stored);
        device = c.device;
        LocalizationManager::Instance()->Initialize();
        EXPECT_EQ(LocalizationManager::Instance()->GetCurrentLanguage(), c.shown) << c.what;
        // On a first start this shows that the adopted code was written down, and otherwise that
        // the stored one was not overwritten.
        EXPECT_EQ(Stored(), c.shown) << c.what;
        // No case expects English, so if the device were asked again the check below would fail.
        device = language::English;  // a later change of the device changes nothing
        LocalizationManager::NewInstance();
        LocalizationManager::Instance()->Initialize();
        EXPECT_EQ(LocalizationManager::Instance()->GetCurrentLanguage(), c.shown) << c.what;
    }
}

// Initialize is not called here, so the Korean device is not consulted and the answer is English.
TEST_F(Language, WithNothingReadOrStoredEnglishIsTakenAndStored) {
    EXPECT_EQ(LocalizationManager::Instance()->GetCurrentLanguage(), language::English);
    EXPECT_EQ(Stored(), language::English);

    // Stored but never read into the manager: answered from the store.
    LocalizationManager::NewInstance();
    // Written past the manager, so the new instance can know it only from the store.
    store.prefs().SetInt("localLang", language::Japanese);
    EXPECT_EQ(LocalizationManager::Instance()->GetCurrentLanguage(), language::Japanese);
}

TEST_F(Language, SetCurrentLanguageStoresItForTheNextStart) {
    LocalizationManager::Instance()->Initialize();
    LocalizationManager::Instance()->SetCurrentLanuage(language::Japanese);
    EXPECT_EQ(Stored(), language::Japanese);
    // A second object opened on the same path shows that the change reached the file, not just the
    // memory of the first.
    io::Preferences reread(store.prefs().path());
    EXPECT_EQ(reread.GetInt("localLang", -999), language::Japanese);
}

// ---- labels ----

class Labels : public UiTest {
protected:
    // The order matters: the table and language are in place before the font manager picks a font,
    // and its font list is filled before SetFont reads it.
    void SetUp() override {
        UiTest::SetUp();
        source = FakeTextSource::Make();
        text = TextSource::Install(source);
        source->rows[500] = {"안녕", "Hello", "こんにちは"};
        LocalizationManager::Instance()->SetCurrentLanuage(language::Korean);
        canvas = MakeUiCanvas();
        GameObject* fontObject = GameObject::Create("FontManager");
        fonts = fontObject->AddComponent<FontManager>();
        fonts->arrFont = FontManager::DefaultFonts();
        fonts->SetFont();
    }
    // Builds a label with known starting text and font, so a test can see whether either was
    // replaced. Id 0 leaves the label unbound, which keeps its text under the control of code.
    LocalizationText* MakeLabel(const std::string& name, int32_t id, LocalizationText::E_FontType type,
                                bool active = true, const std::string& designed = "designed") {
        // Made switched off, as a template is: fields are set before the label wakes.
        GameObject* go = GameObject::Create(name, canvas);
        go->SetActive(false);
        auto* label = go->AddComponent<LocalizationText>();
        // Comes before the id is set, because a label bound to a row refuses SetText and logs an
        // error.
        label->SetText(designed);
        label->SetFont("designed-font");
        label->stringTableID = id;
        label->eFontType = type;
        go->SetActive(active);
        return label;
    }
    // The language has to change first, since SetFont picks the font for the language current at
    // that moment.
    void ChangeLanguage(int32_t code) {
        LocalizationManager::Instance()->SetCurrentLanuage(code);
        fonts->SetFont();
    }

    // The same object that is installed as the text source, kept so that tests can add rows,
    // switch loaded off and read what was asked.
    std::shared_ptr<FakeTextSource> source;
    Scoped<std::shared_ptr<TextSource>> text;
    const Scoped<UiServices> services = UiServices::Install({});
    GameObject* canvas = nullptr;
    FontManager* fonts = nullptr;
};

TEST_F(Labels, EnabledBoundLabelsSwitchLanguageAndFontAtOnce) {
    // There is no Arial in this list, so the system font falls to its first entry, Zed.
    UiServices::Get().installedFonts = [] { return std::vector<InstalledFont>{{"Zed", "/none/Zed.ttf", 0}}; };
    using T = LocalizationText::E_FontType;
    LocalizationText* follows = MakeLabel("follows", 500, T::LOCALIZATION);
    LocalizationText* fixed = MakeLabel("fixed", 500, T::STATIC);
    LocalizationText* system = MakeLabel("system", 500, T::SYSTEM);
    LocalizationText* hidden = MakeLabel("hidden", 500, T::LOCALIZATION, false);
    // Without a row its text stays as given, but its font still follows the language.
    LocalizationText* unbound = MakeLabel("unbound", 0, T::LOCALIZATION, true, "by code");

    // Enabling applied the table at once.
    ASSERT_EQ(follows->text(), "안녕");
    EXPECT_EQ(follows->font(), kKr);
    EXPECT_EQ(fixed->text(), "안녕");
    EXPECT_EQ(fixed->font(), "designed-font");
    EXPECT_EQ(system->font(), "os:Zed");

    ChangeLanguage(language::Japanese);
    EXPECT_EQ(follows->text(), "こんにちは");
    EXPECT_EQ(follows->font(), kJp);
    EXPECT_EQ(fixed->text(), "안녕");  // until next enabled
    EXPECT_EQ(system->text(), "안녕");
    EXPECT_EQ(unbound->text(), "by code");
    EXPECT_EQ(unbound->font(), kJp);

    // It was switched off during the change, so it catches up on being enabled.
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(hidden->text(), "こんにちは");
    EXPECT_EQ(hidden->font(), kJp);
    // Enabling reads the table again whatever the font type, so the text turns Japanese while the
    // STATIC font stays as designed.
    fixed->gameObject()->SetActive(false);
    fixed->gameObject()->SetActive(true);
    EXPECT_EQ(fixed->text(), "こんにちは");
    EXPECT_EQ(fixed->font(), "designed-font");

    ChangeLanguage(kFrench);  // shown in English, with the first font
    EXPECT_EQ(follows->text(), "Hello");
    EXPECT_EQ(follows->font(), kKr);
    // The label passes the French code on unchanged, and it is the source that answers with
    // English.
    EXPECT_EQ(source->asked.back(), (std::pair<int32_t, int32_t>{500, kFrench}));
}

TEST_F(Labels, ABoundLabelRefusesTextSetByCodeAndSaysWhich) {
    LocalizationText* bound = MakeLabel("titleLabel", 500, LocalizationText::E_FontType::LOCALIZATION);
    // Clears earlier messages, so the error found below comes from this SetText call.
    harness.ClearLog();
    bound->SetText("something else");
    EXPECT_EQ(bound->text(), "안녕");
    EXPECT_TRUE(harness.LoggedError("titleLabel set stringTableId"));

    LocalizationText* free = MakeLabel("free", 0, LocalizationText::E_FontType::LOCALIZATION);
    free->SetText("fine");
    EXPECT_EQ(free->text(), "fine");
}

// The table has no row 424242 and answers with nothing, so the designed text stays, yet the font
// is still applied.
TEST_F(Labels, AMissingRowLeavesTheLabelsText) {
    LocalizationText* label = MakeLabel("missing", 424242, LocalizationText::E_FontType::LOCALIZATION);
    EXPECT_EQ(label->text(), "designed");
    EXPECT_EQ(label->font(), kKr);
}

TEST_F(Labels, ALabelEnabledBeforeTheTableIsLoadedWaitsForItInFifthsOfASecond) {
    source->loaded = false;
    LocalizationText* early = MakeLabel("early", 500, LocalizationText::E_FontType::LOCALIZATION);
    // Starts the same wait as the other label, so the one difference between them is being
    // disabled before the table loads.
    LocalizationText* dropped = MakeLabel("dropped", 500, LocalizationText::E_FontType::LOCALIZATION);
    EXPECT_EQ(early->text(), "designed");
    EXPECT_TRUE(early->waiting());
    harness.StepTo(1.0);
    EXPECT_EQ(early->text(), "designed");
    dropped->gameObject()->SetActive(false);  // disabling ends its wait
    EXPECT_FALSE(dropped->waiting());

    source->loaded = true;  // loaded at t = 1.0
    // Loading sends no signal, so the label notices at its next check, at most one WAIT_STEP
    // later. The extra millisecond keeps rounding from putting that check just past the end.
    harness.StepTo(1.0 + LocalizationText::WAIT_STEP + 0.001);
    EXPECT_EQ(early->text(), "안녕");
    EXPECT_EQ(early->font(), kKr);
    EXPECT_FALSE(early->waiting());
    EXPECT_EQ(dropped->text(), "designed");
}

TEST_F(Labels, WithoutAFontManagerLabelsWaitToo) {
    Destroy(fonts->gameObject());
    // Lets the destruction take effect, so the label made next finds no font manager.
    harness.Step();
    LocalizationText* label = MakeLabel("label", 500, LocalizationText::E_FontType::LOCALIZATION);
    EXPECT_EQ(label->text(), "designed");
    EXPECT_TRUE(label->waiting());
    FontManager* again = GameObject::Create("FontManager")->AddComponent<FontManager>();
    again->arrFont = FontManager::DefaultFonts();
    again->SetFont();
    // Counts from the current time because the step above has already moved the clock.
    harness.StepTo(Time::unscaledTime() + LocalizationText::WAIT_STEP + 0.001);
    EXPECT_EQ(label->text(), "안녕");
}

TEST_F(Labels, FontTableFallbacks) {
    struct Case {
        const char* what;
        std::vector<std::string> table;
        std::vector<InstalledFont> installed;
        int32_t language;
        std::string font;
        bool logs;
    };
    // A filled table is used by slot, falling back to slot 0 when the language's slot is absent.
    // An empty table logs an error and turns to the installed fonts, preferring Arial even when it
    // is listed second.
    const std::vector<Case> cases = {
        {"Japanese takes slot 1", {"A", "B"}, {}, language::Japanese, "B", false},
        {"English takes slot 0", {"A", "B"}, {}, language::English, "A", false},
        {"Japanese with one font takes slot 0", {"A"}, {}, language::Japanese, "A", false},
        {"empty table: Arial from the system", {}, {{"Abc", "/a.ttf", 0}, {"Arial", "/arial.ttf", 0}}, language::Korean,
         "os:Arial", true},
        {"empty table: the first installed font", {}, {{"Abc", "/a.ttf", 0}, {"Zed", "/z.ttf", 0}}, language::Korean,
         "os:Abc", true},
        {"empty table, no installed font: none", {}, {}, language::Korean, "", true},
    };
    // The last three rounds expect os:Arial, os:Abc and no font from one manager, so SetFont must
    // look at the installed fonts afresh each time.
    for (const Case& c : cases) {
        // Cleared in each round, because rounds with a filled table also check that no error was
        // logged.
        harness.ClearLog();
        UiServices::Get().installedFonts = [&c] { return c.installed; };
        LocalizationManager::Instance()->SetCurrentLanuage(c.language);
        fonts->arrFont = c.table;
        fonts->SetFont();
        EXPECT_EQ(fonts->currentFont(), c.font) << c.what;
        EXPECT_EQ(harness.LoggedError("arrFont"), c.logs) << c.what;
    }
}

TEST_F(Labels, TheSystemFontIsLookedUpOnceAndKept) {
    int lookups = 0;
    // Counts its calls, so a second lookup would show even though both answers are equal.
    UiServices::Get().installedFonts = [&] {
        ++lookups;
        return std::vector<InstalledFont>{{"Arial", "/arial.ttf", 0}};
    };
    EXPECT_EQ(fonts->systemFont(), "os:Arial");
    EXPECT_EQ(fonts->systemFont(), "os:Arial");
    EXPECT_EQ(lookups, 1);
}

}  // namespace
}  // namespace mw::test
