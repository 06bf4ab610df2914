/*
 * Prepares the game's data in a fixed order, content bundles before tables, and keeps the caller's
 * callback in the object until the last load has answered. Apart from that it gathers disk-full
 * reports into one dialog. The state of that dialog is static, so collected retries outlive the
 * SDK object and the scene it belongs to.
 */
#include "shell/app/PellmoorDK.h"

#include "platform/engine/StaticState.h"
#include "platform/engine/Time.h"
#include "platform/sdk/NativeDialog.h"
#include "shell/WaitCache.h"
#include "shell/app/SceneLoader.h"
#include "shell/log/Debug.h"
#include "shell/services/StartupServices.h"

namespace mw {

bool PellmoorDK::_bShowSpacePopup = false;

namespace {

// The retries of the disk-full reports waiting for the one dialog.
struct SpacePopupState {
    std::vector<std::function<void()>> retries;
    bool dialogOpen = false;  // shown, not pressed yet
    RoutineHandle wait;
};

// The reset clears the flag together with the state: a flag left true would make the next report
// wait for a dialog that no longer comes.
SpacePopupState& SpaceState() {
    static SpacePopupState* state = [] {
        auto* s = new SpacePopupState();
        RegisterStaticReset([s] {
            *s = SpacePopupState();
            PellmoorDK::_bShowSpacePopup = false;
        });
        return s;
    }();
    return *state;
}

}  // namespace

void PellmoorDK::Initialize(std::function<void()> onComplete) {
    services::StartupServices& s = services::StartupServices::Get();
    Time::SetFixedDeltaTime(s.buildConfig->fixedDeltaTime());
    SceneLoader loader;
    loader.LoadAll();
    s.localization->Initialize();
    s.localization->SetFont();
    // Stored before the bundles are started, because their answer may come within the call and
    // lead straight to OnLoadTable.
    _onComplete = std::move(onComplete);
    Ref<PellmoorDK> self(this);
    s.contentBundles->Initialize([self] {
        if (self) self->OnContentBundleInitialize();
    });
}

void PellmoorDK::OnContentBundleInitialize() {
    Ref<PellmoorDK> self(this);
    services::StartupServices::Get().tables->LoadAllData([self] {
        if (self) self->OnLoadTable();
    });
}

void PellmoorDK::OnLoadTable() {
    Time::SetTargetFrameRate(services::StartupServices::Get().tables->ConfigValue(1));
    // Moved out and cleared before it runs, so one load completes it once and the callback itself
    // may call Initialize again.
    std::function<void()> done = std::move(_onComplete);
    _onComplete = nullptr;
    if (done) done();
}

RoutineHandle PellmoorDK::StartRoutine(Routine routine) {
    PellmoorDK* sdk = Instance();
    if (!sdk) return {};
    return sdk->Component::StartRoutine(std::move(routine));
}

void PellmoorDK::StopRoutine(const RoutineHandle& handle) {
    // Uses TryGet, as stopping a routine is no reason to create the SDK object.
    if (PellmoorDK* sdk = TryGet()) sdk->Component::StopRoutine(handle);
}

// The first report sets the flag and starts the delay; later ones only add their retry. Three
// reports within the half second give one dialog, and one "OK" runs all three retries in order.
void PellmoorDK::ShowLocalSpaceLackPopup(std::function<void()> onRetry) {
    SpacePopupState& state = SpaceState();
    state.retries.push_back(std::move(onRetry));
    if (_bShowSpacePopup) return;  // the waiting or open dialog runs this retry too
    _bShowSpacePopup = true;
    state.wait = StartRoutine(ShowLocalSpaceLackPopupRoutine());
    if (!state.wait.running() && !state.dialogOpen) ShowSpaceDialog();  // no routine host: show it now
}

Routine PellmoorDK::ShowLocalSpaceLackPopupRoutine() {
    co_await WaitCache::WaitForSeconds(kSpacePopupDelay);
    ShowSpaceDialog();
}

void PellmoorDK::ShowSpaceDialog() {
    SpacePopupState& state = SpaceState();
    // The delay routine, the fallback without a host and Term can all lead here; only the first of
    // them shows the dialog.
    if (state.dialogOpen) return;
    state.wait.reset();
    services::StartupServices& s = services::StartupServices::Get();
    // The built-in text serves until the tables are loaded, and also when they lack the row.
    std::string message = kSpacePopupMessage;
    if (s.tables && s.tables->isLoaded())
        if (std::optional<std::string> row = s.tables->LocalString(kSpacePopupStringRow)) message = *row;
    auto press = [] {
        SpacePopupState& st = SpaceState();
        // The list is taken and the state cleared before any retry runs. A retry that finds the
        // disk full again then starts a new round instead of growing the list being walked.
        std::vector<std::function<void()>> retries = std::move(st.retries);
        st.retries.clear();
        st.dialogOpen = false;
        _bShowSpacePopup = false;
        for (auto& retry : retries)
            if (retry) retry();
    };
    if (!s.nativeDialog) {
        Debug::LogError("PellmoorDK: no system dialog for the disk-full message; retrying at once");
        state.dialogOpen = true;
        press();
        return;
    }
    // Set before the call: if the dialog answered at once, setting it afterwards would mark a
    // closed dialog as open.
    state.dialogOpen = true;
    s.nativeDialog->ShowOneButton(message, "OK", press);
}

void PellmoorDK::Term() {
    // The main scene is going (a restart): a dialog still waiting for its delay shows now, so the
    // retries it collected are not lost with the routine.
    SpacePopupState& state = SpaceState();
    // A dialog already open is left alone, since its button handler uses only static state and
    // works without this object.
    if (_bShowSpacePopup && !state.dialogOpen) {
        StopRoutine(state.wait);
        ShowSpaceDialog();
    }
}

}  // namespace mw
