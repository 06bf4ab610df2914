#pragma once
// What both content-bundle loaders share: the local folder of their kind, the records of the bundles
// they know, the map from asset names to bundles, at-rest encryption, the platform manifest bundle, and
// the synchronous asset lookup.
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/bundles/ContentBundleData.h"
#include "data/bundles/ContentBundleEnvironment.h"
#include "data/bundles/ContentBundleUtility.h"
#include "platform/bundle/Bundle.h"
#include "platform/core/Scoped.h"
#include "platform/engine/Routine.h"
#include "platform/io/Files.h"

namespace mw {
namespace net {
class HttpClient;
class HttpRequest;
}  // namespace net

class ContentBundleLoaderBase {
public:
    explicit ContentBundleLoaderBase(ContentBundleEnvironment env);
    virtual ~ContentBundleLoaderBase();
    ContentBundleLoaderBase(const ContentBundleLoaderBase&) = delete;
    ContentBundleLoaderBase& operator=(const ContentBundleLoaderBase&) = delete;

    virtual void Initialize();
    // The base bodies wait, a frame at a time, until the bundle facility is ready.
    virtual Routine CheckVersionContentBundle();
    virtual void RetryCheckVersion() {}
    virtual Routine DownloadContentBundle();
    virtual void RetryDownLoadContentBundle() {}
    // By bundle name: the asset, or nothing (logged) when there is no such record or asset.
    virtual std::shared_ptr<bundle::Asset> GetAssetFromContentBundle(const std::string& strBundleName,
                                                                     const std::string& strAssetName, bool autoLoad,
                                                                     bool withDependencies, AssetFilter accepts);

    // By asset name, as every reader of the game asks: the bundle that holds it is loaded on demand.
    template <class T>
    std::shared_ptr<T> GetAssetFromContentBundle(std::string_view strAssetName, bool autoLoad = true,
                                                 bool withDependencies = true) {
        return std::static_pointer_cast<T>(GetAssetByName(strAssetName, autoLoad, withDependencies, &T::Accepts));
    }
    template <class T>
    std::shared_ptr<T> GetAssetFromContentBundle(const std::string& strBundleName, const std::string& strAssetName,
                                                 bool autoLoad, bool withDependencies) {
        return std::static_pointer_cast<T>(
            GetAssetFromContentBundle(strBundleName, strAssetName, autoLoad, withDependencies, &T::Accepts));
    }

    const std::string& GetLocalPath() const { return _strLocalPath; }
    ContentBundleData* GetContentBundleData(std::string_view strBundleName) const;
    bool IsDownloadedContentBundle(std::string_view strBundleName) const;
    // true: every bundle of this loader is unloaded with the objects taken from it; false: nothing.
    void UnloadAllContentBundle(bool bUnloadWithAuto);

    // Stores bytes encrypted, replacing the file. false on any failure (a full disk also shows the
    // disk-full dialog, whose button quits the app).
    bool EncryptFile(std::span<const uint8_t> bytes, const std::string& path);
    // The plain bytes, or nothing (logged with the path) for a missing, damaged or wrongly keyed file.
    std::optional<io::Bytes> DecryptFile(const std::string& path);

    // Given the received platform file: stores it as "temp.tmp", and when it loads, puts it in place of the
    // local platform file and returns it; otherwise the local one (GetContentBundle).
    std::shared_ptr<bundle::Bundle> CreateManageFile(std::span<const uint8_t> received);
    // The local platform manifest bundle; a local file that does not load is deleted.
    std::shared_ptr<bundle::Bundle> GetContentBundle();
    void ShowDiskFullAndQuit(const std::string& message);
    // Registers the assets a text manifest lists for a bundle (lower-case name).
    void AddContentBundleDictionary(const std::string& manifestText, const std::string& strBundleName);

    // The bundle password of every loader while the scope lasts: 8 characters. Another length is logged,
    // leaves the password as it was and gives a scope that holds nothing.
    [[nodiscard]] static Scoped<std::string> InstallDecryptKey(std::string_view password);

    // Records in the order they were made.
    const std::vector<std::unique_ptr<ContentBundleData>>& records() const { return records_; }
    const std::map<std::string, std::string>& contentBundleNames() const { return _dicContentBundleName; }
    const std::vector<ContentBundleData*>& downloadQueue() const { return _listContentBundleDatForDownload; }
    E_ContentBundleType contentBundleType() const { return _eContentBundleType; }
    const std::string& bundleUrl() const { return _strBundleURL; }
    const ContentBundleEnvironment& environment() const { return env_; }

protected:
    std::shared_ptr<bundle::Asset> GetAssetByName(std::string_view strAssetName, bool autoLoad, bool withDependencies,
                                                  AssetFilter accepts);
    ContentBundleData* AddRecord(std::unique_ptr<ContentBundleData> record);
    // "{folder}/{file}" of the local folder.
    std::string LocalFile(std::string_view file) const;
    io::Files& files() const;

    // A GET of one address into memory, and its wait (at least one frame, so a caller that starts a pass
    // can add its handlers before anything is reported).
    std::shared_ptr<net::HttpRequest> StartGet(const std::string& url);
    static Routine WaitForRequest(std::shared_ptr<net::HttpRequest> request);
    static bool IsRequestError(const net::HttpRequest& request);

    bool _bInit = false;
    std::string _strBundleURL;
    std::string _strPlatform;
    std::string _strLocalPath;
    E_ContentBundleType _eContentBundleType = E_ContentBundleType::JSON_DATA;
    std::map<std::string, ContentBundleData*> _dicContentBundleData;
    std::vector<ContentBundleData*> _listContentBundleDatForDownload;
    std::map<std::string, std::string> _dicContentBundleName;
    static std::string _strDecriptKey;

    ContentBundleEnvironment env_;

private:
    std::vector<std::unique_ptr<ContentBundleData>> records_;
    std::unique_ptr<net::HttpClient> ownHttp_;
};

}  // namespace mw
