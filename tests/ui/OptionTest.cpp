// The options popup as the game builds it: the language picker relabelling every open label, the
// switches and what they store across a restart, the in-level form handing the board its input back,
// the sign-in rows, and the support mail's link.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MessageBoxFixture.h"
#include "platform/io/Preferences.h"
#include "platform/ui/Button.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/services/Placeholders.h"
#include "shell/sound/SoundManager.h"
#include "support/services/FakeServices.h"
#include "ui/localization/LocalizationText.h"
#include "ui/option/PopupOption.h"

namespace mw::test {
namespace {

using Platform = services::SignInPlatform;

// A level whose visibility the test sets through shown, and which counts the two calls the options
// popup can make on it when closing.
class RecordingLevel : public FakeLevelScene {
public:
    bool IsShow() override { return shown; }
    void SetBoardTouchEnabled() override { ++touchBack; }
    void ShowLeaveGame() override { ++leaveQuestions; }
    bool shown = true;
    int touchBack = 0;
    int leaveQuestions = 0;
};

// Counts how often the lobby is told to redo its own texts. The count is never reset, so tests
// compare it with a value taken beforehand.
class RecordingLobby : public placeholders::Lobby {
public:
    void LocalizationTexts() override { ++relabels; }
    int relabels = 0;
};

// A player with a fixed id of 77 whose validity can be switched, so that the id row can be checked
// both ways without changing the number.
class ValidPlayer : public FakePlayer {
public:
    int32_t uid() override { return 77; }
    bool isValidUID() override { return valid; }
    bool valid = true;
};

// One string in the column order that the fake text source takes: Korean, English, Japanese.
// Swapping two members would compile and quietly exchange the languages.
struct Texts {
    const char* korean;
    const char* english;
    const char* japanese;
};

class OptionTest : public MessageBoxTest {
protected:
    void SetUp() override {
        MessageBoxTest::SetUp();
        const std::vector<std::pair<int32_t, Texts>> rows = {
            {8, {"버전", "Version", "バージョン"}},
            {10, {"로그인 실패", "Sign-in failed", "ログイン失敗"}},
            {14, {"로그아웃?", "Sign out?", "ログアウト？"}},
            {15, {"재시작합니다", "Restarting", "再起動します"}},
            {150003, {"게임즈: 연결됨", "Games: connected", "ゲーム：接続済み"}},
            {150004, {"게임즈: 연결", "Games: connect", "ゲーム：接続"}},
            {150005, {"소셜: 연결됨", "Social: connected", "ソーシャル：接続済み"}},
            {150006, {"소셜: 연결", "Social: connect", "ソーシャル：接続"}},
            {150100, {"설정", "Options", "設定"}},
            {150101, {"배경음악", "Music", "BGM"}},
            {150102, {"효과음", "Sound", "効果音"}},
            {150103, {"알림", "Notifications", "通知"}},
            {150104, {"언어", "Language", "言語"}},
            {150105, {"고객 지원", "Support", "サポート"}},
            {150106, {"사진", "Photos", "フォト"}},
            {150107, {"포기", "Give up", "あきらめる"}},
            {150108, {"켜짐", "On", "オン"}},
            {150109, {"꺼짐", "Off", "オフ"}},
            {777, {"로비 라벨", "Lobby label", "ロビー"}},
        };
        for (const auto& [id, t] : rows) source->rows[id] = {t.korean, t.english, t.japanese};
        // The id becomes the prefix of the stored keys, which is why the restart test looks for
        // P1_bgm and P1_sfx in the file.
        PrefsManager::SetUID("P1");
        sound = SoundManager::Instance();
        RegisterOptionTemplates();
        UiServices ui;
        ui.appVersion = "2.3.0";
        ui.supportMailAddress = "help@example.com";
        // The base fixture has already installed an empty set; this one goes on top. As a member
        // of the derived class it is destroyed before the base's, so the two are undone in reverse
        // order.
        uiSet = UiServices::Install(std::move(ui));

        services::StartupServices s;
        s.socialLogin = login;
        s.levelScene = level;
        s.lobby = lobby;
        s.player = player;
        installed = services::StartupServices::Install(std::move(s));
    }
    void TearDown() override {
        // The preferences are reset before the base fixture tears down what lies beneath them.
        PrefsManager::Reset();
        MessageBoxTest::TearDown();
    }

