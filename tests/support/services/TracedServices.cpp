/*
 * Records the calls made to a set of services while leaving their behaviour as it is. Traced
 * copies the set and puts a wrapper before each filled slot it covers, all writing to one
 * CallTrace. A wrapper notes the call, sometimes with its arguments, and then forwards it; queries
 * pass through unrecorded. Because the note comes first, calls the inner service makes on other
 * traced slots follow it in the trace. Callbacks are handed on unwrapped, so their running shows
 * only through the traced calls they make.
 */
#include "support/services/TracedServices.h"

#include <string>

namespace mw::test {

namespace {

using namespace services;

// Entries spell bools as words; std::to_string would turn them into "1" and "0", and tests match
// the exact text.
const char* Flag(bool v) { return v ? "true" : "false"; }

// Base of the wrappers for a single interface: it derives from the interface it wraps, so the
// wrapper fits the same slot, and it forwards scene placement. A derived class has to forward
// everything else itself, including calls it does not note.
template <class I>
class Tracing : public I {
public:
    // The inner service must not be null, as the forwarding methods do not check it. Wrap takes
    // care of that by creating no wrapper for an empty slot.
    Tracing(std::shared_ptr<I> inner, std::shared_ptr<CallTrace> trace)
        : inner_(std::move(inner)), trace_(std::move(trace)) {}
    // Once installed, the wrapper is what gets placed, so without this the inner service would not
    // build its scene objects. It is not noted.
    void PlaceInScene(const SceneParts& parts) override { inner_->PlaceInScene(parts); }

protected:
    // Called before forwarding, which makes the trace read in call order: with the fakes
    // installed, "LevelScene.LeaveGame(false,false,true)" comes before the "Lobby.Show" it causes.
    // An entry also stays when the inner call throws.
    void Note(std::string entry) const { trace_->Add(std::move(entry)); }
    std::shared_ptr<I> inner_;
    std::shared_ptr<CallTrace> trace_;
};

class TracedRecordStores : public Tracing<RecordStores> {
public:
    using Tracing::Tracing;
    // The id is left out of the entry, so the trace shows that an owner was set but not which one.
    void SetUID(const std::string& uid) override { Note("RecordStores.SetUID"); inner_->SetUID(uid); }
    void Reset() override { Note("RecordStores.Reset"); inner_->Reset(); }
};

class TracedPreferences : public Tracing<StoredPreferences> {
public:
    using Tracing::Tracing;
    void SetUID(const std::string& uid) override { Note("Preferences.SetUID"); inner_->SetUID(uid); }
    void Reset() override { Note("Preferences.Reset"); inner_->Reset(); }
    // Reads are forwarded without a note; a test cannot tell from the trace which settings were
    // looked up.
    int32_t GetInt(const std::string& key, int32_t d) override { return inner_->GetInt(key, d); }
    std::string GetString(const std::string& key, const std::string& d) override { return inner_->GetString(key, d); }
    void SetString(const std::string& key, const std::string& value) override {
        // The key is in the entry but the value is not: storing "en" under "lang" gives
        // "Preferences.SetString(lang)". To check the value, look at the inner service.
        Note("Preferences.SetString(" + key + ")");
        inner_->SetString(key, value);
    }
};

class TracedTimers : public Tracing<Timers> {
public:
    using Tracing::Tracing;
    void SetInterval(float seconds) override { Note("Timers.SetInterval"); inner_->SetInterval(seconds); }
    // The handler goes on as it is, so a focus change delivered to it leaves no entry of its own.
    int SubscribeApplication(std::function<void(bool)> handler) override {
        Note("Timers.SubscribeApplication");
        return inner_->SubscribeApplication(std::move(handler));
    }
    // Forwarded without a note, so subscriptions in the trace cannot be paired with their ends.
    // The id is the inner service's own and needs no translation.
    void UnsubscribeApplication(int id) override { inner_->UnsubscribeApplication(id); }
};

class TracedSound : public Tracing<Sound> {
public:
    using Tracing::Tracing;
    // The entry starts from a std::string because two string literals or char pointers cannot be
    // joined with +. Muting gives "Sound.SetMuteBGM(true)".
    void SetMuteBGM(bool m) override { Note(std::string("Sound.SetMuteBGM(") + Flag(m) + ")"); inner_->SetMuteBGM(m); }
    void SetMuteJingle(bool m) override {
        Note(std::string("Sound.SetMuteJingle(") + Flag(m) + ")");
        inner_->SetMuteJingle(m);
    }
    void SetMuteSFX(bool m) override { Note(std::string("Sound.SetMuteSFX(") + Flag(m) + ")"); inner_->SetMuteSFX(m); }
    void StopBGM() override { Note("Sound.StopBGM"); inner_->StopBGM(); }
};

class TracedLocalization : public Tracing<Localization> {
public:
    using Tracing::Tracing;
    void Initialize() override { Note("Localization.Initialize"); inner_->Initialize(); }
    void SetFont() override { Note("Localization.SetFont"); inner_->SetFont(); }
    int32_t GetCurrentLanguage() override { return inner_->GetCurrentLanguage(); }
};

// The message box and the popup stack share one wrapper, as they usually share one service.
class TracedPopups : public MessageBoxes, public Popups {
public:
    // Covers two interfaces, so it cannot use Tracing, which wraps one. Either inner pointer may
    // be null, but not for a method that needs it: Show uses boxes_ and the other calls use
    // popups_, unchecked. Traced keeps to this by filling a slot only where the inner one was
    // filled.
    TracedPopups(std::shared_ptr<MessageBoxes> boxes, std::shared_ptr<Popups> popups, std::shared_ptr<CallTrace> trace)
        : boxes_(std::move(boxes)), popups_(std::move(popups)), trace_(std::move(trace)) {}
    void PlaceInScene(const SceneParts& parts) override {
        // The two interface types cannot be compared directly, so both pointers are first
        // converted to their common base Service. The second placement is skipped when the
        // pointers are equal, since placing a service twice could build its objects twice.
        Service* boxes = boxes_.get();
        Service* popups = popups_.get();
        if (boxes) boxes->PlaceInScene(parts);
        if (popups && popups != boxes) popups->PlaceInScene(parts);
    }
    void Show(MessageBoxRequest request) override {
        // The entry holds the row of the text, not the text itself: asking for row 9 gives
        // "MessageBoxes.Show(9)" in whatever language. The request's callbacks are passed on as
        // they are, so which button was pressed is not recorded.
        trace_->Add("MessageBoxes.Show(" + std::to_string(request.stringId) + ")");
        boxes_->Show(std::move(request));
    }
    // The result decides whether the caller handles the key itself, so it is returned unchanged.
    // The key press leaves no entry.
    bool DispatchBackKey() override { return popups_->DispatchBackKey(); }
    void HideAll() override {
        trace_->Add("Popups.HideAll");
        popups_->HideAll();
    }
    bool IsCoverShown() override { return popups_->IsCoverShown(); }

private:
    std::shared_ptr<MessageBoxes> boxes_;
    std::shared_ptr<Popups> popups_;
    std::shared_ptr<CallTrace> trace_;
};

class TracedSignInPanel : public Tracing<SignInPanel> {
public:
    using Tracing::Tracing;
    // The entry marks the panel being shown. That the player started shows only in the calls which
    // onStart goes on to make.
    void Show(Action onStart) override { Note("SignInPanel.Show"); inner_->Show(std::move(onStart)); }
};

class TracedBuildConfig : public Tracing<BuildConfig> {
public:
    using Tracing::Tracing;
    float fixedDeltaTime() override { return inner_->fixedDeltaTime(); }
    std::string GAME_SERVER_URL() override { return inner_->GAME_SERVER_URL(); }
    void SetGameServerURL(const std::string& url) override {
        // The address is part of the entry, so a test can tell a changed server from the same one
        // set again.
        Note("BuildConfig.SetGameServerURL(" + url + ")");
        inner_->SetGameServerURL(url);
    }
    int32_t DOWNLOAD_RESOURCE_FOOD_INDEX() override { return inner_->DOWNLOAD_RESOURCE_FOOD_INDEX(); }
};

class TracedTables : public Tracing<Tables> {
public:
    using Tracing::Tracing;
    // Noted when loading is asked for. FakeTables completes within the call, so entries made by
    // onLoaded follow directly.
    void LoadAllData(Action onLoaded) override { Note("Tables.LoadAllData"); inner_->LoadAllData(std::move(onLoaded)); }
    bool isLoaded() override { return inner_->isLoaded(); }
    int32_t ConfigValue(int32_t row) override { return inner_->ConfigValue(row); }
    std::optional<std::string> LocalString(int32_t row) override { return inner_->LocalString(row); }
};

class TracedContentBundles : public Tracing<ContentBundles> {
public:
    using Tracing::Tracing;
    void Initialize(Action onReady) override { Note("ContentBundles.Initialize"); inner_->Initialize(std::move(onReady)); }
    void UnloadAll() override { Note("ContentBundles.UnloadAll"); inner_->UnloadAll(); }
    void CheckPatch(Action onComplete, std::function<void(int32_t)> onFail) override {
        // The entry is the same for success and failure; the outcome has to be read from what the
        // callbacks do next.
        Note("ContentBundles.CheckPatch");
        inner_->CheckPatch(std::move(onComplete), std::move(onFail));
    }
    bool IsDownloadedContentBundle(const std::string& name) override { return inner_->IsDownloadedContentBundle(name); }
};

// Wraps the first player and, through the factory set in Traced, the players of later restarts.
// Changes are noted and getters are not, so reading coins or levels does not fill the trace.
class TracedPlayer : public Tracing<Player> {
public:
    using Tracing::Tracing;
    void Initialize() override { Note("Player.Initialize"); inner_->Initialize(); }
    int32_t clearedLevel() override { return inner_->clearedLevel(); }
    int8_t force_update() override { return inner_->force_update(); }
    void set_force_update(int8_t value) override {
        // std::to_string takes the int8_t as an int, so a value of 1 is written as "1". Appending
        // the value to the string directly would add it as a character.
        Note("Player.set_force_update(" + std::to_string(value) + ")");
        inner_->set_force_update(value);
    }
    void SetAdvertisingId(const std::string& id) override {
        // Here the id is written out in full, unlike in the SetUID and SetUserId entries.
        Note("Player.SetAdvertisingId(" + id + ")");
        inner_->SetAdvertisingId(id);
    }
    int32_t GetCurrentLevelIndex() override { return inner_->GetCurrentLevelIndex(); }
    int32_t GetLevelIndex(int32_t level) override { return inner_->GetLevelIndex(level); }
    std::string GetFoodDownloadResource(int32_t dish) override { return inner_->GetFoodDownloadResource(dish); }
    int32_t GetCoin() const override { return inner_->GetCoin(); }
    int32_t GetCreditCard() const override { return inner_->GetCreditCard(); }
    void AddClearedLevel() override { Note("Player.AddClearedLevel"); inner_->AddClearedLevel(); }
    int32_t challengeStep() override { return inner_->challengeStep(); }
    int32_t uid() override { return inner_->uid(); }
    bool isValidUID() override { return inner_->isValidUID(); }
};

class TracedLives : public Tracing<Lives> {
public:
    using Tracing::Tracing;
    void SetGoalTime() override { Note("Lives.SetGoalTime"); inner_->SetGoalTime(); }
    void StartTimer(int32_t nMaxLife, float nChargeSeconds) override {
        // The seconds are cut to a whole number for the entry: 5 lives and 1800.0f give
        // "Lives.StartTimer(5,1800)", where std::to_string on the float would add six decimals.
        // The inner timer still gets the exact float, so 90.7 is noted as 90 but runs as 90.7.
        Note("Lives.StartTimer(" + std::to_string(nMaxLife) + "," + std::to_string(static_cast<int64_t>(nChargeSeconds)) + ")");
        inner_->StartTimer(nMaxLife, nChargeSeconds);
    }
    bool IsAvailable() override { return inner_->IsAvailable(); }
    void DecreaseHeart() override { Note("Lives.DecreaseHeart"); inner_->DecreaseHeart(); }
    void IncreaseHeart() override { Note("Lives.IncreaseHeart"); inner_->IncreaseHeart(); }
};

class TracedAwayCoins : public Tracing<AwayCoins> {
public:
    using Tracing::Tracing;
    void Save() override { Note("AwayCoins.Save"); inner_->Save(); }
    void Load() override { Note("AwayCoins.Load"); inner_->Load(); }
};

class TracedLevelScene : public Tracing<LevelScene> {
public:
    using Tracing::Tracing;
    void Show(int32_t level, E_GameMode mode) override {
        // The mode is written as its number, since std::to_string does not take a scoped enum.
        // Level 12 in the mode with value 0 gives "LevelScene.Show(12,0)"; reordering the enum
        // would change the entries that tests expect.
        Note("LevelScene.Show(" + std::to_string(level) + "," + std::to_string(static_cast<int32_t>(mode)) + ")");
        inner_->Show(level, mode);
    }
    void ShowLevelPopup(int32_t level, E_GameMode mode) override {
        Note("LevelScene.ShowLevelPopup(" + std::to_string(level) + "," + std::to_string(static_cast<int32_t>(mode)) + ")");
        inner_->ShowLevelPopup(level, mode);
    }
    void Hide() override { Note("LevelScene.Hide"); inner_->Hide(); }
    bool IsShow() override { return inner_->IsShow(); }
    bool buttonEnabled() override { return inner_->buttonEnabled(); }
    void OnClickOption() override { Note("LevelScene.OnClickOption"); inner_->OnClickOption(); }
    void LeaveGame(bool a, bool b, bool initialise) override {
        // The flags appear in parameter order. With FakeLevelScene the scene hides itself by a
        // direct call on its own object, so no "LevelScene.Hide" entry follows, while the lobby is
        // reached through its slot and is noted.
        Note(std::string("LevelScene.LeaveGame(") + Flag(a) + "," + Flag(b) + "," + Flag(initialise) + ")");
        inner_->LeaveGame(a, b, initialise);
    }
    void UnregistAllHighlights() override { Note("LevelScene.UnregistAllHighlights"); inner_->UnregistAllHighlights(); }
    void SetBoardTouchEnabled() override { Note("LevelScene.SetBoardTouchEnabled"); inner_->SetBoardTouchEnabled(); }
    // FakeLevelScene answers this by calling its own LeaveGame, which does not pass through the
    // wrapper. Look for this entry rather than for "LevelScene.LeaveGame".
    void ShowLeaveGame() override { Note("LevelScene.ShowLeaveGame"); inner_->ShowLeaveGame(); }
};

class TracedTutorials : public Tracing<Tutorials> {
public:
    using Tracing::Tracing;
    bool IsShow() override { return inner_->IsShow(); }
    void CheckDecoTutorial() override { Note("Tutorials.CheckDecoTutorial"); inner_->CheckDecoTutorial(); }
};

// Commands that change what the lobby shows are noted; the questions IsRegistered, IsShow and
// IsFoodIntroShown are not, so code that asks them every frame leaves the trace short.
class TracedLobby : public Tracing<Lobby> {
public:
    using Tracing::Tracing;
    bool IsRegistered() override { return inner_->IsRegistered(); }
    void Hide() override { Note("Lobby.Hide"); inner_->Hide(); }
    void Show() override { Note("Lobby.Show"); inner_->Show(); }
    bool IsShow() override { return inner_->IsShow(); }
    void ChangeViewInitialize() override { Note("Lobby.ChangeViewInitialize"); inner_->ChangeViewInitialize(); }
    // Noted at the start of the prologue. Entries made by onComplete come whenever the inner lobby
    // runs it.
    void ShowPrologue(Action onComplete) override { Note("Lobby.ShowPrologue"); inner_->ShowPrologue(std::move(onComplete)); }
    void SetNewIcons() override { Note("Lobby.SetNewIcons"); inner_->SetNewIcons(); }
    void SetEventButtons(bool open) override {
        Note(std::string("Lobby.SetEventButtons(") + Flag(open) + ")");
        inner_->SetEventButtons(open);
    }
    bool IsFoodIntroShown() override { return inner_->IsFoodIntroShown(); }
    // onHide is moved on to the inner lobby, which alone decides when it runs; the wrapper keeps
    // no copy.
    void ShowDownloadPopup(Action onHide) override {
        Note("Lobby.ShowDownloadPopup");
        inner_->ShowDownloadPopup(std::move(onHide));
    }
    void LocalizationTexts() override { Note("Lobby.LocalizationTexts"); inner_->LocalizationTexts(); }
};

class TracedNotices : public Tracing<Notices> {
public:
    using Tracing::Tracing;
    void ShowBySequence(Action onComplete) override {
        // One entry stands for the whole sequence, however many notices the inner service shows.
        Note("Notices.ShowBySequence");
        inner_->ShowBySequence(std::move(onComplete));
    }
};

class TracedAnalytics : public Tracing<Analytics> {
public:
    using Tracing::Tracing;
    // Marks the request, not its completion. FakeAnalytics may answer through the main-thread
    // queue, so entries of other services can stand between this one and those its callback
    // causes.
    void Initialize(Action onComplete) override { Note("Analytics.Initialize"); inner_->Initialize(std::move(onComplete)); }
    void SetUserId(const std::string& id) override { Note("Analytics.SetUserId"); inner_->SetUserId(id); }
    void SetZone() override { Note("Analytics.SetZone"); inner_->SetZone(); }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        // Both name and value are written, so setting one property to two values gives two
        // different entries, and Count on the full text tells them apart.
        Note("Analytics.SetUserProperty(" + name + "," + value + ")");
        inner_->SetUserProperty(name, value);
    }
};

class TracedAttribution : public Tracing<Attribution> {
public:
    using Tracing::Tracing;
    // An exception from the inner Start passes through to the caller, and the entry is already in
    // the trace. A failed start thus looks the same there as a successful one.
    void Start(const AttributionSetup& setup) override { Note("Attribution.Start"); inner_->Start(setup); }
};

class TracedAppEvents : public Tracing<AppEvents> {
public:
    using Tracing::Tracing;
    void init() override { Note("AppEvents.init"); inner_->init(); }
    void SetSessionStartedAs(bool focus) override {
        // The flag is part of the entry, so a test has to ask for
        // "AppEvents.SetSessionStartedAs(true)" in full: Has and IndexOf compare whole entries,
        // not beginnings.
        Note(std::string("AppEvents.SetSessionStartedAs(") + Flag(focus) + ")");
        inner_->SetSessionStartedAs(focus);
    }
    void FirstSessionTimeFunnel() override { Note("AppEvents.FirstSessionTimeFunnel"); inner_->FirstSessionTimeFunnel(); }
    void PlayTime() override { Note("AppEvents.PlayTime"); inner_->PlayTime(); }
    void DailyPlayerStatus() override { Note("AppEvents.DailyPlayerStatus"); inner_->DailyPlayerStatus(); }
    void SessionStart() override { Note("AppEvents.SessionStart"); inner_->SessionStart(); }
};

class TracedSocialLogin : public Tracing<SocialLogin> {
public:
    using Tracing::Tracing;
    void Initialize(Action onSuccess, Action onFail) override {
        // A retry after a failure adds another equal entry, so Count gives the number of attempts.
        Note("SocialLogin.Initialize");
        inner_->Initialize(std::move(onSuccess), std::move(onFail));
    }
    bool IsSignIn(SignInPlatform p) override { return inner_->IsSignIn(p); }
    bool IsExistSignInLocal(SignInPlatform p) override { return inner_->IsExistSignInLocal(p); }
    void SignIn(SignInPlatform p, Action onSuccess, Action onFail) override {
        // The platform is written as its enum number. The entry is made when the sign-in is asked
        // for; one held by FakeSocialLogin has its entry long before Answer settles it.
        Note("SocialLogin.SignIn(" + std::to_string(static_cast<int>(p)) + ")");
        inner_->SignIn(p, std::move(onSuccess), std::move(onFail));
    }
    void SignOut(SignInPlatform p) override {
        Note("SocialLogin.SignOut(" + std::to_string(static_cast<int>(p)) + ")");
        inner_->SignOut(p);
    }
};

// Requests and level reports are noted by name alone. To check a report's bonus or reward, read
// FakeGameServer's reports, which hold the arguments.
class TracedGameServer : public Tracing<GameServer> {
public:
    using Tracing::Tracing;
    void Config(Action ok, Action fail) override { Note("GameServer.Config"); inner_->Config(std::move(ok), std::move(fail)); }
    void Verify(Action ok, Action fail) override { Note("GameServer.Verify"); inner_->Verify(std::move(ok), std::move(fail)); }
    void User(Action ok, Action fail) override { Note("GameServer.User"); inner_->User(std::move(ok), std::move(fail)); }
    void GameEnd(bool bSuccess, int32_t nBonus, int32_t nReward, Action ok, Action fail) override {
        Note("GameServer.GameEnd");
        inner_->GameEnd(bSuccess, nBonus, nReward, std::move(ok), std::move(fail));
    }
    void GameChallenge(int32_t nReward, Action ok, Action fail) override {
        Note("GameServer.GameChallenge");
        inner_->GameChallenge(nReward, std::move(ok), std::move(fail));
    }
    void GameEndBonus(int32_t nReward, int32_t nSkip, Action ok, Action fail) override {
        Note("GameServer.GameEndBonus");
        inner_->GameEndBonus(nReward, nSkip, std::move(ok), std::move(fail));
    }
    void GameADReward() override { Note("GameServer.GameADReward"); inner_->GameADReward(); }
};

class TracedAdverts : public Tracing<Adverts> {
public:
    using Tracing::Tracing;
    void Initialize(Action onReady) override { Note("Adverts.Initialize"); inner_->Initialize(std::move(onReady)); }
    void ShowRewardAD(int32_t nUnit, Action onReward) override {
        // The unit number tells the adverts apart. Whether the reward was given does not show
        // here, as onReward goes to the inner service unwrapped.
        Note("Adverts.ShowRewardAD(" + std::to_string(nUnit) + ")");
        inner_->ShowRewardAD(nUnit, std::move(onReward));
    }
    void ShowInterstitialAD(int32_t nUnit, Action onClose) override {
        Note("Adverts.ShowInterstitialAD(" + std::to_string(nUnit) + ")");
        inner_->ShowInterstitialAD(nUnit, std::move(onClose));
    }
};

class TracedLocalPush : public Tracing<LocalPush> {
public:
    using Tracing::Tracing;
    void CancelLocalPushNotification(int32_t id) override {
        // The entry is shorter than the method's name: cancelling id 3 gives
        // "LocalPush.Cancel(3)", and a search for the full method name finds nothing.
        Note("LocalPush.Cancel(" + std::to_string(id) + ")");
        inner_->CancelLocalPushNotification(id);
    }
};

class TracedPurchases : public Tracing<Purchases> {
public:
    using Tracing::Tracing;
    void Clear() override { Note("Purchases.Clear"); inner_->Clear(); }
};

class TracedPlainSingletons : public Tracing<PlainSingletons> {
public:
    using Tracing::Tracing;
    // Noted before the new objects are made, so this entry separates the calls on the old player
    // from those on the new one.
    void NewInstances() override { Note("PlainSingletons.NewInstances"); inner_->NewInstances(); }
};

template <class W, class I>
std::shared_ptr<I> Wrap(std::shared_ptr<I> inner, const std::shared_ptr<CallTrace>& trace) {
    // An empty slot stays empty. A wrapper round nothing would pass the callers' null checks and
    // then fail on the first forwarded call.
    if (!inner) return nullptr;
    return std::make_shared<W>(std::move(inner), trace);
}

}  // namespace

