#pragma once
// What the start-up chain, the back key, the focus handler and the restart need of the rest of the game,
// each as a narrow interface named after the caller's need. app/GameApp.cpp's service table fills every
// slot, with the real part where it stands and with a placeholder (Placeholders.h) where it does not;
// swapping one for the other is one line there.
//
// All of it runs on the main thread. A service that answers later answers on the main thread (a later
// frame); callers capture weak handles in what they pass, since the main scene may be gone by then.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Scoped.h"

namespace mw {
class GameObject;
namespace sdk {
class NativeDialog;
}
namespace device {
class AdvertisingIdSource;
class LinkOpener;
}  // namespace device
}  // namespace mw

namespace mw::services {

using Action = std::function<void()>;

// The objects of the main scene that a part living in that scene hangs its own objects under.
struct SceneParts {
    GameObject* root = nullptr;        // the container's object
    GameObject* uiCanvas = nullptr;    // the interface canvas
    GameObject* sceneRoots = nullptr;  // under the canvas, below the start screen: the level scene, the lobby
    GameObject* popupLayer = nullptr;  // under the canvas, above the start screen: popups, the input cover
};

class Service {
public:
    virtual ~Service() = default;
    // Called once each time the main scene is built (at start and after each restart).
    virtual void PlaceInScene(const SceneParts&) {}
};

// ---- the shell's own stores, timers and sound ----
// The two per-device record stores (data and outgoing requests).
class RecordStores : public virtual Service {
public:
    virtual void SetUID(const std::string& uid) = 0;
    virtual void Reset() = 0;
};
// The stored preferences under the owner id.
class StoredPreferences : public virtual Service {
public:
    virtual void SetUID(const std::string& uid) = 0;
    virtual void Reset() = 0;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
};
class Timers : public virtual Service {
public:
    virtual void SetInterval(float seconds) = 0;
    // The timers' focus event; the id unsubscribes.
    virtual int SubscribeApplication(std::function<void(bool focus)> handler) = 0;
    virtual void UnsubscribeApplication(int id) = 0;
};
class Sound : public virtual Service {
public:
    virtual void SetMuteBGM(bool mute) = 0;
    virtual void SetMuteJingle(bool mute) = 0;
    virtual void SetMuteSFX(bool mute) = 0;
    virtual void StopBGM() = 0;
};

// ---- interface framework ----
class Localization : public virtual Service {
public:
    virtual void Initialize() = 0;
    virtual void SetFont() = 0;
    // The display language as a system-language number (Korean 23, Japanese 22, English 10).
    virtual int32_t GetCurrentLanguage() = 0;
};

// The common message box, as the chain uses it.
struct MessageBoxRequest {
    enum class Size { SMALL = 0, LARGE = 1 };
    enum class Buttons { OK = 1, CANCEL_OK = 3 };
    int32_t stringId = 0;  // string-table row of the text
    Size size = Size::SMALL;
    Buttons buttons = Buttons::OK;
    Action onOk;      // the right (or only) button
    Action onCancel;  // the left button
    Action onClose;   // the close button and the back key
};
class MessageBoxes : public virtual Service {
public:
    virtual void Show(MessageBoxRequest request) = 0;
};

class Popups : public virtual Service {
public:
    // The top-most open popup takes the back key (running its own handling only when it accepts the
    // key); false when no popup is open.
    virtual bool DispatchBackKey() = 0;
    // Every open popup closes at once, without its animation.
    virtual void HideAll() = 0;
    // The full-screen input cover shows.
    virtual bool IsCoverShown() = 0;
};

class SignInPanel : public virtual Service {
public:
    // Shows the panel inside the start screen; onStart runs when the player starts from it.
    virtual void Show(Action onStart) = 0;
};

// ---- game data ----
class BuildConfig : public virtual Service {
public:
    virtual float fixedDeltaTime() = 0;
    virtual std::string GAME_SERVER_URL() = 0;
    virtual void SetGameServerURL(const std::string& url) = 0;
    virtual int32_t DOWNLOAD_RESOURCE_FOOD_INDEX() = 0;
};

class Tables : public virtual Service {
public:
    virtual void LoadAllData(Action onLoaded) = 0;
    virtual bool isLoaded() = 0;
    // A value of the config table.
    virtual int32_t ConfigValue(int32_t row) = 0;
    // A string-table row in the display language; nothing for a missing row.
    virtual std::optional<std::string> LocalString(int32_t row) = 0;
};

class ContentBundles : public virtual Service {
public:
    virtual void Initialize(Action onReady) = 0;
    // Every bundle of both loaders, with what was loaded from them.
    virtual void UnloadAll() = 0;
    // The on-demand art's patch check; exactly one of the two runs, possibly within the call.
    virtual void CheckPatch(Action onComplete, std::function<void(int32_t reason)> onFail) = 0;
    virtual bool IsDownloadedContentBundle(const std::string& bundleName) = 0;
};

// The player's state as the chain reads it.
class Player : public virtual Service {
public:
    virtual void Initialize() = 0;
    virtual int32_t clearedLevel() = 0;
    // 0 no update, 1 forced, 2 offered (set by the server's config reply).
    virtual int8_t force_update() = 0;
    virtual void set_force_update(int8_t value) = 0;
    virtual void SetAdvertisingId(const std::string& id) = 0;
    // The dish index of the current level, and of a given level.
    virtual int32_t GetCurrentLevelIndex() = 0;
    virtual int32_t GetLevelIndex(int32_t level) = 0;
    // The art bundle of a dish ("Intro_041" for index 40).
    virtual std::string GetFoodDownloadResource(int32_t dishIndex) = 0;
    // The wallet's balances in memory (the top goods bar shows them).
    virtual int32_t GetCoin() const = 0;
    virtual int32_t GetCreditCard() const = 0;
    // A level of the progression was cleared: the cleared level rises by one.
    virtual void AddClearedLevel() = 0;
    // The next step of today's daily challenge (1 to 5, above 5 all done).
    virtual int32_t challengeStep() = 0;
    // The game server's id of the player, and whether it has given one.
    virtual int32_t uid() = 0;
    virtual bool isValidUID() = 0;
};

class Lives : public virtual Service {
public:
    // The end of infinite lives from a running infinite-lives timer, when it is not known yet.
    virtual void SetGoalTime() = 0;
    // Starts the refill of lives: up to nMaxLife lives, one every nChargeSeconds.
    virtual void StartTimer(int32_t nMaxLife, float nChargeSeconds) = 0;
    // A level may start: infinite lives run or at least one life is left.
    virtual bool IsAvailable() = 0;
    // A level start spends one life (none while infinite lives run); a clear gives one back.
    virtual void DecreaseHeart() = 0;
    virtual void IncreaseHeart() = 0;
};

// The away-time coin clock.
class AwayCoins : public virtual Service {
public:
    virtual void Save() = 0;
    virtual void Load() = 0;
};

// ---- level scene and board ----
class LevelScene : public virtual Service {
public:
    // How a level is played (Game.E_GameMode).
    enum class E_GameMode : int32_t { NONE = 0, LEVEL = 1, CHALLENGE = 2, REPLAY = 3 };
    // Loads and starts a level (the level popup's start, its retry, the daily challenge).
    virtual void Show(int32_t nLevel, E_GameMode eMode) = 0;
    // The level popup on its start form for that level and mode (the lobby's level button); its start
    // hides the lobby and calls Show.
    virtual void ShowLevelPopup(int32_t nLevel, E_GameMode eMode) = 0;
    virtual void Hide() = 0;
    virtual bool IsShow() = 0;
    // The board's buttons are on.
    virtual bool buttonEnabled() = 0;
    // The level's option button.
    virtual void OnClickOption() = 0;
    virtual void LeaveGame(bool a, bool b, bool initialise) = 0;
    // Objects lifted above the popup dim go back.
    virtual void UnregistAllHighlights() = 0;
    // The in-level options closed by any way but give-up: the board takes all its input again.
    virtual void SetBoardTouchEnabled() = 0;
    // The in-level options' give-up: the leave, restart or continue question.
    virtual void ShowLeaveGame() = 0;
};

class Tutorials : public virtual Service {
public:
    // The tutorial overlay is registered and shows (never creates it).
    virtual bool IsShow() = 0;
    virtual void CheckDecoTutorial() = 0;
};

// ---- lobby ----
class Lobby : public virtual Service {
public:
    // The lobby singleton is registered (never creates it).
    virtual bool IsRegistered() = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual bool IsShow() = 0;
    virtual void ChangeViewInitialize() = 0;
    virtual void ShowPrologue(Action onComplete) = 0;
    virtual void SetNewIcons() = 0;
    virtual void SetEventButtons(bool open) = 0;
    // The dish cut-scene player exists and shows.
    virtual bool IsFoodIntroShown() = 0;
    // The download popup for every dish's art; onHide runs when it closes.
    virtual void ShowDownloadPopup(Action onHide) = 0;
    // The display language changed: the texts the lobby sets by code (the daily challenge's label, the
    // level ball's dish name) are written again.
    virtual void LocalizationTexts() = 0;
};

class Notices : public virtual Service {
public:
    virtual void ShowBySequence(Action onComplete) = 0;
};

// ---- online services ----
class Analytics : public virtual Service {
public:
    // The completion comes on a later frame, whatever the dependency check reports.
    virtual void Initialize(Action onComplete) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SetZone() = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
};

struct AttributionSetup {
    std::string developerKey;  // secret: never logged
    std::string appId;
    std::string receiverObjectName;
    std::string customerUserId;
};
class Attribution : public virtual Service {
public:
    // May throw; the chain swallows it.
    virtual void Start(const AttributionSetup& setup) = 0;
};

class AppEvents : public virtual Service {
public:
    virtual void init() = 0;
    virtual void SetSessionStartedAs(bool focus) = 0;
    virtual void FirstSessionTimeFunnel() = 0;
    virtual void PlayTime() = 0;
    virtual void DailyPlayerStatus() = 0;
    virtual void SessionStart() = 0;
};

// The sign-in platforms, by the platform manager's numbers.
enum class SignInPlatform : int32_t { NONE = 0, FACEBOOK = 1, GOOGLE_PLAY = 2, SIGNIN_WITH_APPLE = 3 };

class SocialLogin : public virtual Service {
public:
    // Starts the social login's SDK; one of the two runs on a later frame.
    virtual void Initialize(Action onSuccess, Action onFail) = 0;
    // That platform's account is signed in now.
    virtual bool IsSignIn(SignInPlatform platform) = 0;
    // This device has signed in with that platform before (a stored user id other than "0").
    virtual bool IsExistSignInLocal(SignInPlatform platform) = 0;
    // Exactly one of the two runs once, on a later frame (possibly much later); either may be empty.
    virtual void SignIn(SignInPlatform platform, Action onSuccess, Action onFail) = 0;
    // Signed out at once; the stored user id becomes "0".
    virtual void SignOut(SignInPlatform platform) = 0;
};

class GameServer : public virtual Service {
public:
    virtual void Config(Action onSuccess, Action onFail) = 0;
    virtual void Verify(Action onSuccess, Action onFail) = 0;
    virtual void User(Action onSuccess, Action onFail) = 0;
    // The level-result reports. Without a valid server user id nothing is sent and the failure callback
    // runs at once, without a message, so a caller that waits for an answer goes on.
    virtual void GameEnd(bool bSuccess, int32_t nBonus, int32_t nReward, Action onSuccess, Action onFail) = 0;
    virtual void GameChallenge(int32_t nReward, Action onSuccess, Action onFail) = 0;
    virtual void GameEndBonus(int32_t nReward, int32_t nSkip, Action onSuccess, Action onFail) = 0;
    virtual void GameADReward() = 0;
};

class Adverts : public virtual Service {
public:
    virtual void Initialize(Action onReady) = 0;
    // A rewarded advert of that unit; onReward runs once when it was watched to the end (never when
    // it fails or is skipped).
    virtual void ShowRewardAD(int32_t nUnit, Action onReward) = 0;
    // An interstitial advert of that unit; onClose runs once when it closes or fails to show.
    virtual void ShowInterstitialAD(int32_t nUnit, Action onClose) = 0;
};

class LocalPush : public virtual Service {
public:
    virtual void CancelLocalPushNotification(int32_t id) = 0;
};

class Purchases : public virtual Service {
public:
    virtual void Clear() = 0;
};

// ---- restart ----
class PlainSingletons : public virtual Service {
public:
    // Replaces the plain singletons that hold per-player or per-run data, in their fixed order.
    virtual void NewInstances() = 0;
};

struct StartupServices {
    std::shared_ptr<RecordStores> recordStores;
    std::shared_ptr<StoredPreferences> preferences;
    std::shared_ptr<Timers> timers;
    std::shared_ptr<Sound> sound;
    std::shared_ptr<Localization> localization;
    std::shared_ptr<MessageBoxes> messageBoxes;
    std::shared_ptr<Popups> popups;
    std::shared_ptr<SignInPanel> signInPanel;
    std::shared_ptr<BuildConfig> buildConfig;
    std::shared_ptr<Tables> tables;
    std::shared_ptr<ContentBundles> contentBundles;
    std::shared_ptr<Player> player;
    std::shared_ptr<Lives> lives;
    std::shared_ptr<AwayCoins> awayCoins;
    std::shared_ptr<LevelScene> levelScene;
    std::shared_ptr<Tutorials> tutorials;
    std::shared_ptr<Lobby> lobby;
    std::shared_ptr<Notices> notices;
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<Attribution> attribution;
    std::shared_ptr<AppEvents> appEvents;
    std::shared_ptr<SocialLogin> socialLogin;
    std::shared_ptr<GameServer> gameServer;
    std::shared_ptr<Adverts> adverts;
    std::shared_ptr<LocalPush> localPush;
    std::shared_ptr<Purchases> purchases;
    std::shared_ptr<PlainSingletons> plainSingletons;
    // The player's state is per run: a restart replaces `player` with a fresh one made by this.
    std::function<std::shared_ptr<Player>()> newPlayer;

    // Platform services (owned by whoever set them up; they outlive the scenes).
    sdk::NativeDialog* nativeDialog = nullptr;
    device::AdvertisingIdSource* advertisingId = nullptr;
    device::LinkOpener* links = nullptr;
    Action quit;  // quits the app

    // Each distinct service once, in slot order.
    void ForEach(const std::function<void(Service&)>& fn) const;
    // The name of the first empty service slot (the platform services aside), or "" when all are filled.
    std::string MissingSlot() const;
    // Every slot filled (the chain relies on it).
    bool complete() const { return MissingSlot().empty(); }

    // The installed set; empty while nothing is installed (mw::ResetStaticState() empties it too).
    static StartupServices& Get();
    // Installs the set for as long as the returned Scoped lives; the previous set comes back after it.
    [[nodiscard]] static Scoped<StartupServices> Install(StartupServices services);

private:
    template <class F>
    void VisitSlots(F&& visit) const;
};

}  // namespace mw::services