    // SetData picks the lobby or the in-level form and has to follow Show, which returns the
    // popup. The thirty steps let the opening play out. This overload hides the base fixture's
    // Open, so a plain Open() does not compile in these tests.
    PopupOption* Open(PopupOption::E_Type type) {
        PopupOption* p = PopupManager::Instance()->Show<PopupOption>(E_Resource::PopupOption);
        if (p) p->SetData(type);
        harness.Step(30);
        return p;
    }
    // Raises the click directly, with no hit test, so neither the cover nor a hidden button stops
    // it. The assertion leaves only this helper, not the calling test.
    static void Press(const Ref<ui::Button>& b) {
        ASSERT_TRUE(b);
        b->onClick().Raise();
    }
    bool OptionOpen() { return PopupManager::Instance()->IsShow(E_Resource::PopupOption); }
    PopupCommon* Box() { return PopupManager::Instance()->Find<PopupCommon>(E_Resource::PopupCommon); }
    // A missing label gives a text that no row contains, so a comparison fails readably instead of
    // following a null reference.
    std::string Label(const Ref<LocalizationText>& t) { return t ? t->text() : "<none>"; }

    std::shared_ptr<FakeSocialLogin> login = std::make_shared<FakeSocialLogin>();
    std::shared_ptr<RecordingLevel> level = std::make_shared<RecordingLevel>();
    std::shared_ptr<RecordingLobby> lobby = std::make_shared<RecordingLobby>();
    std::shared_ptr<ValidPlayer> player = std::make_shared<ValidPlayer>();
    Scoped<UiServices> uiSet;
    Scoped<services::StartupServices> installed;
    SoundManager* sound = nullptr;
};

TEST_F(OptionTest, PickingALanguageRelabelsEveryOpenLabelInThatLanguage) {
    struct Case {
        int32_t from;
        int index;  // Korean 0, English 1, Japanese 2
        int32_t to;
    };
    // All six ordered pairs of the three languages. In the second, English to index 2, the
    // expected language is Japanese and the third button must end up marked.
    const Case cases[] = {
        {language::English, 0, language::Korean},  {language::English, 2, language::Japanese},
        {language::Korean, 1, language::English},  {language::Korean, 2, language::Japanese},
        {language::Japanese, 0, language::Korean}, {language::Japanese, 1, language::English},
    };
    // A bound label outside the popup: every open label follows, not only the popup's.
    GameObject* outside = GameObject::Create("LobbyLabel", canvas);
    auto* lobbyLabel = outside->AddComponent<LocalizationText>();
    // Row 777 is used by no part of the popup, so this label can change only if the relabelling
    // reaches beyond it.
    lobbyLabel->stringTableID = 777;
    login->signedIn = {Platform::FACEBOOK};  // one row signed in, one out
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " to index " << c.index);
        LocalizationManager::Instance()->SetCurrentLanuage(c.from);
        // The font has to be set again after the language changes; setting the language here does
        // not go through the picker.
        fonts->SetFont();
        PopupOption* option = Open(PopupOption::E_Type::LOBBY);
        ASSERT_NE(option, nullptr);
        OptionLobby* home = option->lobby.get();
        Press(home->buttonLocalization);
        OptionLocalization* picker = home->localization.get();
        ASSERT_TRUE(picker->IsShowInHierachy());
        // The lobby's counter runs on through all six cases, so each case checks for a rise of one
        // and not for a total.
        const int relabels = lobby->relabels;
        Press(picker->arrButton[static_cast<std::size_t>(c.index)]);
        EXPECT_EQ(LocalizationManager::Instance()->GetCurrentLanguage(), c.to);
        EXPECT_EQ(lobby->relabels, relabels + 1) << "the lobby's own texts";

