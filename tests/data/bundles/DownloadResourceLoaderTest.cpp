// The on-demand art loader against the content-server peer: the patch check, downloads with progress,
// every failure reason reaching the caller, and a full disk.
#include <gtest/gtest.h>

#include "data/bundles/ContentBundleLoaderDownloadResource.h"
#include "platform/io/FaultyFileOps.h"
#include "platform/net/Http.h"
#include "tests/data/bundles/BundleTestSupport.h"

namespace mw {
namespace {

using namespace bundletest;
using Reason = ContentBundleLoaderDownloadResource::E_FailReason;

// Requests are logged with the leading slash, so this prefix plus a lower-case bundle name is what
// CountRequests is asked for. The fault arguments below name the same files without that slash.
constexpr const char* kArtPath = "/AssetBundles/2.3.0/DownloadResource/Android/";

// Loaders made here share one persistent folder, so dropping a loader and calling Make again
// stands for a restart of the game on the same device. Their callbacks capture the fixture, so a
// loader must not outlive the test body.
class ArtLoader : public ::testing::Test {
protected:
    // The server offers two bundles and the device starts empty. The 64 KiB size leaves room for
    // partial progress on a paced server and for the 16 KiB disk limit of the full-disk tests.
    void SetUp() override {
        host = GameObject::Create("art host")->AddComponent<Host>();
        WriteSet(serverArt, ArtBundles({41, 42}, 64 * 1024));
    }

    // The environment is copied from the fixture's state at this moment, so a test that wants its
    // own file layer has to set files before it calls Make.
    std::unique_ptr<ContentBundleLoaderDownloadResource> Make(const std::string& url) {
        ContentBundleEnvironment env;
        env.persistentDataFolder = persist.string();
        env.cdnBaseUrl = url;
        env.http = &http;
        env.files = files;
        // The dialog is not answered here. Keeping the retry lets a test free the disk, or run
        // another pass, before it presses the button.
        env.showLocalSpaceLackPopup = [this](std::function<void()> retry) {
            ++diskFullDialogs;
            diskFullRetry = std::move(retry);
        };
        auto loader = std::make_unique<ContentBundleLoaderDownloadResource>(env);
        loader->SetRoutineHost(host);
        loader->Initialize();
        // The arguments are the number of bundles to fetch, the zero-based index of the current
        // one and the fraction done. With two bundles the index runs from 0 to 1 while the count
        // stays 2.
        loader->delegateDownloadProgress.SubscribeForLifetime([this](int32_t n, int32_t i, float p) { progress.push_back({n, i, p}); });
        loader->delegateDownloadComplete.SubscribeForLifetime([this] { ++completes; });
        loader->delegateDownloadFail.SubscribeForLifetime([this](Reason r) { fails.push_back(r); });
        return loader;
    }
    // The dialog count is left alone on purpose of the wait in Pass: a test that has seen the
    // dialog must set diskFullDialogs to 0 itself, or its next Pass returns before anything has
    // happened.
    void ResetEvents() {
        progress.clear();
        completes = 0;
        fails.clear();
    }
    // Starts a pass (Download with names, or CheckPatch without) and waits for its one report.
    void Pass(ContentBundleLoaderDownloadResource& loader, std::optional<std::vector<std::string>> names = {}) {
        ResetEvents();
        // No value means a patch check. An empty list would still be a value and would go to
        // Download.
        if (names) {
            loader.Download(*names);
        } else {
            loader.CheckPatch();
        }
        // A completion, a failure or the disk-full dialog ends the wait, since the dialog comes in
        // place of a failure report and waiting for the other two alone would time out.
        EXPECT_TRUE(RunUntil(engine, [this] { return completes + fails.size() + diskFullDialogs > 0; }))
            << "the pass never reported";
    }
    // The name inside the template is compared as well, so a lookup that returned some other
    // bundle's asset would not count as found. A null asset ends the test before data is touched.
    static bool FindsArt(ContentBundleLoaderDownloadResource& loader, const std::string& name) {
        auto t = loader.GetAssetFromContentBundle<bundle::TemplateAsset>(name);
        return t && t->data()["name"] == name;
    }

