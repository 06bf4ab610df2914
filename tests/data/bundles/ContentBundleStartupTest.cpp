// Start-up through the bundles built from content/ by the build: the manager seeds and checks the data
// bundles against the content-server peer, the tables load through them, and the art loader exists
// once the data bundles are ready.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/bundles/ContentBundleAssetSource.h"
#include "data/bundles/ContentBundleManager.h"
#include "data/table/JsonManager.h"
#include "data/table/TableManager.h"
#include "platform/engine/StaticState.h"
#include "platform/io/Preferences.h"
#include "platform/net/Http.h"
#include "tests/data/bundles/BundleTestSupport.h"
#include "support/TestPaths.h"

namespace mw {
namespace {

using namespace bundletest;

// Runs the manager's start-up against a real content server process, with the built bundles copied
// into a scratch folder for each test. The fixture installs an environment that points at that
// folder, the HTTP client and the preferences, and the manager then works through its data pass
// while frames are stepped. Once the ready callback has fired, the bundle-backed data source is
// installed, and the tables and level maps are read through it. The manager and the data source
// are reached through static state, so TearDown resets it while the fixture's members still exist.
class ContentBundleStartup : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path built = BinaryDir();
        // A fatal failure in SetUp keeps the test body from running, so a missing build folder is
        // reported once, here.
        ASSERT_TRUE(fs::exists(built / "package/jsondata/Android")) << "the build makes the package folder";
        // Tests work on copies, so the build output stays as it was for the next test.
        fs::copy(built / "package", package, fs::copy_options::recursive);
        fs::copy(built / "cdn", cdn, fs::copy_options::recursive);
        prefs = std::make_unique<io::Preferences>((dir / "prefs").string());
    }
    void TearDown() override {
        SetDataAssetSource(nullptr);
        ResetStaticState();
    }

    // The order matters: the environment is in place before the manager starts, and the data
    // source is set only after the callback, when the bundles it reads from are ready. The pass
    // needs frames to advance, which is why the art loader can be checked as absent right after
    // the call.
    void Initialize(const std::string& url) {
        UseServer(url);
        bool ready = false;
        ContentBundleManager::Instance()->Initialize([&ready] { ready = true; });
        EXPECT_FALSE(ContentBundleManager::Instance()->downloadResource()) << "no art loader before the data";
        ASSERT_TRUE(RunUntil(engine, [&ready] { return ready; }));
        SetDataAssetSource(std::make_shared<ContentBundleAssetSource>());
    }
    // Separate from Initialize so that a test can start the manager itself and act before the pass
    // has ended.
    void UseServer(const std::string& url) {
        ContentBundleEnvironment env;
        env.persistentDataFolder = (dir / "persist").string();
        env.packageFolder = package.string();
        env.cdnBaseUrl = url;
        env.http = &http;
        env.devicePreferences = prefs.get();
        environment = ContentBundleManager::InstallEnvironment(env);
    }

    // Declared first: the paths below are built from it, and the folder is deleted after the other
    // members are gone.
    ScratchDir dir;
    LogCapture logs;
    Engine engine;
    net::HttpClient http{net::HttpOptions{10.0, 30.0}};  // limits only a broken transfer runs into
    std::unique_ptr<io::Preferences> prefs;
    const fs::path package = dir / "package";
    const fs::path cdn = dir / "cdn";
    Scoped<std::optional<ContentBundleEnvironment>> environment;  // goes before what it points at
};