        // Reads the expected text from the source for the target language by name, so a language
        // manager left on the old language cannot make both sides agree.
        auto in = [&](int32_t id) { return source->GetLocalString(id, c.to).value_or("?"); };
        int bound = 0;
        for (const Ref<LocalizationText>& ref : LocalizationText::EnabledLabels()) {
            LocalizationText* t = ref.get();
            // Gone labels and labels without a string id are passed over: they have no row to be
            // compared with.
            if (!t || t->stringTableID <= 0) continue;
            ++bound;
            EXPECT_EQ(t->text(), in(t->stringTableID)) << t->gameObject()->name() << " of " << t->gameObject()->parent()->name();
        }
        // Without a lower bound the loop above would also pass with no labels at all.
        EXPECT_GE(bound, 8) << "captions of the rows, the switches, the title and the label outside";
        EXPECT_EQ(lobbyLabel->text(), in(777));
        // The version label is put together from row 8, a colon and the version, so it cannot be
        // bound to a row like the captions. After a switch to Korean it reads 버전:2.3.0.
        EXPECT_EQ(home->textVersion->text(), in(8) + ":2.3.0");
        // The sign-in rows choose their string by state, so a language change must keep that
        // choice: 150005 for the connected one, 150004 for the other.
        EXPECT_EQ(Label(home->facebookButton->text), in(150005)) << "signed in";
        EXPECT_EQ(Label(home->googlePlayButton->text), in(150004)) << "signed out";
        // The new language's button is the marked one.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(picker->arrImage[static_cast<std::size_t>(i)]->sprite()->name,
                      i == c.index ? picker->spriteButtonEnable : picker->spriteButtonDisable);
        // Closes without animation, so the next case opens the popup anew in its own starting
        // language.
        PopupManager::Instance()->HideImmediately(E_Resource::PopupOption);
    }
}

TEST_F(OptionTest, ThePickerMarksTheDisplayLanguageAndEnglishForAnyOther) {
    // Pairs a language code with the index of the button to be marked. French has no button of its
    // own, so index 1, English, is expected, and the same goes for an unknown language.
    const std::pair<int32_t, int> cases[] = {{language::Korean, 0}, {language::Japanese, 2}, {language::English, 1},
                                             {14 /* French */, 1}, {language::Unknown, 1}};
    for (const auto& [code, marked] : cases) {
        LocalizationManager::Instance()->SetCurrentLanuage(code);
        PopupOption* option = Open(PopupOption::E_Type::LOBBY);
        OptionLocalization* picker = option->lobby->localization.get();
        EXPECT_FALSE(picker->IsShowInHierachy()) << "hidden until asked for";
        Press(option->lobby->buttonLocalization);
        // Checks all three buttons, not just the expected one, so two marks at once would fail
        // too. For Japanese only index 2 may carry the enabled sprite.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(picker->arrImage[static_cast<std::size_t>(i)]->sprite()->name == picker->spriteButtonEnable,
                      i == marked)
                << "language " << code << " button " << i;
        PopupManager::Instance()->HideImmediately(E_Resource::PopupOption);
    }
}

