// The data-bundle pass against the content-server peer on loopback: seeding, the comparison with the
// server, download, verification, the swap, and every way a download can go wrong.
#include <gtest/gtest.h>

#include "data/bundles/ContentBundleLoaderJsonData.h"
#include "platform/io/FaultyFileOps.h"
#include "platform/io/Preferences.h"
#include "platform/net/Http.h"
#include "platform/settings/Settings.h"
#include "tests/data/bundles/BundleTestSupport.h"

namespace mw {
namespace {

using namespace bundletest;

// The request log holds full paths, so bundle names are appended to this prefix before they are
// counted.
constexpr const char* kJsonPath = "/AssetBundles/2.3.0/JsonData/Android/";

class JsonDataLoader : public ::testing::Test {
protected:
    // Package and server start out the same, so a first start finds nothing to download. Tests
    // that need a difference rewrite the server's set after seeding.
    void SetUp() override {
        host = GameObject::Create("bundle host")->AddComponent<Host>();
        prefs = std::make_unique<io::Preferences>((dir / "prefs").string());
        WriteSet(package / "jsondata", DataBundles());
        WriteSet(serverData, DataBundles());
    }

    ContentBundleEnvironment Env(const std::string& url) {
        ContentBundleEnvironment env;
        env.persistentDataFolder = persist.string();
        env.packageFolder = package.string();
        env.cdnBaseUrl = url;
        env.http = &http;
        env.devicePreferences = prefs.get();
        env.files = files;
        // The button is pressed at once, so a pass never waits for a player. onDialog runs before
        // the press, which lets a test repair the server between the question and the new attempt.
        env.showOneButton = [this](const std::string& text, const std::string& button, std::function<void()> press) {
            dialogs.push_back(text + "|" + button);
            if (onDialog) onDialog();
            press();
        };
        return env;
    }

    // Runs one whole pass with a fresh loader, as one start of the main scene does.
    std::unique_ptr<ContentBundleLoaderJsonData> Start(const std::string& url) {
        // The loader is new but the store and the preferences stay, so calling Start twice checks
        // what one run leaves for the next.
        auto loader = std::make_unique<ContentBundleLoaderJsonData>(Env(url));
        loader->Initialize();
        Pass(*loader);
        return loader;
    }
    void Pass(ContentBundleLoaderJsonData& loader) {
        bool done = false;
        // The pass is a routine that moves on as the engine runs, so it needs a host and a loop
        // that keeps going until the callback sets the flag.
        host->StartRoutine(loader.SaveAndCheckContentBundle([&done] { done = true; }));
        EXPECT_TRUE(RunUntil(engine, [&done] { return done; })) << "the pass never called back";
    }
    // The tables as the loader stores them, decrypted.
    std::string StoredTables(ContentBundleLoaderJsonData& loader) {
        // An unreadable file becomes a marker text, so the comparison in the test fails with
        // something to read instead of touching an empty result.
        auto bytes = loader.DecryptFile((local / "tables").string());
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<unreadable>";
    }

    static std::string Config(ContentBundleLoaderJsonData& loader) {
        auto asset = loader.GetAssetFromContentBundle<bundle::TextAsset>("config");
        return asset ? asset->text() : "<none>";
    }
    static bool HasConfigValue(ContentBundleLoaderJsonData& loader, int value) {
        // The closing brace is part of the search, so looking for 9 does not match a stored 90.
        return Config(loader).find("\"value\":" + std::to_string(value) + "}") != std::string::npos;
    }

