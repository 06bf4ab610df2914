#pragma once
// The SDK object of the main scene: runs the first start-up steps that prepare the game's data, hosts
// routines for plain objects and for components that may be inactive while they wait, and shows the
// disk-full message. Its routines end with the main scene.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"
#include "shell/SingletonForSceneObject.h"

namespace mw {

class PellmoorDK : public SingletonForSceneObject<PellmoorDK> {
public:
    // Fixed time step, extra scenes, localisation and fonts, the content bundles, then the tables; once
    // they are loaded the frame rate comes from config row 1 and onComplete runs.
    void Initialize(std::function<void()> onComplete);

    // A routine on the SDK object (made when there is none).
    static RoutineHandle StartRoutine(Routine routine);
    static void StopRoutine(const RoutineHandle& handle);

    // The system's one-button disk-full message, whose "OK" runs onRetry. Reports made while one is
    // waiting or open show no second dialog; their retries run too, in order, when "OK" is pressed.
    static void ShowLocalSpaceLackPopup(std::function<void()> onRetry);
    static constexpr float kSpacePopupDelay = 0.5f;
    static constexpr const char* kSpacePopupMessage = "Disk Full!\nPlease free up some space and try again";
    static constexpr int32_t kSpacePopupStringRow = 130003;

    // A disk-full message is waiting to show or showing.
    static bool _bShowSpacePopup;

    void Term() override;

private:
    void OnContentBundleInitialize();
    void OnLoadTable();
    static Routine ShowLocalSpaceLackPopupRoutine();
    static void ShowSpaceDialog();

    std::function<void()> _onComplete;
};

}  // namespace mw
