/*
 * Answers the start-up services' calls with small local behaviour: a call usually writes an entry
 * to the shared trace, updates a field and runs its callback. MakeStandIns builds the set and
 * links parts of it: one popup object fills two slots, and the game server writes into the same
 * player that the set holds. The popups, level scene and lobby keep references to what
 * PlaceInScene built and check them before use. Texts and the return to the lobby go through
 * StartupServices::Get(), so they need an installed set. The message box, the sign-in panel and
 * analytics can hold a callback for later.
 */
#include "shell/services/StandIns.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/MainThreadQueue.h"
#include "shell/util/UiParts.h"
#include "shell/util/Utility.h"

namespace mw::services {

// ---- trace ----

void CallTrace::Add(std::string entry) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(entry));
}

// Returns a copy made under the lock, so the caller can walk it while other threads go on adding
// entries.
std::vector<std::string> CallTrace::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Matches the whole entry, arguments included: after "Sound.SetMuteBGM(true)", counting
// "Sound.SetMuteBGM" gives 0.
int CallTrace::Count(const std::string& entry) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), entry));
}

// Compare two results to check call order. A repeated entry gives its first position: with A, B, A
// the index of A is 0. Test for -1 first, since a missing entry would otherwise seem to come
// before the rest.
int CallTrace::IndexOf(const std::string& entry) const {
    std::lock_guard lock(mutex_);
    auto it = std::find(calls_.begin(), calls_.end(), entry);
    return it == calls_.end() ? -1 : static_cast<int>(it - calls_.begin());
}

void CallTrace::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

// A null trace is allowed and turns recording off; the calls still do the rest of their work.
void StandIn::Trace(const std::string& entry) const {
    if (trace_) trace_->Add(entry);
}

// ---- shell ----

void StandInRecordStores::SetUID(const std::string& id) {
    uid = id;
    Trace("RecordStores.SetUID");
}
void StandInRecordStores::Reset() {
    uid.clear();
    Trace("RecordStores.Reset");
}

// Changes which stored values are visible, because the owner is part of each key. With uid "7" the
// key "level" is stored as "7_level"; after a switch to "8" it reads as its default until it is
// set again.
void StandInPreferences::SetUID(const std::string& id) {
    uid = id;
    Trace("Preferences.SetUID");
}
void StandInPreferences::Reset() {
    // Only the owner is cleared. The values stay in the maps under their old prefix and come back
    // when that uid is set again.
    uid.clear();
    Trace("Preferences.Reset");
}
int32_t StandInPreferences::GetInt(const std::string& key, int32_t defaultValue) {
    auto it = ints.find(Key(key));
    return it == ints.end() ? defaultValue : it->second;
}
std::string StandInPreferences::GetString(const std::string& key, const std::string& defaultValue) {
    auto it = strings.find(Key(key));
    return it == strings.end() ? defaultValue : it->second;
}
void StandInPreferences::SetString(const std::string& key, const std::string& value) {
    strings[Key(key)] = value;
    Trace("Preferences.SetString(" + key + ")");
}
// Leaves no trace entry, unlike SetString, so values prepared through it do not show up among the
// recorded calls.
void StandInPreferences::SetInt(const std::string& key, int32_t value) { ints[Key(key)] = value; }

namespace {
// Hands the application's focus changes to the stand-in timers.
class FocusRelay : public Component {
public:
    std::function<void(bool)> forward;

protected:
    void OnApplicationFocus(bool focus) override {
        if (forward) forward(focus);
    }
};
}  // namespace

void StandInTimers::PlaceInScene(const SceneParts& parts) {
    GameObject* go = GameObject::Create("TimerFocus", parts.root);
    auto* relay = go->AddComponent<FocusRelay>();
    // The scene object may outlive this service, so the relay holds it weakly and drops focus
    // changes once it is gone. This needs an object owned by a shared_ptr, as MakeStandIns creates
    // it; otherwise the weak pointer is empty from the start.
    std::weak_ptr<StandInTimers> self = weak_from_this();
    relay->forward = [self](bool focus) {
        if (auto timers = self.lock()) timers->NotifyFocus(focus);
    };
}
void StandInTimers::SetInterval(float seconds) {
    interval = seconds;
    Trace("Timers.SetInterval");
}
int StandInTimers::SubscribeApplication(std::function<void(bool)> handler) {
    // Ids count up from 1 and are not reused after an unsubscribe, so an old id cannot remove a
    // newer handler.
    const int id = nextId_++;
    handlers_[id] = std::move(handler);
    Trace("Timers.SubscribeApplication");
    return id;
}
void StandInTimers::UnsubscribeApplication(int id) { handlers_.erase(id); }
void StandInTimers::NotifyFocus(bool focus) {
    // Walks a copy, because a handler may subscribe or unsubscribe while it runs, and erasing from
    // the live map would invalidate the loop's iterator. A handler removed during the walk is
    // therefore still called this time, and one added during it waits for the next change.
    auto snapshot = handlers_;
    for (auto& [id, fn] : snapshot)
        if (fn) fn(focus);
}

