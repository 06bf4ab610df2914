/*
 * Opens one content bundle, hands out its assets and records who asked for it. LoadContentBundle
 * takes the bundle from its file or from decrypted bytes, then loads the dependencies through the
 * records of the loader. GetAsset can run that load first and then asks the open handle. The
 * loader is held by plain pointer, so it must outlive the use of this record.
 */
#include "data/bundles/ContentBundleData.h"

#include <algorithm>

#include "data/bundles/ContentBundleLoaderBase.h"
#include "platform/core/Log.h"

namespace mw {

ContentBundleData::ContentBundleData(E_ContentBundleType type, std::string name, ContentBundleLoaderBase* loader) {
    SetData(type, std::move(name), loader);
}

ContentBundleData::ContentBundleData(E_ContentBundleType type, std::string name, bool downloaded,
                                     ContentBundleLoaderBase* loader) {
    SetData(type, std::move(name), loader);
    isDownloaded = downloaded;
}

void ContentBundleData::SetData(E_ContentBundleType type, std::string name, ContentBundleLoaderBase* loader) {
    _eContentBundleType = type;
    contentBundleName = std::move(name);
    _contentBundleLoaderBase = loader;
    _listUsingAsset.clear();
    _dependencyContentBundleLoadState = DependencyContentBundleLoadState{};
}

void ContentBundleData::LoadContentBundle(bool withDependencies, const std::string& dependentName) {
    // A repeated load stops here without visiting the dependencies, so their reference lists stay
    // as the first load left them.
    if (eLoadState == E_LoadState::LOADED) {
        IncreaseReference(dependentName);
        return;
    }
    // This must come before IncreaseReference: it clears the list and marks the bundle as pulled
    // in by others. After it, an empty name turns that mark off again for a direct load, and any
    // other name becomes the first entry.
    ReadyReferenceList();
    IncreaseReference(dependentName);
    if (!contentbundle) {
        std::string error;
        // RESOURCE bundles are opened straight from their file; the other types are stored
        // encrypted and are loaded from memory.
        if (_eContentBundleType == E_ContentBundleType::RESOURCE) {
            contentbundle = bundle::Bundle::LoadFromFile(_contentBundleLoaderBase->GetLocalPath() + "/" +
                                                             contentBundleName,
                                                         &error);
        } else if (auto bytes = GetContentBundleByte()) {
            contentbundle = bundle::Bundle::LoadFromMemory(std::move(*bytes), &error);
        }
        if (!contentbundle) {
            log::Error("content bundle " + contentBundleName + " does not load" + (error.empty() ? "" : ": " + error));
        }
    }
    // LOADED even without a handle: later lookups in this bundle log and give nothing until the restart.
    eLoadState = E_LoadState::LOADED;
    _listUsingAsset.clear();
    if (withDependencies) {
        // The state is already LOADED at this point, which ends dependency cycles. If A needs B
        // and B needs A, the second visit to A only adds B to its references and returns.
        for (const std::string& dep : dependencyNames) {
            if (ContentBundleData* d = _contentBundleLoaderBase->GetContentBundleData(dep)) {
                d->LoadContentBundle(true, contentBundleName);
            }
        }
    }
}

std::shared_ptr<bundle::Asset> ContentBundleData::GetAsset(const std::string& assetName, bool autoLoad,
                                                           bool withDependencies, AssetFilter accepts) {
    // The empty name marks the bundle as directly used, even when it first came in as a
    // dependency.
    if (autoLoad) LoadContentBundle(withDependencies, "");
    if (!contentbundle) {
        log::Error("content bundle " + contentBundleName + " is not loaded");
        return nullptr;
    }
    // The name is noted once, before the lookup, so a name that yields no asset is listed too.
    if (std::find(_listUsingAsset.begin(), _listUsingAsset.end(), assetName) == _listUsingAsset.end()) {
        _listUsingAsset.push_back(assetName);
    }
    return contentbundle->LoadAsset(assetName, accepts);
}

std::optional<io::Bytes> ContentBundleData::GetContentBundleByte() {
    return _contentBundleLoaderBase->DecryptFile(_contentBundleLoaderBase->GetLocalPath() + "/" + contentBundleName);
}

void ContentBundleData::Unload() {
    // Without a handle the state stays as it is, so a bundle that failed to open remains LOADED
    // and is not tried again.
    if (!contentbundle) return;
    contentbundle->Unload(true);
    eLoadState = E_LoadState::UNLOAD;
    contentbundle.reset();
}

void ContentBundleData::ReadyReferenceList() {
    isLoadedByDependencies = true;
    CreateReferenceList();
    _listLoadedReference->clear();
}

// A direct use outlasts later dependency loads: they add their name to the list but do not set the
// flag back while the bundle is loaded.
void ContentBundleData::IncreaseReference(const std::string& dependentName) {
    CreateReferenceList();
    if (dependentName.empty()) {
        isLoadedByDependencies = false;
        return;
    }
    if (std::find(_listLoadedReference->begin(), _listLoadedReference->end(), dependentName) ==
        _listLoadedReference->end()) {
        _listLoadedReference->push_back(dependentName);
    }
}

void ContentBundleData::CreateReferenceList() {
    if (!_listLoadedReference) _listLoadedReference.emplace();
}

}  // namespace mw
