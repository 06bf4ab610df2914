// The bundle builder run as the build runs it: a content folder becomes the package folder and the
// content server's tree; content the game could not use stops the build.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/bundle/Bundle.h"
#include "tests/data/bundles/BundleTestSupport.h"

namespace mw {
namespace {

using namespace bundletest;

// Runs the builder as a child process and waits for it. The result is its exit code, or -1 when it
// could not be started or did not exit by itself, for example when a signal ended it.
int RunBuilder(const fs::path& content, const fs::path& out, const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{(BinaryDir() / "tools/mw_bundle_builder").string(),
                                  "--platform",
                                  "Android",
                                  "--version",
                                  "2.3.0",
                                  "--data",
                                  "tables=" + (content / "tables").string(),
                                  "--data",
                                  "tilesets=" + (content / "tilesets").string(),
                                  "--data",
                                  "levels=" + (content / "levels").string() + ":tilesets",
                                  "--resources",
                                  (content / "art").string(),
                                  "--package",
                                  (out / "package/jsondata").string(),
                                  "--server",
                                  (out / "cdn").string()};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must be complete by now: a later insert could
    // move them and leave the pointers dangling.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns an error number instead of setting errno, and takes argv[0] as a path
    // without searching PATH.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The smallest content with something for each builder argument: one file per data bundle and one
// art folder, plus a README the tables bundle must leave out.
void WriteContent(const fs::path& content) {
    WriteAll(content / "tables/config.json", R"({"listconfigRow":[{"id":1,"value":60}]})");
    WriteAll(content / "tables/README.md", "not packed");
    WriteAll(content / "tilesets/0001_Deco_Tiles.json", R"({"tiles":[]})");
    WriteAll(content / "levels/1.json", R"({"width":6})");
    WriteAll(content / "art/Intro_041/Intro_041.tmpl", R"({"name":"Intro_041","components":[]})");
}

TEST(BundleBuilder, BuildsMatchingPackageAndServerTrees) {
    ScratchDir dir;
    WriteContent(dir / "content");
    ASSERT_EQ(RunBuilder(dir / "content", dir / "out"), 0);

    const fs::path package = dir / "out/package/jsondata";
    // The version and platform folders repeat the --version and --platform values RunBuilder
    // passes.
    const fs::path json = dir / "out/cdn/AssetBundles/2.3.0/JsonData/Android";
    const fs::path art = dir / "out/cdn/AssetBundles/2.3.0/DownloadResource/Android";
    EXPECT_EQ(ListFiles(package), (std::vector<std::string>{"Android", "levels", "levels.manifest", "tables",
                                                            "tables.manifest", "tilesets", "tilesets.manifest"}));
    // Each file in the package must have an identical twin in the server's tree; f names the one
    // that differs.
    for (const std::string& f : ListFiles(package)) EXPECT_EQ(ReadAll(package / f), ReadAll(json / f)) << f;
    // The art folder Intro_041 comes out as a bundle with a lower-case name.
    EXPECT_EQ(ListFiles(art), (std::vector<std::string>{"Android", "intro_041", "intro_041.manifest"}));

    auto platform = bundle::Bundle::LoadFromFile(package / "Android");
    ASSERT_TRUE(platform);
    auto manifestAsset = platform->LoadManifest();
    ASSERT_TRUE(manifestAsset);
    const auto& manifest = manifestAsset->manifest();
    // The bundles stand in the order of the --data arguments; the art bundle is not among them, as
    // it belongs to the other tree.
    EXPECT_EQ(manifest.GetAllBundles(), (std::vector<std::string>{"tables", "tilesets", "levels"}));
    // This dependency comes from the ":tilesets" suffix on the levels argument.
    EXPECT_EQ(manifest.GetDirectDependencies("levels"), std::vector<std::string>{"tilesets"});
    auto tables = bundle::Bundle::LoadFromFile(package / "tables");
    ASSERT_TRUE(tables);
    // An asset's name is its file name without the extension, so tables/config.json becomes
    // "config".
    EXPECT_EQ(tables->GetAllAssetNames(), std::vector<std::string>{"config"}) << "only game files are packed";
    EXPECT_NE(ReadText(package / "tables.manifest").find("- Bundles/tables/config.json\n"), std::string::npos);
}

TEST(BundleBuilder, RefusesContentTheGameCouldNotFind) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
    } cases[] = {
        {"an asset name in two bundles", [](const fs::path& c) { WriteAll(c / "levels/config.json", "{}"); }},
        {"a blank in an asset path", [](const fs::path& c) { WriteAll(c / "levels/level 2.json", "{}"); }},
        {"an art folder that is no bundle name", [](const fs::path& c) { WriteAll(c / "art/Intro 42/a.tmpl", "{}"); }},
    };
    for (const Case& c : cases) {
        // A new folder per case keeps one case's bad file out of the next.
        ScratchDir dir;
        WriteContent(dir / "content");
        c.spoil(dir / "content");
        EXPECT_NE(RunBuilder(dir / "content", dir / "out"), 0) << c.what;
    }
}

}  // namespace
}  // namespace mw
