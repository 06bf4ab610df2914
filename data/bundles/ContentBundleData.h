#pragma once
// The record of one content bundle: its name, direct dependencies, load state and the handle of the
// loaded bundle, with the reference bookkeeping of dependency loads.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/bundles/ContentBundleUtility.h"
#include "platform/bundle/Bundle.h"
#include "platform/io/Files.h"

namespace mw {

class ContentBundleLoaderBase;

struct DependencyContentBundleLoadState {
    bool isLoading = false;
};

using AssetFilter = bool (*)(bundle::AssetType);

class ContentBundleData {
public:
    ContentBundleData(E_ContentBundleType type, std::string name, ContentBundleLoaderBase* loader);
    ContentBundleData(E_ContentBundleType type, std::string name, bool downloaded, ContentBundleLoaderBase* loader);

    bool isLoaded() const { return contentbundle != nullptr; }

    // dependentName empty: a direct load. Loads the bundle when no handle is held, then (withDependencies)
    // its dependencies, each knowing this bundle pulled it in. A second load only updates the references.
    void LoadContentBundle(bool withDependencies, const std::string& dependentName);
    // The asset as the filter's type, or nothing (logged when the bundle has no handle).
    std::shared_ptr<bundle::Asset> GetAsset(const std::string& assetName, bool autoLoad, bool withDependencies,
                                            AssetFilter accepts);
    template <class T>
    std::shared_ptr<T> GetAsset(const std::string& assetName, bool autoLoad = true, bool withDependencies = true) {
        return std::static_pointer_cast<T>(GetAsset(assetName, autoLoad, withDependencies, &T::Accepts));
    }
    // The bundle file's bytes, decrypted.
    std::optional<io::Bytes> GetContentBundleByte();
    // Unloads the bundle together with every object taken from it.
    void Unload();

    void ReadyReferenceList();
    void IncreaseReference(const std::string& dependentName);
    void CreateReferenceList();

    std::string contentBundleName;
    std::shared_ptr<bundle::Bundle> contentbundle;
    std::vector<std::string> dependencyNames;
    bool isLoadedByDependencies = false;
    bool isDownloaded = false;
    E_ContentBundleType _eContentBundleType;
    E_LoadState eLoadState = E_LoadState::UNLOAD;
    ContentBundleLoaderBase* _contentBundleLoaderBase;
    std::optional<std::vector<std::string>> _listLoadedReference;
    std::vector<std::string> _listUsingAsset;
    DependencyContentBundleLoadState _dependencyContentBundleLoadState;

private:
    void SetData(E_ContentBundleType type, std::string name, ContentBundleLoaderBase* loader);
};

}  // namespace mw