TEST_F(OptionTest, TheSwitchesMuteThePlayersAndWhatTheyStoreSurvivesARestart) {
    struct Case {
        bool musicOn, soundOn;
    };
    // With music off and sound on, only the music button is pressed: the music player is muted,
    // the effects and jingle players are not, and the file holds 0 for P1_bgm and 1 for P1_sfx.
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "music " << c.musicOn << " sound " << c.soundOn);
        // The round before may have left players muted. Each round starts with all three audible,
        // so that the On buttons are the ones to press.
        sound->bgm()->SetMute(false);
        sound->sfx()->SetMute(false);
        sound->jingle()->SetMute(false);
        PopupOption* option = Open(PopupOption::E_Type::LOBBY);
        OptionLobby* home = option->lobby.get();
        // The On button shows the present state, so pressing it turns the music off.
        if (!c.musicOn) Press(home->buttonBGMOn);
        if (!c.soundOn) Press(home->buttonSFXOn);
        EXPECT_EQ(sound->bgm()->mute(), !c.musicOn);
        EXPECT_EQ(sound->sfx()->mute(), !c.soundOn);
        // Jingles have no switch of their own and follow the one for effects.
        EXPECT_EQ(sound->jingle()->mute(), !c.soundOn);
        EXPECT_EQ(home->buttonBGMOn->gameObject()->activeSelf(), c.musicOn);
        EXPECT_EQ(home->buttonBGMOff->gameObject()->activeSelf(), !c.musicOn);
        PopupManager::Instance()->HideImmediately(E_Resource::PopupOption);

        // A restart: the file read afresh, a new sound manager applying what it says.
        io::Preferences reread(preferences.prefs().path());
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(reread.GetInt("P1_bgm", -1), c.musicOn ? 1 : 0);
        EXPECT_EQ(reread.GetInt("P1_sfx", -1), c.soundOn ? 1 : 0);
        // The old manager must go first, or Instance would hand back the same object with its mute
        // flags still set and nothing would prove that the stored values were applied. The
        // fixture's pointer is fetched again for the same reason.
        DestroyImmediate(sound->gameObject());
        sound = SoundManager::Instance();
        sound->ApplyStoredSwitches();
        EXPECT_EQ(sound->bgm()->mute(), !c.musicOn);
        EXPECT_EQ(sound->sfx()->mute(), !c.soundOn);
        // And the panel opens showing them.
        option = Open(PopupOption::E_Type::LOBBY);
        // Opening reads the switch from the new manager, so the Off button shows exactly when
        // effects were stored as off.
        EXPECT_EQ(option->lobby->buttonSFXOff->gameObject()->activeSelf(), !c.soundOn);
        PopupManager::Instance()->HideImmediately(E_Resource::PopupOption);
    }
}

// Opening alone writes all three switches: the two muted players become 0, and notifications,
// which had no stored value, become 1.
TEST_F(OptionTest, OpeningStoresEverySwitchAndTheTapOfTurningEffectsOnIsNotHeard) {
    sound->bgm()->SetMute(true);
    sound->sfx()->SetMute(true);
    // Makes sure the key is absent at the start; otherwise the 1 expected below could be an old
    // value.
    ASSERT_EQ(PrefsManager::GetInt(PrefsManager::ALARM, -1), -1);
    PopupOption* option = Open(PopupOption::E_Type::LOBBY);
    EXPECT_EQ(PrefsManager::GetInt(PrefsManager::BGM, -1), 0);
    EXPECT_EQ(PrefsManager::GetInt(PrefsManager::SFX, -1), 0);
    EXPECT_EQ(PrefsManager::GetInt(PrefsManager::ALARM, -1), 1) << "never stored: on";
    OptionLobby* home = option->lobby.get();
    // Taps are compared with this count, so sounds played before this point do not matter.
    const int taps = CountSound(E_SFX::zib_sfx_button_tap);
    Press(home->buttonSFXOff);  // effects on: its own tap still muted
    // The sound is counted only after a few frames, so a tap that was wrongly heard would have
    // time to show up.
    harness.Step(2);
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_button_tap), taps);
    // The tap sounds while effects are still on and the mute comes after it, which is why the
    // count rises by one here and did not above.
    Press(home->buttonSFXOn);  // effects off: heard
    harness.Step(2);
    EXPECT_EQ(CountSound(E_SFX::zib_sfx_button_tap), taps + 1);
    Press(home->buttonAlarmOn);
    EXPECT_EQ(PrefsManager::GetInt(PrefsManager::ALARM, -1), 0);
    EXPECT_TRUE(home->buttonAlarmOff->gameObject()->activeSelf());
}

