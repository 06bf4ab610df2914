// The store both loaders share: at-rest encryption, asset registration, lookups with dependency loading,
// release, and replacing the platform manifest bundle.
#include <gtest/gtest.h>

#include "data/bundles/ContentBundleLoaderBase.h"
#include "platform/crypto/Aes.h"
#include "platform/io/FaultyFileOps.h"
#include "tests/data/bundles/BundleTestSupport.h"

namespace mw {
namespace {

using namespace bundletest;

// The base with its records and folder set by hand, as the loaders' checks would.
class TestLoader : public ContentBundleLoaderBase {
public:
    // The type is set before the base initializes. The folder is assigned afterwards, so the
    // test's path stands whatever the base's Initialize did with it.
    TestLoader(ContentBundleEnvironment env, std::string folder, E_ContentBundleType type)
        : ContentBundleLoaderBase(std::move(env)) {
        _eContentBundleType = type;
        Initialize();
        _strLocalPath = std::move(folder);
    }
    // The base takes ownership of the record; the returned pointer is for looking at its state.
    // Adding a record loads nothing, and dependencies are given by bundle name, so a record may
    // name one that is added later.
    ContentBundleData* Add(const std::string& name, std::vector<std::string> deps = {}) {
        auto* r = AddRecord(std::make_unique<ContentBundleData>(_eContentBundleType, name, this));
        r->dependencyNames = std::move(deps);
        return r;
    }
};

class ContentBundleStore : public ::testing::Test {
protected:
    // The callbacks write into the fixture's members, so a loader built from this environment must
    // not outlive the fixture.
    ContentBundleEnvironment Env() {
        ContentBundleEnvironment env;
        env.persistentDataFolder = dir.path().string();
        env.showLocalSpaceLackPopup = [this](std::function<void()> retry) {
            ++diskFullDialogs;
            // Kept instead of run, so that the test decides when the dialog is answered.
            diskFullRetry = std::move(retry);
        };
        env.quitApp = [this] { ++quits; };
        env.breadcrumb = [this](const std::string& t) { breadcrumbs.push_back(t); };
        return env;
    }
    // Writes a set into `folder` with bundles and manifests encrypted, as the data folder holds them.
    void StoreEncrypted(TestLoader& loader, const fs::path& folder, const std::vector<bundle::BundleSource>& set) {
        // The plain set is written first because the loader's own EncryptFile needs its bytes and
        // the registration needs the manifest as readable text. Only files and asset names are
        // prepared here: a test still has to add a record for each bundle it wants to load.
        const fs::path plain = dir / "plain";
        WriteSet(plain, set);
        for (const auto& b : set) {
            ASSERT_TRUE(loader.EncryptFile(ReadAll(plain / b.name), (folder / b.name).string()));
            ASSERT_TRUE(loader.EncryptFile(ReadAll(plain / (b.name + ".manifest")), (folder / (b.name + ".manifest")).string()));
            loader.AddContentBundleDictionary(ReadText(plain / (b.name + ".manifest")), b.name);
        }
    }

