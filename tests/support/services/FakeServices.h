#pragma once
// Fakes of the services whose real parts live in app/ and online/ (the stores, timers, sound,
// localisation, the message box, the game data, the online services, the restart), for tests of the
// shell's start-up chain without the rest of the game. Each completes at once (within the call) unless
// its knobs say otherwise; the public fields are the knobs tests turn. MakeFakeServices fills the other
// slots with the game's placeholders (shell/services/Placeholders.h).
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "shell/services/Placeholders.h"
#include "shell/services/StartupServices.h"

namespace mw {
namespace ui {
class Text;
}
}  // namespace mw

namespace mw::test {

using services::Action;

class FakeRecordStores : public services::RecordStores {
public:
    void SetUID(const std::string& id) override { uid = id; }
    void Reset() override { uid.clear(); }
    std::string uid;
};

// Keys are stored as "{owner}_{key}", as the real preferences do.
class FakePreferences : public services::StoredPreferences {
public:
    void SetUID(const std::string& id) override { uid = id; }
    void Reset() override { uid.clear(); }
    int32_t GetInt(const std::string& key, int32_t defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override { strings[Key(key)] = value; }
    void SetInt(const std::string& key, int32_t value) { ints[Key(key)] = value; }

    std::string uid;
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> strings;

private:
    std::string Key(const std::string& key) const { return uid + "_" + key; }
};

// Forwards the application's focus changes to its subscribers (through an object in the main scene).
class FakeTimers : public services::Timers, public std::enable_shared_from_this<FakeTimers> {
public:
    void PlaceInScene(const services::SceneParts& parts) override;
    void SetInterval(float seconds) override { interval = seconds; }
    int SubscribeApplication(std::function<void(bool)> handler) override;
    void UnsubscribeApplication(int id) override { handlers_.erase(id); }
    void NotifyFocus(bool focus);

    float interval = 0;
    std::size_t subscriberCount() const { return handlers_.size(); }

private:
    std::map<int, std::function<void(bool)>> handlers_;
    int nextId_ = 1;
};

class FakeSound : public services::Sound {
public:
    void SetMuteBGM(bool mute) override { muteBgm = mute; }
    void SetMuteJingle(bool mute) override { muteJingle = mute; }
    void SetMuteSFX(bool mute) override { muteSfx = mute; }
    void StopBGM() override {}
    bool muteBgm = false, muteJingle = false, muteSfx = false;
};

class FakeLocalization : public services::Localization {
public:
    explicit FakeLocalization(int32_t language) : language(language) {}
    void Initialize() override {}
    void SetFont() override {}
    int32_t GetCurrentLanguage() override { return language; }
    int32_t language;
};

// The message box and the popup stack: one box, shown as the object "MessageBox" with a text and the
// buttons "OK", "Cancel" and "Close". Showing again replaces what it shows, as the common box does.
class FakePopups : public services::MessageBoxes, public services::Popups {
public:
    enum class Button { Ok, Cancel, Close };
    ~FakePopups() override;

    void PlaceInScene(const services::SceneParts& parts) override;
    void Show(services::MessageBoxRequest request) override;
    bool DispatchBackKey() override;
    void HideAll() override;
    bool IsCoverShown() override { return coverShown; }

    bool isOpen() const { return open_; }
    const services::MessageBoxRequest& current() const { return request_; }
    std::string currentText() const { return text_; }
    // Closes the box, then runs that button's callback (which may show the box again). False when no
    // box is open or the button is not on it.
    bool Press(Button button);
    // Texts shown so far, oldest first.
    std::vector<std::string> shownTexts;

    bool coverShown = false;
    // A popup other than the box is on top: whether it accepts the back key, and how often it got it.
    bool otherPopupOpen = false;
    bool otherPopupAcceptsBack = true;
    int otherPopupBackKeys = 0;

private:
    void Refresh();

    bool open_ = false;
    services::MessageBoxRequest request_;
    std::string text_;
    Ref<GameObject> box_;
    Ref<ui::Text> label_;
    Ref<GameObject> cancel_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // the box's buttons hold it weakly
};

class FakeBuildConfig : public services::BuildConfig {
public:
    explicit FakeBuildConfig(std::string gameServerBase) : base(std::move(gameServerBase)) {}
    float fixedDeltaTime() override { return 0.2f; }
    std::string GAME_SERVER_URL() override { return base; }
    void SetGameServerURL(const std::string& url) override { gameServerURL = url; }
    int32_t DOWNLOAD_RESOURCE_FOOD_INDEX() override { return 40; }
    std::string base;
    std::string gameServerURL;
};

// The English texts of the rows the shell shows and the config values it reads, as the shipped tables
// hold them.
class FakeTables : public services::Tables {
public:
    FakeTables();
    void LoadAllData(Action onLoaded) override;
    bool isLoaded() override { return loaded; }
    int32_t ConfigValue(int32_t row) override;
    std::optional<std::string> LocalString(int32_t row) override;