// Every way of closing hides the in-level panel, but giving up must not return the input: the
// leave question comes next and the board has to stay still beneath it.
TEST_F(OptionTest, ClosingALevelsOptionsGivesTheBoardItsInputBackButGiveUpAndTheLobbyDoNot) {
    enum class Close { X, BackKey, GiveUp };
    struct Case {
        Close close;
        int touchBack, leaveQuestions;
    };
    // Each case gives the way of closing, then the expected number of input returns and of leave
    // questions. X and the back key give 1 and 0, giving up gives 0 and 1.
    for (const Case& c : {Case{Close::X, 1, 0}, Case{Close::BackKey, 1, 0}, Case{Close::GiveUp, 0, 1}}) {
        level->touchBack = level->leaveQuestions = 0;
        PopupOption* option = Open(PopupOption::E_Type::INGAME);
        ASSERT_TRUE(option->inGame->IsShowInHierachy());
        ASSERT_FALSE(option->lobby->IsShowInHierachy());
        switch (c.close) {
            case Close::X: Press(option->inGame->buttonX); break;
            // The back key goes through the popup manager, and the result tells that some popup
            // took it.
            case Close::BackKey: EXPECT_TRUE(PopupManager::Instance()->DispatchBackKey()); break;
            case Close::GiveUp: Press(option->inGame->buttonGiveUp); break;
        }
        // These closings are animated, unlike HideImmediately, so the popup counts as closed only
        // after the steps.
        harness.Step(30);
        EXPECT_FALSE(OptionOpen()) << static_cast<int>(c.close);
        EXPECT_EQ(level->touchBack, c.touchBack) << static_cast<int>(c.close);
        EXPECT_EQ(level->leaveQuestions, c.leaveQuestions) << static_cast<int>(c.close);
    }
    // The lobby form afterwards hides the in-game panel: the board is left alone.
    level->touchBack = 0;
    // The same popup object has just been used in its in-level form, so this catches a panel that
    // reports its hiding though it was not the one on show.
    Open(PopupOption::E_Type::LOBBY);
    PopupManager::Instance()->Hide(E_Resource::PopupOption);
    harness.Step(30);
    EXPECT_EQ(level->touchBack, 0);
    // No level on screen: nothing to give input to.
    level->shown = false;
    // The in-level form is open but the level says it is not shown. The X must ask the level
    // before returning input, so the counter stays at 0.
    PopupOption* option = Open(PopupOption::E_Type::INGAME);
    Press(option->inGame->buttonX);
    harness.Step(30);
    EXPECT_EQ(level->touchBack, 0);
}

TEST_F(OptionTest, TheLobbyFormShowsTheUserIdOnlyWhenValidAndHidesTheAppleRow) {
    for (bool valid : {true, false}) {
        player->valid = valid;
        PopupOption* option = Open(PopupOption::E_Type::LOBBY);
        OptionLobby* home = option->lobby.get();
        EXPECT_EQ(home->textID->gameObject()->activeSelf(), valid);
        // The text is checked only for a valid id; with an invalid one the label is hidden and
        // what it holds is of no interest.
        if (valid) {
            EXPECT_EQ(home->textID->text(), "User ID : 77");
        }
        EXPECT_TRUE(home->googlePlayButton->IsShowInHierachy());
        // Asks about the whole hierarchy, so a row hidden through a parent object counts as hidden
        // too.
        EXPECT_FALSE(home->appleButton->IsShowInHierachy());
        EXPECT_EQ(home->textVersion->text(), "Version:2.3.0");
        PopupManager::Instance()->HideImmediately(E_Resource::PopupOption);
    }
}

