#pragma once
// The data-bundle loader: seeds the local folder from the app package when the installed content
// version differs from the build's, compares the local copies with the content server, downloads changed
// bundles into a staging folder, verifies them, swaps them in together, registers every asset, and calls
// back. Runs once per start of the main scene, before anything reads a table.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "data/bundles/ContentBundleLoaderBase.h"

namespace mw {

class ContentBundleLoaderJsonData : public ContentBundleLoaderBase {
public:
    static constexpr std::string_view APP_VERSION_KEY = "appVersion";
    static constexpr std::string_view APP_VERSION_DEFAULT = "0.0.0";
    static constexpr std::string_view INVALID_FILE_TEXT = "The File is invalid.\nDownload again";
    static constexpr std::string_view INVALID_FILE_BUTTON = "OK";

    using ContentBundleLoaderBase::ContentBundleLoaderBase;
    using ContentBundleLoaderBase::GetAssetFromContentBundle;

    void Initialize() override;
    // The whole pass: seed when needed, check, download, register, then onComplete (always run).
    Routine SaveAndCheckContentBundle(std::function<void()> onComplete);
    Routine CheckVersionContentBundle() override;
    Routine DownloadContentBundle() override;
    Routine SetList();
    Routine CopyAllFilesFromStreamAssets();
    // Copies one package file into the local folder, plain or encrypted; false when it could not be read
    // or stored.
    bool SaveStreamingAssetsToPersistantDataPath(const std::string& packagePath, const std::string& fileName,
                                                 bool bPlain);
    // Registers the assets of every record whose manifest reads; the names of those that do not read go
    // to `unreadable`. true when every manifest was read.
    bool SetContentBundleNameDictionaryByStream(std::vector<std::string>* unreadable = nullptr);
    std::optional<std::string> GetManifestStream(const std::string& strBundleName);
    // Both staged files of the bundle decrypt.
    bool IsValidContentBundle(const std::string& strBundleName);

    // "{package}/jsondata".
    std::string GetPackagePath() const;
    // Whether the last seeding copied every file.
    bool lastSeedSucceeded() const { return seedOk_; }

private:
    // The local bundle file and text manifest both decrypt, the bundle is intact, and (hashes given) the
    // manifest's hash line equals the expected one.
    bool IsCurrentLocally(const std::string& name, const bundle::Hash128* expected);
    // Copies one bundle and its manifest from the package, when the package holds it.
    bool RepairFromPackage(const std::string& name);

    bool seedOk_ = false;
    bool swapped_ = false;
    std::set<std::string> damaged_;  // local bundle files that failed the check
};

}  // namespace mw