void StandInSound::SetMuteBGM(bool mute) {
    muteBgm = mute;
    Trace(std::string("Sound.SetMuteBGM(") + (mute ? "true" : "false") + ")");
}
void StandInSound::SetMuteJingle(bool mute) {
    muteJingle = mute;
    Trace(std::string("Sound.SetMuteJingle(") + (mute ? "true" : "false") + ")");
}
void StandInSound::SetMuteSFX(bool mute) {
    muteSfx = mute;
    Trace(std::string("Sound.SetMuteSFX(") + (mute ? "true" : "false") + ")");
}
void StandInSound::StopBGM() { Trace("Sound.StopBGM"); }

// ---- interface framework ----

void StandInLocalization::Initialize() { Trace("Localization.Initialize"); }
void StandInLocalization::SetFont() { Trace("Localization.SetFont"); }

StandInPopups::~StandInPopups() = default;

void StandInPopups::PlaceInScene(const SceneParts& parts) {
    // A newly placed box starts closed. A request left from an earlier scene is dropped and none
    // of its callbacks run; shownTexts is kept.
    open_ = false;
    request_ = {};
    GameObject* parent = parts.popupLayer ? parts.popupLayer : parts.uiCanvas;
    GameObject* box = uiparts::FullRect(parent, "MessageBox");
    box->AddComponent<ui::Image>()->SetColor({0, 0, 0, 0.6f});  // the dim also takes the taps below it
    ui::Image* window = uiparts::Panel(box, "Window", {600, 420}, {0, 0}, {0.98f, 0.96f, 0.9f, 1});
    GameObject* w = window->gameObject();
    label_ = uiparts::Label(w, "Text", "", 32, {540, 220}, {0, 60});
    // The buttons capture a raw this, so they also carry a weak token that expires with this
    // object. A tap that comes after its destruction finds no token and does nothing.
    std::weak_ptr<int> alive = alive_;
    auto press = [this, alive](Button b) {
        return [this, alive, b] {
            if (alive.lock()) Press(b);
        };
    };
    // Captions are looked up once, while the box is built. If the tables are absent or not yet
    // loaded, the fallback words stay on the buttons even after a later load.
    Tables* tables = StartupServices::Get().tables.get();
    auto caption = [tables](int32_t row, const char* fallback) {
        std::optional<std::string> s = tables ? tables->LocalString(row) : std::nullopt;
        return s ? *s : std::string(fallback);
    };
    // Only this button is kept in a member, because Refresh hides it on its own for requests
    // without Cancel; OK and Close show whenever the box does.
    cancel_ = uiparts::Button(w, "Cancel", caption(2, "Cancel"), {220, 90}, {-140, -130}, press(Button::Cancel))->gameObject();
    uiparts::Button(w, "OK", caption(1, "OK"), {220, 90}, {140, -130}, press(Button::Ok));
    uiparts::Button(w, "Close", "X", {70, 70}, {255, 165}, press(Button::Close));
    box->SetActive(false);
    box_ = box;
}

// Copies the state in the fields to the scene objects. The fields are the truth: with no box
// placed, or with its objects gone, Show and Press still work and only the display is skipped.
void StandInPopups::Refresh() {
    if (label_) label_->SetText(text_);
    if (GameObject* c = cancel_.get()) c->SetActive(request_.buttons == MessageBoxRequest::Buttons::CANCEL_OK);
    if (GameObject* b = box_.get()) {
        b->SetActive(open_);
        // Moves the box behind its siblings in order each time it opens, so a popup added to the
        // same parent since then does not stay after it.
        if (open_) b->transform()->SetAsLastSibling();
    }
}

