#pragma once
// Owner of the two content-bundle loaders. Initialize runs the data-bundle pass on this object and calls
// back once the data bundles are ready and the art loader exists; the start-up chain then loads the
// tables (through ContentBundleAssetSource). The restart releases every bundle with UnloadAll.
#include <functional>
#include <memory>
#include <optional>

#include "data/bundles/ContentBundleEnvironment.h"
#include "data/bundles/ContentBundleLoaderDownloadResource.h"
#include "data/bundles/ContentBundleLoaderJsonData.h"
#include "platform/core/Scoped.h"
#include "shell/SingletonForSceneObject.h"

namespace mw {

class ContentBundleManager : public SingletonForSceneObject<ContentBundleManager> {
public:
    // What the loaders are made with; installed by the app for as long as it runs. Without it the
    // process's folders and GameConfig::CDN_SERVER_URL are used.
    [[nodiscard]] static Scoped<std::optional<ContentBundleEnvironment>> InstallEnvironment(ContentBundleEnvironment env);
    static ContentBundleEnvironment GetEnvironment();

    ContentBundleManager();
    ~ContentBundleManager() override;

    void Initialize(std::function<void()> onComplete);
    void OnCompleteJsonData();
    void UnloadAll();

    ContentBundleLoaderJsonData* jsonData() const { return _jsonData.get(); }
    // Absent until the data bundles are ready.
    ContentBundleLoaderDownloadResource* downloadResource() const { return _downloadResource.get(); }

private:
    std::function<void()> _onComplete;
    std::unique_ptr<ContentBundleLoaderJsonData> _jsonData;
    std::unique_ptr<ContentBundleLoaderDownloadResource> _downloadResource;
};

}  // namespace mw