TEST_F(OptionTest, ASignedInRowAsksBeforeSigningOutAndCancelChangesNothing) {
    for (bool confirm : {false, true}) {
        // Set again in each round, so both start from the same signed-in state whatever the round
        // before did.
        login->signedIn = {Platform::GOOGLE_PLAY};
        login->signOutCalls.clear();
        PopupOption* option = Open(PopupOption::E_Type::LOBBY);
        OptionLoginButtonState* row = option->lobby->googlePlayButton.get();
        ASSERT_TRUE(row->signIn());
        // Taken before the press, because the grey expected below is worked out from this colour
        // and the row is repainted on signing out.
        const render::Color bg = row->imageBG->color();  // the row's own colour, tinted white
        Press(row->buttonLogin);
        PopupCommon* box = Box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->message(), "Sign out?");
        EXPECT_EQ(box->buttonSet(), PopupCommon::E_Button::CANCEL_OK);
        harness.Step(30);
        // OK is on the right and Cancel on the left. Cancel must leave the row signed in with no
        // sign-out call; OK gives exactly one call and turns the row to its signed-out look.
        if (confirm) box->OnRightButton();
        else box->OnLeftButton();
        EXPECT_EQ(row->signIn(), !confirm);
        EXPECT_EQ(login->signOutCalls.size(), confirm ? 1u : 0u);
        EXPECT_EQ(row->goLogouted->activeSelf(), confirm);
        if (confirm) {
            EXPECT_EQ(row->imageBG->color(), OptionLoginButtonState::Tinted(bg, OptionLoginButtonState::kGrey));
            EXPECT_NE(row->text->color(), row->imageBG->color()) << "the label stays readable";
            EXPECT_EQ(Label(row->text), "Games: connect");
        }
        PopupManager::Instance()->HideImmediately(E_Resource::PopupOption);
    }
}

TEST_F(OptionTest, ASignedOutRowSignsInAndTellsOfTheRestartOrOfTheFailure) {
    for (bool succeeds : {true, false}) {
        login->signedIn.clear();
        // Holds the answer back, so that the popup can be closed between the tap and the result.
        login->holdSignIns = true;
        PopupOption* option = Open(PopupOption::E_Type::LOBBY);
        OptionLoginButtonState* row = option->lobby->facebookButton.get();
        ASSERT_FALSE(row->signIn());
        Press(row->buttonLogin);
        // Also makes sure that the answer of the round before was used up, so that the one given
        // below belongs to this tap.
        ASSERT_EQ(login->held(), 1u);
        EXPECT_EQ(login->signInCalls.back(), Platform::FACEBOOK);
        // The answer comes after the options closed: the message still shows.
        PopupManager::Instance()->HideImmediately(E_Resource::PopupOption);
        // The row is hidden by now, so the message cannot depend on the popup being open. Success
        // gives Restarting and failure gives Sign-in failed, each with a single OK button.
        ASSERT_TRUE(login->Answer(succeeds));
        PopupCommon* box = Box();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(PopupManager::Instance()->IsShow(E_Resource::PopupCommon));
        EXPECT_EQ(box->message(), succeeds ? "Restarting" : "Sign-in failed");
        EXPECT_EQ(box->buttonSet(), PopupCommon::E_Button::OK);
        EXPECT_FALSE(row->signIn()) << "the row shows what it showed until the restart or the next opening";
        // The message box is shared between the rounds; left open, it could satisfy the next
        // round's check that a box is on show.
        box->HideImmediately();
    }
}

TEST_F(OptionTest, TheSupportMailLinkEscapesEveryPartItCarries) {
    const std::string link =
        SupportMailLink("help@example.com", 23, "2.3.0", 77, 12, "dev&id=1?x", "android");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(link.rfind("mailto:help@example.com?subject=", 0), 0u) << link;
    // Everything after the first question mark, which is the part where a stray separator from the
    // device id would do harm.
    const std::string rest = link.substr(link.find('?') + 1);
    EXPECT_EQ(rest.find('?'), std::string::npos) << "a device id cannot start another part: " << link;
    // Exactly one ampersand may be left, the separator of the link itself. The one inside the
    // device id has to appear as %26.
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '&'), 1) << link;
    // The id dev&id=1?x carries three reserved characters, which become %26, %3D and %3F in that
    // order.
    EXPECT_NE(link.find("dev%26id%3D1%3Fx"), std::string::npos) << link;
    EXPECT_NE(link.find("Version%3A%202.3.0"), std::string::npos) << link;
    EXPECT_NE(link.find("User%20ID%3A%2077"), std::string::npos) << link;
    // The address is escaped as well, but its at sign stays: a?b@c becomes a%3Fb@c, so the first
    // plain question mark is still the one that starts the fields.
    EXPECT_EQ(SupportMailLink("a?b@c", 10, "", 0, 0, "", "").rfind("mailto:a%3Fb@c?", 0), 0u);
}

}  // namespace
}  // namespace mw::test