void StandInPopups::Show(MessageBoxRequest request) {
    Tables* tables = StartupServices::Get().tables.get();
    std::optional<std::string> text = tables ? tables->LocalString(request.stringId) : std::nullopt;
    // A row without a text still gives a readable message: row 13 before the tables are loaded
    // shows as "string 13".
    text_ = text ? *text : "string " + std::to_string(request.stringId);
    // Replaces a request that is still open without running its callbacks. The parameter is moved
    // from here, so the lines below read the id from request_.
    request_ = std::move(request);
    open_ = true;
    shownTexts.push_back(text_);
    Trace("MessageBoxes.Show(" + std::to_string(request_.stringId) + ")");
    log::Info("message box: " + text_);
    Refresh();
}

bool StandInPopups::Press(Button button) {
    if (!open_) return false;
    if (button == Button::Cancel && request_.buttons != MessageBoxRequest::Buttons::CANCEL_OK) return false;
    // The request is taken out and the box closed before the callback runs, because the callback
    // may call Show. Clearing afterwards would wipe the new request, and running the callback from
    // request_ would let Show overwrite it in mid-call.
    MessageBoxRequest taken = std::move(request_);
    request_ = {};
    open_ = false;
    Refresh();
    const char* name = button == Button::Ok ? "OK" : button == Button::Cancel ? "Cancel" : "Close";
    // Recorded before the callback, so the entry for the press comes ahead of whatever the
    // callback causes.
    Trace(std::string("MessageBoxes.Press(") + name + ")");
    Action& action = button == Button::Ok ? taken.onOk : button == Button::Cancel ? taken.onCancel : taken.onClose;
    if (action) action();
    // True means that the press was accepted, even if the request had no callback for that button.
    return true;
}

// Returns whether the key was used up. An open box comes first and treats the key as Close, not
// Cancel. Another open popup swallows the key even when it does not accept it, and only the
// accepted ones are counted. False leaves the key to the caller.
bool StandInPopups::DispatchBackKey() {
    if (open_) {
        Press(Button::Close);
        return true;
    }
    if (otherPopupOpen) {
        if (otherPopupAcceptsBack) ++otherPopupBackKeys;
        return true;
    }
    return false;
}

// Closes without pressing: no onClose or other callback runs, so a flow waiting on the box gets no
// answer.
void StandInPopups::HideAll() {
    open_ = false;
    request_ = {};
    otherPopupOpen = false;
    Refresh();
    Trace("Popups.HideAll");
}

void StandInSignInPanel::Show(Action onStart) {
    Trace("SignInPanel.Show");
    if (waitForPlayer) {
        pending_ = std::move(onStart);
        return;
    }
    if (onStart) onStart();
}

bool StandInSignInPanel::Start() {
    if (!pending_) return false;
    // The action is moved out and the member emptied before the call, since the action may show
    // the panel again and store a new one. The explicit null matters because a moved-from
    // std::function has no specified content. A second Start() with nothing pending returns false.
    Action a = std::move(pending_);
    pending_ = nullptr;
    a();
    return true;
}

// ---- game data ----

void StandInBuildConfig::SetGameServerURL(const std::string& url) {
    gameServerURL = url;
    Trace("BuildConfig.SetGameServerURL(" + url + ")");
}

StandInTables::StandInTables(std::shared_ptr<CallTrace> trace) : StandIn(std::move(trace)) {
    config = {{1, 60}, {5, 5}, {6, 1800}, {8, 25}, {13, 1}};
    strings = {
        {1, "OK"},
        {2, "Cancel"},
        {3, "Retry"},
        {9, "Do you want to quit the game?"},
        {11, "Could not reach the sign-in service. Tap OK to try again."},
        {12, "A new version is out. Please update the game to keep playing."},
        {13, "A new version is out. Update now?"},
        {15, "You are signed in. The game will restart."},
        {1002, "Getting the kitchen ready..."},
        {1003, "Connecting to the sign-in service..."},
        {1004, "Signing in..."},
        {1005, "Checking for updates..."},
        {1006, "Checking your account..."},
        {1007, "Loading your progress..."},
        {120012, "Your account data has changed. The game will restart."},
    };
}
void StandInTables::LoadAllData(Action onLoaded) {
    // Set before the callback, which may read texts straight away; LocalString gives nothing until
    // this is true.
    loaded = true;
    Trace("Tables.LoadAllData");
    if (onLoaded) onLoaded();
}
// Unlike LocalString this does not wait for loading, so config values are there from construction.
// A row that is not in the map reads as 0, which the caller cannot tell from a stored 0.
int32_t StandInTables::ConfigValue(int32_t row) {
    auto it = config.find(row);
    return it == config.end() ? 0 : it->second;
}
std::optional<std::string> StandInTables::LocalString(int32_t row) {
    if (!loaded) return std::nullopt;
    auto it = strings.find(row);
    if (it == strings.end()) return std::nullopt;
    return it->second;
}