// The wrappers share ownership of both the inner services and the trace, so neither has to be kept
// alive by the caller. Wrapping a set that is already traced would note its calls twice.
StartupServices Traced(StartupServices in, std::shared_ptr<CallTrace> trace) {
    // Starting from a copy means a slot without a line below keeps its service, untraced. A slot
    // added to StartupServices therefore needs its own wrapper and line here before its calls show
    // up.
    StartupServices s = in;  // the platform services and quit as they are
    s.recordStores = Wrap<TracedRecordStores>(in.recordStores, trace);
    s.preferences = Wrap<TracedPreferences>(in.preferences, trace);
    s.timers = Wrap<TracedTimers>(in.timers, trace);
    s.sound = Wrap<TracedSound>(in.sound, trace);
    s.localization = Wrap<TracedLocalization>(in.localization, trace);
    // One wrapper serves both slots, and each is filled only if it was filled before. With just
    // messageBoxes given, popups stays null and the wrapper's null popups_ is not reached through
    // it.
    if (in.messageBoxes || in.popups) {
        auto popups = std::make_shared<TracedPopups>(in.messageBoxes, in.popups, trace);
        s.messageBoxes = in.messageBoxes ? popups : nullptr;
        s.popups = in.popups ? popups : nullptr;
    }
    s.signInPanel = Wrap<TracedSignInPanel>(in.signInPanel, trace);
    s.buildConfig = Wrap<TracedBuildConfig>(in.buildConfig, trace);
    s.tables = Wrap<TracedTables>(in.tables, trace);
    s.contentBundles = Wrap<TracedContentBundles>(in.contentBundles, trace);
    s.player = Wrap<TracedPlayer>(in.player, trace);
    // A restart makes its player through this factory, so it has to wrap as well; otherwise the
    // calls on the player would vanish from the trace after the first restart. The lambda holds
    // the original factory and the trace, and a factory that returns null still gives null.
    if (in.newPlayer)
        s.newPlayer = [make = in.newPlayer, trace] { return Wrap<TracedPlayer>(make(), trace); };
    s.lives = Wrap<TracedLives>(in.lives, trace);
    s.awayCoins = Wrap<TracedAwayCoins>(in.awayCoins, trace);
    s.levelScene = Wrap<TracedLevelScene>(in.levelScene, trace);
    s.tutorials = Wrap<TracedTutorials>(in.tutorials, trace);
    s.lobby = Wrap<TracedLobby>(in.lobby, trace);
    s.notices = Wrap<TracedNotices>(in.notices, trace);
    s.analytics = Wrap<TracedAnalytics>(in.analytics, trace);
    s.attribution = Wrap<TracedAttribution>(in.attribution, trace);
    s.appEvents = Wrap<TracedAppEvents>(in.appEvents, trace);
    s.socialLogin = Wrap<TracedSocialLogin>(in.socialLogin, trace);
    s.gameServer = Wrap<TracedGameServer>(in.gameServer, trace);
    s.adverts = Wrap<TracedAdverts>(in.adverts, trace);
    s.localPush = Wrap<TracedLocalPush>(in.localPush, trace);
    s.purchases = Wrap<TracedPurchases>(in.purchases, trace);
    // The fake behind this wrapper takes the factory from the installed set. Once the traced set
    // is installed, that is the wrapping factory above, so the new player is traced too.
    s.plainSingletons = Wrap<TracedPlainSingletons>(in.plainSingletons, trace);
    return s;
}

}  // namespace mw::test
