#pragma once
// Stand-ins for the parts the start-up chain reaches before they are built: each completes at once (within
// the call) and records what it was asked in a shared CallTrace. The level scene, the lobby and the
// message box also show as plain objects in the main scene, so a headless dump tells where the game is;
// the message box can be pressed by a tap or by Press().
//
// Public fields are the knobs tests turn.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "shell/services/StartupServices.h"

namespace mw {
namespace ui {
class Text;
}
}  // namespace mw

namespace mw::services {

// "Service.Call" entries in call order.
class CallTrace {
public:
    void Add(std::string entry);
    std::vector<std::string> calls() const;
    int Count(const std::string& entry) const;
    bool Has(const std::string& entry) const { return Count(entry) > 0; }
    // Position of the first such entry, or -1.
    int IndexOf(const std::string& entry) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class StandIn : public virtual Service {
public:
    explicit StandIn(std::shared_ptr<CallTrace> trace) : trace_(std::move(trace)) {}

protected:
    void Trace(const std::string& entry) const;
    std::shared_ptr<CallTrace> trace_;
};

class StandInRecordStores : public RecordStores, public StandIn {
public:
    using StandIn::StandIn;
    void SetUID(const std::string& uid) override;
    void Reset() override;
    std::string uid;
};

// Keys are stored as "{owner}_{key}", as the real preferences do.
class StandInPreferences : public StoredPreferences, public StandIn {
public:
    using StandIn::StandIn;
    void SetUID(const std::string& uid) override;
    void Reset() override;
    int32_t GetInt(const std::string& key, int32_t defaultValue) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override;
    void SetInt(const std::string& key, int32_t value);

    std::string uid;
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> strings;

private:
    std::string Key(const std::string& key) const { return uid + "_" + key; }
};

// Forwards the application's focus changes to its subscribers (through an object in the main scene).
class StandInTimers : public Timers, public StandIn, public std::enable_shared_from_this<StandInTimers> {
public:
    using StandIn::StandIn;
    void PlaceInScene(const SceneParts& parts) override;
    void SetInterval(float seconds) override;
    int SubscribeApplication(std::function<void(bool)> handler) override;
    void UnsubscribeApplication(int id) override;
    void NotifyFocus(bool focus);

    float interval = 0;
    std::size_t subscriberCount() const { return handlers_.size(); }

private:
    std::map<int, std::function<void(bool)>> handlers_;
    int nextId_ = 1;
};

class StandInSound : public Sound, public StandIn {
public:
    using StandIn::StandIn;
    void SetMuteBGM(bool mute) override;
    void SetMuteJingle(bool mute) override;
    void SetMuteSFX(bool mute) override;
    void StopBGM() override;
    bool muteBgm = false, muteJingle = false, muteSfx = false;
};

class StandInLocalization : public Localization, public StandIn {
public:
    StandInLocalization(std::shared_ptr<CallTrace> trace, int32_t language) : StandIn(std::move(trace)), language(language) {}
    void Initialize() override;
    void SetFont() override;
    int32_t GetCurrentLanguage() override { return language; }
    int32_t language;
};

// The message box and the popup stack: one box, shown as the object "MessageBox" with a text and the
// buttons "OK", "Cancel" and "Close". Showing again replaces what it shows, as the common box does.
class StandInPopups : public MessageBoxes, public Popups, public StandIn {
public:
    enum class Button { Ok, Cancel, Close };
    using StandIn::StandIn;
    ~StandInPopups() override;

    void PlaceInScene(const SceneParts& parts) override;
    void Show(MessageBoxRequest request) override;
    bool DispatchBackKey() override;
    void HideAll() override;
    bool IsCoverShown() override { return coverShown; }

    bool isOpen() const { return open_; }
    const MessageBoxRequest& current() const { return request_; }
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
    MessageBoxRequest request_;
    std::string text_;
    Ref<GameObject> box_;
    Ref<ui::Text> label_;
    Ref<GameObject> cancel_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // the box's buttons hold it weakly
};

class StandInSignInPanel : public SignInPanel, public StandIn {
public:
    using StandIn::StandIn;
    // Starts at once, as if the player had tapped start; with waitForPlayer it keeps the action for Start().
    void Show(Action onStart) override;
    bool Start();
    bool waitForPlayer = false;

private:
    Action pending_;
};

class StandInBuildConfig : public BuildConfig, public StandIn {
public:
    StandInBuildConfig(std::shared_ptr<CallTrace> trace, std::string gameServerBase)
        : StandIn(std::move(trace)), base(std::move(gameServerBase)) {}
    float fixedDeltaTime() override { return 0.2f; }
    std::string GAME_SERVER_URL() override { return base; }
    void SetGameServerURL(const std::string& url) override;
    int32_t DOWNLOAD_RESOURCE_FOOD_INDEX() override { return 40; }
    std::string base;
    std::string gameServerURL;
};

// The English texts of the rows the shell shows and the config values it reads, as the shipped tables
// hold them.
class StandInTables : public Tables, public StandIn {
public:
    explicit StandInTables(std::shared_ptr<CallTrace> trace);
    void LoadAllData(Action onLoaded) override;
    bool isLoaded() override { return loaded; }
    int32_t ConfigValue(int32_t row) override;
    std::optional<std::string> LocalString(int32_t row) override;

