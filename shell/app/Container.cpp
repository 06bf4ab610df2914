/*
 * Carries the game from a fresh main scene to the lobby by giving each service the next step as
 * its completion, so a step may be answered within the call or many frames later. Failures join
 * the main path where the game can do without the answer; social login and the forced update loop
 * back on themselves instead. The routes from the content check meet in OnLoginFacebookSuccess,
 * which passes once per container. A restart runs through a flag kept outside the object:
 * Reconnect sets it, the scene is torn down, and the next container's PellmoorAwake clears it.
 */
#include "shell/app/Container.h"

#include <algorithm>
#include <exception>

#include "platform/device/AdvertisingId.h"
#include "platform/device/LinkOpener.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticState.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "shell/app/AppBuilderInfo.h"
#include "shell/app/PellmoorDK.h"
#include "shell/log/Debug.h"
#include "shell/services/RuntimePermissionCheck.h"
#include "shell/services/StartupServices.h"
#include "shell/util/Utility.h"

namespace mw {

namespace {

using services::MessageBoxRequest;

// Kept outside the container because it has to outlive it: it stays true from Reconnect, through
// the scene change, until the next container wakes. The registered reset writes through the same
// pointer, so a reference already handed out stays valid.
bool& RestartPending() {
    static bool* pending = [] {
        auto* p = new bool(false);
        RegisterStaticReset([p] { *p = false; });
        return p;
    }();
    return *pending;
}

services::StartupServices& S() { return services::StartupServices::Get(); }

// A callback that runs a step of this container, and nothing once the container is gone.
template <class F>
std::function<void()> Weak(Container* c, F step) {
    // The liveness check is made when the callback runs, not here. The result holds no strong
    // claim on the container, so a service may keep it for as long as it likes, or take the same
    // one for success and failure.
    Ref<Container> ref(c);
    return [ref, step] {
        if (Container* live = ref.get()) (live->*step)();
    };
}

}  // namespace

bool Container::restartPending() { return RestartPending(); }

// Both sides become floats before the division; whole numbers would turn 2000 / 1080 into 1. A
// 1080 x 1920 screen gives 1.78 and shows no letterbox, a 1080 x 2340 screen gives 2.17 and does.
bool Container::ShowsLetterBox(int width, int height) {
    return static_cast<float>(height) / static_cast<float>(width) >= kLetterBoxRatio;
}

// ---- creation ----

void Container::PellmoorAwake() {
    RestartPending() = false;  // a restart ends with this new container
    // After a restart the main scene comes in additively beside the restart scene, which stays active
    // until it is unloaded; objects made meanwhile must land here, not in the scene about to go.
    if (Scene* own = gameObject()->scene(); own && SceneManager::GetActiveScene() != own && !own->isPersistent())
        SceneManager::SetActiveScene(own);
    if (GameObject* box = goLetterBox.get()) box->SetActive(ShowsLetterBox(render::Screen::width(), render::Screen::height()));
    // The routine begins by waiting a frame, so the background is hidden and the start screen is
    // up before any of its service work runs.
    StartRoutine(PellmoorAwakeRoutine());
    if (GameObject* bg = goInGameBackground.get()) bg->SetActive(false);
    if (InitScreen* screen = initScreen.get()) screen->Show();
}

Routine Container::PellmoorAwakeRoutine() {
    co_await WaitForNextFrame{};
    // Loaded only after a restart; on a first start there is nothing to unload.
    if (SceneManager::GetSceneByName(kRestartSceneName)) SceneManager::UnloadScene(kRestartSceneName);

    services::StartupServices& s = S();
    // Both stores get their user id here, ahead of the chain's first preference reads in
    // ShowInitScreen. After a restart this is needed again, since ReconnectRoutine has reset them.
    const std::string uid = Utility::GetDeviceID();
    s.recordStores->SetUID(uid);
    s.preferences->SetUID(uid);
    s.timers->SetInterval(1.0f);
    s.analytics->SetUserId(uid);
    s.analytics->SetZone();
    // Level and lobby stay hidden behind the start screen; ShowPrologueRoutine is what shows the
    // lobby.
    s.levelScene->Hide();
    s.lobby->Hide();
    // With a permission component the chain goes on only when its check calls back; without one it
    // goes on directly.
    if (services::RuntimePermissionCheck* check = androidPermission.get()) {
        check->CheckPermissions(Weak(this, &Container::ShowInitScreen));
    } else {
        ShowInitScreen();
    }
}

// Once the lobby is entered initScreen is empty, so a late call changes nothing.
void Container::SetText(InitScreen::E_Sequence sequence) {
    if (InitScreen* screen = initScreen.get()) screen->SetText(sequence);
}

// ---- the chain ----

void Container::ShowInitScreen() {
    services::StartupServices& s = S();
    // A missing preference counts as 1, sound on; only a stored 0 mutes. The "sfx" setting rules
    // both jingles and effects.
    s.sound->SetMuteBGM(s.preferences->GetInt("bgm", 1) == 0);
    const bool sfxOff = s.preferences->GetInt("sfx", 1) == 0;
    s.sound->SetMuteJingle(sfxOff);
    s.sound->SetMuteSFX(sfxOff);
    // The tween runner always recycles its records and drops tweens whose target is gone.

    // Each progress text is set before the step it names is started, so a step that answers within
    // the call cannot have its successor's text overwritten.
    SetText(InitScreen::E_Sequence::PELLMOOR_SDK_INITIALIZE);
    PellmoorDK* sdk = PellmoorDK::Instance();
    if (sdk) sdk->Initialize(Weak(this, &Container::OnPellmoorInitialize));
    // The title comes after Initialize because it depends on the display language, and Initialize
    // sets up the localisation before it returns. The pointer is read afresh, as the chain may
    // have moved on within that call.
    if (InitScreen* screen = initScreen.get()) screen->SetTitle();
}

// Needs the loaded tables, so it can't run before OnPellmoorInitialize, and it has to come before
// the first game server request. With a base ending in "/" and a config value of 7, the result
// ends in "/7/".
void Container::SetServerURL() {
    services::StartupServices& s = S();
    s.buildConfig->SetGameServerURL(Utility::UseStringBuilder("{0}{1}/", s.buildConfig->GAME_SERVER_URL(), s.tables->ConfigValue(13)));
}

void Container::OnPellmoorInitialize() {
    services::StartupServices& s = S();
    SetServerURL();
    SetText(InitScreen::E_Sequence::FIREBASE_INITIALIZE);
    // Only this answer moves the chain on. The attribution set up below runs beside it: no step
    // waits for it, and it may start after later steps have already run.
    s.analytics->Initialize(Weak(this, &Container::OnInitializeFirebase));
    try {
        services::AttributionSetup setup;
        setup.developerKey = AppBuilderInfo::attributionKey();
        setup.appId = AppBuilderInfo::FirstApplicationId();
        setup.receiverObjectName = attributionReceiverName;
        setup.customerUserId = Utility::GetDeviceID();
        s.attribution->Start(setup);
    } catch (...) {
        // The attribution service's errors never stop the start-up.
    }
}

void Container::OnInitializeFirebase() {
    SetText(InitScreen::E_Sequence::FACEBOOK_INITIALIZE);
    InitializeFacebook();
}

void Container::InitializeFacebook() {
    S().socialLogin->Initialize(Weak(this, &Container::OnInitializeFacebookSuccess),
                                Weak(this, &Container::OnInitializeFacebookFail));
}

// OK and close both try again, so the chain leaves this step only through the success callback.
void Container::OnInitializeFacebookFail() {
    MessageBoxRequest box;
    box.stringId = STRING_SOCIAL_LOGIN_FAILED;
    box.buttons = MessageBoxRequest::Buttons::OK;
    box.onOk = Weak(this, &Container::InitializeFacebook);
    box.onClose = Weak(this, &Container::InitializeFacebook);
    S().messageBoxes->Show(std::move(box));
}

void Container::OnInitializeFacebookSuccess() {
    services::StartupServices& s = S();
    // The player data is initialised before the sign-in panel opens; the later steps read the
    // update flag, level and cleared level from it.
    s.player->Initialize();
    s.lobby->ChangeViewInitialize();
    if (InitScreen* screen = initScreen.get()) {
        // Signing in waits for the player, so the progress text is hidden meanwhile;
        // SendConfigToGS switches it on again.
        screen->SetActiveLoadingText(false);
        screen->SetText(InitScreen::E_Sequence::SIGN_IN);
    }
    s.signInPanel->Show(Weak(this, &Container::SendConfigToGS));
}

void Container::SendConfigToGS() {
    if (InitScreen* screen = initScreen.get()) {
        screen->SetActiveLoadingText(true);
        screen->SetText(InitScreen::E_Sequence::GS_CONFIG);
    }
    // Success and failure share one continuation: after a failed request the chain goes on with
    // whatever update flag the player data holds.
    auto next = Weak(this, &Container::OnSendConfigToGS);
    S().gameServer->Config(next, next);
}

// With 1, both ways out of the box lead to the store, so this container never reaches the lobby.
// With 2, cancel and close continue the start-up. Other values, such as 0, continue without a box.
void Container::OnSendConfigToGS() {
    const int8_t force = S().player->force_update();
    if (force == 1) {
        MessageBoxRequest box;
        box.stringId = STRING_FORCED_UPDATE;
        box.buttons = MessageBoxRequest::Buttons::OK;
        box.onOk = Weak(this, &Container::MarketUpdate);
        box.onClose = Weak(this, &Container::MarketUpdate);
        S().messageBoxes->Show(std::move(box));
    } else if (force == 2) {
        MessageBoxRequest box;
        box.stringId = STRING_OFFERED_UPDATE;
        box.buttons = MessageBoxRequest::Buttons::CANCEL_OK;
        box.onOk = Weak(this, &Container::MarketUpdate);
        box.onCancel = Weak(this, &Container::GetADID);
        box.onClose = Weak(this, &Container::GetADID);
        S().messageBoxes->Show(std::move(box));
    } else {
        GetADID();
    }
}

void Container::MarketUpdate() { StartRoutine(MarketUpdateRoutine()); }

Routine Container::MarketUpdateRoutine() {
    const std::string url = "market://details?id=" + AppBuilderInfo::FirstApplicationId();
    if (device::LinkOpener* links = S().links) {
        links->Open(url);
    } else {
        Debug::LogError("Container: no link opener for " + url);
    }
    // The decision is made again a frame after the store was asked for, from the same flag. A
    // player who returns without updating therefore finds the box again: a forced one repeats, an
    // offered one can then be cancelled.
    co_await WaitForNextFrame{};
    OnSendConfigToGS();
}

// The text "0" stands for no stored id. A stored id is used without asking the device; otherwise
// the answer is stored for later starts. Every path ends in SendVerifyToGS.
void Container::GetADID() {
    services::StartupServices& s = S();
    const std::string stored = s.preferences->GetString("ad_id", "0");
    if (stored != "0") {
        s.player->SetAdvertisingId(stored);
        SendVerifyToGS();
        return;
    }
    Ref<Container> self(this);
    auto answer = [self](const device::AdvertisingIdAnswer& a) {
        Container* live = self.get();
        if (!live) return;
        // On an error nothing is stored, so the next start asks the device again.
        if (a.error.empty()) {
            S().preferences->SetString("ad_id", a.id);
            S().player->SetAdvertisingId(a.id);
        }
        live->SendVerifyToGS();
    };
    // A false return is taken to mean that no answer will come, so the chain is moved on here. If
    // the callback ran as well, the rest of the chain would run twice.
    if (!s.advertisingId || !s.advertisingId->Request(answer)) SendVerifyToGS();
}

void Container::SendVerifyToGS() {
    SetText(InitScreen::E_Sequence::GS_VERIFY);
    // As with the config request, either outcome leads to the next step; the same holds for
    // SendUserToGS.
    auto next = Weak(this, &Container::SendUserToGS);
    S().gameServer->Verify(next, next);
}

void Container::SendUserToGS() {
    SetText(InitScreen::E_Sequence::GS_USER);
    auto next = Weak(this, &Container::CheckDownloadContentBundle);
    S().gameServer->User(next, next);
}

void Container::CheckDownloadContentBundle() {
    Ref<Container> self(this);
    // Written out rather than built with Weak because this callback takes a reason, while Weak
    // makes callbacks without arguments.
    S().contentBundles->CheckPatch(Weak(this, &Container::CheckPatchDownloadContentBundle), [self](int32_t reason) {
        if (Container* live = self.get()) live->FailPatchDownloadContentBundle(reason);
    });
}

// A failed patch check does not keep the player out; it only skips the download offer.
void Container::FailPatchDownloadContentBundle(int32_t /*reason*/) { OnLoginFacebookSuccess(); }

// Offers the download only when the current level's bundle is missing and its index lies between
// the build's first download index and the index of the level in config row 8, both ends included.
// With bounds 20 and 50, index 30 with no bundle shows the popup, while 19 or 51 goes straight to
// the lobby.
void Container::CheckPatchDownloadContentBundle() {
    services::StartupServices& s = S();
    const int32_t current = s.player->GetCurrentLevelIndex();
    const int32_t last = s.player->GetLevelIndex(s.tables->ConfigValue(8));
    const bool missing = !s.contentBundles->IsDownloadedContentBundle(s.player->GetFoodDownloadResource(current));
    if (last >= current && current >= s.buildConfig->DOWNLOAD_RESOURCE_FOOD_INDEX() && missing) {
        s.lobby->ShowDownloadPopup(Weak(this, &Container::OnLoginFacebookSuccess));
    } else {
        OnLoginFacebookSuccess();
    }
}

void Container::OnLoginFacebookSuccess() {
    if (lobbyEntered_) {
        Debug::LogError("Container: the lobby was entered already");
        return;
    }
    // Set before any service is called, so a second arrival, even from inside one of the calls
    // below, stops at the check above.
    lobbyEntered_ = true;
    services::StartupServices& s = S();
    // The limit is inclusive: cleared level 310 reports "6x6", 311 reports "9x9".
    s.analytics->SetUserProperty("board_extend", s.player->clearedLevel() >= 311 ? "9x9" : "6x6");
    // Only 1 and 2 are reported; with the default 0 the property is not sent.
    const int32_t livingRoom = s.preferences->GetInt("lr_extend_for_log", 0);
    if (livingRoom == 1) s.analytics->SetUserProperty("livingroom", "purchase");
    if (livingRoom == 2) s.analytics->SetUserProperty("livingroom", "level");
    s.lives->SetGoalTime();
    s.lives->StartTimer(s.tables->ConfigValue(5), static_cast<float>(s.tables->ConfigValue(6)));
    s.levelScene->LeaveGame(false, false, true);
    s.sound->StopBGM();
    s.adverts->Initialize(nullptr);
    if (InitScreen* screen = initScreen.get()) Destroy(screen->gameObject());
    // Emptied at once rather than left to the object's destruction: from here SetText does nothing
    // and the back key no longer finds a start screen.
    initScreen.reset();
    s.appEvents->init();
    s.appEvents->SetSessionStartedAs(false);
    s.appEvents->FirstSessionTimeFunnel();
    s.appEvents->PlayTime();
    s.appEvents->DailyPlayerStatus();
    s.appEvents->SessionStart();
    s.lobby->Hide();
    StartRoutine(ShowPrologueRoutine());
}

Routine Container::ShowPrologueRoutine() {
    co_await WaitForNextFrame{};
    services::StartupServices& s = S();
    // The prologue's callback carries the chain on, not the end of this routine, which goes on to
    // show the lobby.
    s.lobby->ShowPrologue(Weak(this, &Container::OnShowPrologue));
    s.lobby->Show();
    s.lobby->SetNewIcons();
}

void Container::OnShowPrologue() { S().notices->ShowBySequence(Weak(this, &Container::OnSequenceNotice)); }

void Container::OnSequenceNotice() {
    services::StartupServices& s = S();
    s.tutorials->CheckDecoTutorial();
    Ref<Container> self(this);
    // Zero means no subscription. Dropping an earlier one first means that entering this step
    // twice still leaves one handler.
    if (focusSubscription_) s.timers->UnsubscribeApplication(focusSubscription_);
    focusSubscription_ = s.timers->SubscribeApplication([self](bool focus) {
        if (Container* live = self.get()) live->OnApplication(focus);
    });
    // Run by hand once, so the pending level push is cancelled and the away coins are loaded
    // without waiting for a focus change.
    OnApplication(true);
    s.lobby->SetEventButtons(true);
    // Set last: once it reads true, the focus handler is subscribed and has had its first run.
    startupComplete_ = true;
}

// ---- every frame ----

void Container::Update() {
    if (input::Input::backKeyDown()) OnBackKey();
}

// The order is the priority, and the first rule that applies uses up the key. A cover, the start
// screen, a tutorial or the food intro swallows it; then the popups may take it; then an open
// level; only a visible lobby is left to ask about quitting. Moving the lobby check up would let
// the quit box appear over the others.
void Container::OnBackKey() {
    services::StartupServices& s = S();
    if (!s.lobby->IsRegistered()) return;
    if (s.popups->IsCoverShown()) return;
    if (InitScreen* screen = initScreen.get(); screen && screen->IsShowInHierachy()) return;
    if (s.tutorials->IsShow()) return;
    if (s.lobby->IsFoodIntroShown()) return;
    if (s.popups->DispatchBackKey()) return;
    if (s.levelScene->IsShow()) {
        // The key is used up even while the level's button is disabled, so it never falls through
        // to the quit box.
        if (s.levelScene->buttonEnabled()) s.levelScene->OnClickOption();
        return;
    }
    if (!s.lobby->IsShow()) return;
    MessageBoxRequest box;
    box.stringId = STRING_QUIT;
    box.size = MessageBoxRequest::Size::SMALL;
    box.buttons = MessageBoxRequest::Buttons::CANCEL_OK;
    // Captures nothing, so it needs no container. A quit function supplied by the services takes
    // the place of the engine's own quit.
    box.onOk = [] {
        if (const auto& quit = S().quit) {
            quit();
        } else {
            Application::Quit();
        }
    };
    s.messageBoxes->Show(std::move(box));
}

// Losing focus saves the away coins and regaining it loads them. The push is cancelled on return
// only, so one that is scheduled can still show while the player is away.
void Container::OnApplication(bool focus) {
    services::StartupServices& s = S();
    if (!focus) {
        s.awayCoins->Save();
        return;
    }
    s.localPush->CancelLocalPushNotification(LOCAL_PUSH_LEVEL_UPDATE);
    s.awayCoins->Load();
}

// ---- restart ----

void Container::Reconnect() {
    if (RestartPending()) return;  // one restart at a time: a second would tear down and load twice
    // Stays set when this object goes; clearing it here would allow a second restart while the
    // scenes are still changing.
    RestartPending() = true;
    StartRoutine(ReconnectRoutine());
}

Routine Container::ReconnectRoutine() {
    for (int i = 0; i < 3; ++i) co_await WaitForNextFrame{};
    services::StartupServices& s = S();
    // The UI camera goes dark first, so the teardown below is not drawn through it.
    if (render::Camera* camera = uiCamera.get()) camera->SetEnabled(false);
    s.popups->HideAll();
    s.levelScene->UnregistAllHighlights();
    s.sound->StopBGM();
    s.contentBundles->UnloadAll();
    s.recordStores->Reset();
    s.preferences->Reset();
    s.plainSingletons->NewInstances();
    s.purchases->Clear();
    if (GameObject* binding = goContainerBindingList.get()) Destroy(binding);
    // Last step: loading in Single mode replaces the open scenes, this container's included. The
    // restart scene then loads a new "Container", whose awake ends the restart.
    SceneManager::LoadScene(kRestartSceneName, LoadSceneMode::Single);
}

void Container::Term() {
    if (focusSubscription_) {
        // At the app's exit its services leave before the scene does: nothing to unsubscribe from then.
        if (services::Timers* timers = S().timers.get()) timers->UnsubscribeApplication(focusSubscription_);
        // Cleared even when the timers are gone, so a repeated Term does nothing.
        focusSubscription_ = 0;
    }
}

}  // namespace mw
