/*
 * Fetches art bundles on demand into a local folder and keeps those already there up to date. A
 * pass first gets the platform manifest, from the server or else the local copy, and turns its
 * entries into records and a download queue; it then downloads the queue one bundle at a time and
 * registers the assets of each downloaded bundle. One pass runs at a time: requests made meanwhile
 * are parked in pending fields and served at its end by the same routine. Callers learn the
 * outcome through the events. Initialize and SetRoutineHost must come before a check.
 */
#include "data/bundles/ContentBundleLoaderDownloadResource.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/net/Http.h"

namespace mw {

using E_FailReason = ContentBundleLoaderDownloadResource::E_FailReason;

// The switch has no default, so a value outside the enumeration falls through to the "?" at the
// end.
const char* FailReasonName(E_FailReason reason) {
    switch (reason) {
        case E_FailReason::NONE: return "NONE";
        case E_FailReason::MANAGE_NETWORK: return "MANAGE_NETWORK";
        case E_FailReason::MANAGE_INVALID: return "MANAGE_INVALID";
        case E_FailReason::MANAGE_NOT_EXIST: return "MANAGE_NOT_EXIST";
        case E_FailReason::MANIFEST_NETWORK: return "MANIFEST_NETWORK";
        case E_FailReason::MANIFEST_INVALID: return "MANIFEST_INVALID";
        case E_FailReason::RESOURCE_NETWORK: return "RESOURCE_NETWORK";
        case E_FailReason::RESOURCE_FILE_NULL: return "RESOURCE_FILE_NULL";
        case E_FailReason::RESOURCE_INVALID: return "RESOURCE_INVALID";
        case E_FailReason::RESOURCE_MANIFEST_DECRYPT: return "RESOURCE_MANIFEST_DECRYPT";
        case E_FailReason::RESOURCE_NOT_IN_LIST: return "RESOURCE_NOT_IN_LIST";
        case E_FailReason::DISK_FULL: return "DISK_FULL";
    }
    return "?";
}

// The routines hold this loader's pointer across their waits, so each one still running has to end
// before the members go.
ContentBundleLoaderDownloadResource::~ContentBundleLoaderDownloadResource() {
    for (const RoutineHandle& h : routines_) {
        if (h.running()) StopRoutine(h);
    }
}

void ContentBundleLoaderDownloadResource::SetRoutineHost(Component* host) { host_ = Ref<Component>(host); }

// Finished handles are dropped first, so the list does not grow with every pass. With no host the
// routine is discarded and no event is raised, only a log line.
void ContentBundleLoaderDownloadResource::Start(Routine routine) {
    std::erase_if(routines_, [](const RoutineHandle& h) { return !h.running(); });
    if (!host_) {
        log::Error("the art loader has no host to run on");
        return;
    }
    RoutineHandle h = host_->StartRoutine(std::move(routine));
    // A routine that already ended inside StartRoutine is not kept; PassRunning looks at this list
    // alone.
    if (h.running()) routines_.push_back(h);
}

// A second call changes nothing once _bInit is set. Without a data folder _strLocalPath stays
// empty, which CheckVersionContentBundle later reports as MANAGE_NOT_EXIST.
void ContentBundleLoaderDownloadResource::Initialize() {
    if (_bInit) return;
    _eContentBundleType = E_ContentBundleType::RESOURCE;
    ContentBundleLoaderBase::Initialize();
    _strBundleURL = ContentBundleUtility::GetURL(env_.cdnBaseUrl, env_.contentVersion,
                                                 ContentBundleUtility::KIND_DOWNLOAD_RESOURCE, _strPlatform);
    _listDownload.clear();
    if (env_.persistentDataFolder.empty()) {
        log::Error("no data folder is set; downloaded art stays unavailable");
        return;
    }
    _strLocalPath = ContentBundleUtility::BUNDLE_DOWNLOAD_RESOURCE_REAL_PATH(env_.persistentDataFolder);
    if (!files().IsDirectory(_strLocalPath)) files().CreateDirectories(_strLocalPath);
}

void ContentBundleLoaderDownloadResource::Download(const std::vector<std::string>& names) {
    std::vector<std::string> lower;
    // The check compares these names with the manifest's by plain equality, hence the
    // lower-casing.
    for (const std::string& n : names) lower.push_back(ContentBundleUtility::ToLower(n));
    if (PassRunning()) {
        // Emptying the queue under the running pass would fetch its bundles twice, and a second copy
        // of a bundle does not load next to the first.
        pendingDownload_ = std::move(lower);
        return;
    }
    // Records left queued by an earlier failed pass are dropped, so the coming check queues only
    // what the new list or a changed hash calls for.
    _listContentBundleDatForDownload.clear();
    _listDownload = std::move(lower);
    CheckPatch();
}

void ContentBundleLoaderDownloadResource::CheckPatch() {
    if (PassRunning()) {
        // A flag, not a counter: five calls during one pass lead to a single further check.
        pendingCheck_ = true;
        return;
    }
    Start(CheckPatchRoutine());
}

bool ContentBundleLoaderDownloadResource::PassRunning() const {
    return std::any_of(routines_.begin(), routines_.end(), [](const RoutineHandle& h) { return h.running(); });
}

// Both steps belong to one routine, so PassRunning stays true through the follow-up checks and
// nothing can start beside them.
Routine ContentBundleLoaderDownloadResource::CheckPatchRoutine() {
    co_await CheckVersionContentBundle();
    co_await RunAskedMeanwhile();
}

// Skips the manifest check and works on the queue as the failed pass left it, then serves parked
// requests as a normal pass does.
Routine ContentBundleLoaderDownloadResource::RetryDownloadRoutine() {
    co_await DownloadContentBundle();
    co_await RunAskedMeanwhile();
}

// One check after another for what was asked while a pass ran; each reports as its own pass.
Routine ContentBundleLoaderDownloadResource::RunAskedMeanwhile() {
    // A loop, because each check waits over frames and more can be asked during it. With
    // Download(A), Download(B) and CheckPatch all parked, one check runs, with list B.
    while (pendingDownload_ || pendingCheck_) {
        if (pendingDownload_) {
            _listContentBundleDatForDownload.clear();
            _listDownload = std::move(*pendingDownload_);
            pendingDownload_.reset();
        }
        // Cleared before the check starts, so a request arriving during that check sets it again
        // and is not lost. A parked download covers a parked check too, since both lead to the
        // same call.
        pendingCheck_ = false;
        co_await CheckVersionContentBundle();
    }
}

// Only reports; it does not stop the pass, so the caller has to leave by itself afterwards.
void ContentBundleLoaderDownloadResource::Fail(E_FailReason reason) {
    log::Error(std::string("downloading art failed: ") + FailReasonName(reason));
    delegateDownloadFail.Raise(reason);
}

Routine ContentBundleLoaderDownloadResource::CheckVersionContentBundle() {
    co_await ContentBundleLoaderBase::CheckVersionContentBundle();
    if (_strLocalPath.empty()) {
        co_await WaitForNextFrame{};  // callers add their handlers after starting the check
        Fail(E_FailReason::MANAGE_NOT_EXIST);
        co_return;
    }
    auto request = StartGet(_strBundleURL + _strPlatform);
    co_await WaitForRequest(request);

    E_FailReason reason = E_FailReason::NONE;
    std::shared_ptr<bundle::Bundle> manage;
    if (IsRequestError(*request)) {
        reason = E_FailReason::MANAGE_NETWORK;
        // Offline, the last stored platform manifest still lets the bundles on the device be
        // found. The reason stays MANAGE_NETWORK only if that local copy loads.
        manage = GetContentBundle();
        if (!manage) reason = E_FailReason::MANAGE_NOT_EXIST;
    } else {
        const std::string& body = request->body();
        manage = CreateManageFile(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        // Null here means that neither the received file nor the local one could be loaded.
        if (!manage) reason = E_FailReason::MANAGE_INVALID;
    }
    auto manifestAsset = manage ? manage->LoadManifest() : nullptr;
    if (!manifestAsset) {
        if (manage) manage->Unload(false);
        // MANAGE_NETWORK and NONE get here only when a bundle did load but gave no manifest, so
        // both become MANAGE_INVALID. Offline with no local copy, the reason is already
        // MANAGE_NOT_EXIST and is kept.
        Fail(reason == E_FailReason::MANAGE_NETWORK || reason == E_FailReason::NONE ? E_FailReason::MANAGE_INVALID
                                                                                    : reason);
        co_return;
    }
    const bundle::BundleManifest& manifest = manifestAsset->manifest();
    for (const std::string& name : manifest.GetAllBundles()) {
        // The name becomes part of a local path and of a download address, so the test has to come
        // before either is built.
        if (!ContentBundleUtility::IsSafeBundleName(name)) {
            log::Error("the art manifest lists a bundle with an unusable name, skipped: " + name);
            continue;
        }
        const bool requested = std::find(_listDownload.begin(), _listDownload.end(), name) != _listDownload.end();
        const std::string manifestPath = LocalFile(name + ".manifest");
        bool onDevice = false;
        // The request decides only while no readable manifest is on the device; otherwise the hash
        // comparison replaces it. A requested bundle with an equal hash is not fetched again, and
        // an unrequested one with a different hash is.
        bool wanted = requested;
        if (files().Exists(manifestPath)) {
            if (auto text = DecryptFile(manifestPath)) {
                onDevice = true;
                wanted = ContentBundleUtility::GetContentBundleHash(
                             ContentBundleUtility::AsciiText(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()))) !=
                         manifest.GetBundleHash(name);
            } else {
                // An undecryptable manifest counts as no bundle at all: its files go, and it is
                // fetched again only if requested.
                DeleteAssetFiles(name);
            }
        }
        // Compares record pointers, which stay valid as records are added because the base holds
        // each record through its own unique_ptr.
        auto queued = [this](ContentBundleData* r) {
            return std::find(_listContentBundleDatForDownload.begin(), _listContentBundleDatForDownload.end(), r) !=
                   _listContentBundleDatForDownload.end();
        };
        if (ContentBundleData* record = GetContentBundleData(name)) {
            // Queued once only: a second copy of a bundle would not load next to the first.
            if (wanted && !record->isLoaded() && !queued(record)) _listContentBundleDatForDownload.push_back(record);
        } else {
            // onDevice is true only if the manifest was decrypted just now; the record's
            // isDownloaded later decides whether SetContentBundleNameDictionary reads that
            // manifest.
            ContentBundleData* fresh =
                AddRecord(std::make_unique<ContentBundleData>(E_ContentBundleType::RESOURCE, name, onDevice, this));
            fresh->dependencyNames = manifest.GetDirectDependencies(name);
            if (wanted) _listContentBundleDatForDownload.push_back(fresh);
        }
    }
    // The names and dependencies are in the records by now. The platform bundle must not stay
    // loaded, or the next check could not load its own copy.
    manage->Unload(false);
    co_await DownloadContentBundle();
}

// Works through the queue in order and stops at the first failure. An empty queue is a success:
// the bundles already on the device are still registered and completion is raised.
Routine ContentBundleLoaderDownloadResource::DownloadContentBundle() {
    co_await ContentBundleLoaderBase::DownloadContentBundle();
    const int32_t n = static_cast<int32_t>(_listContentBundleDatForDownload.size());
    E_FailReason reason = E_FailReason::NONE;
    // Kept outside the loop because the cleanup after it needs the name of the bundle that failed.
    std::string current;
    bool dialogShown = false;
    for (int32_t i = 0; i < n && reason == E_FailReason::NONE; ++i) {
        ContentBundleData* record = _listContentBundleDatForDownload[static_cast<size_t>(i)];
        current = record->contentBundleName;
        auto request = StartGet(_strBundleURL + current);
        // Polled here instead of through WaitForRequest so that progress goes out every frame.
        // With three bundles queued and the first half fetched, handlers get 3, 0 and 0.5.
        while (!request->isDone()) {
            delegateDownloadProgress.Raise(n, i, request->progress());
            co_await WaitForNextFrame{};
        }
        if (IsRequestError(*request)) {
            log::Error("downloading art bundle " + current + " failed: " + request->errorText());
            reason = E_FailReason::RESOURCE_NETWORK;
            break;
        }
        const std::string& body = request->body();
        const std::string target = LocalFile(current);
        // The bundle is stored as received, since LoadFromFile opens it straight from disk below;
        // only its manifest is encrypted.
        if (io::IoStatus st =
                files().WriteFile(target, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
            !st) {
            log::Error("cannot store art bundle " + current + ": " + st.message);
            // Every write error carries this reason, but the dialog appears only when the message
            // is recognised as a full disk and a popup is set.
            reason = E_FailReason::DISK_FULL;
            if (IsDiskFullMessage(st.message) && env_.showLocalSpaceLackPopup) {
                dialogShown = true;
                // The button may be pressed after the loader is gone. The token expires with it,
                // so the callback tests the token before touching any member.
                std::weak_ptr<int> alive = lifeToken_;
                env_.showLocalSpaceLackPopup([this, alive] {
                    if (alive.expired()) return;
                    if (PassRunning()) {
                        pendingCheck_ = true;  // runs once that pass ends
                    } else {
                        Start(RetryDownloadRoutine());
                    }
                });
            }
            break;
        }
        auto manifestRequest = StartGet(_strBundleURL + current + ".manifest");
        co_await WaitForRequest(manifestRequest);
        if (IsRequestError(*manifestRequest)) {
            log::Error("downloading the manifest of art bundle " + current +
                       " failed: " + manifestRequest->errorText());
            reason = E_FailReason::MANIFEST_NETWORK;
            break;
        }
        const std::string& manifestText = manifestRequest->body();
        // Registered before the bundle has proved loadable; if a later step fails,
        // DeleteAssetFiles takes these entries out again.
        AddContentBundleDictionary(ContentBundleUtility::AsciiText(manifestText), current);
        if (!EncryptFile(std::span(reinterpret_cast<const uint8_t*>(manifestText.data()), manifestText.size()),
                         target + ".manifest")) {
            reason = E_FailReason::MANIFEST_INVALID;
            break;
        }
        std::string error;
        auto handle = bundle::Bundle::LoadFromFile(target, &error);
        if (!handle) {
            log::Error("art bundle " + current + " does not load" + (error.empty() ? "" : ": " + error));
            // An empty error text separates "no bundle came back" from a load that named its
            // problem.
            reason = error.empty() ? E_FailReason::RESOURCE_FILE_NULL : E_FailReason::RESOURCE_INVALID;
            break;
        }
        // Set only after the bundle and its manifest are stored and the bundle has loaded, so a
        // record never counts as downloaded halfway through.
        record->isDownloaded = true;
        record->contentbundle = std::move(handle);
    }
    if (reason == E_FailReason::NONE) {
        // Also covers bundles that were on the device before this pass and were never queued. The
        // queue is emptied only on full success; otherwise its records stay for a later pass.
        if (SetContentBundleNameDictionary()) {
            _listContentBundleDatForDownload.clear();
            delegateDownloadComplete.Raise();
        } else {
            Fail(E_FailReason::RESOURCE_MANIFEST_DECRYPT);
        }
        co_return;
    }
    // Without this, a stored manifest with the right hash beside an unusable bundle would pass the
    // next check as up to date. Bundles finished earlier in the pass keep their files.
    DeleteAssetFiles(current);
    // A write error without the disk-full dialog is reported too, so a waiting caller can offer a retry.
    if (!dialogShown) Fail(reason);
}

bool ContentBundleLoaderDownloadResource::SetContentBundleNameDictionary() {
    bool all = true;
    for (const auto& record : records()) {
        if (!record->isDownloaded) continue;
        const std::string& name = record->contentBundleName;
        // The map goes from asset to bundle, so finding out whether a bundle is registered means
        // searching the values.
        const bool registered = std::any_of(_dicContentBundleName.begin(), _dicContentBundleName.end(),
                                            [&](const auto& kv) { return kv.second == name; });
        if (registered) continue;
        auto text = GetManifestStream(name);
        if (!text) {
            // Its files are gone now; the bundles after it are still registered.
            all = false;
            continue;
        }
        AddContentBundleDictionary(*text, name);
    }
    return all;
}

// Reading has a side effect: when the manifest does not decrypt, the bundle's files, asset entries
// and downloaded state are removed before nothing is returned.
std::optional<std::string> ContentBundleLoaderDownloadResource::GetManifestStream(const std::string& strBundleName) {
    auto bytes = DecryptFile(LocalFile(strBundleName + ".manifest"));
    if (!bytes) {
        DeleteAssetFiles(strBundleName);
        return std::nullopt;
    }
    return ContentBundleUtility::AsciiText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void ContentBundleLoaderDownloadResource::DeleteAssetFiles(const std::string& strBundleName) {
    // With an empty name, LocalFile would point at the folder itself.
    if (strBundleName.empty()) return;
    // The manifest goes first because the check recognises a bundle on the device by it; if the
    // app stops between the two deletions, the leftover bundle file is ignored.
    files().DeleteFile(LocalFile(strBundleName + ".manifest"));
    files().DeleteFile(LocalFile(strBundleName));
    // Every asset of the bundle goes, and the record no longer counts as on the device.
    std::erase_if(_dicContentBundleName, [&](const auto& kv) { return kv.second == strBundleName; });
    if (ContentBundleData* record = GetContentBundleData(strBundleName)) record->isDownloaded = false;
}

std::shared_ptr<bundle::Asset> ContentBundleLoaderDownloadResource::GetAssetFromContentBundle(
    const std::string& strBundleName, const std::string& strAssetName, bool autoLoad, bool withDependencies,
    AssetFilter accepts) {
    return ContentBundleLoaderBase::GetAssetFromContentBundle(strBundleName, strAssetName, autoLoad, withDependencies,
                                                              accepts);
}

}  // namespace mw