    bool loaded = false;
    std::map<int32_t, int32_t> config;
    std::map<int32_t, std::string> strings;
};

// The lives as the chain starts them (what StartTimer was handed) and as a level spends them.
class FakeLives : public services::Lives {
public:
    void SetGoalTime() override { ++goalTimeCalls; }
    void StartTimer(int32_t nMaxLife, float nChargeSeconds) override {
        maxLife = nMaxLife;
        chargeSeconds = nChargeSeconds;
    }
    // Lives are counted but never run out (unless a test says so): nothing refills them here.
    bool IsAvailable() override { return available; }
    void DecreaseHeart() override { --life; }
    void IncreaseHeart() override { ++life; }
    int goalTimeCalls = 0;
    bool available = true;
    int32_t life = 5;
    int32_t maxLife = 0;
    float chargeSeconds = 0;
};

class FakeAwayCoins : public services::AwayCoins {
public:
    void Save() override { ++saves; }
    void Load() override { ++loads; }
    int saves = 0, loads = 0;
};

class FakeContentBundles : public services::ContentBundles {
public:
    void Initialize(Action onReady) override {
        if (onReady) onReady();
    }
    void UnloadAll() override {}
    void CheckPatch(Action onComplete, std::function<void(int32_t)> onFail) override;
    bool IsDownloadedContentBundle(const std::string& name) override { return downloaded.count(name) > 0; }
    bool patchFails = false;
    std::set<std::string> downloaded;
};

// Answers on a later frame through the main-thread queue, as the real service does.
class FakeAnalytics : public services::Analytics {
public:
    void Initialize(Action onComplete) override;
    void SetUserId(const std::string&) override {}
    void SetZone() override {}
    void SetUserProperty(const std::string& name, const std::string& value) override { userProperties[name] = value; }
    std::map<std::string, std::string> userProperties;
};

class FakeAttribution : public services::Attribution {
public:
    void Start(const services::AttributionSetup& setup) override;
    bool throws = false;
    services::AttributionSetup last;
};

class FakeAppEvents : public services::AppEvents {
public:
    void init() override {}
    void SetSessionStartedAs(bool) override {}
    void FirstSessionTimeFunnel() override {}
    void PlayTime() override {}
    void DailyPlayerStatus() override {}
    void SessionStart() override {}
};

// The sign-in platforms: a sign-in answers at once with `signInSucceeds`, or, with holdSignIns, waits for
// Answer. A success marks the platform signed in and stored on this device; SignOut clears both.
class FakeSocialLogin : public services::SocialLogin {
public:
    using Platform = services::SignInPlatform;
    void Initialize(Action onSuccess, Action onFail) override;
    bool IsSignIn(Platform p) override { return signedIn.count(p) > 0; }
    bool IsExistSignInLocal(Platform p) override { return storedLocally.count(p) > 0; }
    void SignIn(Platform p, Action onSuccess, Action onFail) override;
    void SignOut(Platform p) override;
    // Answers the oldest held sign-in; false when none is held.
    bool Answer(bool success);
    std::size_t held() const { return held_.size(); }