TEST_F(ContentBundleStartup, FirstStartSeedsFromThePackageAndLoadsTheTables) {
    ServerProcess server(cdn);
    Initialize(server.url());
    // The fallback differs from the expected version, so this passes only if start-up has stored
    // one.
    EXPECT_EQ(prefs->GetString("appVersion", "0.0.0"), "2.3.0");

    TableManager tables;
    bool loaded = false;
    const TableManager::LoadResult result = tables.LoadAllData([&loaded] { loaded = true; });
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(loaded);

    // The same values as the source files of content/.
    const auto config = nlohmann::json::parse(ReadText(fs::path(test::TestSourceDir()) / "content/tables/config.json"));
    // Each source row is looked up by its id, so a row lost on the way through the bundles fails
    // as well as a changed value.
    for (const auto& row : config["listconfigRow"]) {
        const auto* got = tables.GetconfigRow(row["id"].get<int32_t>());
        ASSERT_TRUE(got);
        EXPECT_EQ(got->value, row["value"].get<int32_t>());
    }
    EXPECT_TRUE(JsonManager::Instance()->LoadJson("1")) << "level maps load through the bundles";
    EXPECT_TRUE(JsonManager::Instance()->LoadJson("4001_Base_Blocks(Element)")) << "tile sets too";
    EXPECT_EQ(logs.Errors(), 0u);
    // Nothing needed fetching: the package and the server hold the same bundles.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ContentBundleStartup, DishArtIsFoundAfterItsDownloadAndUnloadAllReleasesEverything) {
    ServerProcess server(cdn);
    Initialize(server.url());
    ContentBundleManager* manager = ContentBundleManager::Instance();
    ContentBundleLoaderDownloadResource* art = manager->downloadResource();
    ASSERT_TRUE(art);

    int completes = 0;
    // Declared after the counter it writes to, so the subscription ends before the counter does.
    Subscription counting = art->delegateDownloadComplete.Subscribe([&completes] { ++completes; });
    art->Download({"Intro_041"});
    ASSERT_TRUE(RunUntil(engine, [&completes] { return completes > 0; }));
    EXPECT_TRUE(art->IsDownloadedContentBundle("Intro_041"));
    auto intro = art->GetAssetFromContentBundle<bundle::TemplateAsset>("Intro_041");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->data()["components"][0]["type"], "DownloadFoodAnimation");

    auto config = manager->jsonData()->GetAssetFromContentBundle<bundle::TextAsset>("config");
    ASSERT_TRUE(config);
    // One call covers both loaders: intro came from the art loader and config from the data
    // loader. Both objects count as destroyed although the test still holds them.
    manager->UnloadAll();
    EXPECT_TRUE(intro->IsDestroyed());
    EXPECT_TRUE(config->IsDestroyed());
    // The records themselves stay listed after the release; only their bundles are gone.
    for (const auto& r : manager->jsonData()->records()) EXPECT_FALSE(r->isLoaded()) << r->contentBundleName;
    for (const auto& r : art->records()) EXPECT_FALSE(r->isLoaded()) << r->contentBundleName;
}

TEST_F(ContentBundleStartup, ASecondInitializeIsIgnoredWhileTheFirstRunsAndAfterIt) {
    ServerProcess server(cdn);
    // Only the environment is set here, because the second call must come while the first pass is
    // still running.
    UseServer(server.url());
    ContentBundleManager* manager = ContentBundleManager::Instance();
    int firstCalls = 0, secondCalls = 0;
    manager->Initialize([&firstCalls] { ++firstCalls; });
    ContentBundleLoaderJsonData* data = manager->jsonData();
    // Called again before the data pass has ended: that pass runs on the loader it would replace.
    manager->Initialize([&secondCalls] { ++secondCalls; });
    EXPECT_EQ(manager->jsonData(), data);
    ASSERT_TRUE(RunUntil(engine, [&firstCalls] { return firstCalls > 0; }));
    ContentBundleLoaderDownloadResource* art = manager->downloadResource();
    ASSERT_TRUE(art);
    const size_t requests = server.Requests().size();

    manager->Initialize([&secondCalls] { ++secondCalls; });
    // Half a second of game time, so that a second pass started by mistake would have frames in
    // which to show itself.
    for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60.0);
    EXPECT_EQ(firstCalls, 1);
    // The ignored call's callback is dropped, not kept for later.
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(manager->jsonData(), data);
    EXPECT_EQ(manager->downloadResource(), art);
    EXPECT_EQ(server.Requests().size(), requests) << "no second pass";
    EXPECT_TRUE(logs.HasError("called twice"));
    SetDataAssetSource(std::make_shared<ContentBundleAssetSource>());
    TableManager tables;
    EXPECT_TRUE(tables.LoadAllData([] {}).ok) << "the tables still load through the first pass's bundles";
}

}  // namespace
}  // namespace mw
