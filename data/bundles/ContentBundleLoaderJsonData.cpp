/*
 * Keeps the game's data bundles ready in a local folder, encrypted, and maps their assets to
 * bundles. SaveAndCheckContentBundle drives everything in order: seed the folder from the package
 * when the content version changed, compare it with the server's platform manifest, download what
 * differs, then register the assets and repair broken bundles from the package. Downloads gather
 * in a staging folder and are put in place only when all of them are valid. The steps share the
 * download queue, the set of damaged names and the seedOk_ and swapped_ flags, so their order
 * matters.
 */
#include "data/bundles/ContentBundleLoaderJsonData.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/io/Preferences.h"
#include "platform/net/Http.h"

namespace mw {

void ContentBundleLoaderJsonData::Initialize() {
    if (_bInit) return;
    _eContentBundleType = E_ContentBundleType::JSON_DATA;
    ContentBundleLoaderBase::Initialize();
    _strBundleURL = ContentBundleUtility::GetURL(env_.cdnBaseUrl, env_.contentVersion,
                                                 ContentBundleUtility::KIND_JSON_DATA, _strPlatform);
    if (env_.persistentDataFolder.empty()) {
        log::Error("no data folder is set; the data bundles stay unavailable");
        // The empty _strLocalPath left behind makes SaveAndCheckContentBundle finish at once
        // without touching any file.
        return;
    }
    _strLocalPath = ContentBundleUtility::BUNDLE_JSON_DATA_REAL_PATH(env_.persistentDataFolder);
    if (!files().IsDirectory(_strLocalPath)) files().CreateDirectories(_strLocalPath);
}

std::string ContentBundleLoaderJsonData::GetPackagePath() const { return env_.packageFolder + "/jsondata"; }

// onComplete means that the work is over, not that it succeeded: it is also called when there is
// no data folder and after failed downloads.
Routine ContentBundleLoaderJsonData::SaveAndCheckContentBundle(std::function<void()> onComplete) {
    if (_strLocalPath.empty()) {
        if (onComplete) onComplete();
        co_return;
    }
    const std::string key(APP_VERSION_KEY);
    const std::string installed = env_.devicePreferences
                                      ? env_.devicePreferences->GetString(key, std::string(APP_VERSION_DEFAULT))
                                      : std::string(APP_VERSION_DEFAULT);
    // Any difference seeds again, a lower version included: with "1.1" stored, both "1.2" and
    // "1.0" trigger it. Without a preferences store the default stands in for the stored version
    // and nothing can be stamped, so the same comparison repeats at every start.
    if (installed != env_.contentVersion) {
        co_await CopyAllFilesFromStreamAssets();
        // A seeding that missed a file is not stamped, so the next start seeds again.
        if (seedOk_ && env_.devicePreferences) {
            env_.devicePreferences->SetString(key, env_.contentVersion);
        } else if (!seedOk_) {
            log::Error("seeding the data bundles from the package failed; the next start seeds again");
        }
    }
    // Runs after a failed seeding too, since the server or files from an earlier run may still
    // supply the bundles.
    co_await CheckVersionContentBundle();
    co_await SetList();
    if (onComplete) onComplete();
}

Routine ContentBundleLoaderJsonData::CopyAllFilesFromStreamAssets() {
    // Starts as failed, so leaving early without a package manifest keeps the version from being
    // stamped.
    seedOk_ = false;
    const std::string package = GetPackagePath();
    std::string error;
    auto handle = bundle::Bundle::LoadFromFile(package + "/" + _strPlatform, &error);
    auto manifest = handle ? handle->LoadManifest() : nullptr;
    if (!manifest) {
        log::Error("the package's platform manifest " + package + "/" + _strPlatform + " does not load" +
                   (error.empty() ? "" : ": " + error));
        if (handle) handle->Unload(false);
        co_return;
    }
    if (!files().IsDirectory(_strLocalPath)) files().CreateDirectories(_strLocalPath);
    bool ok = true;
    for (const std::string& name : manifest->manifest().GetAllBundles()) {
        if (!ContentBundleUtility::IsSafeBundleName(name)) {
            log::Error("the package lists a bundle with an unusable name: " + name);
            // One unusable name makes the whole seeding count as failed, though the other bundles
            // are still copied.
            ok = false;
            continue;
        }
        const std::string path = package + "/" + name;
        // The call stands before "&& ok" on purpose: the other way round, the first failure would
        // short-circuit and skip the copying of every file after it.
        ok = SaveStreamingAssetsToPersistantDataPath(path, name, false) && ok;
        ok = SaveStreamingAssetsToPersistantDataPath(path + ".manifest", name + ".manifest", false) && ok;
    }
    // Stored plain because the check opens this file directly with LoadFromFile, without
    // decrypting. Coming last, it is missing from a fresh folder whose seeding was interrupted.
    ok = SaveStreamingAssetsToPersistantDataPath(package + "/" + _strPlatform, _strPlatform, true) && ok;
    // Released so that the copy in the local folder can be loaded afterwards;
    // CheckVersionContentBundle does that right after a seeding.
    handle->Unload(false);
    seedOk_ = ok;
}

bool ContentBundleLoaderJsonData::SaveStreamingAssetsToPersistantDataPath(const std::string& packagePath,
                                                                          const std::string& fileName, bool bPlain) {
    io::Bytes bytes;
    if (io::IoStatus st = files().ReadFile(packagePath, bytes); !st) {
        log::Error("cannot read the package file " + packagePath + ": " + st.message);
        return false;
    }
    const std::string target = LocalFile(fileName);
    // EncryptFile shows the disk-full dialog by itself, while the plain path below has to call
    // ShowDiskFullAndQuit.
    if (!bPlain) return EncryptFile(bytes, target);
    if (io::IoStatus st = files().WriteFile(target, bytes); !st) {
        log::Error("cannot store " + target + ": " + st.message);
        ShowDiskFullAndQuit(st.message);
        return false;
    }
    return true;
}

// True when the manifest and the bundle both decrypt, the bundle is well formed and, if a hash is
// given, the manifest carries it. A null expected means there is no server answer to compare with,
// so intact files are enough.
bool ContentBundleLoaderJsonData::IsCurrentLocally(const std::string& name, const bundle::Hash128* expected) {
    const std::string manifestPath = LocalFile(name + ".manifest");
    if (!files().Exists(manifestPath)) return false;
    auto manifest = DecryptFile(manifestPath);
    // Not noted in damaged_, because SetList finds missing and unreadable manifests by itself when
    // it registers the assets.
    if (!manifest) return false;
    // The manifest alone would let a missing or damaged bundle file pass for ever.
    auto file = files().Exists(LocalFile(name)) ? DecryptFile(LocalFile(name)) : std::nullopt;
    if (!file || !bundle::Bundle::IsWellFormed(*file)) {
        log::Warning("the local content bundle " + name + " is missing or damaged");
        // Remembered for SetList: the manifest of such a bundle still reads well, so registering
        // its assets would not reveal the damage.
        damaged_.insert(name);
        return false;
    }
    if (!expected) return true;
    const std::string text = ContentBundleUtility::AsciiText(
        std::string_view(reinterpret_cast<const char*>(manifest->data()), manifest->size()));
    return ContentBundleUtility::GetContentBundleHash(text) == *expected;
}

// Leaves one record for every usable name in the platform manifest and queues those whose local
// files are not current, then runs the download. If no manifest can be had, it returns with no
// records added.
Routine ContentBundleLoaderJsonData::CheckVersionContentBundle() {
    co_await ContentBundleLoaderBase::CheckVersionContentBundle();
    auto request = StartGet(_strBundleURL + _strPlatform);
    co_await WaitForRequest(request);

    std::shared_ptr<bundle::Bundle> manage;
    bool useHash = false;
    if (!IsRequestError(*request)) {
        const std::string& body = request->body();
        manage = CreateManageFile(std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        // Hashes are compared whenever the server answered, even if CreateManageFile had to fall
        // back on the local platform file.
        useHash = true;
    } else {
        log::Warning("the content server's platform manifest is unavailable (" +
                     std::string(net::HttpStateName(request->state())) + ": " + request->errorText() +
                     "); the local bundles stand");
        manage = bundle::Bundle::LoadFromFile(LocalFile(_strPlatform));
    }
    // No platform manifest at all, from the server or here: the folder is seeded again, online too, since
    // without one no table could load.
    if (!manage) {
        co_await CopyAllFilesFromStreamAssets();
        log::Error("the local platform manifest " + LocalFile(_strPlatform) + " does not load (" +
                   (useHash ? std::string("the server's does not either") : request->errorText()) +
                   "); seeded again from the package");
        manage = bundle::Bundle::LoadFromFile(LocalFile(_strPlatform));
    }
    auto manifestAsset = manage ? manage->LoadManifest() : nullptr;
    if (!manifestAsset) {
        log::Error("no usable platform manifest for the data bundles");
        if (manage) manage->Unload(false);
        co_return;
    }
    const bundle::BundleManifest& manifest = manifestAsset->manifest();
    // The set describes one check only, so it is emptied before IsCurrentLocally fills it again.
    damaged_.clear();
    for (const std::string& name : manifest.GetAllBundles()) {
        if (!ContentBundleUtility::IsSafeBundleName(name)) {
            log::Error("the platform manifest lists a bundle with an unusable name, skipped: " + name);
            continue;
        }
        const bundle::Hash128 hash = manifest.GetBundleHash(name);
        const bool current = IsCurrentLocally(name, useHash ? &hash : nullptr);
        ContentBundleData* record =
            AddRecord(std::make_unique<ContentBundleData>(E_ContentBundleType::JSON_DATA, name, this));
        record->dependencyNames = manifest.GetDirectDependencies(name);
        // Without a server answer, missing or damaged bundles are queued as well. Their download
        // is tried, and if it fails SetList turns to the package.
        if (!current) _listContentBundleDatForDownload.push_back(record);
    }
    manage->Unload(false);
    co_await DownloadContentBundle();
}

// All or nothing: every queued bundle is fetched into "temp", and a single failure leaves the
// local bundles as they were.
Routine ContentBundleLoaderJsonData::DownloadContentBundle() {
    co_await ContentBundleLoaderBase::DownloadContentBundle();
    swapped_ = false;
    const size_t n = _listContentBundleDatForDownload.size();
    const std::string staging = LocalFile("temp");
    if (n == 0) {
        // A staging folder left by an interrupted run is removed even when there is nothing to
        // download.
        if (files().Exists(staging)) files().DeleteTree(staging);
        co_return;
    }
    bool success = true;
    // Emptied first, because the whole folder is copied over the local one at the end and
    // leftovers would go along.
    files().DeleteTree(staging);
    files().CreateDirectories(staging);
    for (size_t i = 0; i < n && success; ++i) {
        const std::string name = _listContentBundleDatForDownload[i]->contentBundleName;
        // Only an invalid bundle leads to another attempt; a network error ends the whole download
        // at once.
        for (int attempt = 1;; ++attempt) {
            auto bundleRequest = StartGet(_strBundleURL + name);
            co_await WaitForRequest(bundleRequest);
            if (IsRequestError(*bundleRequest)) {
                log::Error("downloading content bundle " + name + " failed: " + bundleRequest->errorText());
                success = false;
                break;
            }
            const std::string& bundleBody = bundleRequest->body();
            const std::string stagedBundle = staging + "/" + name;
            // The result is not tested here; the staged file is read back below, and
            // IsValidContentBundle reads both files again before the copy.
            EncryptFile(std::span(reinterpret_cast<const uint8_t*>(bundleBody.data()), bundleBody.size()),
                        stagedBundle);
            auto manifestRequest = StartGet(_strBundleURL + name + ".manifest");
            co_await WaitForRequest(manifestRequest);
            if (IsRequestError(*manifestRequest)) {
                log::Error("downloading the manifest of content bundle " + name +
                           " failed: " + manifestRequest->errorText());
                success = false;
                break;
            }
            const std::string& manifestBody = manifestRequest->body();
            EncryptFile(std::span(reinterpret_cast<const uint8_t*>(manifestBody.data()), manifestBody.size()),
                        stagedBundle + ".manifest");

            // Goes through the stored file instead of the received body, so that encryption,
            // storage and bundle format are all tested together.
            auto staged = DecryptFile(stagedBundle);
            std::shared_ptr<bundle::Bundle> check = staged ? bundle::Bundle::LoadFromMemory(std::move(*staged)) : nullptr;
            if (check) {
                // Loaded only as a test; it must be released so that it does not stand in the way
                // of the real load later.
                check->Unload(false);
                break;
            }
            // A setting of 0 or less still gives one attempt. With 3, the first two invalid
            // downloads ask the user and the third gives up.
            if (attempt >= std::max(1, env_.maxInvalidDownloads)) {
                log::Error("content bundle " + name + " from the server is invalid " + std::to_string(attempt) +
                           " times; the local bundles stand");
                success = false;
                break;
            }
            log::Warning("content bundle " + name + " from the server is invalid; asking to download again");
            // Shared with the button's callback, so the flag outlives this routine if the dialog
            // is still open when the routine ends.
            auto pressed = std::make_shared<bool>(false);
            // With no dialog available the wait below passes at once and the bundle is fetched
            // again without asking.
            if (env_.showOneButton) {
                env_.showOneButton(std::string(INVALID_FILE_TEXT), std::string(INVALID_FILE_BUTTON),
                                   [pressed] { *pressed = true; });
            } else {
                *pressed = true;
            }
            auto isPressed = [pressed] { return *pressed; };
            co_await WaitUntil(isPressed);
        }
    }
    if (success) {
        bool allValid = true;
        for (ContentBundleData* r : _listContentBundleDatForDownload) {
            // Runs over the whole queue before anything is replaced, and is the first time the
            // staged manifests are read back.
            if (!IsValidContentBundle(r->contentBundleName)) {
                allValid = false;
                break;
            }
        }
        if (allValid) {
            if (io::IoStatus st = files().CopyTree(staging, _strLocalPath); !st) {
                log::Error("cannot put the downloaded content bundles in place: " + st.message);
                ShowDiskFullAndQuit(st.message);
            } else {
                // Every name in damaged_ was also queued, so this tells SetList that all those
                // files have been replaced.
                swapped_ = true;
            }
        } else {
            log::Error("a staged content bundle does not decrypt; nothing is replaced");
        }
    }
    // Reached after success and failure alike, so no staged files remain for the next run.
    files().DeleteTree(staging);
}

// Tests decryption only; the bundle's format was already tested when it was downloaded.
bool ContentBundleLoaderJsonData::IsValidContentBundle(const std::string& strBundleName) {
    const std::string staged = LocalFile("temp") + "/" + strBundleName;
    return DecryptFile(staged).has_value() && DecryptFile(staged + ".manifest").has_value();
}

std::optional<std::string> ContentBundleLoaderJsonData::GetManifestStream(const std::string& strBundleName) {
    auto bytes = DecryptFile(LocalFile(strBundleName + ".manifest"));
    if (!bytes) return std::nullopt;
    return ContentBundleUtility::AsciiText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Names whose manifest cannot be read are appended to unreadable when a list is given; false means
// at least one failed.
bool ContentBundleLoaderJsonData::SetContentBundleNameDictionaryByStream(std::vector<std::string>* unreadable) {
    bool all = true;
    for (const auto& record : records()) {
        auto text = GetManifestStream(record->contentBundleName);
        if (!text) {
            // Go on with the rest: one unreadable manifest must not hide every bundle after it.
            all = false;
            if (unreadable) unreadable->push_back(record->contentBundleName);
            continue;
        }
        AddContentBundleDictionary(*text, record->contentBundleName);
    }
    return all;
}

bool ContentBundleLoaderJsonData::RepairFromPackage(const std::string& name) {
    const std::string path = GetPackagePath() + "/" + name;
    // Both files must be in the package before either is written, so a package that lacks one
    // cannot leave a mismatched pair. The restored copy may be older than the server's, in which
    // case the next online check sees a different hash and queues it.
    if (!files().IsFile(path) || !files().IsFile(path + ".manifest")) return false;
    return SaveStreamingAssetsToPersistantDataPath(path, name, false) &&
           SaveStreamingAssetsToPersistantDataPath(path + ".manifest", name + ".manifest", false);
}

Routine ContentBundleLoaderJsonData::SetList() {
    std::vector<std::string> unreadable;
    SetContentBundleNameDictionaryByStream(&unreadable);
    // Starts from the unreadable manifests; a name that is also in damaged_ is added only once.
    std::vector<std::string> broken = unreadable;
    // Bundle files found damaged at the check and not replaced by a download.
    if (!swapped_) {
        for (const std::string& name : damaged_) {
            if (std::find(broken.begin(), broken.end(), name) == broken.end()) broken.push_back(name);
        }
    }
    // Only the broken bundles come back from the package: a whole re-seed would also put older package
    // copies over bundles downloaded since.
    for (const std::string& name : broken) {
        if (!RepairFromPackage(name)) {
            log::Error("content bundle " + name + " is unreadable and not in the package; its assets are missing");
            continue;
        }
        log::Warning("content bundle " + name + " was unreadable and is restored from the package");
        // Bundles damaged only in the bundle file had a readable manifest and were registered
        // above; just the others still need their assets added.
        if (std::find(unreadable.begin(), unreadable.end(), name) == unreadable.end()) continue;
        if (auto text = GetManifestStream(name)) AddContentBundleDictionary(*text, name);
    }
    _listContentBundleDatForDownload.clear();
    // The body awaits nothing, so this statement is what makes the function a coroutine that
    // returns a Routine.
    co_return;
}

}  // namespace mw