    ScratchDir dir;
    LogCapture logs;
    int diskFullDialogs = 0;
    int quits = 0;
    std::function<void()> diskFullRetry;
    std::vector<std::string> breadcrumbs;
};

TEST_F(ContentBundleStore, StoredFilesAreAesCbcUnderTheUtf16Password) {
    TestLoader loader(Env(), dir.path().string(), E_ContentBundleType::JSON_DATA);
    const std::string path = (dir / "pinned").string();
    ASSERT_TRUE(loader.EncryptFile(Bytes("Mirthwell bundle"), path));
    // Key = IV = UTF-16LE of the default password "Mw7cQ2pZ"; pins the format installed copies use.
    std::vector<uint8_t> expected;
    // Two hex digits make one byte, so the 64 digits stand for 32 bytes. The text has 16 bytes, a
    // full block, and padding then adds a whole second one.
    const char* hex = "b0e19f9a5c83508d8b01e6310f0a40e4a9971275d6e2cda22b8710e7b48bf7db";
    for (size_t i = 0; i < 64; i += 2) expected.push_back(static_cast<uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    EXPECT_EQ(ReadAll(path), expected);
    auto back = loader.DecryptFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Bytes("Mirthwell bundle"));
}

TEST_F(ContentBundleStore, DamagedOrForeignFilesDecryptToNothingWithALoggedError) {
    TestLoader loader(Env(), dir.path().string(), E_ContentBundleType::JSON_DATA);
    const std::string good = (dir / "good").string();
    ASSERT_TRUE(loader.EncryptFile(std::vector<uint8_t>(100, 7), good));
    const auto cipher = ReadAll(good);

    auto truncated = cipher;
    // 100 bytes are padded to 112, and cutting 5 leaves 107, which is no multiple of the 16-byte
    // block.
    truncated.resize(cipher.size() - 5);
    auto lastBlockFlipped = cipher;
    // The length stays valid here. In CBC a change in the last block garbles the whole plain
    // block, which is the one that holds the padding.
    lastBlockFlipped.back() ^= 0x5A;
    std::vector<uint8_t> otherKey;
    {
        // Used as both key and IV, as the store does, so that this file differs from a good one by
        // its password alone.
        auto key = crypto::KeyFromPassword("Other123");
        ASSERT_TRUE(key);
        crypto::Encrypt(std::vector<uint8_t>(100, 7), *key, *key, otherKey);
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"truncated", truncated}, {"flipped", lastBlockFlipped}, {"other_key", otherKey}};
    for (const auto& c : cases) {
        const fs::path p = dir / c.name;
        // Written directly, past EncryptFile, so the damaged bytes reach the disk unchanged.
        WriteAll(p, std::string(c.bytes.begin(), c.bytes.end()));
        EXPECT_FALSE(loader.DecryptFile(p.string())) << c.name;
        // The log keeps growing over the loop, but each case has its own path, so an earlier error
        // cannot satisfy a later check.
        EXPECT_TRUE(logs.HasError(p.string())) << c.name << ": the error names the file";
    }
    // For an absent file only the empty result is checked, not a log entry.
    EXPECT_FALSE(loader.DecryptFile((dir / "missing").string()));
}

TEST_F(ContentBundleStore, FullDiskFailsTheStoreAndOffersOnlyQuitting) {
    // The environment passes on a pointer to files, which in turn works through ops. Both are
    // declared before the loader so that they outlive it.
    io::FaultyFileOps ops;
    io::Files files(ops);
    ContentBundleEnvironment env = Env();
    env.files = &files;
    TestLoader loader(env, dir.path().string(), E_ContentBundleType::JSON_DATA);
    ops.FillDiskAfter(10);
    // 4096 bytes are far more than the limit of 10 set above, so the store cannot complete.
    EXPECT_FALSE(loader.EncryptFile(std::vector<uint8_t>(4096, 1), (dir / "big").string()));
    EXPECT_EQ(diskFullDialogs, 1);
    // A failed store leaves no partial file that a later start could take for a bundle.
    EXPECT_FALSE(fs::exists(dir / "big"));
    ASSERT_TRUE(diskFullRetry);
    EXPECT_EQ(quits, 0);
    // The callback handed to the dialog ends in quitApp: the count goes from 0 to 1 only when the
    // test calls it.
    diskFullRetry();
    EXPECT_EQ(quits, 1);

    // Another I/O error fails too, but is no disk-full case.
    ops.Clear();
    ops.FailNext(io::FaultyFileOps::Op::Open, EACCES);
    EXPECT_FALSE(loader.EncryptFile(std::vector<uint8_t>(16, 1), (dir / "denied").string()));
    // Still 1 from the first part: a refused open returns false without showing the dialog.
    EXPECT_EQ(diskFullDialogs, 1);
}

TEST_F(ContentBundleStore, RegistersAssetsThatSitInAFolderNamedLikeTheirBundle) {
    TestLoader loader(Env(), dir.path().string(), E_ContentBundleType::RESOURCE);
    loader.AddContentBundleDictionary(
        "Assets:\n"
        "- Bundles/Intro_041/Intro_041.tmpl\n"    // registered: folder matches ignoring case
        "- Bundles/Intro_041/Intro_041_cut.png\n"  // not a registered extension
        "- Bundles/Other/stray.json\n"             // folder names another bundle
        "- loose.json\n"                           // no folder at all
        "- Bundles/Intro_041/tap.v2.ogg\n"         // name up to the first "."
        "Dependencies:\n",
        "intro_041");
    // Two of the five lines are registered. The map leads from asset name to bundle name, and the
    // asset name keeps its upper-case letter while the bundle name is lower-case.
    EXPECT_EQ(loader.contentBundleNames(),
              (std::map<std::string, std::string>{{"Intro_041", "intro_041"}, {"tap", "intro_041"}}));

    // The same asset in a second bundle: the first keeps it, the second is logged.
    loader.AddContentBundleDictionary("Assets:\n- Bundles/Intro_042/Intro_041.tmpl\nDependencies:\n", "intro_042");
    EXPECT_EQ(loader.contentBundleNames().at("Intro_041"), "intro_041");
    EXPECT_TRUE(logs.HasError("Intro_041"));

    // A manifest listing nothing registers nothing (and does not trip over its markers).
    const size_t before = loader.contentBundleNames().size();
    loader.AddContentBundleDictionary("Assets:\nDependencies:\n", "intro_043");
    // Compared with the earlier size because the map keeps what the calls above registered.
    EXPECT_EQ(loader.contentBundleNames().size(), before);
}

TEST_F(ContentBundleStore, LookupLoadsTheBundleAndItsDependenciesOnce) {
    TestLoader loader(Env(), dir.path().string(), E_ContentBundleType::JSON_DATA);
    StoreEncrypted(loader, dir.path(), DataBundles());
    // The dependency is stated on the record: the lookup below finds tilesets through this list.
    auto* levels = loader.Add("levels", {"tilesets"});
    auto* tilesets = loader.Add("tilesets");
    auto* tables = loader.Add("tables");

    // Only the asset name is given. The manifests registered by StoreEncrypted lead from "1" to
    // levels, whose record then brings in tilesets.
    auto map = loader.GetAssetFromContentBundle<bundle::TextAsset>("1");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->text(), R"({"width":6,"height":6,"v":1})");
    EXPECT_TRUE(levels->isLoaded());
    EXPECT_FALSE(levels->isLoadedByDependencies);
    EXPECT_TRUE(tilesets->isLoaded()) << "a dependency loads with the bundle";
    EXPECT_TRUE(tilesets->isLoadedByDependencies);
    // The reference is kept on the dependency and names the bundle that needs it, while
    // _listUsingAsset below names the assets taken from a bundle.
    EXPECT_EQ(tilesets->_listLoadedReference, std::vector<std::string>{"levels"});
    EXPECT_FALSE(tables->isLoaded());
    EXPECT_EQ(levels->_listUsingAsset, std::vector<std::string>{"1"});