void StandInContentBundles::Initialize(Action onReady) {
    Trace("ContentBundles.Initialize");
    if (onReady) onReady();
}
void StandInContentBundles::UnloadAll() { Trace("ContentBundles.UnloadAll"); }
void StandInContentBundles::CheckPatch(Action onComplete, std::function<void(int32_t)> onFail) {
    Trace("ContentBundles.CheckPatch");
    // Exactly one branch is taken, so a check never reports both outcomes. The failure callback
    // gets the code 1.
    if (patchFails) {
        if (onFail) onFail(1);
    } else if (onComplete) {
        onComplete();
    }
}
bool StandInContentBundles::IsDownloadedContentBundle(const std::string& name) { return downloaded.count(name) > 0; }

void StandInPlayer::Initialize() { Trace("Player.Initialize"); }
void StandInPlayer::SetAdvertisingId(const std::string& id) {
    advertisingId = id;
    Trace("Player.SetAdvertisingId(" + id + ")");
}
// Levels count from 1 and dishes from 0. Levels 1 to 10 give 0; level 25 gives 1 + 14 / 15 = 1 and
// level 26 gives 1 + 15 / 15 = 2, by integer division. GetCurrentLevelIndex passes cleared + 1, so
// with 10 cleared levels the player is already in dish 1.
int32_t StandInPlayer::GetLevelIndex(int32_t level) {
    if (level <= 10) return 0;
    return 1 + (level - 11) / 15;
}
std::string StandInPlayer::GetFoodDownloadResource(int32_t dishIndex) {
    // The index counts from 0 and the name from 1, padded to three digits: index 0 gives
    // "Intro_001" and index 40 gives "Intro_041".
    return Utility::UseStringBuilder("Intro_{0}", Utility::UseStringBuilder("{0:D3}", dishIndex + 1));
}

void StandInLives::SetGoalTime() { Trace("Lives.SetGoalTime"); }
void StandInLives::StartTimer(int32_t seconds) {
    timerSeconds = seconds;
    Trace("Lives.StartTimer(" + std::to_string(seconds) + ")");
}

void StandInAwayCoins::Save() { Trace("AwayCoins.Save"); }
void StandInAwayCoins::Load() { Trace("AwayCoins.Load"); }

// ---- level scene ----

void StandInLevelScene::PlaceInScene(const SceneParts& parts) {
    GameObject* root = uiparts::FullRect(parts.sceneRoots ? parts.sceneRoots : parts.uiCanvas, "Game");
    root->AddComponent<ui::Image>()->SetColor({0.55f, 0.75f, 0.9f, 1});
    uiparts::Label(root, "Title", "Level", 48, {600, 100}, {0, 500});
    root_ = root;
}
void StandInLevelScene::Hide() {
    if (GameObject* r = root_.get()) r->SetActive(false);
    Trace("LevelScene.Hide");
}
// False before the scene is placed or after its object is gone, and also while a parent is
// inactive, even if the object itself is switched on.
bool StandInLevelScene::IsShow() {
    GameObject* r = root_.get();
    return r && r->activeInHierarchy();
}
void StandInLevelScene::ShowLevel() {
    if (GameObject* r = root_.get()) r->SetActive(true);
}
void StandInLevelScene::OnClickOption() { Trace("LevelScene.OnClickOption"); }
void StandInLevelScene::LeaveGame(bool a, bool b, bool initialise) {
    // Hides the level before showing the lobby, so the two are not up together. The trace gets
    // this call first and "Lobby.Show" after it. The flags are only recorded, for example as
    // "LevelScene.LeaveGame(true,false,true)". With no lobby installed nothing takes the level's
    // place.
    if (GameObject* r = root_.get()) r->SetActive(false);
    auto flag = [](bool v) { return v ? "true" : "false"; };
    Trace(std::string("LevelScene.LeaveGame(") + flag(a) + "," + flag(b) + "," + flag(initialise) + ")");
    if (Lobby* lobby = StartupServices::Get().lobby.get()) lobby->Show();
}
void StandInLevelScene::UnregistAllHighlights() { Trace("LevelScene.UnregistAllHighlights"); }

