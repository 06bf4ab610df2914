#pragma once
// The on-demand art loader: one resource bundle per later dish ("intro_041" ...), fetched when a caller
// asks for it. A patch check refreshes the bundles already on the device whose hash changed; Download
// adds the bundles a caller names. Reports through three events: progress, completion and failure.
#include <optional>
#include <string>
#include <vector>

#include "data/bundles/ContentBundleLoaderBase.h"
#include "platform/core/Event.h"
#include "platform/engine/Object.h"

namespace mw {

class Component;

class ContentBundleLoaderDownloadResource : public ContentBundleLoaderBase {
public:
    enum class E_FailReason {
        NONE = 0,
        MANAGE_NETWORK = 1,
        MANAGE_INVALID = 2,
        MANAGE_NOT_EXIST = 3,
        MANIFEST_NETWORK = 4,
        MANIFEST_INVALID = 5,
        RESOURCE_NETWORK = 6,
        RESOURCE_FILE_NULL = 7,
        RESOURCE_INVALID = 8,
        RESOURCE_MANIFEST_DECRYPT = 9,
        RESOURCE_NOT_IN_LIST = 10,
        DISK_FULL = 11,
    };

    // total count, done count, progress of the current request (0..1).
    using DelegateDonwloadProgress = Event<int32_t, int32_t, float>;
    using DelegateDonwloadComplete = Event<>;
    using DelegateDonwloadFail = Event<E_FailReason>;

    using ContentBundleLoaderBase::ContentBundleLoaderBase;
    using ContentBundleLoaderBase::GetAssetFromContentBundle;
    // Stops the routines it started, which would otherwise run on without it.
    ~ContentBundleLoaderDownloadResource() override;

    // The component the check and the download pass run on.
    void SetRoutineHost(Component* host);

    void Initialize() override;
    // Replaces the request list (names lower-cased) and starts a check. While a pass runs, the request
    // waits for it to end (the last one asked wins) and is checked then: the running pass uses the queue.
    void Download(const std::vector<std::string>& names);
    // Starts a check on the host and returns at once; nothing is reported before its first request ends.
    // While a pass runs, one more check follows it instead.
    void CheckPatch();
    Routine CheckPatchRoutine();
    Routine CheckVersionContentBundle() override;
    Routine DownloadContentBundle() override;
    // Registers the assets of downloaded bundles not registered yet; false when a manifest cannot be read.
    bool SetContentBundleNameDictionary();
    std::optional<std::string> GetManifestStream(const std::string& strBundleName);
    // Deletes the bundle's local files and forgets its assets.
    void DeleteAssetFiles(const std::string& strBundleName);
    std::shared_ptr<bundle::Asset> GetAssetFromContentBundle(const std::string& strBundleName,
                                                             const std::string& strAssetName, bool autoLoad,
                                                             bool withDependencies, AssetFilter accepts) override;

    DelegateDonwloadProgress delegateDownloadProgress;
    DelegateDonwloadComplete delegateDownloadComplete;
    DelegateDonwloadFail delegateDownloadFail;

    const std::vector<std::string>& downloadList() const { return _listDownload; }

private:
    void Fail(E_FailReason reason);
    void Start(Routine routine);
    bool PassRunning() const;
    Routine RetryDownloadRoutine();
    Routine RunAskedMeanwhile();

    std::vector<std::string> _listDownload;
    std::optional<std::vector<std::string>> pendingDownload_;
    bool pendingCheck_ = false;
    Ref<Component> host_;
    std::vector<RoutineHandle> routines_;
    std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
};

const char* FailReasonName(ContentBundleLoaderDownloadResource::E_FailReason reason);

}  // namespace mw