    // Asked directly, the dependency is no longer held only through its dependant.
    auto deco = loader.GetAssetFromContentBundle<bundle::TextAsset>("0001_Deco_Tiles");
    ASSERT_TRUE(deco);
    // Only the flag changes. The reference to levels stays, since levels still needs this bundle.
    EXPECT_FALSE(tilesets->isLoadedByDependencies);
    EXPECT_EQ(tilesets->_listLoadedReference, std::vector<std::string>{"levels"});

    // A second lookup keeps the same handle: no second decryption, no second load.
    auto handle = levels->contentbundle;
    EXPECT_TRUE(loader.GetAssetFromContentBundle<bundle::TextAsset>("1"));
    EXPECT_EQ(levels->contentbundle, handle);
    EXPECT_EQ(tilesets->_listLoadedReference, std::vector<std::string>{"levels"}) << "no duplicate references";
}

TEST_F(ContentBundleStore, DependencyCyclesEnd) {
    TestLoader loader(Env(), dir.path().string(), E_ContentBundleType::JSON_DATA);
    StoreEncrypted(loader, dir.path(), DataBundles());
    auto* levels = loader.Add("levels", {"tilesets"});
    // Closes the circle: levels needs tilesets, which needs levels. Loading must notice a bundle
    // that is already under way, or the lookup below would never return.
    auto* tilesets = loader.Add("tilesets", {"levels"});
    ASSERT_TRUE(loader.GetAssetFromContentBundle<bundle::TextAsset>("1"));
    EXPECT_TRUE(levels->isLoaded());
    EXPECT_TRUE(tilesets->isLoaded());
    // Even the bundle that began the load gets its reference from tilesets; the cycle stops the
    // repeated load, not the bookkeeping.
    EXPECT_EQ(levels->_listLoadedReference, std::vector<std::string>{"tilesets"});
}

TEST_F(ContentBundleStore, LookupsByNameTypeAndCase) {
    TestLoader loader(Env(), dir.path().string(), E_ContentBundleType::JSON_DATA);
    StoreEncrypted(loader, dir.path(), DataBundles());
    loader.Add("tables");
    EXPECT_TRUE(loader.GetAssetFromContentBundle<bundle::TextAsset>("config"));
    // The only difference from the lookup above is the capital letter, so the failure comes from
    // the name and not from the bundle.
    EXPECT_FALSE(loader.GetAssetFromContentBundle<bundle::TextAsset>("Config")) << "asset names are case-sensitive";
    EXPECT_TRUE(logs.HasError("Config"));
    // The asset exists and its bundle is loaded by now, yet asking for it as a template gives
    // nothing instead of a wrongly typed object.
    EXPECT_FALSE(loader.GetAssetFromContentBundle<bundle::TemplateAsset>("config")) << "another type";
    // This form names the bundle as well as the asset. The capitals in the bundle name are
    // accepted, unlike those in an asset name.
    EXPECT_TRUE(loader.GetAssetFromContentBundle<bundle::TextAsset>(std::string("TABLES"), std::string("config"), true,
                                                                    true))
        << "bundle names are lower-cased";
    EXPECT_FALSE(loader.GetAssetFromContentBundle<bundle::TextAsset>(std::string("nosuch"), std::string("config"),
                                                                     true, true));
    EXPECT_TRUE(logs.HasError("nosuch"));
    // With one argument the text is an asset name, so this is an asset no manifest has registered,
    // not a missing bundle.
    EXPECT_FALSE(loader.GetAssetFromContentBundle<bundle::TextAsset>("levels_missing"));
}