void StandInTutorials::CheckDecoTutorial() { Trace("Tutorials.CheckDecoTutorial"); }

// ---- lobby ----

void StandInLobby::PlaceInScene(const SceneParts& parts) {
    // Both references are dropped before the place check. Otherwise a scene without a lobby could
    // keep the one from an earlier placement, and IsRegistered, which tests root_, could still
    // answer true.
    root_.reset();
    state_.reset();
    if (!place) return;
    GameObject* root = uiparts::FullRect(parts.sceneRoots ? parts.sceneRoots : parts.uiCanvas, "Lobby");
    root->AddComponent<ui::Image>()->SetColor({0.95f, 0.85f, 0.7f, 1});
    uiparts::Label(root, "Title", "Lobby", 56, {600, 100}, {0, 500});
    state_ = uiparts::Label(root, "State", "", 26, {640, 600}, {0, 0});
    root_ = root;
}
void StandInLobby::Hide() {
    if (GameObject* r = root_.get()) r->SetActive(false);
    Trace("Lobby.Hide");
}
// Recorded even when no lobby object exists, so the trace shows that the lobby was asked for,
// while IsShow tells whether it is really visible.
void StandInLobby::Show() {
    if (GameObject* r = root_.get()) r->SetActive(true);
    Trace("Lobby.Show");
}
bool StandInLobby::IsShow() {
    GameObject* r = root_.get();
    return r && r->activeInHierarchy();
}
void StandInLobby::ChangeViewInitialize() { Trace("Lobby.ChangeViewInitialize"); }
void StandInLobby::ShowPrologue(Action onComplete) {
    Trace("Lobby.ShowPrologue");
    if (onComplete) onComplete();
}
void StandInLobby::SetNewIcons() { Trace("Lobby.SetNewIcons"); }
void StandInLobby::SetEventButtons(bool open) {
    Trace(std::string("Lobby.SetEventButtons(") + (open ? "true" : "false") + ")");
    // Shows the last requested drawer state as text in the scene, so it can be read there as well
    // as in the trace.
    if (ui::Text* t = state_.get()) t->SetText(open ? "event drawer open" : "event drawer closed");
}
void StandInLobby::ShowDownloadPopup(Action onHide) {
    Trace("Lobby.ShowDownloadPopup");
    if (onHide) onHide();
}

void StandInNotices::ShowBySequence(Action onComplete) {
    Trace("Notices.ShowBySequence");
    if (onComplete) onComplete();
}

// ---- online ----

void StandInAnalytics::Initialize(Action onComplete) {
    Trace("Analytics.Initialize");
    // The real service answers on a later frame, through the main-thread queue.
    if (MainThreadQueue* queue = MainThreadQueue::Instance()) {
        queue->AddThread(std::move(onComplete));
    } else if (onComplete) {
        onComplete();
    }
}
void StandInAnalytics::SetUserId(const std::string&) { Trace("Analytics.SetUserId"); }
void StandInAnalytics::SetZone() { Trace("Analytics.SetZone"); }
void StandInAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
    userProperties[name] = value;
    Trace("Analytics.SetUserProperty(" + name + "," + value + ")");
}

void StandInAttribution::Start(const AttributionSetup& setup) {
    // The setup is stored and the call recorded before the possible throw, so both can still be
    // examined after a failed start.
    last = setup;
    Trace("Attribution.Start");
    if (throws) throw std::runtime_error("attribution stand-in: start failed");
}

void StandInAppEvents::init() { Trace("AppEvents.init"); }
void StandInAppEvents::SetSessionStartedAs(bool focus) {
    Trace(std::string("AppEvents.SetSessionStartedAs(") + (focus ? "true" : "false") + ")");
}
void StandInAppEvents::FirstSessionTimeFunnel() { Trace("AppEvents.FirstSessionTimeFunnel"); }
void StandInAppEvents::PlayTime() { Trace("AppEvents.PlayTime"); }
void StandInAppEvents::DailyPlayerStatus() { Trace("AppEvents.DailyPlayerStatus"); }
void StandInAppEvents::SessionStart() { Trace("AppEvents.SessionStart"); }

