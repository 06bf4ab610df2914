#pragma once
// The root of the main scene "Container". It runs the start-up as one chain of callbacks from the scene's
// creation to the lobby while the start screen shows one progress text per step; afterwards it handles
// the back key every frame and the focus changes, and it owns the restart through the scene "Reconnect".
//
// Each step reaches the rest of the game through services::StartupServices. Every callback handed out
// holds the container weakly: after a restart the old chain's late answers do nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "shell/SingletonForSceneObject.h"
#include "shell/app/InitScreen.h"

namespace mw {

namespace render {
class Camera;
}
namespace services {
class RuntimePermissionCheck;
}

class Container : public SingletonForSceneObject<Container> {
public:
    static constexpr const char* kSceneName = "Container";
    static constexpr const char* kRestartSceneName = "Reconnect";
    // Screens at least this tall for their width show the letterbox (the float nearest 404/225).
    static constexpr float kLetterBoxRatio = 1.7955556f;

    // ---- fields set by the scene's builder ----
    Ref<GameObject> goLetterBox;
    Ref<GameObject> goContainerBindingList;
    Ref<render::Camera> uiCamera;
    Ref<render::Camera> mainCamera;
    Ref<GameObject> goInGameBackground;
    Ref<InitScreen> initScreen;  // empty once the lobby has been entered
    Ref<services::RuntimePermissionCheck> androidPermission;
    // The scene object that receives the install attribution's callbacks.
    std::string attributionReceiverName = "AttributionReceiver";

    // Restarts the game without ending the process (three frames later). A call while a restart is on
    // its way does nothing.
    void Reconnect();
    static bool restartPending();

    // Whether the letterbox shows on a screen of that many pixels.
    static bool ShowsLetterBox(int width, int height);

    // The back key's rules, once per frame when it is pressed.
    void OnBackKey();
    // The focus handler, subscribed at the end of start-up.
    void OnApplication(bool focus);
    // Start-up has run to its end.
    bool startupComplete() const { return startupComplete_; }

    void PellmoorAwake() override;
    void Term() override;

    // ---- the chain (public so tests can enter a step) ----
    void ShowInitScreen();
    void OnPellmoorInitialize();
    void OnInitializeFirebase();
    void InitializeFacebook();
    void OnInitializeFacebookSuccess();
    void OnInitializeFacebookFail();
    void SendConfigToGS();
    void OnSendConfigToGS();
    void MarketUpdate();
    void GetADID();
    void SendVerifyToGS();
    void SendUserToGS();
    void CheckDownloadContentBundle();
    void CheckPatchDownloadContentBundle();
    void FailPatchDownloadContentBundle(int32_t reason);
    void OnLoginFacebookSuccess();
    void OnShowPrologue();
    void OnSequenceNotice();

    static constexpr int32_t STRING_QUIT = 9;
    static constexpr int32_t STRING_SOCIAL_LOGIN_FAILED = 11;
    static constexpr int32_t STRING_FORCED_UPDATE = 12;
    static constexpr int32_t STRING_OFFERED_UPDATE = 13;
    static constexpr int32_t LOCAL_PUSH_LEVEL_UPDATE = 3;

protected:
    void Update() override;

private:
    Routine PellmoorAwakeRoutine();
    Routine MarketUpdateRoutine();
    Routine ShowPrologueRoutine();
    Routine ReconnectRoutine();
    void SetText(InitScreen::E_Sequence sequence);
    void SetServerURL();

    bool lobbyEntered_ = false;
    bool startupComplete_ = false;
    int focusSubscription_ = 0;
};

}  // namespace mw