    ScratchDir dir;
    LogCapture logs;
    Engine engine;
    net::HttpClient http{net::HttpOptions{5.0, 5.0}};  // the stalled server runs into it; a loaded machine does not
    Host* host = nullptr;
    std::unique_ptr<io::Preferences> prefs;
    const fs::path package = dir / "package";
    const fs::path cdn = dir / "cdn";
    const fs::path serverData = cdn / "AssetBundles/2.3.0/JsonData/Android";
    const fs::path persist = dir / "persist";
    const fs::path local = persist / "JsonData";
    std::vector<std::string> dialogs;
    std::function<void()> onDialog;
    io::Files* files = nullptr;  // the real file layer unless a test sets its own
};

TEST_F(JsonDataLoader, FirstStartSeedsFromThePackageAndDownloadsNothingCurrent) {
    ServerProcess server(cdn);
    auto loader = Start(server.url());

    // The stamp records which version the store was seeded from. The default 0.0.0 would come back
    // if seeding had not finished.
    EXPECT_EQ(prefs->GetString("appVersion", "0.0.0"), "2.3.0");
    EXPECT_EQ(ReadAll(local / "Android"), ReadAll(package / "jsondata/Android")) << "the platform file is stored plain";
    // Unlike the art store, bundles and manifests are both encrypted here. The first check shows
    // that the bytes differ from the package, the second that they decrypt to the same content.
    for (const char* f : {"tables", "tables.manifest", "levels", "tilesets.manifest"}) {
        EXPECT_NE(ReadAll(local / f), ReadAll(package / "jsondata" / f)) << f << " is stored encrypted";
        EXPECT_EQ(loader->DecryptFile((local / f).string()), ReadAll(package / "jsondata" / f)) << f;
    }
    // The platform file is fetched for the comparison. As the hashes in it match the seeded
    // copies, no bundle follows.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{std::string("200 ") + kJsonPath + "Android"});
    EXPECT_FALSE(fs::exists(local / "temp"));
    EXPECT_TRUE(HasConfigValue(*loader, 60));
    EXPECT_TRUE(loader->GetAssetFromContentBundle<bundle::TextAsset>("1"));
    EXPECT_TRUE(loader->GetAssetFromContentBundle<bundle::TextAsset>("0001_Deco_Tiles"));
    EXPECT_EQ(logs.Errors(), 0u);

    // The next start does not seed again: it works without the package.
    loader.reset();
    // With the package gone, a second seeding would fail and log errors, so a quiet start proves
    // that the stamp was respected.
    fs::remove_all(package);
    auto again = Start(server.url());
    EXPECT_TRUE(HasConfigValue(*again, 60));
    EXPECT_EQ(logs.Errors(), 0u);
}

TEST_F(JsonDataLoader, NewerBundleOnTheServerIsDownloadedVerifiedAndUsed) {
    ServerProcess server(cdn);
    // The loader is dropped at once, as this start is just there to fill the store.
    Start(server.url()).reset();
    const auto levelsBefore = ReadAll(local / "levels");
    // The new config value changes the bundle tables alone, so levels serves as the one that must
    // stay untouched.
    WriteSet(serverData, DataBundles(90));

    auto loader = Start(server.url());
    EXPECT_TRUE(HasConfigValue(*loader, 90));
    EXPECT_EQ(server.CountRequests(std::string(kJsonPath) + "tables"), 1u);
    EXPECT_EQ(server.CountRequests(std::string(kJsonPath) + "tables.manifest"), 1u);
    EXPECT_EQ(server.CountRequests(std::string(kJsonPath) + "levels"), 0u) << "unchanged bundles are not fetched";
    EXPECT_EQ(ReadAll(local / "levels"), levelsBefore);
    // The server's platform file takes the place of the local one, so the stored list matches the
    // stored bundles.
    EXPECT_EQ(ReadAll(local / "Android"), ReadAll(serverData / "Android"));
    EXPECT_FALSE(fs::exists(local / "temp"));
    EXPECT_TRUE(dialogs.empty());
}

// Downloads are staged in temp and swapped in when the whole set has arrived. One failing bundle
// therefore keeps the old version of all three, even of those that were fetched without trouble.
TEST_F(JsonDataLoader, EveryFailedDownloadLeavesTheWorkingBundles) {
    struct Case {
        const char* what;
        std::vector<std::string> serverArgs;  // empty with down = true: nothing listens
        bool down = false;
        // A body that arrives but cannot be loaded brings up the dialog, and the repeated fault
        // brings it up twice before the pass gives up. A failed transfer asks nothing.
        size_t dialogs = 0;
        bool reachable = true;  // false: the platform file itself does not arrive
    } cases[] = {
        {"server down", {}, true, 0, false},
        {"server stalls", {"--pace", "1:2000"}, false, 0, false},
        {"bundle 404", {"--fault", "AssetBundles/2.3.0/JsonData/Android/levels=notfound"}},
        {"manifest 404", {"--fault", "AssetBundles/2.3.0/JsonData/Android/levels.manifest=notfound"}},
        {"connection cut mid-body", {"--fault", "AssetBundles/2.3.0/JsonData/Android/levels=cut"}},
        {"truncated body", {"--fault", "AssetBundles/2.3.0/JsonData/Android/levels=truncated"}, false, 2},
        {"garbage body", {"--fault", "AssetBundles/2.3.0/JsonData/Android/levels=garbage"}, false, 2},
    };
    {
        // Seeding needs a healthy server, and this one has to be gone before the faulty ones
        // start.
        ServerProcess seed(cdn);
        Start(seed.url()).reset();
    }
    // Every bundle changes on the server; the second of the three fails.
    WriteSet(serverData, DataBundles(90, 2));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = ReadAll(local / "tables");
        dialogs.clear();
        std::unique_ptr<ServerProcess> server;
        if (!c.down) server = std::make_unique<ServerProcess>(cdn, c.serverArgs);
        auto loader = Start(c.down ? DownUrl() : server->url());
        // The value 60 is the seeded one. The server's tables hold 90 and download without a fault
        // in the cases that reach them, so 90 here would mean a partly replaced set.
        EXPECT_TRUE(HasConfigValue(*loader, 60)) << "none of the three is replaced";
        EXPECT_EQ(ReadAll(local / "tables"), before);
        // A leftover staging folder could mix files of a failed set into a later one.
        EXPECT_FALSE(fs::exists(local / "temp"));
        EXPECT_TRUE(loader->GetAssetFromContentBundle<bundle::TextAsset>("1"));
        EXPECT_EQ(dialogs.size(), c.dialogs);
        // When the platform file does not arrive there is nothing to compare, and the pass goes on
        // with a warning. Once it has arrived, a bundle that fails is logged as an error with its
        // name.
        if (!c.reachable) {
            EXPECT_TRUE(logs.Has(log::Level::Warning, "unavailable")) << "the failure is reported";
        } else {
            EXPECT_TRUE(logs.HasError("levels")) << "the failure is reported";
        }
    }
}

TEST_F(JsonDataLoader, InvalidDownloadAsksAndIsFetchedAgain) {
    ServerProcess server(cdn);
    Start(server.url()).reset();
    WriteSet(serverData, DataBundles(90));
    const auto good = ReadText(serverData / "tables");
    // The bad file has the same length as the good one, so a check of the size would not notice
    // it.
    WriteAll(serverData / "tables", std::string(good.size(), 'x'));
    // The server is mended while the dialog is up, so the attempt after the press gets the right
    // file.
    onDialog = [&] { WriteAll(serverData / "tables", good); };

    auto loader = Start(server.url());
    EXPECT_EQ(dialogs, std::vector<std::string>{"The File is invalid.\nDownload again|OK"});
    // One request brought the bad body and one the good body.
    EXPECT_EQ(server.CountRequests(std::string(kJsonPath) + "tables"), 2u);
    EXPECT_TRUE(HasConfigValue(*loader, 90));
}

TEST_F(JsonDataLoader, UnreachableServerUsesLocalCopiesAndABrokenPlatformFileIsSeededAgain) {
    {
        ServerProcess server(cdn);
        Start(server.url()).reset();
    }
    auto offline = Start(DownUrl());
    EXPECT_TRUE(HasConfigValue(*offline, 60));
    // Playing offline is a normal state, so it may warn but must not count as an error.
    EXPECT_EQ(logs.Errors(), 0u) << "an unreachable server alone is no error";
    offline.reset();

    // The version stamp is already current at this point, so the package copy has to come back
    // because the file does not load, not because of the version.
    WriteAll(local / "Android", "damaged");
    auto repaired = Start(DownUrl());
    EXPECT_TRUE(logs.HasError("Android"));
    EXPECT_TRUE(HasConfigValue(*repaired, 60));
    EXPECT_EQ(ReadAll(local / "Android"), ReadAll(package / "jsondata/Android"));
    repaired.reset();

    // Online, with the server's platform file broken as well.
    fs::remove(local / "Android");
    ServerProcess server(cdn, {"--fault", "AssetBundles/2.3.0/JsonData/Android/Android=garbage"});
    auto online = Start(server.url());
    EXPECT_TRUE(HasConfigValue(*online, 60));
    EXPECT_EQ(ReadAll(local / "Android"), ReadAll(package / "jsondata/Android"));
}

TEST_F(JsonDataLoader, DamagedLocalBundleIsFetchedAgainOrRestoredFromThePackage) {
    ServerProcess server(cdn);
    Start(server.url()).reset();
    auto damage = [&] {
        auto bytes = ReadAll(local / "tables");
        // The manifest keeps its old hash, which still equals the server's. The damage shows only
        // when the bundle itself is opened, so comparing hashes is not enough.
        bytes.resize(bytes.size() - 16);  // a cut-off file whose manifest still reads
        WriteAll(local / "tables", std::string(bytes.begin(), bytes.end()));
    };

    damage();
    auto online = Start(server.url());
    // The server's version is the same as the stored one, and still the bundle is fetched, as the
    // local copy cannot be used.
    EXPECT_EQ(server.CountRequests(std::string(kJsonPath) + "tables"), 1u);
    EXPECT_TRUE(HasConfigValue(*online, 60));
    online.reset();

    // The same damage with no server: the package copy has to fill the gap.
    damage();
    auto offline = Start(DownUrl());
    EXPECT_TRUE(HasConfigValue(*offline, 60));
}

TEST_F(JsonDataLoader, StoreEncryptedUnderAnotherPasswordIsReplaced) {
    // The returned object holds the replaced password until Restore, so what is written in the
    // block below is encrypted with a key the normal loader does not have.
    auto key = ContentBundleLoaderBase::InstallDecryptKey("Other123");
    ASSERT_TRUE(key.active());
    {
        ServerProcess server(cdn);
        Start(server.url()).reset();
    }
    // From here the store is intact on disk but unreadable to the loader, as after a change of
    // password.
    key.Restore();

    // Offline: nothing can be fetched, so the package copies come back.
    auto offline = Start(DownUrl());
    EXPECT_TRUE(HasConfigValue(*offline, 60));
    EXPECT_TRUE(logs.HasError("cannot decrypt")) << "the failure is reported";
    offline.reset();

    // The start before this one wrote the store under the normal password. Switching again makes
    // it unreadable once more, this time with a server to fetch from.
    key = ContentBundleLoaderBase::InstallDecryptKey("Other456");
    ASSERT_TRUE(key.active());
    ServerProcess server(cdn);
    auto online = Start(server.url());
    EXPECT_TRUE(HasConfigValue(*online, 60));
    EXPECT_EQ(server.CountRequests(std::string(kJsonPath) + "tables"), 1u) << "unreadable copies are fetched again";
}

TEST_F(JsonDataLoader, CraftedBundleNamesWriteNothingOutsideTheFolder) {
    WriteSet(serverData, DataBundles());
    const auto manifestText = ReadText(serverData / "tables.manifest");
    // A platform manifest from the server that lists hostile names before the real ones.
    std::vector<bundle::BundleManifest::Entry> entries{
        {"../evil", bundle::Hash128::Parse(std::string(32, 'e')), {}},
        {"sub/evil", bundle::Hash128::Parse(std::string(32, 'e')), {}},
        {"temp", bundle::Hash128::Parse(std::string(32, 'e')), {}},
    };
    // The real entries follow the hostile ones, so the pass has to get past three refused names to
    // reach the bundles it needs.
    auto real = bundle::Bundle::LoadFromFile(serverData / "Android")->LoadManifest()->manifest().entries();
    entries.insert(entries.end(), real.begin(), real.end());
    const auto crafted = bundle::WritePlatformManifestBundle("Android", bundle::BundleManifest(entries));
    WriteAll(serverData / "Android", std::string(crafted.begin(), crafted.end()));
    // From the folder JsonData/Android, ../evil resolves to this file, so a request for the name
    // would succeed. The manifest beside it is a genuine one, so nothing but the name stands in
    // the way.
    WriteAll(cdn / "AssetBundles/2.3.0/JsonData/evil", "payload");
    WriteAll(cdn / "AssetBundles/2.3.0/JsonData/evil.manifest", manifestText);
    // The listing is taken before the loader runs, so files that appear later can be told from the
    // test's own.
    const auto before = ListFiles(dir.path());

    ServerProcess server(cdn);
    auto loader = Start(server.url());
    EXPECT_TRUE(logs.HasError("../evil"));
    EXPECT_TRUE(logs.HasError("sub/evil"));
    EXPECT_TRUE(HasConfigValue(*loader, 60));
    for (const std::string& f : ListFiles(dir.path())) {
        const bool known = std::find(before.begin(), before.end(), f) != before.end();
        // New files are accepted directly inside the store: persist/JsonData/tables passes, while
        // a further slash, as in persist/JsonData/sub/x, does not.
        const bool inStore = f.rfind("persist/JsonData/", 0) == 0 && f.find("evil") == std::string::npos &&
                             f.find('/', std::string("persist/JsonData/").size()) == std::string::npos;
        EXPECT_TRUE(known || inStore || f == "prefs" || f == "cdn.log") << "unexpected file " << f;
    }
    EXPECT_EQ(server.CountRequests("evil"), 0u);
    EXPECT_EQ(server.CountRequests("evil.manifest"), 0u);
}

TEST_F(JsonDataLoader, SeedingThatMissesAFileIsNotStamped) {
    // One file short is enough to make the seeding incomplete.
    fs::remove(package / "jsondata/levels.manifest");
    {
        ServerProcess server(cdn);
        Start(server.url()).reset();
    }
    // Stamping a partial store would make the next start skip seeding, and the gap would stay.
    EXPECT_FALSE(prefs->HasKey("appVersion"));
    EXPECT_TRUE(logs.HasError("levels.manifest"));

    WriteSet(package / "jsondata", DataBundles());
    ServerProcess server(cdn);
    auto loader = Start(server.url());
    // The missing stamp made this start seed again from the completed package, and now the version
    // is recorded.
    EXPECT_EQ(prefs->GetString("appVersion", "0.0.0"), "2.3.0");
    EXPECT_TRUE(HasConfigValue(*loader, 60));
}

TEST_F(JsonDataLoader, ABundleNeitherHereNorDownloadableDoesNotHideTheOthers) {
    // The server lists a new bundle first; its files are missing there, and the package lacks it.
    auto set = DataBundles();
    // The new bundle is put first, so a loader that stopped at the first failure would never reach
    // the tables.
    set.insert(set.begin(), bundle::BundleSource{"extra", {{"Bundles/Extra/extra.json", Bytes("{}"), {}}}, {}});
    WriteSet(serverData, set);
    fs::remove(serverData / "extra");
    ServerProcess server(cdn);
    auto loader = Start(server.url());
    EXPECT_TRUE(logs.HasError("extra"));
    EXPECT_TRUE(HasConfigValue(*loader, 60));
    EXPECT_TRUE(loader->GetAssetFromContentBundle<bundle::TextAsset>("1"));
    // The stamp speaks for the seeding from the package, which was complete. A bundle missing on
    // the server does not hold it back.
    EXPECT_EQ(prefs->GetString("appVersion", "0.0.0"), "2.3.0");
}


// Cuts a stored bundle short; its manifest still reads.
void Damage(const fs::path& file) {
    auto bytes = ReadAll(file);
    // The file must have at least 16 bytes, or the subtraction wraps to a huge size.
    bytes.resize(bytes.size() - 16);
    WriteAll(file, std::string(bytes.begin(), bytes.end()));
}

TEST_F(JsonDataLoader, ADamagedBundleReplacedByADownloadKeepsTheDownload) {
    ServerProcess server(cdn);
    Start(server.url()).reset();
    // The server's tables differ from the package's, so a package copy put over the download shows.
    WriteSet(serverData, DataBundles(90));
    // The bundle is now both damaged and out of date, so restoring it from the package and
    // downloading it are both possible. The download has to win.
    Damage(local / "tables");

    auto loader = Start(server.url());
    EXPECT_EQ(server.CountRequests(std::string(kJsonPath) + "tables"), 1u);
    // The package holds 60 and the server 90, so a restore that ran after the swap would show here
    // as the older table.
    EXPECT_EQ(StoredTables(*loader), ReadText(serverData / "tables"));
    EXPECT_TRUE(HasConfigValue(*loader, 90));
    loader.reset();
    // Another start confirms it: the stored hash and bundle agree with the server, and the request
    // count stays at 1.
    auto next = Start(server.url());
    EXPECT_TRUE(HasConfigValue(*next, 90));
    EXPECT_EQ(server.CountRequests(std::string(kJsonPath) + "tables"), 1u) << "the download stood";
}

TEST_F(JsonDataLoader, ASecondCheckOnTheSameLoaderForgetsTheDamageOfTheFirst) {
    ServerProcess server(cdn);
    Start(server.url()).reset();
    // The second argument changes levels on the server, so a package copy of it can be told from
    // the downloaded one. The config value stays at 60.
    WriteSet(serverData, DataBundles(60, 2));
    Damage(local / "levels");

    auto loader = Start(server.url());  // levels found damaged and downloaded
    const auto downloaded = ReadAll(serverData / "levels");
    ASSERT_EQ(loader->DecryptFile((local / "levels").string()), downloaded);

    // Nothing has changed since: no download, and nothing to restore from the package either.
    Pass(*loader);
    EXPECT_EQ(loader->DecryptFile((local / "levels").string()), downloaded);
    EXPECT_EQ(server.CountRequests(std::string(kJsonPath) + "levels"), 1u);
    EXPECT_FALSE(logs.Has(log::Level::Warning, "restored from the package"));
}

// Fails the move into place of one staged file.
class FailStagedFile : public io::FaultyFileOps {
public:
    explicit FailStagedFile(std::string suffix) : suffix_(std::move(suffix)) {}
    int Rename(const std::string& from, const std::string& to) override {
        // The length is compared first, so the subtraction cannot wrap for a short path. With the
        // suffix /temp/tables.manifest the staged file matches, while the one in the store folder
        // itself does not.
        if (to.size() >= suffix_.size() && to.compare(to.size() - suffix_.size(), suffix_.size(), suffix_) == 0) {
            // This arms the base class for one rename, and the call below is the one that takes
            // the failure.
            FailNext(Op::Rename, EIO);
            ++failed;
        }
        return FaultyFileOps::Rename(from, to);
    }
    // Lets a test prove that the fault was really met; otherwise a pass that never staged the file
    // would look like a success.
    int failed = 0;

private:
    std::string suffix_;
};

TEST_F(JsonDataLoader, AStagedManifestWhoseWriteFailedIsRefusedAndNothingIsReplaced) {
    ServerProcess server(cdn);
    Start(server.url()).reset();
    WriteSet(serverData, DataBundles(90));
    const auto tablesBefore = ReadAll(local / "tables");
    const auto manifestBefore = ReadAll(local / "tables.manifest");

    FailStagedFile ops("/temp/tables.manifest");
    io::Files faulty(ops);
    // Set after the first start, so seeding uses the real file layer and just the second pass
    // meets the fault.
    files = &faulty;
    auto loader = Start(server.url());
    ASSERT_EQ(ops.failed, 1);
    // The staged set is read back before the swap, which is how a manifest that never reached its
    // place is noticed.
    EXPECT_TRUE(logs.HasError("does not decrypt"));
    EXPECT_EQ(ReadAll(local / "tables"), tablesBefore) << "the staged bundle is not swapped in without its manifest";
    EXPECT_EQ(ReadAll(local / "tables.manifest"), manifestBefore);
    EXPECT_TRUE(HasConfigValue(*loader, 60));
    EXPECT_FALSE(fs::exists(local / "temp"));
    // The download itself was fine, so asking to fetch it again would be the wrong question.
    EXPECT_TRUE(dialogs.empty());
}

}  // namespace
}  // namespace mw
