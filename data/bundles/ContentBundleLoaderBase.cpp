/*
 * Holds the bundle records and the asset name table of a loader, along with its download,
 * decryption and manifest helpers. Initialize empties the tables, after which AddRecord and
 * AddContentBundleDictionary fill them. An asset request goes from asset name to bundle name to
 * record; the record then loads itself, calling back here for the local path and the decrypted
 * bytes. The password is static and so shared by all loaders.
 */
#include "data/bundles/ContentBundleLoaderBase.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/crypto/Aes.h"
#include "platform/net/Http.h"
#include "platform/settings/Settings.h"

namespace mw {

// Same default as the setting, so a build without a settings file still reads its installed copy.
std::string ContentBundleLoaderBase::_strDecriptKey = Settings{}.bundlePassword;

// The content server address is copied now, so it must be installed before this call; a later
// change does not reach the returned environment. The file layer, HTTP client, preferences and
// dialogs stay unset for the caller to fill in.
ContentBundleEnvironment ContentBundleEnvironment::FromProcess() {
    ContentBundleEnvironment env;
    const io::Folders folders = io::GetFolders();
    env.persistentDataFolder = folders.persistentData;
    env.packageFolder = folders.package;
    env.cdnBaseUrl = GameConfig::CDN_SERVER_URL;
    return env;
}

ContentBundleLoaderBase::ContentBundleLoaderBase(ContentBundleEnvironment env) : env_(std::move(env)) {
    // A client made here belongs to this loader; one passed in stays the caller's and must outlive
    // it. Either way StartGet finds env_.http set.
    if (!env_.http) {
        ownHttp_ = std::make_unique<net::HttpClient>();
        env_.http = ownHttp_.get();
    }
}

// Defaulted here because deleting ownHttp_ needs the complete type of net::HttpClient.
ContentBundleLoaderBase::~ContentBundleLoaderBase() = default;

void ContentBundleLoaderBase::Initialize() {
    // Only the first call clears the tables, so calling again does not drop records already in
    // use.
    if (_bInit) return;
    _bInit = true;
    _strPlatform = std::string(ContentBundleUtility::PLATFORM_ANDROID);
    _dicContentBundleName.clear();
    _listContentBundleDatForDownload.clear();
    _dicContentBundleData.clear();
    records_.clear();
}

// Fetches nothing itself: it gives up one frame at a time until the bundle layer is ready, and
// ends at once if it already is.
Routine ContentBundleLoaderBase::CheckVersionContentBundle() {
    while (!bundle::IsReady()) co_await WaitForNextFrame{};
}

Routine ContentBundleLoaderBase::DownloadContentBundle() {
    while (!bundle::IsReady()) co_await WaitForNextFrame{};
}

io::Files& ContentBundleLoaderBase::files() const { return env_.files ? *env_.files : io::DefaultFiles(); }

std::string ContentBundleLoaderBase::LocalFile(std::string_view file) const {
    return _strLocalPath + "/" + std::string(file);
}

// records_ owns the record, while the dictionary holds a plain pointer to it. For a duplicate name
// the new record is destroyed on return, so callers must go on with the returned pointer and not
// one they kept.
ContentBundleData* ContentBundleLoaderBase::AddRecord(std::unique_ptr<ContentBundleData> record) {
    ContentBundleData* raw = record.get();
    auto [it, fresh] = _dicContentBundleData.emplace(raw->contentBundleName, raw);
    if (!fresh) return it->second;  // a manifest naming a bundle twice: the first record stands
    records_.push_back(std::move(record));
    return raw;
}

// Only the requested name is lowered here, so records must be added under lower-case names. A
// record added as "Tables" would be found neither by "Tables" nor by "tables".
ContentBundleData* ContentBundleLoaderBase::GetContentBundleData(std::string_view strBundleName) const {
    auto it = _dicContentBundleData.find(ContentBundleUtility::ToLower(strBundleName));
    return it == _dicContentBundleData.end() ? nullptr : it->second;
}

bool ContentBundleLoaderBase::IsDownloadedContentBundle(std::string_view strBundleName) const {
    const ContentBundleData* d = GetContentBundleData(strBundleName);
    return d && d->isDownloaded;
}

// Takes the bundle name from the table filled by AddContentBundleDictionary, then follows the same
// path as a request that names its bundle. The asset name is looked up as given, without lowering.
std::shared_ptr<bundle::Asset> ContentBundleLoaderBase::GetAssetByName(std::string_view strAssetName, bool autoLoad,
                                                                       bool withDependencies, AssetFilter accepts) {
    auto it = _dicContentBundleName.find(std::string(strAssetName));
    if (it == _dicContentBundleName.end() || it->second.empty()) {
        log::Error("asset " + std::string(strAssetName) + " is in no content bundle");
        return nullptr;
    }
    return GetAssetFromContentBundle(it->second, std::string(strAssetName), autoLoad, withDependencies, accepts);
}

std::shared_ptr<bundle::Asset> ContentBundleLoaderBase::GetAssetFromContentBundle(const std::string& strBundleName,
                                                                                  const std::string& strAssetName,
                                                                                  bool autoLoad, bool withDependencies,
                                                                                  AssetFilter accepts) {
    ContentBundleData* d = GetContentBundleData(strBundleName);
    if (!d) {
        log::Error("no content bundle " + strBundleName);
        return nullptr;
    }
    auto asset = d->GetAsset(strAssetName, autoLoad, withDependencies, accepts);
    if (!asset) log::Error("content bundle " + strBundleName + " gives no asset " + strAssetName);
    return asset;
}

// With false nothing happens. With true the bundles and the objects taken from them go, but the
// records stay, so a later request with autoLoad opens its bundle again.
void ContentBundleLoaderBase::UnloadAllContentBundle(bool bUnloadWithAuto) {
    if (!bUnloadWithAuto) return;
    for (auto& r : records_) r->Unload();
}

Scoped<std::string> ContentBundleLoaderBase::InstallDecryptKey(std::string_view password) {
    MW_ASSERT_MAIN_THREAD();
    // Checked before the swap, so a password that yields no key leaves the stored one in place and
    // the caller gets an empty scope.
    if (!crypto::KeyFromPassword(password)) {
        log::Error("the bundle password must be 8 characters; the previous one stays");
        return {};
    }
    return Scoped<std::string>(_strDecriptKey, std::string(password));
}

bool ContentBundleLoaderBase::EncryptFile(std::span<const uint8_t> bytes, const std::string& path) {
    // The key is derived anew on each call, so a password installed since the last one takes
    // effect at once.
    auto key = crypto::KeyFromPassword(_strDecriptKey);
    if (!key) {
        log::Error("cannot store " + path + ": the bundle password is not 8 characters");
        return false;
    }
    crypto::CryptoStatus st = crypto::EncryptToFile(files(), bytes, path, *key, *key);
    if (st) return true;
    // For an I/O failure the text is in the nested status, otherwise in the status itself. The
    // same text then decides whether the disk-full dialog appears.
    const std::string message = st.code == crypto::CryptoStatus::Code::Io ? st.io.message : st.message;
    log::Error("cannot store " + path + ": " + message);
    ShowDiskFullAndQuit(message);
    return false;
}

std::optional<io::Bytes> ContentBundleLoaderBase::DecryptFile(const std::string& path) {
    auto key = crypto::KeyFromPassword(_strDecriptKey);
    io::Bytes out;
    crypto::CryptoStatus st;
    // A bad password is put into the same status as a failed decryption, so both end in the one
    // log line and empty result below.
    if (!key) {
        st.code = crypto::CryptoStatus::Code::BadKey;
        st.message = "the bundle password is not 8 characters";
    } else {
        st = crypto::DecryptFile(files(), path, *key, *key, out);
    }
    if (!st) {
        log::Error("cannot decrypt " + path + ": " +
                   (st.code == crypto::CryptoStatus::Code::Io ? st.io.message : st.message));
        return std::nullopt;
    }
    return out;
}

// Messages that do not tell of a full disk are ignored, so callers can pass any storage error.
// Without a dialog callback the full disk is only logged.
void ContentBundleLoaderBase::ShowDiskFullAndQuit(const std::string& message) {
    if (!IsDiskFullMessage(message)) return;
    if (!env_.showLocalSpaceLackPopup) {
        log::Error("the disk is full: " + message);
        return;
    }
    // The callback captures a copy of quitApp instead of this loader, because the button may be
    // pressed after the loader is gone.
    auto quit = env_.quitApp;
    env_.showLocalSpaceLackPopup([quit] {
        if (quit) quit();
    });
}

// Stores a received platform manifest and returns its handle. The bytes go to temp.tmp first and
// must load as a bundle before the local manifest is replaced. If they do not load, the result is
// the local manifest, or null when there is none that loads.
std::shared_ptr<bundle::Bundle> ContentBundleLoaderBase::CreateManageFile(std::span<const uint8_t> received) {
    if (!files().IsDirectory(_strLocalPath)) {
        if (env_.breadcrumb) env_.breadcrumb("_strLocalPath 새로 만듬");
        files().CreateDirectories(_strLocalPath);
    }
    const std::string temp = LocalFile("temp.tmp");
    if (io::IoStatus st = files().WriteFile(temp, received); !st) {
        log::Error("cannot store the platform manifest: " + st.message);
        ShowDiskFullAndQuit(st.message);
    }
    std::string error;
    auto handle = bundle::Bundle::LoadFromFile(temp, &error);
    if (!handle) {
        log::Warning("the downloaded platform manifest does not load" + (error.empty() ? "" : ": " + error) +
                     "; the local one stays");
        return GetContentBundle();
    }
    const std::string platformFile = LocalFile(_strPlatform);
    // Removed first so that the name is free for the rename.
    files().DeleteFile(platformFile);
    if (io::IoStatus st = files().Rename(temp, platformFile); !st) {
        log::Error("cannot put the platform manifest in place: " + st.message);
    }
    return handle;
}

// Null means that there is no usable local manifest. A file that does not load is deleted, so the
// next call finds none instead of failing on it again.
std::shared_ptr<bundle::Bundle> ContentBundleLoaderBase::GetContentBundle() {
    const std::string platformFile = LocalFile(_strPlatform);
    if (!files().Exists(platformFile)) return nullptr;
    std::string error;
    auto handle = bundle::Bundle::LoadFromFile(platformFile, &error);
    if (!handle) {
        log::Error("the local platform manifest " + platformFile + " does not load" +
                   (error.empty() ? "" : ": " + error) + "; deleted");
        files().DeleteFile(platformFile);
    }
    return handle;
}

// Registers the assets whose parent folder is named like the bundle. For bundle "tables", a valid
// item "Assets/Tables/config.json" has the folder "Tables", which matches once lowered, and is
// registered as "config". strBundleName must already be lower case, since only the folder is
// lowered.
void ContentBundleLoaderBase::AddContentBundleDictionary(const std::string& manifestText,
                                                         const std::string& strBundleName) {
    const std::string list = ContentBundleManifestUtility::GetMinimal(manifestText);
    size_t start = 0;
    // The items are separated by '?'. For "a?b" start takes the values 0 and 2, then becomes 4,
    // which is past the size of 3 and ends the loop.
    while (start <= list.size()) {
        size_t end = list.find('?', start);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(start, end - start);
        start = end + 1;
        if (!ContentBundleManifestUtility::IsValid(item)) continue;
        const size_t slash = item.rfind('/');
        // Without a slash, or with just one at the very start, there is no folder to compare. The
        // test for 0 also keeps slash - 1 below from wrapping around.
        if (slash == std::string::npos || slash == 0) continue;
        // When no second slash is found, the folder starts at 0, as in "tables/config.json".
        const size_t folderStart = item.rfind('/', slash - 1);
        const std::string folder =
            item.substr(folderStart == std::string::npos ? 0 : folderStart + 1,
                        slash - (folderStart == std::string::npos ? 0 : folderStart + 1));
        if (ContentBundleUtility::ToLower(folder) != strBundleName) continue;
        const std::string file = item.substr(slash + 1);
        // Cut at the first dot, not the last: "a.b.json" is registered as "a".
        const std::string asset = file.substr(0, file.find('.'));
        // emplace keeps an existing entry, so an asset name found in two bundles stays with the
        // one registered first.
        auto [it, fresh] = _dicContentBundleName.emplace(asset, strBundleName);
        if (!fresh) {
            log::Error("asset " + asset + " of content bundle " + strBundleName + " is already registered for " +
                       it->second);
        }
    }
}

// Returns as soon as the request is handed over. Wait with WaitForRequest before judging the
// result with IsRequestError.
std::shared_ptr<net::HttpRequest> ContentBundleLoaderBase::StartGet(const std::string& url) {
    auto req = net::HttpRequest::Create();
    req->SetUrl(url);
    req->SetMethod(net::HttpMethod::Get);
    env_.http->Send(req);
    return req;
}

Routine ContentBundleLoaderBase::WaitForRequest(std::shared_ptr<net::HttpRequest> request) {
    // Gives up one frame even when the request has already finished, so the caller never resumes
    // within the frame it started waiting in.
    co_await WaitForNextFrame{};
    // The captured shared pointer keeps the request alive for as long as the condition is polled.
    auto done = [request] { return request->isDone(); };
    co_await WaitUntil(done);
}

// Any state but Finished counts as an error, including a request still under way, so the answer
// means something only after the wait. The HTTP status code is not looked at here.
bool ContentBundleLoaderBase::IsRequestError(const net::HttpRequest& request) {
    return request.state() != net::HttpState::Finished;
}

}  // namespace mw