void StandInSocialLogin::Initialize(Action onSuccess, Action onFail) {
    Trace("SocialLogin.Initialize");
    // Zero means success. With failures at 2, two calls fail and count it down to 0, and the third
    // succeeds. A negative value is not counted down, so it fails until someone changes it.
    if (failures != 0) {
        if (failures > 0) --failures;
        if (onFail) onFail();
        return;
    }
    if (onSuccess) onSuccess();
}

void StandInGameServer::Config(Action onSuccess, Action onFail) {
    Trace("GameServer.Config");
    if (configFails) {
        if (onFail) onFail();
        return;
    }
    // Written before onSuccess runs, so a callback that reads force_update() sees the value from
    // this reply. A failed request leaves the player's value as it was.
    if (player_) player_->forceUpdate = configForceUpdate;
    if (onSuccess) onSuccess();
}
void StandInGameServer::Verify(Action onSuccess, Action onFail) {
    Trace("GameServer.Verify");
    // Picks one of the two callbacks by reference, without copying it; an empty one is skipped and
    // the request then ends with no answer.
    Action& next = verifyFails ? onFail : onSuccess;
    if (next) next();
}
void StandInGameServer::User(Action onSuccess, Action onFail) {
    Trace("GameServer.User");
    Action& next = userFails ? onFail : onSuccess;
    if (next) next();
}

void StandInAdverts::Initialize(Action onReady) {
    Trace("Adverts.Initialize");
    if (onReady) onReady();
}

void StandInLocalPush::CancelLocalPushNotification(int32_t id) {
    cancelled.push_back(id);
    Trace("LocalPush.Cancel(" + std::to_string(id) + ")");
}

void StandInPurchases::Clear() { Trace("Purchases.Clear"); }

void StandInPlainSingletons::NewInstances() { Trace("PlainSingletons.NewInstances"); }

StartupServices MakeStandIns(std::shared_ptr<CallTrace> trace, int32_t language, std::string gameServerBase) {
    StartupServices s;
    s.recordStores = std::make_shared<StandInRecordStores>(trace);
    s.preferences = std::make_shared<StandInPreferences>(trace);
    s.timers = std::make_shared<StandInTimers>(trace);
    s.sound = std::make_shared<StandInSound>(trace);
    s.localization = std::make_shared<StandInLocalization>(trace, language);
    // One object serves both slots, so the back key and HideAll act on the very box that Show
    // opened.
    auto popups = std::make_shared<StandInPopups>(trace);
    s.messageBoxes = popups;
    s.popups = popups;
    s.signInPanel = std::make_shared<StandInSignInPanel>(trace);
    s.buildConfig = std::make_shared<StandInBuildConfig>(trace, std::move(gameServerBase));
    s.tables = std::make_shared<StandInTables>(trace);
    s.contentBundles = std::make_shared<StandInContentBundles>(trace);
    auto player = std::make_shared<StandInPlayer>(trace);
    s.player = player;
    s.lives = std::make_shared<StandInLives>(trace);
    s.awayCoins = std::make_shared<StandInAwayCoins>(trace);
    s.levelScene = std::make_shared<StandInLevelScene>(trace);
    s.tutorials = std::make_shared<StandInTutorials>(trace);
    s.lobby = std::make_shared<StandInLobby>(trace);
    s.notices = std::make_shared<StandInNotices>(trace);
    s.analytics = std::make_shared<StandInAnalytics>(trace);
    s.attribution = std::make_shared<StandInAttribution>(trace);
    s.appEvents = std::make_shared<StandInAppEvents>(trace);
    s.socialLogin = std::make_shared<StandInSocialLogin>(trace);
    s.gameServer = std::make_shared<StandInGameServer>(trace, player);
    s.adverts = std::make_shared<StandInAdverts>(trace);
    s.localPush = std::make_shared<StandInLocalPush>(trace);
    s.purchases = std::make_shared<StandInPurchases>(trace);
    s.plainSingletons = std::make_shared<StandInPlainSingletons>(trace);
    return s;
}

}  // namespace mw::services