    struct Progress {
        int32_t n, i;
        float p;
    };

    ScratchDir dir;
    LogCapture logs;
    Engine engine;
    net::HttpClient http{net::HttpOptions{10.0, 30.0}};  // limits only a broken transfer runs into
    // Null unless a test puts in a faulty layer before Make.
    io::Files* files = nullptr;
    Host* host = nullptr;
    const fs::path cdn = dir / "cdn";
    const fs::path serverArt = cdn / "AssetBundles/2.3.0/DownloadResource/Android";
    const fs::path persist = dir / "persist";
    const fs::path local = persist / "DownloadResource";
    std::vector<Progress> progress;
    int completes = 0;
    std::vector<Reason> fails;
    int diskFullDialogs = 0;
    std::function<void()> diskFullRetry;
};

// A patch check refreshes what the device already holds. With nothing stored it has to read the
// platform file to know that, and then stops.
TEST_F(ArtLoader, PatchCheckOnACleanDeviceDownloadsNothing) {
    ServerProcess server(cdn);
    auto loader = Make(server.url());
    Pass(*loader);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(fails.empty());
    // The whole request log is compared, so a single extra fetch fails the test. Android appears
    // twice in the path: first the folder, then the platform file of the same name.
    EXPECT_EQ(server.Requests(), std::vector<std::string>{std::string("200 ") + kArtPath + "Android"});
    EXPECT_FALSE(loader->IsDownloadedContentBundle("Intro_041"));
    EXPECT_FALSE(FindsArt(*loader, "Intro_041"));
}

TEST_F(ArtLoader, DishArtDownloadsWithProgressAndIsThenFound) {
    // Without the pacing the bundle could arrive in one piece and no report between 0 and 1 would
    // be seen.
    ServerProcess server(cdn, {"--pace", "4096:3"});
    auto loader = Make(server.url());
    Pass(*loader, std::vector<std::string>{"Intro_041"});
    ASSERT_EQ(completes, 1);
    EXPECT_TRUE(fails.empty());
    ASSERT_FALSE(progress.empty());
    float last = 0;
    bool midway = false;
    for (const Progress& p : progress) {
        EXPECT_EQ(p.n, 1);
        EXPECT_EQ(p.i, 0);
        // Equal values may repeat, but the fraction must not fall back while the one bundle loads.
        EXPECT_GE(p.p, last);
        EXPECT_LE(p.p, 1.0f);
        midway = midway || (p.p > 0 && p.p < 1);
        last = p.p;
    }
    EXPECT_TRUE(midway) << "progress moves between 0 and 1";

    EXPECT_TRUE(loader->IsDownloadedContentBundle("Intro_041"));
    // The lookup ignores case: the asset is called Intro_041 while the bundle and its file are
    // intro_041.
    EXPECT_TRUE(loader->IsDownloadedContentBundle("intro_041"));
    EXPECT_FALSE(loader->IsDownloadedContentBundle("Intro_042"));
    EXPECT_TRUE(FindsArt(*loader, "Intro_041"));
    EXPECT_EQ(ReadAll(local / "intro_041"), ReadAll(serverArt / "intro_041")) << "the bundle is stored plain";
    // The manifest beside the plain bundle is encrypted, so it has to go through DecryptFile
    // before it can be compared with the server's copy.
    EXPECT_EQ(loader->DecryptFile((local / "intro_041.manifest").string()), ReadAll(serverArt / "intro_041.manifest"));

    // The next start registers what is on the device without fetching it again.
    loader.reset();
    auto next = Make(server.url());
    Pass(*next);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(next->IsDownloadedContentBundle("Intro_041"));
    EXPECT_TRUE(FindsArt(*next, "Intro_041"));
    // One request across both starts shows that the second start took the bundle from disk.
    EXPECT_EQ(server.CountRequests(std::string(kArtPath) + "intro_041"), 1u);
}

// Three names are asked for, but Intro_099 is not in the platform manifest and drops out, so the
// count is 2. INTRO_042 still finds its bundle because requested names are matched without regard
// to case.
TEST_F(ArtLoader, ProgressCountsBundlesFinishedBeforeTheCurrentOne) {
    ServerProcess server(cdn, {"--pace", "8192:2"});
    auto loader = Make(server.url());
    Pass(*loader, std::vector<std::string>{"Intro_041", "INTRO_042", "Intro_099"});
    ASSERT_EQ(completes, 1);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front().i, 0);
    // The last report carries index 1, the second bundle, which proves that the index moved on
    // after the first one finished.
    EXPECT_EQ(progress.back().i, 1);
    for (const Progress& p : progress) EXPECT_EQ(p.n, 2) << "a name the manifest does not list is ignored";
    EXPECT_TRUE(FindsArt(*loader, "Intro_042"));
}

TEST_F(ArtLoader, OnlyChangedOrMissingArtIsFetched) {
    ServerProcess server(cdn);
    auto loader = Make(server.url());
    Pass(*loader, std::vector<std::string>{"Intro_041"});
    ASSERT_EQ(completes, 1);
    loader.reset();

    auto same = Make(server.url());
    // Intro_077 is unknown to the server. The pass must still complete, as an unlisted name is
    // dropped instead of being treated as a failed download.
    Pass(*same, std::vector<std::string>{"Intro_041", "Intro_077"});
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(server.CountRequests(std::string(kArtPath) + "intro_041"), 1u) << "unchanged: not fetched again";
    same.reset();

    // A new version on the server is fetched by any check, with or without a request.
    WriteSet(serverArt, ArtBundles({41, 42}, 64 * 1024, 2));
    auto changed = Make(server.url());
    Pass(*changed);
    EXPECT_EQ(completes, 1);
    // The count covers the whole test: one request from the first download and one for the new
    // version.
    EXPECT_EQ(server.CountRequests(std::string(kArtPath) + "intro_041"), 2u);
    // Bundle 42 changed on the server too, but it is neither on the device nor asked for, so the
    // check leaves it there.
    EXPECT_EQ(server.CountRequests(std::string(kArtPath) + "intro_042"), 0u);
    auto t = changed->GetAssetFromContentBundle<bundle::TemplateAsset>("Intro_041");
    ASSERT_TRUE(t);
    // Reading the variant shows that the new content is registered, which the request count alone
    // would not prove.
    EXPECT_EQ(t->data()["variant"], 2);
}

// The reasons separate the stages of a pass: the platform file, the transfer of the bundle, the
// transfer of its manifest, and the opening of a bundle that did arrive. A 404 or a cut connection
// is a network failure; garbage or a truncated body is a file that cannot be loaded.
TEST_F(ArtLoader, EveryFailureReachesTheCallerAndLeavesNothingBehind) {
    struct Case {
        const char* what;
        std::vector<std::string> serverArgs;
        bool down;
        Reason reason;
    } cases[] = {
        {"server down, no local manifest", {}, true, Reason::MANAGE_NOT_EXIST},
        {"platform file garbage, no local one", {"--fault", "AssetBundles/2.3.0/DownloadResource/Android/Android=garbage"},
         false, Reason::MANAGE_INVALID},
        {"bundle 404", {"--fault", "AssetBundles/2.3.0/DownloadResource/Android/intro_041=notfound"}, false,
         Reason::RESOURCE_NETWORK},
        {"bundle cut off", {"--fault", "AssetBundles/2.3.0/DownloadResource/Android/intro_041=cut"}, false,
         Reason::RESOURCE_NETWORK},
        {"manifest 404", {"--fault", "AssetBundles/2.3.0/DownloadResource/Android/intro_041.manifest=notfound"}, false,
         Reason::MANIFEST_NETWORK},
        {"bundle garbage", {"--fault", "AssetBundles/2.3.0/DownloadResource/Android/intro_041=garbage"}, false,
         Reason::RESOURCE_FILE_NULL},
        {"bundle truncated", {"--fault", "AssetBundles/2.3.0/DownloadResource/Android/intro_041=truncated"}, false,
         Reason::RESOURCE_FILE_NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty store is part of the setup: with a platform file left from an earlier case the
        // loader could fall back to it, and the two MANAGE reasons would not come up.
        fs::remove_all(local);
        std::unique_ptr<ServerProcess> server;
        // With no server process, the loader gets an address where nothing answers.
        if (!c.down) server = std::make_unique<ServerProcess>(cdn, c.serverArgs);
        auto loader = Make(c.down ? DownUrl() : server->url());
        Pass(*loader, std::vector<std::string>{"Intro_041"});
        // Comparing the whole list also proves that the failure is reported once and not repeated
        // for later steps.
        EXPECT_EQ(fails, std::vector<Reason>{c.reason});
        EXPECT_EQ(completes, 0);
        EXPECT_FALSE(fs::exists(local / "intro_041"));
        // Bundle and manifest stand or fall as a pair, so the file that could be fetched must not
        // stay behind when the other one fails.
        EXPECT_FALSE(fs::exists(local / "intro_041.manifest"));
        EXPECT_FALSE(loader->IsDownloadedContentBundle("Intro_041"));
        EXPECT_EQ(loader->contentBundleNames().count("Intro_041"), 0u) << "no asset left pointing at deleted files";
    }
}

// The failure of the second bundle is the pass's one report, yet the first is registered and
// usable. A caller that hears a failure therefore cannot assume that nothing new arrived.
TEST_F(ArtLoader, AFailureKeepsWhatTheSamePassFinishedBefore) {
    ServerProcess server(cdn, {"--fault", "AssetBundles/2.3.0/DownloadResource/Android/intro_042=notfound"});
    auto loader = Make(server.url());
    Pass(*loader, std::vector<std::string>{"Intro_041", "Intro_042"});
    EXPECT_EQ(fails, std::vector<Reason>{Reason::RESOURCE_NETWORK});
    EXPECT_TRUE(loader->IsDownloadedContentBundle("Intro_041"));
    EXPECT_TRUE(fs::exists(local / "intro_041"));
    EXPECT_FALSE(loader->IsDownloadedContentBundle("Intro_042"));
}

TEST_F(ArtLoader, UnreachableServerFallsBackToTheLocalManifest) {
    {
        // The inner block ends both the server and the loader, so what follows has just the files
        // on disk to work with.
        ServerProcess server(cdn);
        auto loader = Make(server.url());
        Pass(*loader, std::vector<std::string>{"Intro_041"});
        ASSERT_EQ(completes, 1);
    }
    // The platform file saved by the first pass stands in for the server's. Its hash for bundle 41
    // matches the stored copy, so nothing has to be fetched.
    auto offline = Make(DownUrl());
    Pass(*offline, std::vector<std::string>{"Intro_041"});
    EXPECT_EQ(completes, 1) << "art on the device needs no server";
    EXPECT_TRUE(FindsArt(*offline, "Intro_041"));
    offline.reset();

    auto missing = Make(DownUrl());
    Pass(*missing, std::vector<std::string>{"Intro_042"});
    // The local platform file lists bundle 42, so the pass gets beyond the manifest stage and
    // fails at the transfer. That is why the reason is RESOURCE_NETWORK and not MANAGE_NOT_EXIST.
    EXPECT_EQ(fails, std::vector<Reason>{Reason::RESOURCE_NETWORK});
}

TEST_F(ArtLoader, CorruptLocalManifestIsDeletedAndFetchedAgainInTheSamePass) {
    ServerProcess server(cdn);
    {
        auto loader = Make(server.url());
        Pass(*loader, std::vector<std::string>{"Intro_041"});
        ASSERT_EQ(completes, 1);
    }
    // Stored manifests are encrypted, so plain text in this place cannot be decrypted, and the
    // version of the bundle on disk is no longer known.
    WriteAll(local / "intro_041.manifest", "not encrypted at all");
    auto loader = Make(server.url());
    Pass(*loader, std::vector<std::string>{"Intro_041"});
    EXPECT_EQ(completes, 1);
    // The bundle itself was intact but is fetched a second time, because without a readable
    // manifest it cannot be compared with the server.
    EXPECT_EQ(server.CountRequests(std::string(kArtPath) + "intro_041"), 2u);
    EXPECT_TRUE(FindsArt(*loader, "Intro_041"));
}

TEST_F(ArtLoader, FullDiskShowsTheDialogWhoseRetryRunsThePassAgain) {
    // The fault layer and the Files object built on it are declared before the loader, so they are
    // destroyed after it.
    io::FaultyFileOps ops;
    io::Files faulty(ops);
    files = &faulty;
    ServerProcess server(cdn);
    auto loader = Make(server.url());
    // The limit is set after Make, so it counts what the pass writes.
    ops.FillDiskAfter(16 * 1024);  // the platform file fits, the bundle does not
    Pass(*loader, std::vector<std::string>{"Intro_041"});
    EXPECT_EQ(diskFullDialogs, 1);
    EXPECT_TRUE(fails.empty()) << "the dialog takes the failure's place";
    EXPECT_EQ(completes, 0);
    ASSERT_TRUE(diskFullRetry);

    // With the space back, the stored callback is enough to finish the job: the request is still
    // queued in the loader and no names are passed again.
    ops.Clear();
    diskFullDialogs = 0;
    ResetEvents();
    diskFullRetry();
    EXPECT_TRUE(RunUntil(engine, [this] { return completes > 0 || !fails.empty(); }));
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(FindsArt(*loader, "Intro_041"));
}

// EIO is a write error but not a full disk, so asking the player to free space would not help. The
// failure has to arrive through the normal event.
TEST_F(ArtLoader, AnotherWriteErrorIsReportedInsteadOfLeavingTheCallerWaiting) {
    io::FaultyFileOps ops;
    io::Files faulty(ops);
    files = &faulty;
    ServerProcess server(cdn);
    auto loader = Make(server.url());
    // The platform file goes in (its write and its move into place), the bundle does not.
    ops.FailNext(io::FaultyFileOps::Op::Rename, EIO, 1, /*skip=*/2);
    Pass(*loader, std::vector<std::string>{"Intro_041"});
    EXPECT_EQ(diskFullDialogs, 0);
    // DISK_FULL is also the reason for write errors of other kinds. A disk that is really full
    // shows the dialog and sends no failure.
    EXPECT_EQ(fails, std::vector<Reason>{Reason::DISK_FULL});
}

// The event must survive a list of handlers that shrinks while it is being walked.
TEST_F(ArtLoader, HandlersMayRemoveThemselvesWhileTheEventFires) {
    ServerProcess server(cdn);
    auto loader = Make(server.url());
    int startUpCalls = 0;
    // Both are declared before the handlers that capture them, since either handler drops both
    // subscriptions.
    Subscription onComplete, onFail;
    onComplete = loader->delegateDownloadComplete.Subscribe([&] {
        ++startUpCalls;
        onComplete.Reset();
        onFail.Reset();
    });
    onFail = loader->delegateDownloadFail.Subscribe([&](Reason) {
        ++startUpCalls;
        onComplete.Reset();
        onFail.Reset();
    });
    Pass(*loader);
    EXPECT_EQ(startUpCalls, 1);
    EXPECT_EQ(completes, 1) << "the other handler still ran";
    // Pass clears completes but not startUpCalls, so the values 1 and 1 mean that the fixture's
    // handler ran again while the removed one stayed silent.
    Pass(*loader);
    EXPECT_EQ(startUpCalls, 1);
    EXPECT_EQ(completes, 1);
}

TEST_F(ArtLoader, RegistrationGoesOnPastABundleWhoseManifestNoLongerReads) {
    // A third bundle gives the second start something to download. Its progress reports are the
    // moment at which the damage is done.
    WriteSet(serverArt, ArtBundles({41, 42, 43}, 64 * 1024));
    ServerProcess server(cdn, {"--pace", "4096:3"});
    {
        auto earlier = Make(server.url());
        Pass(*earlier, std::vector<std::string>{"Intro_041", "Intro_042"});
        ASSERT_EQ(completes, 1);
    }
    // The next start: the check reads both manifests, then the first one is damaged before the pass
    // registers what is on the device.
    auto loader = Make(server.url());
    bool damaged = false;
    // The first report arrives after the check and before registration, the gap this test needs.
    // The flag keeps later reports from writing the file again.
    Subscription damage = loader->delegateDownloadProgress.Subscribe([&](int32_t, int32_t, float) {
        if (!damaged) WriteAll(local / "intro_041.manifest", "damaged");
        damaged = true;
    });
    Pass(*loader, std::vector<std::string>{"Intro_043"});
    ASSERT_TRUE(damaged);
    // The pass ends in one failure although two bundles were registered, so the error is held back
    // until the rest has been handled.
    EXPECT_EQ(fails, std::vector<Reason>{Reason::RESOURCE_MANIFEST_DECRYPT});
    EXPECT_EQ(completes, 0);
    EXPECT_TRUE(FindsArt(*loader, "Intro_042")) << "the bundle after the unreadable one is registered";
    EXPECT_TRUE(FindsArt(*loader, "Intro_043"));
    // The unreadable bundle is dropped from memory and disk together. Files left here would be
    // counted as downloaded while no asset could be loaded from them.
    EXPECT_FALSE(loader->IsDownloadedContentBundle("Intro_041"));
    EXPECT_FALSE(fs::exists(local / "intro_041"));
    EXPECT_FALSE(fs::exists(local / "intro_041.manifest"));
    EXPECT_EQ(loader->contentBundleNames().count("Intro_041"), 0u);
}

// A second caller (the start-up check, or the popup asked again) while a pass is fetching: each bundle
// is fetched once, and each caller hears of the end.
TEST_F(ArtLoader, ArtAskedForAgainWhileItDownloadsIsFetchedOnceAndEveryCallerIsAnswered) {
    struct Case {
        const char* what;
        std::function<void(ContentBundleLoaderDownloadResource&)> askAgain;
    };
    const std::vector<Case> cases = {
        {"the same request again", [](auto& l) { l.Download({"Intro_041", "Intro_042"}); }},
        {"a part of it", [](auto& l) { l.Download({"Intro_042"}); }},
        {"a patch check", [](auto& l) { l.CheckPatch(); }},
    };
    // One server process serves the three cases, so its request log keeps growing. The counts
    // taken before each case turn the totals into differences.
    ServerProcess server(cdn, {"--pace", "4096:3"});
    const std::string first = std::string(kArtPath) + "intro_041";
    const std::string second = std::string(kArtPath) + "intro_042";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the second and third case would find both bundles stored and have nothing
        // to fetch.
        fs::remove_all(local);
        const size_t firstBefore = server.CountRequests(first);
        const size_t secondBefore = server.CountRequests(second);
        auto loader = Make(server.url());
        ResetEvents();
        loader->Download({"Intro_041", "Intro_042"});
        // The first progress report proves that a transfer is running. Asking earlier could test
        // two requests joined before the start instead of one that arrives midway.
        ASSERT_TRUE(RunUntil(engine, [this] { return !progress.empty(); }));
        c.askAgain(*loader);
        int secondCallerCompletes = 0;
        // The subscription is made after the second request, as a late caller would do it.
        Subscription secondCaller = loader->delegateDownloadComplete.Subscribe([&] { ++secondCallerCompletes; });

        // Two reports are awaited because both requests are owed one. Stopping at the first would
        // miss a second answer that never came.
        EXPECT_TRUE(RunUntil(engine, [&] { return completes + fails.size() >= 2; }));
        EXPECT_TRUE(fails.empty());
        EXPECT_EQ(completes, 2) << "one answer per ask";
        // Callers share one event, so this handler may hear the answer to the first request as
        // well as its own. One is enough for the caller to stop waiting.
        EXPECT_GE(secondCallerCompletes, 1);
        EXPECT_EQ(server.CountRequests(first) - firstBefore, 1u);
        EXPECT_EQ(server.CountRequests(second) - secondBefore, 1u);
        EXPECT_TRUE(FindsArt(*loader, "Intro_041"));
        EXPECT_TRUE(FindsArt(*loader, "Intro_042"));
        // A name left in the queue would be taken up by a later pass.
        EXPECT_TRUE(loader->downloadQueue().empty());
    }
}

TEST_F(ArtLoader, ArtAskedForAgainWhileTheDiskFullDialogWaitsIsQueuedOnce) {
    io::FaultyFileOps ops;
    io::Files faulty(ops);
    files = &faulty;
    ServerProcess server(cdn);
    const std::string bundle = std::string(kArtPath) + "intro_041";
    auto loader = Make(server.url());
    ops.FillDiskAfter(16 * 1024);
    Pass(*loader, std::vector<std::string>{"Intro_041"});
    ASSERT_EQ(diskFullDialogs, 1);
    ASSERT_EQ(loader->downloadQueue().size(), 1u) << "kept for the dialog's retry";

    // Space is freed and a patch check runs before the player presses retry.
    ops.Clear();
    diskFullDialogs = 0;
    // The first pass may already have requested the bundle before the disk filled up, so what
    // follows is measured from here.
    const size_t before = server.CountRequests(bundle);
    // The check passes no names, yet it takes up the bundle still waiting in the queue and
    // downloads it.
    Pass(*loader);
    EXPECT_EQ(diskFullDialogs, 0);
    EXPECT_TRUE(fails.empty());
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(server.CountRequests(bundle) - before, 1u);
    EXPECT_TRUE(FindsArt(*loader, "Intro_041"));

    // The retry finds nothing left to fetch and still answers the popup waiting on it.
    ResetEvents();
    // The callback is called after its work has been done by another pass. It has to bring a
    // completion all the same, or the popup behind it would wait for good.
    diskFullRetry();
    EXPECT_TRUE(RunUntil(engine, [this] { return completes > 0 || !fails.empty(); }));
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(fails.empty());
    EXPECT_EQ(server.CountRequests(bundle) - before, 1u);
    EXPECT_TRUE(FindsArt(*loader, "Intro_041"));
}

TEST_F(ArtLoader, CraftedNamesInTheArtManifestTouchNothingOutside) {
    // Seen from persist/DownloadResource, ../../evil leads to evil in the scratch folder itself.
    // The hash is well formed and not zero, so the name is what has to be refused.
    std::vector<bundle::BundleManifest::Entry> entries{
        {"../../evil", bundle::Hash128::Parse(std::string(32, 'e')), {}}};
    // The genuine entries are read before the platform file is overwritten below. Placed after the
    // hostile one, they show that a refused name does not stop the rest.
    auto real = bundle::Bundle::LoadFromFile(serverArt / "Android")->LoadManifest()->manifest().entries();
    entries.insert(entries.end(), real.begin(), real.end());
    const auto crafted = bundle::WritePlatformManifestBundle("Android", bundle::BundleManifest(entries));
    WriteAll(serverArt / "Android", std::string(crafted.begin(), crafted.end()));
    // This is where the refused name's manifest would be looked for, so a loader that deleted or
    // replaced it there would change this text.
    WriteAll(dir / "evil.manifest", "a file the loader must leave alone");
    ServerProcess server(cdn);
    auto loader = Make(server.url());
    // The hostile name is requested as well, so it comes in both through the manifest and through
    // the caller. The pass still completes for the valid one.
    Pass(*loader, std::vector<std::string>{"../../evil", "Intro_041"});
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(logs.HasError("../../evil"));
    EXPECT_EQ(ReadText(dir / "evil.manifest"), "a file the loader must leave alone");
    EXPECT_FALSE(fs::exists(dir / "evil"));
    EXPECT_EQ(server.CountRequests("evil"), 0u);
    EXPECT_TRUE(FindsArt(*loader, "Intro_041"));
}

}  // namespace
}  // namespace mw
