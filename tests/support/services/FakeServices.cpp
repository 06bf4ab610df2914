/*
 * Stands in for the services behind the start-up chain, answering from public fields instead of
 * devices or servers. MakeFakeServices builds the set; the scene-bound fakes then create their
 * objects in PlaceInScene, which a new scene may call again. Several fakes reach the others
 * through StartupServices::Get(), so the set must be installed before they are used, and whatever
 * sits in a slot at that moment gets the call. Callbacks run after the fake has updated its own
 * state, because they may call straight back into it.
 */
#include "support/services/FakeServices.h"

#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/MainThreadQueue.h"
#include "shell/util/UiParts.h"
#include "shell/util/Utility.h"

namespace mw::test {

using services::MessageBoxRequest;
using services::StartupServices;

int32_t FakePreferences::GetInt(const std::string& key, int32_t defaultValue) {
    // The owner is part of the key: with uid "7", "lang" is looked up as "7_lang", and after Reset
    // as "_lang". Changing the owner hides the earlier values but does not delete them.
    auto it = ints.find(Key(key));
    return it == ints.end() ? defaultValue : it->second;
}
std::string FakePreferences::GetString(const std::string& key, const std::string& defaultValue) {
    // Strings and ints live in separate maps, so a key stored with SetInt is not found here and
    // gives the default.
    auto it = strings.find(Key(key));
    return it == strings.end() ? defaultValue : it->second;
}

namespace {
// Hands the application's focus changes to the fake timers.
class FocusRelay : public Component {
public:
    std::function<void(bool)> forward;

protected:
    void OnApplicationFocus(bool focus) override {
        if (forward) forward(focus);
    }
};
}  // namespace

void FakeTimers::PlaceInScene(const services::SceneParts& parts) {
    GameObject* go = GameObject::Create("TimerFocus", parts.root);
    auto* relay = go->AddComponent<FocusRelay>();
    // The scene object may outlive this fake, so it holds it weakly. weak_from_this needs the fake
    // to be owned by a shared_ptr; otherwise lock() fails and focus changes are dropped.
    std::weak_ptr<FakeTimers> self = weak_from_this();
    relay->forward = [self](bool focus) {
        if (auto timers = self.lock()) timers->NotifyFocus(focus);
    };
}
int FakeTimers::SubscribeApplication(std::function<void(bool)> handler) {
    // Ids start at 1 and are not reused, so unsubscribing twice with an old id cannot remove a
    // later subscriber.
    const int id = nextId_++;
    handlers_[id] = std::move(handler);
    return id;
}
void FakeTimers::NotifyFocus(bool focus) {
    // Handlers may subscribe or unsubscribe while they run, which would disturb a loop over the
    // live map. With the copy, one removed during the round is still called in it, and one added
    // waits for the next.
    auto snapshot = handlers_;
    for (auto& [id, fn] : snapshot)
        if (fn) fn(focus);
}

FakePopups::~FakePopups() = default;

void FakePopups::PlaceInScene(const services::SceneParts& parts) {
    // A new scene starts with no box open; the callbacks of a request left from the old scene are
    // dropped without running. The list of shown texts is kept.
    open_ = false;
    request_ = {};
    GameObject* parent = parts.popupLayer ? parts.popupLayer : parts.uiCanvas;
    GameObject* box = uiparts::FullRect(parent, "MessageBox");
    box->AddComponent<ui::Image>()->SetColor({0, 0, 0, 0.6f});  // the dim also takes the taps below it
    ui::Image* window = uiparts::Panel(box, "Window", {600, 420}, {0, 0}, {0.98f, 0.96f, 0.9f, 1});
    GameObject* w = window->gameObject();
    label_ = uiparts::Label(w, "Text", "", 32, {540, 220}, {0, 60});
    // The buttons capture a raw this. The token dies with the fake, so a tap on a button that
    // outlives it does nothing.
    std::weak_ptr<int> alive = alive_;
    auto press = [this, alive](Button b) {
        return [this, alive, b] {
            if (alive.lock()) Press(b);
        };
    };
    // Captions are read once, while the box is built. FakeTables gives no strings before
    // LoadAllData, so a box placed earlier keeps the fallback words even after the tables load.
    services::Tables* tables = StartupServices::Get().tables.get();
    auto caption = [tables](int32_t row, const char* fallback) {
        std::optional<std::string> s = tables ? tables->LocalString(row) : std::nullopt;
        return s ? *s : std::string(fallback);
    };
    // Cancel's object is kept because Refresh shows or hides it for each request; the other two
    // buttons stay as they are.
    cancel_ = uiparts::Button(w, "Cancel", caption(2, "Cancel"), {220, 90}, {-140, -130}, press(Button::Cancel))->gameObject();
    uiparts::Button(w, "OK", caption(1, "OK"), {220, 90}, {140, -130}, press(Button::Ok));
    uiparts::Button(w, "Close", "X", {70, 70}, {255, 165}, press(Button::Close));
    box->SetActive(false);
    box_ = box;
}

// Brings the scene objects in line with the fields. Missing objects are skipped, so Show and Press
// also work on a fake that was not placed in a scene.
void FakePopups::Refresh() {
    if (label_) label_->SetText(text_);
    if (GameObject* c = cancel_.get()) c->SetActive(request_.buttons == MessageBoxRequest::Buttons::CANCEL_OK);
    if (GameObject* b = box_.get()) {
        b->SetActive(open_);
        // Moved behind its siblings on each refresh while open, since other objects may have been
        // added to the same parent after the box.
        if (open_) b->transform()->SetAsLastSibling();
    }
}

void FakePopups::Show(MessageBoxRequest request) {
    services::Tables* tables = StartupServices::Get().tables.get();
    std::optional<std::string> text = tables ? tables->LocalString(request.stringId) : std::nullopt;
    // A missing row still leaves something to check: id 77 without a text gives "string 77".
    text_ = text ? *text : "string " + std::to_string(request.stringId);
    request_ = std::move(request);
    open_ = true;
    shownTexts.push_back(text_);
    log::Info("message box: " + text_);
    Refresh();
}

bool FakePopups::Press(Button button) {
    if (!open_) return false;
    // A request without Cancel refuses that button and stays open, just as the hidden button could
    // not be tapped.
    if (button == Button::Cancel && request_.buttons != MessageBoxRequest::Buttons::CANCEL_OK) return false;
    // The request is taken out and the box closed before the callback runs. A callback that calls
    // Show fills these fields again, and clearing them afterwards would wipe the new box.
    MessageBoxRequest taken = std::move(request_);
    request_ = {};
    open_ = false;
    Refresh();
    Action& action = button == Button::Ok ? taken.onOk : button == Button::Cancel ? taken.onCancel : taken.onClose;
    // An empty callback still counts as a press: the box closes and the result is true.
    if (action) action();
    return true;
}

// True means the key was used up. The box comes before the other popup, and a popup that refuses
// the key still uses it up, without being counted.
bool FakePopups::DispatchBackKey() {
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

// Closes without answering: no callback of the dropped request runs, unlike Press with Close.
void FakePopups::HideAll() {
    open_ = false;
    request_ = {};
    otherPopupOpen = false;
    Refresh();
}

FakeTables::FakeTables() {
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
void FakeTables::LoadAllData(Action onLoaded) {
    // Set before the callback, which can then already read strings through LocalString.
    loaded = true;
    if (onLoaded) onLoaded();
}
// Unlike LocalString this does not wait for loading: config values are there from construction,
// and an unknown row reads as 0.
int32_t FakeTables::ConfigValue(int32_t row) {
    auto it = config.find(row);
    return it == config.end() ? 0 : it->second;
}
std::optional<std::string> FakeTables::LocalString(int32_t row) {
    if (!loaded) return std::nullopt;
    auto it = strings.find(row);
    if (it == strings.end()) return std::nullopt;
    return it->second;
}

void FakeContentBundles::CheckPatch(Action onComplete, std::function<void(int32_t)> onFail) {
    // Exactly one side is answered, within the call; a failure hands over the code 1.
    if (patchFails) {
        if (onFail) onFail(1);
    } else if (onComplete) {
        onComplete();
    }
}

void FakeAnalytics::Initialize(Action onComplete) {
    // With a queue the completion is left to it, so the caller goes on first. Without one it runs
    // inside this call.
    if (MainThreadQueue* queue = MainThreadQueue::Instance()) {
        queue->AddThread(std::move(onComplete));
    } else if (onComplete) {
        onComplete();
    }
}

void FakeAttribution::Start(const services::AttributionSetup& setup) {
    // Stored before the throw, so a test can inspect the setup even of a failed start.
    last = setup;
    if (throws) throw std::runtime_error("fake attribution: start failed");
}

void FakeSocialLogin::Initialize(Action onSuccess, Action onFail) {
    // With failures at 2, two calls fail and the third succeeds. A negative count is not
    // decremented, so it fails until a test changes it.
    if (failures != 0) {
        if (failures > 0) --failures;
        if (onFail) onFail();
        return;
    }
    if (onSuccess) onSuccess();
}

void FakeSocialLogin::SignIn(Platform p, Action onSuccess, Action onFail) {
    signInCalls.push_back(p);
    Held h{p, std::move(onSuccess), std::move(onFail)};
    if (holdSignIns) {
        held_.push_back(std::move(h));
        return;
    }
    // The outcome comes from the knob as it stands now; a held sign-in takes its outcome from
    // Answer instead.
    Finish(std::move(h), signInSucceeds);
}

void FakeSocialLogin::SignOut(Platform p) {
    signOutCalls.push_back(p);
    signedIn.erase(p);
    storedLocally.erase(p);
}

bool FakeSocialLogin::Answer(bool success) {
    if (held_.empty()) return false;
    // Moved out and erased before it is finished, because its callback may call SignIn again and
    // append to the same vector.
    Held h = std::move(held_.front());
    held_.erase(held_.begin());
    Finish(std::move(h), success);
    return true;
}

void FakeSocialLogin::Finish(Held h, bool success) {
    if (success) {
        // Both sets are updated first, so IsSignIn is already true inside onSuccess. A failure
        // leaves them alone: a platform signed in earlier stays so.
        signedIn.insert(h.platform);
        storedLocally.insert(h.platform);
        if (h.onSuccess) h.onSuccess();
    } else if (h.onFail) {
        h.onFail();
    }
}

void FakeSignInPanel::Show(Action onStart) {
    if (waitForPlayer) {
        // One action is held at a time; showing the panel again replaces the earlier one.
        pending_ = std::move(onStart);
        return;
    }
    if (onStart) onStart();
}

bool FakeSignInPanel::Start() {
    if (!pending_) return false;
    // The slot is emptied before the action runs, so an action that shows the panel again can
    // store a new one without losing it.
    Action a = std::move(pending_);
    pending_ = nullptr;
    a();
    return true;
}

void FakeGameServer::Config(Action onSuccess, Action onFail) {
    if (configFails) {
        if (onFail) onFail();
        return;
    }
    // Written before onSuccess, so the callback can read the new value. It goes to the player in
    // the slot now, which after a restart is the new one; a failed reply leaves it untouched.
    if (services::Player* player = StartupServices::Get().player.get()) player->set_force_update(configForceUpdate);
    if (onSuccess) onSuccess();
}
void FakeGameServer::Verify(Action onSuccess, Action onFail) {
    Action& next = verifyFails ? onFail : onSuccess;
    if (next) next();
}
void FakeGameServer::User(Action onSuccess, Action onFail) {
    Action& next = userFails ? onFail : onSuccess;
    if (next) next();
}

namespace {
// Shared by the three level reports. They record themselves before calling it, so a failed report
// is in the list too.
void Answer(bool fail, const Action& onSuccess, const Action& onFail) {
    const Action& a = fail ? onFail : onSuccess;
    if (a) a();
}
}  // namespace

void FakeGameServer::GameEnd(bool bSuccess, int32_t nBonus, int32_t nReward, Action onSuccess, Action onFail) {
    // A won level with bonus 3 and reward 50 is recorded as "GameEnd(true,3,50)"; tests compare
    // against this exact form, without spaces.
    reports.push_back("GameEnd(" + std::string(bSuccess ? "true" : "false") + "," + std::to_string(nBonus) + "," +
                      std::to_string(nReward) + ")");
    Answer(reportsFail, onSuccess, onFail);
}

void FakeGameServer::GameChallenge(int32_t nReward, Action onSuccess, Action onFail) {
    reports.push_back("GameChallenge(" + std::to_string(nReward) + ")");
    Answer(reportsFail, onSuccess, onFail);
}

void FakeGameServer::GameEndBonus(int32_t nReward, int32_t nSkip, Action onSuccess, Action onFail) {
    reports.push_back("GameEndBonus(" + std::to_string(nReward) + "," + std::to_string(nSkip) + ")");
    Answer(reportsFail, onSuccess, onFail);
}

int32_t FakePlayer::GetLevelIndex(int32_t level) {
    if (level <= 10) return 0;
    // Integer division groups by fifteen: level 25 gives 1 + 14/15 = 1, and level 26 gives 1 +
    // 15/15 = 2.
    return 1 + (level - 11) / 15;
}

std::string FakePlayer::GetFoodDownloadResource(int32_t dishIndex) {
    // The index counts from 0 but the names from 1, padded to three digits: index 0 gives
    // "Intro_001".
    return Utility::UseStringBuilder("Intro_{0}", Utility::UseStringBuilder("{0:D3}", dishIndex + 1));
}

void FakePlainSingletons::NewInstances() {
    StartupServices& s = StartupServices::Get();
    // Asking the set's factory, rather than making a FakePlayer here, keeps any wrapper the
    // factory adds. Code still holding the old player pointer keeps the old one.
    if (s.newPlayer) s.player = s.newPlayer();
}

void FakeLevelScene::PlaceInScene(const services::SceneParts& parts) {
    GameObject* root = uiparts::FullRect(parts.sceneRoots ? parts.sceneRoots : parts.uiCanvas, "Game");
    root->AddComponent<ui::Image>()->SetColor({0.55f, 0.75f, 0.9f, 1});
    root_ = root;
}

void FakeLevelScene::Show(int32_t level, E_GameMode mode) {
    shown.emplace_back(level, mode);
    ShowLevel();
}

void FakeLevelScene::Hide() {
    if (GameObject* r = root_.get()) r->SetActive(false);
}

bool FakeLevelScene::IsShow() {
    GameObject* r = root_.get();
    return r && r->activeInHierarchy();
}

void FakeLevelScene::ShowLevel() {
    if (GameObject* r = root_.get()) r->SetActive(true);
}

void FakeLevelScene::LeaveGame(bool, bool, bool) {
    // The level goes before the lobby comes, so the two are not shown together. The three flags
    // make no difference here.
    Hide();
    if (services::Lobby* lobby = StartupServices::Get().lobby.get()) lobby->Show();
}

StartupServices MakeFakeServices(int32_t language, std::string gameServerBase) {
    StartupServices s;
    s.recordStores = std::make_shared<FakeRecordStores>();
    s.preferences = std::make_shared<FakePreferences>();
    s.timers = std::make_shared<FakeTimers>();
    s.sound = std::make_shared<FakeSound>();
    s.localization = std::make_shared<FakeLocalization>(language);
    // One object fills both slots, so a box opened through one is what the back key closes through
    // the other; two objects would not share that state.
    auto popups = std::make_shared<FakePopups>();
    s.messageBoxes = popups;
    s.popups = popups;
    s.signInPanel = std::make_shared<FakeSignInPanel>();
    s.buildConfig = std::make_shared<FakeBuildConfig>(std::move(gameServerBase));
    s.tables = std::make_shared<FakeTables>();
    s.contentBundles = std::make_shared<FakeContentBundles>();
    // The first player and those of later restarts come from the same factory, each starting with
    // no cleared levels.
    s.newPlayer = [] { return std::make_shared<FakePlayer>(); };
    s.player = s.newPlayer();
    s.lives = std::make_shared<FakeLives>();
    s.awayCoins = std::make_shared<FakeAwayCoins>();
    s.levelScene = std::make_shared<FakeLevelScene>();
    s.tutorials = std::make_shared<placeholders::Tutorials>();
    s.lobby = std::make_shared<placeholders::Lobby>();
    s.notices = std::make_shared<placeholders::Notices>();
    s.analytics = std::make_shared<FakeAnalytics>();
    s.attribution = std::make_shared<FakeAttribution>();
    s.appEvents = std::make_shared<FakeAppEvents>();
    s.socialLogin = std::make_shared<FakeSocialLogin>();
    s.gameServer = std::make_shared<FakeGameServer>();
    s.adverts = std::make_shared<placeholders::Adverts>();
    s.localPush = std::make_shared<FakeLocalPush>();
    s.purchases = std::make_shared<placeholders::Purchases>();
    s.plainSingletons = std::make_shared<FakePlainSingletons>();
    return s;
}

}  // namespace mw::test
