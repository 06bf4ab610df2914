// The start-up chain over the fake services and the placeholders: its order, the decisions between
// steps and the loops that wait for the player.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/shell/app/ContainerFixture.h"

namespace mw::test {
namespace {

using test::FakePopups;

// Entries of `expected` appear in the trace in that order (other entries may lie between).
::testing::AssertionResult InOrder(const std::vector<std::string>& calls, const std::vector<std::string>& expected) {
    // Index in `calls` where the search for the next expected entry begins.
    std::size_t at = 0;
    for (const std::string& e : expected) {
        auto it = std::find(calls.begin() + static_cast<long>(at), calls.end(), e);
        if (it == calls.end()) {
            // The whole trace goes into the failure text, since a missing entry and one that came
            // too early look the same from the search alone.
            std::string all;
            for (const std::string& c : calls) all += "\n  " + c;
            return ::testing::AssertionFailure() << "missing or out of order: " << e << "\ntrace:" << all;
        }
        // Moves past the match, so an entry expected twice needs two separate calls. `Lobby.Hide`
        // in the full chain is such a case: once at the beginning and again just before the
        // prologue.
        at = static_cast<std::size_t>(it - calls.begin()) + 1;
    }
    return ::testing::AssertionSuccess();
}

class StartupChainTest : public ContainerTest {};

TEST_F(StartupChainTest, RunsEveryStepInOrderToTheLobby) {
    ASSERT_TRUE(StartToLobby());
    // A subsequence check lets unrelated calls be added between steps without breaking the test,
    // but it can't see a step that runs twice. The counts further down cover that for the config
    // request and the prologue.
    EXPECT_TRUE(InOrder(trace->calls(), {
                                            "RecordStores.SetUID",
                                            "Preferences.SetUID",
                                            "Timers.SetInterval",
                                            "Analytics.SetUserId",
                                            "Analytics.SetZone",
                                            "LevelScene.Hide",
                                            "Lobby.Hide",
                                            "Sound.SetMuteBGM(false)",
                                            "Localization.Initialize",
                                            "Localization.SetFont",
                                            "ContentBundles.Initialize",
                                            "Tables.LoadAllData",
                                            "BuildConfig.SetGameServerURL(http://127.0.0.1:8765/v1/)",
                                            "Analytics.Initialize",
                                            "Attribution.Start",
                                            "SocialLogin.Initialize",
                                            "Player.Initialize",
                                            "Lobby.ChangeViewInitialize",
                                            "SignInPanel.Show",
                                            "GameServer.Config",
                                            "Player.SetAdvertisingId(ad-0001)",
                                            "GameServer.Verify",
                                            "GameServer.User",
                                            "ContentBundles.CheckPatch",
                                            "Analytics.SetUserProperty(board_extend,6x6)",
                                            "Lives.SetGoalTime",
                                            "Lives.StartTimer(5,1800)",
                                            "LevelScene.LeaveGame(false,false,true)",
                                            "Sound.StopBGM",
                                            "Adverts.Initialize",
                                            "AppEvents.init",
                                            "AppEvents.SetSessionStartedAs(false)",
                                            "AppEvents.FirstSessionTimeFunnel",
                                            "AppEvents.PlayTime",
                                            "AppEvents.DailyPlayerStatus",
                                            "AppEvents.SessionStart",
                                            "Lobby.Hide",
                                            "Lobby.ShowPrologue",
                                            "Notices.ShowBySequence",
                                            "Tutorials.CheckDecoTutorial",
                                            "Timers.SubscribeApplication",
                                            "LocalPush.Cancel(3)",
                                            "AwayCoins.Load",
                                            "Lobby.SetEventButtons(true)",
                                            "Lobby.Show",
                                            "Lobby.SetNewIcons",
                                        }));
    // Every step entered once; the start screen is gone and the lobby shows.
    EXPECT_EQ(trace->Count("GameServer.Config"), 1);
    EXPECT_EQ(trace->Count("Lobby.ShowPrologue"), 1);
    Container* c = Container::TryGet();
    EXPECT_FALSE(c->initScreen);
    EXPECT_TRUE(lobby->IsShow());
    EXPECT_EQ(prefs->GetString("ad_id", "0"), "ad-0001");
    EXPECT_EQ(Time::fixedDeltaTime(), 0.2f);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    // A step that logs an error and carries on would still leave the order intact, so the error
    // count is checked separately.
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(StartupChainTest, ThePrologueWaitsAFrameAfterTheLobbyIsEntered) {
    // Loads the scene directly instead of using `StartToLobby()`, which would run past the frame
    // under test.
    SceneManager::LoadScene(Container::kSceneName);
    // Stepping stops in the frame where the session start is recorded. The prologue must still be
    // absent then and present after exactly one more step.
    ASSERT_TRUE(harness.StepUntil([&] { return trace->Has("AppEvents.SessionStart"); }, 30));
    EXPECT_FALSE(trace->Has("Lobby.ShowPrologue"));
    harness.Step();
    EXPECT_TRUE(trace->Has("Lobby.ShowPrologue"));
}

TEST_F(StartupChainTest, ProgressTextsFollowTheSteps) {
    // Services that answer later let each step's text be seen.
    signIn->waitForPlayer = true;
    LoadMainScene();
    EXPECT_EQ(ProgressText(), "");  // the start screen wakes empty
    harness.Step();
    EXPECT_EQ(ProgressText(), "Getting the kitchen ready...");  // the analytics start answers a frame later
    harness.Step();
    // The rest up to the sign-in panel answers at once here; the text shown is the sign-in step's,
    // hidden while the panel shows.
    Container* c = Container::TryGet();
    // The start screen must still exist here, as the checks below read its members; a failed
    // ASSERT ends the test before they are touched.
    ASSERT_TRUE(c->initScreen);
    EXPECT_EQ(ProgressText(), "Signing in...");
    EXPECT_FALSE(c->initScreen->textLoading->gameObject()->activeSelf());
    // One language object is active and the other two are not, so the screen shows a single
    // language's artwork at a time.
    EXPECT_TRUE(c->initScreen->goEnglish->activeSelf());
    EXPECT_FALSE(c->initScreen->goKorea->activeSelf());
    EXPECT_FALSE(c->initScreen->goJapan->activeSelf());

    // Hold the config answer back to see the config step's text.
    class Held : public FakeGameServer {
    public:
        // Keeps the config success callback so that the test decides when the answer arrives. The
        // failure callback is dropped, and `Verify` and `User` answer at once so that config is
        // the one step that waits.
        std::function<void()> pending;
        void Config(services::Action s, services::Action) override { pending = s; }
        void Verify(services::Action s, services::Action) override { s(); }
        void User(services::Action s, services::Action) override { s(); }
    };
    auto held = std::make_shared<Held>();
    // Swapping the server this late works because the chain is still waiting at the sign-in panel
    // and looks the service up when it gets to the config step.
    services::StartupServices::Get().gameServer = held;
    // Starting from the panel runs the chain on within the call as far as the held config request,
    // so its text can be read without stepping a frame.
    ASSERT_TRUE(signIn->Start());
    EXPECT_EQ(ProgressText(), "Checking for updates...");
    EXPECT_TRUE(c->initScreen->textLoading->gameObject()->activeSelf());
    // Releases the answer. Verify and user then complete inside this call, and the two frames
    // after it carry the chain to its end.
    held->pending();
    harness.Step(2);
    EXPECT_TRUE(c->startupComplete());
}

TEST_F(StartupChainTest, TheTextOfAStepIsNotOverwrittenByTheStepBeforeIt) {
    // With every service answering within its call, the text showing when the lobby is entered must be
    // the user step's, not an earlier one set after its successor had run.
    class Probe : public services::Lives {
    public:
        // Runs at the moment `SetGoalTime` is called, which comes after the user request in the
        // chain. That makes it a place to read the text between the last server answer and the
        // lobby.
        std::function<void()> onGoal;
        void SetGoalTime() override { onGoal(); }
        void StartTimer(int32_t, float) override {}
        bool IsAvailable() override { return true; }
        void DecreaseHeart() override {}
        void IncreaseHeart() override {}
    };
    auto probe = std::make_shared<Probe>();
    std::string shown;
    probe->onGoal = [&] { shown = ProgressText(); };
    // The probe replaces the service before the scene loads. If the chain never called it, `shown`
    // would stay empty and the comparison below would fail, so the test can't pass by accident.
    services::StartupServices::Get().lives = probe;
    ASSERT_TRUE(StartToLobby());
    EXPECT_EQ(shown, "Loading your progress...");
}

TEST_F(StartupChainTest, SocialLoginFailureWaitsForOkAndRetries) {
    // The first two attempts fail and the third succeeds, which gives one retry through OK and one
    // through Close.
    social->failures = 2;
    LoadMainScene();
    ASSERT_TRUE(harness.StepUntil([&] { return popups->isOpen(); }, 5));
    EXPECT_EQ(popups->currentText(), "Could not reach the sign-in service. Tap OK to try again.");
    EXPECT_EQ(popups->current().buttons, services::MessageBoxRequest::Buttons::OK);
    // Several idle frames show that the retry isn't driven by time: the attempt count has to stay
    // at one until a button is pressed.
    harness.Step(5);
    EXPECT_EQ(trace->Count("SocialLogin.Initialize"), 1);  // nothing goes on without the player

    ASSERT_TRUE(popups->Press(FakePopups::Button::Ok));
    // No frame is stepped after the press, so the retry runs within the button's callback. Its
    // failure has also opened the next popup by the time the following line looks.
    EXPECT_EQ(trace->Count("SocialLogin.Initialize"), 2);
    ASSERT_TRUE(popups->isOpen());  // failed again
    ASSERT_TRUE(popups->Press(FakePopups::Button::Close));  // closing retries too
    EXPECT_EQ(trace->Count("SocialLogin.Initialize"), 3);
    EXPECT_FALSE(popups->isOpen());
    EXPECT_TRUE(harness.StepUntil([] { return Container::TryGet()->startupComplete(); }, 10));
}

TEST_F(StartupChainTest, ForcedUpdateOnlyLeadsToTheStoreAgainAndAgain) {
    // In these tests 1 leads to the forced update message and 2 to the offered one.
    server->configForceUpdate = 1;
    LoadMainScene();
    ASSERT_TRUE(harness.StepUntil([&] { return popups->isOpen(); }, 5));
    EXPECT_EQ(popups->current().stringId, Container::STRING_FORCED_UPDATE);
    for (int visit = 1; visit <= 3; ++visit) {
        // Odd visits press OK and even ones Close, so both ways out of the popup are shown to lead
        // to the store.
        ASSERT_TRUE(popups->Press(visit % 2 ? FakePopups::Button::Ok : FakePopups::Button::Close));
        // The popup is gone until the next frame. Checking this makes sure the one found after the
        // step was opened anew and isn't the old one still standing.
        EXPECT_FALSE(popups->isOpen());
        harness.Step();  // back from the store a frame later
        ASSERT_TRUE(popups->isOpen()) << "visit " << visit;
        EXPECT_EQ(popups->current().stringId, Container::STRING_FORCED_UPDATE);
        // One link per visit: three presses leave three opened links, so no press is lost or
        // counted twice.
        ASSERT_EQ(links.opened().size(), static_cast<std::size_t>(visit));
    }
    EXPECT_EQ(links.opened().front(), "market://details?id=com.mirthwell.game");
    // Verify is the request after config, so its absence shows that the chain never got past the
    // forced update.
    EXPECT_FALSE(trace->Has("GameServer.Verify"));
}

TEST_F(StartupChainTest, OfferedUpdateGoesOnFromCancelAndComesBackAfterTheStore) {
    server->configForceUpdate = 2;
    LoadMainScene();
    ASSERT_TRUE(harness.StepUntil([&] { return popups->isOpen(); }, 5));
    EXPECT_EQ(popups->current().stringId, Container::STRING_OFFERED_UPDATE);
    EXPECT_EQ(popups->current().buttons, services::MessageBoxRequest::Buttons::CANCEL_OK);
    ASSERT_TRUE(popups->Press(FakePopups::Button::Ok));
    // As with the forced update, the message comes back a frame after the store visit; OK alone
    // doesn't let the chain continue.
    harness.Step();
    ASSERT_TRUE(popups->isOpen());
    EXPECT_EQ(popups->current().stringId, Container::STRING_OFFERED_UPDATE);
    EXPECT_EQ(links.opened().size(), 1u);
    EXPECT_FALSE(trace->Has("GameServer.Verify"));
    ASSERT_TRUE(popups->Press(FakePopups::Button::Cancel));
    // Cancel goes on to the verify request within the press itself, before any frame is stepped.
    EXPECT_TRUE(trace->Has("GameServer.Verify"));
    EXPECT_TRUE(harness.StepUntil([] { return Container::TryGet()->startupComplete(); }, 10));
}

TEST_F(StartupChainTest, FailedServerRequestsGoOnAsIfAnswered) {
    // All three requests fail in one run, so each failure callback has to hand over to the next
    // step or the lobby is never reached.
    server->configFails = server->verifyFails = server->userFails = true;
    // Neither the forced (1) nor the offered (2) update is left on the player, so no popup can
    // hold up the chain after the failed config request.
    player->forceUpdate = 0;
    EXPECT_TRUE(StartToLobby());
    EXPECT_TRUE(InOrder(trace->calls(), {"GameServer.Config", "GameServer.Verify", "GameServer.User", "ContentBundles.CheckPatch"}));
}

TEST_F(StartupChainTest, AFailedPatchCheckEntersTheLobbyWithoutTheDownload) {
    bundles->patchFails = true;
    // Level 701 is the first of dish 46, and content runs to level 1000, so the download popup
    // would be due if the patch check had succeeded. Without these values its absence would prove
    // nothing.
    player->cleared = 700;  // a dish past 40 whose art is missing
    tables->config[8] = 1000;
    EXPECT_TRUE(StartToLobby());
    EXPECT_FALSE(trace->Has("Lobby.ShowDownloadPopup"));
}

TEST_F(StartupChainTest, AttributionErrorsAreSwallowed) {
    // The exception must not escape the step: the lobby is still reached, and the settings
    // recorded by the fake show that the call was really made.
    attribution->throws = true;
    EXPECT_TRUE(StartToLobby());
    EXPECT_EQ(attribution->last.appId, "com.mirthwell.game");
    EXPECT_EQ(attribution->last.customerUserId, "device01");
    EXPECT_EQ(attribution->last.receiverObjectName, "AttributionReceiver");
}

// One row of the advertising id table: what is stored and how the request behaves, then whether a
// request is made, which id reaches the player and what is read back from the preferences
// afterwards.
struct AdIdCase {
    const char* what;
    std::string stored;  // "" for none
    bool refused;
    std::string error;
    bool asks;
    std::string used;    // the advertising id the player gets ("" for none)
    std::string storedAfter;
};

class AdvertisingIdTest : public ContainerTest, public ::testing::WithParamInterface<AdIdCase> {};

TEST_P(AdvertisingIdTest, DecidesWhetherToAskAndWhatToKeep) {
    const AdIdCase& c = GetParam();
    // Seeds the value under the same owner id that the start-up sets, `device01`.
    prefs->uid = "device01";
    if (!c.stored.empty()) prefs->SetString("ad_id", c.stored);
    adId.SetRefused(c.refused);
    // The answer holds the id `ad-new` even when there is an error text, so the error case shows
    // that the text decides and not a missing id.
    adId.SetAnswer({"ad-new", true, c.error});
    ASSERT_TRUE(StartToLobby()) << c.what;
    // A refused request still counts as one, which is why the refused row expects asking although
    // no id comes of it.
    EXPECT_EQ(adId.requests(), c.asks ? 1 : 0) << c.what;
    EXPECT_EQ(player->advertisingId, c.used) << c.what;
    // The default is `0`, so this reads the same whether nothing was stored or a `0` was. Either
    // way the next start finds no usable id.
    EXPECT_EQ(prefs->GetString("ad_id", "0"), c.storedAfter) << c.what;
    // Whatever happens with the id, the chain has to move on to the verify request; a lost
    // callback would stall it here.
    EXPECT_TRUE(trace->Has("GameServer.Verify")) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdvertisingIdTest,
    ::testing::Values(AdIdCase{"a stored id is used without asking", "ad-stored", false, "", false, "ad-stored", "ad-stored"},
                      AdIdCase{"an answer without error is kept", "", false, "", true, "ad-new", "ad-new"},
                      AdIdCase{"an error answer keeps 0 for the next start", "", false, "limited", true, "", "0"},
                      AdIdCase{"a refused request goes on without one", "", true, "", true, "", "0"}));

// One row of the download table. The popup needs three things together: a dish index of at least
// 40, a dish no later than the one holding the content's last level, and art that isn't there yet.
struct DownloadCase {
    const char* what;
    int32_t cleared;     // current level = cleared + 1
    int32_t lastLevel;   // config row 8
    bool downloaded;
    bool popup;
};

class DownloadDecisionTest : public ContainerTest, public ::testing::WithParamInterface<DownloadCase> {};

// Clearing 590 levels puts the player on 591, dish 39, below the limit. Clearing 595 gives level
// 596, the first of dish 40. A last level of 590 ends the content in dish 39, so nothing opens;
// 610 still belongs to dish 40, so it does.
TEST_P(DownloadDecisionTest, OpensTheDownloadOnlyForAMissingDishFrom40) {
    const DownloadCase& c = GetParam();
    player->cleared = c.cleared;
    tables->config[8] = c.lastLevel;
    const int32_t dish = player->GetLevelIndex(c.cleared + 1);
    // The bundle name comes from the player's own method rather than a literal, so the fake's set
    // and the dish under test can't drift apart.
    if (c.downloaded) bundles->downloaded.insert(player->GetFoodDownloadResource(dish));
    ASSERT_TRUE(StartToLobby()) << c.what;
    EXPECT_EQ(trace->Has("Lobby.ShowDownloadPopup"), c.popup) << c.what;
    // The popup's close enters the lobby, once.
    EXPECT_EQ(trace->Count("Lobby.ShowPrologue"), 1) << c.what;
}

// Dish 39 holds levels 581-595, dish 40 levels 596-610 (ten in the first dish, fifteen after).
INSTANTIATE_TEST_SUITE_P(Cases, DownloadDecisionTest,
                         ::testing::Values(DownloadCase{"dish 39", 590, 1000, false, false},
                                           DownloadCase{"dish 40, art missing", 595, 1000, false, true},
                                           DownloadCase{"dish 40, art there", 595, 1000, true, false},
                                           DownloadCase{"dish 40 beyond the content's last dish", 595, 590, false, false},
                                           DownloadCase{"dish 40 is the last dish", 595, 610, false, true}));

TEST_F(StartupChainTest, TheDishArtBundleNameHasThreeDigits) {
    // The name uses the dish index plus one, padded with zeros to three digits: 40 becomes `041`.
    EXPECT_EQ(player->GetFoodDownloadResource(40), "Intro_041");
    // The two sides of the dish border: 10 + 39 * 15 = 595 is the last level of dish 39, and 596
    // opens dish 40.
    EXPECT_EQ(player->GetLevelIndex(595), 39);
    EXPECT_EQ(player->GetLevelIndex(596), 40);
}

// One row of the user property table. A null `livingroom` means that the property must not be sent
// at all, which differs from sending an empty text.
struct PropertyCase {
    int32_t cleared;
    int32_t livingRoom;  // "lr_extend_for_log"; -1: not stored
    const char* boardExtend;
    const char* livingroom;  // nullptr: not set
};

class UserPropertyTest : public ContainerTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(UserPropertyTest, SetsBoardSizeAndLivingRoomProperties) {
    const PropertyCase& c = GetParam();
    player->cleared = c.cleared;
    prefs->uid = "device01";
    // A value of -1 leaves the key out altogether, so the chain meets the preferences of a player
    // who never had it written.
    if (c.livingRoom >= 0) prefs->SetInt("lr_extend_for_log", c.livingRoom);
    ASSERT_TRUE(StartToLobby());
    EXPECT_EQ(analytics->userProperties["board_extend"], c.boardExtend);
    if (c.livingroom) {
        EXPECT_EQ(analytics->userProperties["livingroom"], c.livingroom);
    } else {
        // Looks for the key with `count`, since indexing would create the missing entry and show
        // only an empty text.
        EXPECT_EQ(analytics->userProperties.count("livingroom"), 0u);
    }
}

// The board grows between 310 and 311 cleared levels. For the living room, 1 is sent as `purchase`
// and 2 as `level`, while 3 and a missing value send nothing.
INSTANTIATE_TEST_SUITE_P(Cases, UserPropertyTest,
                         ::testing::Values(PropertyCase{310, -1, "6x6", nullptr}, PropertyCase{311, 1, "9x9", "purchase"},
                                           PropertyCase{0, 2, "6x6", "level"}, PropertyCase{0, 3, "6x6", nullptr}));

TEST_F(StartupChainTest, StoredSoundSwitchesMuteTheirPlayers) {
    struct Case {
        int bgm, sfx;  // -1: never stored
        bool muteBgm, muteOthers;
    };
    // The last row stores neither switch and expects both players to sound, so a missing value
    // counts as on.
    for (Case c : {Case{0, 1, true, false}, Case{1, 0, false, true}, Case{-1, -1, false, false}}) {
        prefs->uid = "device01";
        // The rows share one preferences object. Without this the third row would find the
        // switches stored by the second and no longer test missing values.
        prefs->ints.clear();
        if (c.bgm >= 0) prefs->SetInt("bgm", c.bgm);
        if (c.sfx >= 0) prefs->SetInt("sfx", c.sfx);
        // The opposite first, to see the step set each switch.
        sound->muteBgm = !c.muteBgm;
        // The jingle and the effects both follow the `sfx` switch; `bgm` affects the music alone.
        sound->muteJingle = sound->muteSfx = !c.muteOthers;
        // Each row loads the main scene again, so a new container reads the switches from the
        // start.
        SceneManager::LoadScene(Container::kSceneName);
        harness.Step(2);  // the scene, then the container's first step
        EXPECT_EQ(sound->muteBgm, c.muteBgm) << c.bgm << "/" << c.sfx;
        EXPECT_EQ(sound->muteJingle, c.muteOthers) << c.bgm << "/" << c.sfx;
        EXPECT_EQ(sound->muteSfx, c.muteOthers) << c.bgm << "/" << c.sfx;
    }
}

TEST_F(StartupChainTest, FocusChangesReachTheHandlerOnlyAfterStartUp) {
    LoadMainScene();
    // The notification arrives while start-up is still running. Coins must not be saved yet, as
    // the chain subscribes its handler only near the end.
    timers->NotifyFocus(false);
    EXPECT_FALSE(trace->Has("AwayCoins.Save"));
    ASSERT_TRUE(harness.StepUntil([] { return Container::TryGet()->startupComplete(); }, 30));
    // Drops the start-up's own calls, which already include `AwayCoins.Load`, so the lists below
    // hold only what the focus changes cause.
    trace->Clear();
    harness.engine().SetApplicationFocus(false);
    EXPECT_EQ(trace->calls(), (std::vector<std::string>{"AwayCoins.Save"}));
    harness.engine().SetApplicationFocus(true);
    // The trace isn't cleared between the two changes, so the save from losing focus stays first
    // and the list shows the order across both.
    EXPECT_EQ(trace->calls(), (std::vector<std::string>{"AwayCoins.Save", "LocalPush.Cancel(3)", "AwayCoins.Load"}));
}

}  // namespace
}  // namespace mw::test
