/*
 * Runs the two loaders in sequence: Initialize builds the data loader and starts its pass as a
 * routine on this object, and the pass's completion callback builds the second loader before the
 * caller's own callback fires. Both take their settings from one process-wide slot, read when each
 * loader is built, so an override has to be in place before Initialize and stay until the pass has
 * ended.
 */
#include "data/bundles/ContentBundleManager.h"

#include <mutex>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"

namespace mw {
namespace {

std::optional<ContentBundleEnvironment>& EnvironmentSlot() {
    static auto* slot = new std::optional<ContentBundleEnvironment>();  // lives for the process
    return *slot;
}

}  // namespace

Scoped<std::optional<ContentBundleEnvironment>> ContentBundleManager::InstallEnvironment(ContentBundleEnvironment env) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<std::optional<ContentBundleEnvironment>>(EnvironmentSlot(), std::move(env));
}

ContentBundleEnvironment ContentBundleManager::GetEnvironment() {
    return EnvironmentSlot() ? *EnvironmentSlot() : ContentBundleEnvironment::FromProcess();
}

ContentBundleManager::ContentBundleManager() = default;
ContentBundleManager::~ContentBundleManager() = default;

void ContentBundleManager::Initialize(std::function<void()> onComplete) {
    // Once per main scene: a second pass would drop the loader the first one runs on.
    if (_jsonData) {
        log::Error("ContentBundleManager.Initialize called twice; the second call is ignored");
        return;
    }
    _onComplete = std::move(onComplete);
    _jsonData = std::make_unique<ContentBundleLoaderJsonData>(GetEnvironment());
    _jsonData->Initialize();
    StartRoutine(_jsonData->SaveAndCheckContentBundle([this] { OnCompleteJsonData(); }));
}

void ContentBundleManager::OnCompleteJsonData() {
    // Built before _onComplete runs, so the caller's callback can already use downloadResource().
    _downloadResource = std::make_unique<ContentBundleLoaderDownloadResource>(GetEnvironment());
    _downloadResource->SetRoutineHost(this);
    _downloadResource->Initialize();
    if (_onComplete) _onComplete();
}

void ContentBundleManager::UnloadAll() {
    // Either loader can still be null here, when unloading comes before its stage was reached.
    if (_jsonData) _jsonData->UnloadAllContentBundle(true);
    if (_downloadResource) _downloadResource->UnloadAllContentBundle(true);
}

}  // namespace mw