TEST_F(ContentBundleStore, ABundleThatFailsToLoadStaysUnreachableUntilReleased) {
    TestLoader loader(Env(), dir.path().string(), E_ContentBundleType::JSON_DATA);
    StoreEncrypted(loader, dir.path(), DataBundles());
    // Overwritten after the set was stored, so the asset name is still registered and the lookup
    // gets as far as the broken file.
    WriteAll(dir / "tables", "garbage, not an encrypted bundle");
    auto* tables = loader.Add("tables");
    EXPECT_FALSE(loader.GetAssetFromContentBundle<bundle::TextAsset>("config"));
    // LOADED says here only that the attempt has ended. Whether there is a bundle to use is told
    // by isLoaded(), so code must not rely on the state alone.
    EXPECT_EQ(tables->eLoadState, E_LoadState::LOADED);
    EXPECT_FALSE(tables->isLoaded());
    EXPECT_TRUE(logs.HasError("tables"));
}

TEST_F(ContentBundleStore, UnloadAllReleasesBundlesWithTheObjectsTakenFromThem) {
    TestLoader loader(Env(), dir.path().string(), E_ContentBundleType::JSON_DATA);
    StoreEncrypted(loader, dir.path(), DataBundles());
    auto* tables = loader.Add("tables");
    auto config = loader.GetAssetFromContentBundle<bundle::TextAsset>("config");
    ASSERT_TRUE(config);

    // With false, a bundle that was asked for directly stays loaded and the objects taken from it
    // stay usable.
    loader.UnloadAllContentBundle(false);
    EXPECT_TRUE(tables->isLoaded());
    EXPECT_FALSE(config->IsDestroyed());

    // With true the same bundle goes, and the config object still held by the test is destroyed
    // with it.
    loader.UnloadAllContentBundle(true);
    EXPECT_FALSE(tables->isLoaded());
    // The state goes back as well as the handle, unlike after a failed load, where it stays
    // LOADED.
    EXPECT_EQ(tables->eLoadState, E_LoadState::UNLOAD);
    EXPECT_TRUE(config->IsDestroyed());
    // The bundle can be loaded again afterwards.
    EXPECT_TRUE(loader.GetAssetFromContentBundle<bundle::TextAsset>("config"));
}

TEST_F(ContentBundleStore, PlatformManifestIsReplacedOnlyByOneThatLoads) {
    const fs::path folder = dir / "DownloadResource";
    TestLoader loader(Env(), folder.string(), E_ContentBundleType::RESOURCE);
    // The two versions differ only in the bundle's hash, all ones against all twos, so a hash read
    // back tells which manifest is in use.
    const auto v1 = bundle::WritePlatformManifestBundle(
        "Android", bundle::BundleManifest({{"intro_041", bundle::Hash128::Parse(std::string(32, '1')), {}}}));
    const auto v2 = bundle::WritePlatformManifestBundle(
        "Android", bundle::BundleManifest({{"intro_041", bundle::Hash128::Parse(std::string(32, '2')), {}}}));

    // A missing folder is made (and noted in the crash log); a good download becomes the local file.
    auto first = loader.CreateManageFile(v1);
    ASSERT_TRUE(first);
    EXPECT_EQ(breadcrumbs.size(), 1u);
    // The platform manifest is stored byte for byte as downloaded, unlike the bundles, which
    // EncryptFile encrypts.
    EXPECT_EQ(ReadAll(folder / "Android"), v1);
    first->Unload(false);

    // A bad download leaves the local one in use.
    auto kept = loader.CreateManageFile(Bytes("<html>gateway error</html>"));
    ASSERT_TRUE(kept);
    // The call still returns a usable bundle after the bad download, and its hash of ones shows
    // that it is the first version.
    EXPECT_EQ(kept->LoadManifest()->manifest().GetBundleHash("intro_041").ToString(), std::string(32, '1'));
    EXPECT_EQ(ReadAll(folder / "Android"), v1);
    kept->Unload(false);

    auto second = loader.CreateManageFile(v2);
    ASSERT_TRUE(second);
    // A manifest that loads replaces the local file even though one is already there.
    EXPECT_EQ(ReadAll(folder / "Android"), v2);
    second->Unload(false);

    // A local file that does not load is deleted.
    WriteAll(folder / "Android", "broken");
    EXPECT_FALSE(loader.GetContentBundle());
    EXPECT_FALSE(fs::exists(folder / "Android"));
    // With the local file gone there is nothing to fall back on, so the same kind of bad download
    // that was survived above now gives no bundle.
    EXPECT_FALSE(loader.CreateManageFile(Bytes("still broken")));
}

}  // namespace
}  // namespace mw