    bool loaded = false;
    std::map<int32_t, int32_t> config;
    std::map<int32_t, std::string> strings;
};

class StandInContentBundles : public ContentBundles, public StandIn {
public:
    using StandIn::StandIn;
    void Initialize(Action onReady) override;
    void UnloadAll() override;
    void CheckPatch(Action onComplete, std::function<void(int32_t)> onFail) override;
    bool IsDownloadedContentBundle(const std::string& name) override;
    bool patchFails = false;
    std::set<std::string> downloaded;
};

class StandInPlayer : public Player, public StandIn {
public:
    using StandIn::StandIn;
    void Initialize() override;
    int32_t clearedLevel() override { return cleared; }
    int8_t force_update() override { return forceUpdate; }
    void SetAdvertisingId(const std::string& id) override;
    int32_t GetCurrentLevelIndex() override { return GetLevelIndex(cleared + 1); }
    // Ten levels in the first dish, fifteen in each later one.
    int32_t GetLevelIndex(int32_t level) override;
    std::string GetFoodDownloadResource(int32_t dishIndex) override;

    int32_t cleared = 0;
    int8_t forceUpdate = 0;
    std::string advertisingId;
};

class StandInLives : public Lives, public StandIn {
public:
    using StandIn::StandIn;
    void SetGoalTime() override;
    void StartTimer(int32_t seconds) override;
    int32_t timerSeconds = 0;
};

class StandInAwayCoins : public AwayCoins, public StandIn {
public:
    using StandIn::StandIn;
    void Save() override;
    void Load() override;
};

// The level scene as the object "Game" (hidden until a level shows).
class StandInLevelScene : public LevelScene, public StandIn {
public:
    using StandIn::StandIn;
    void PlaceInScene(const SceneParts& parts) override;
    void Hide() override;
    bool IsShow() override;
    bool buttonEnabled() override { return buttons; }
    void OnClickOption() override;
    void LeaveGame(bool a, bool b, bool initialise) override;
    void UnregistAllHighlights() override;
    void ShowLevel();  // what a level start would do
    bool buttons = false;

private:
    Ref<GameObject> root_;
};

class StandInTutorials : public Tutorials, public StandIn {
public:
    using StandIn::StandIn;
    bool IsShow() override { return shown; }
    void CheckDecoTutorial() override;
    bool shown = false;
};

// The lobby as the object "Lobby" with its title, registered while that object exists.
class StandInLobby : public Lobby, public StandIn {
public:
    using StandIn::StandIn;
    void PlaceInScene(const SceneParts& parts) override;
    bool IsRegistered() override { return static_cast<bool>(root_); }
    void Hide() override;
    void Show() override;
    bool IsShow() override;
    void ChangeViewInitialize() override;
    void ShowPrologue(Action onComplete) override;
    void SetNewIcons() override;
    void SetEventButtons(bool open) override;
    bool IsFoodIntroShown() override { return foodIntroShown; }
    void ShowDownloadPopup(Action onHide) override;
    bool foodIntroShown = false;
    bool place = true;  // false: the scene has no lobby (not registered)

private:
    Ref<GameObject> root_;
    Ref<ui::Text> state_;
};

class StandInNotices : public Notices, public StandIn {
public:
    using StandIn::StandIn;
    void ShowBySequence(Action onComplete) override;
};

class StandInAnalytics : public Analytics, public StandIn {
public:
    using StandIn::StandIn;
    void Initialize(Action onComplete) override;
    void SetUserId(const std::string& id) override;
    void SetZone() override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    std::map<std::string, std::string> userProperties;
};

class StandInAttribution : public Attribution, public StandIn {
public:
    using StandIn::StandIn;
    void Start(const AttributionSetup& setup) override;
    bool throws = false;
    AttributionSetup last;
};

class StandInAppEvents : public AppEvents, public StandIn {
public:
    using StandIn::StandIn;
    void init() override;
    void SetSessionStartedAs(bool focus) override;
    void FirstSessionTimeFunnel() override;
    void PlayTime() override;
    void DailyPlayerStatus() override;
    void SessionStart() override;
};

class StandInSocialLogin : public SocialLogin, public StandIn {
public:
    using StandIn::StandIn;
    void Initialize(Action onSuccess, Action onFail) override;
    // Starts failing this many times, then succeed (-1: fail for ever).
    int failures = 0;
};

class StandInGameServer : public GameServer, public StandIn {
public:
    StandInGameServer(std::shared_ptr<CallTrace> trace, std::shared_ptr<StandInPlayer> player)
        : StandIn(std::move(trace)), player_(std::move(player)) {}
    void Config(Action onSuccess, Action onFail) override;
    void Verify(Action onSuccess, Action onFail) override;
    void User(Action onSuccess, Action onFail) override;
    // What the config reply sets UserInfo.force_update to, and which requests fail.
    int8_t configForceUpdate = 0;
    bool configFails = false, verifyFails = false, userFails = false;

private:
    std::shared_ptr<StandInPlayer> player_;
};

class StandInAdverts : public Adverts, public StandIn {
public:
    using StandIn::StandIn;
    void Initialize(Action onReady) override;
};

class StandInLocalPush : public LocalPush, public StandIn {
public:
    using StandIn::StandIn;
    void CancelLocalPushNotification(int32_t id) override;
    std::vector<int32_t> cancelled;
};

class StandInPurchases : public Purchases, public StandIn {
public:
    using StandIn::StandIn;
    void Clear() override;
};

class StandInPlainSingletons : public PlainSingletons, public StandIn {
public:
    using StandIn::StandIn;
    void NewInstances() override;
};

// Every slot with its stand-in (all sharing the trace, which may be null). The platform slots stay empty.
StartupServices MakeStandIns(std::shared_ptr<CallTrace> trace = nullptr, int32_t language = 10,
                             std::string gameServerBase = "http://127.0.0.1:8765/v");

}  // namespace mw::services