    // Starts failing this many times, then succeed (-1: fail for ever).
    int failures = 0;
    bool signInSucceeds = true;
    bool holdSignIns = false;
    std::set<Platform> signedIn, storedLocally;
    std::vector<Platform> signInCalls, signOutCalls;

private:
    struct Held {
        Platform platform;
        Action onSuccess, onFail;
    };
    void Finish(Held h, bool success);
    std::vector<Held> held_;
};

// The sign-in panel: starts at once, as if the player had tapped start; with waitForPlayer it keeps
// the action for Start().
class FakeSignInPanel : public services::SignInPanel {
public:
    void Show(Action onStart) override;
    bool Start();
    bool waitForPlayer = false;

private:
    Action pending_;
};

// A player who has cleared `cleared` levels: ten levels in the first dish, fifteen in each later one.
class FakePlayer : public services::Player {
public:
    void Initialize() override {}
    int32_t clearedLevel() override { return cleared; }
    int8_t force_update() override { return forceUpdate; }
    void set_force_update(int8_t value) override { forceUpdate = value; }
    void SetAdvertisingId(const std::string& id) override { advertisingId = id; }
    int32_t GetCurrentLevelIndex() override { return GetLevelIndex(cleared + 1); }
    int32_t GetLevelIndex(int32_t level) override;
    std::string GetFoodDownloadResource(int32_t dishIndex) override;
    int32_t GetCoin() const override { return coin; }
    int32_t GetCreditCard() const override { return creditCard; }
    void AddClearedLevel() override { ++cleared; }
    int32_t challengeStep() override { return step; }
    int32_t uid() override { return validUID ? 1 : 0; }
    bool isValidUID() override { return validUID; }  // no server id unless a test gives one

    int32_t cleared = 0;
    int32_t step = 1;
    bool validUID = false;
    int32_t coin = 0, creditCard = 0;
    int8_t forceUpdate = 0;
    std::string advertisingId;
};

// The config reply sets the installed player's force_update.
class FakeGameServer : public services::GameServer {
public:
    void Config(Action onSuccess, Action onFail) override;
    void Verify(Action onSuccess, Action onFail) override;
    void User(Action onSuccess, Action onFail) override;
    // The level reports are recorded by name and answered as `reportsFail` says.
    void GameEnd(bool bSuccess, int32_t nBonus, int32_t nReward, Action onSuccess, Action onFail) override;
    void GameChallenge(int32_t nReward, Action onSuccess, Action onFail) override;
    void GameEndBonus(int32_t nReward, int32_t nSkip, Action onSuccess, Action onFail) override;
    void GameADReward() override { reports.push_back("GameADReward"); }
    std::vector<std::string> reports;
    bool reportsFail = false;
    int8_t configForceUpdate = 0;
    bool configFails = false, verifyFails = false, userFails = false;
};

class FakeLocalPush : public services::LocalPush {
public:
    void CancelLocalPushNotification(int32_t id) override { cancelled.push_back(id); }
    std::vector<int32_t> cancelled;
};

// A lobby that is only shown or hidden.
class FakeLobby : public services::Lobby {
public:
    void LocalizationTexts() override {}
    bool IsRegistered() override { return true; }
    void Hide() override { shown = false; }
    void Show() override { shown = true; }
    bool IsShow() override { return shown; }
    void ChangeViewInitialize() override {}
    void ShowPrologue(services::Action) override {}
    void SetNewIcons() override {}
    void SetEventButtons(bool) override {}
    bool IsFoodIntroShown() override { return false; }
    void ShowDownloadPopup(services::Action) override {}
    bool shown = false;
};

// The level scene as the object "Game" under the scene roots (hidden until a level shows).
class FakeLevelScene : public services::LevelScene {
public:
    void PlaceInScene(const services::SceneParts& parts) override;
    void Show(int32_t level, E_GameMode mode) override;
    // Recorded; no popup to show.
    void ShowLevelPopup(int32_t level, E_GameMode mode) override { popupsAsked.emplace_back(level, mode); }
    void Hide() override;
    bool IsShow() override;
    bool buttonEnabled() override { return buttons; }
    void OnClickOption() override { ++optionClicks; }
    // Back to the lobby.
    void LeaveGame(bool a, bool b, bool initialise) override;
    void UnregistAllHighlights() override {}
    void SetBoardTouchEnabled() override { buttons = true; }
    // No question to ask: back to the lobby.
    void ShowLeaveGame() override { LeaveGame(false, false, true); }
    void ShowLevel();  // what a level start would do
    bool buttons = false;
    int optionClicks = 0;
    std::vector<std::pair<int32_t, E_GameMode>> shown;  // the levels asked for
    std::vector<std::pair<int32_t, E_GameMode>> popupsAsked;  // the level popups asked for

private:
    Ref<GameObject> root_;
};

// A restart's fresh player, through the set's own factory.
class FakePlainSingletons : public services::PlainSingletons {
public:
    void NewInstances() override;
};

// Every slot: the fakes above, and the placeholders for the parts not built. The platform slots stay empty.
services::StartupServices MakeFakeServices(int32_t language = 10,
                                           std::string gameServerBase = "http://127.0.0.1:8765/v");

}  // namespace mw::test
