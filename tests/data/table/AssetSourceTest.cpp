// Reading text assets from a package folder, and JsonManager's logging around it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/asset/PackageFolderAssetSource.h"
#include "data/table/JsonManager.h"
#include "data/table/TableTestSupport.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

// Lays out a package whose two sub folders both hold a config.json with different text, so the
// text found tells which folder answered.
class PackageFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps tests of one run apart, since they share the same seed.
        root = fs::temp_directory_path() / ("mw_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted earlier run may have left under the same name.
        fs::remove_all(root);
        fs::create_directories(root / "content" / "tables");
        fs::create_directories(root / "content" / "levels");
        Write(root / "content" / "tables" / "config.json", "{\"from\":\"tables\"}");
        Write(root / "content" / "levels" / "config.json", "{\"from\":\"levels\"}");
        Write(root / "content" / "levels" / "1.json", "{\"width\":1}");
        // Lies exactly where "../../secret" would lead from content/tables.
        Write(root / "secret.json", "outside the package");
    }
    void TearDown() override { fs::remove_all(root); }
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    fs::path root;
};

// "config" exists in both folders and the first one listed wins. "1" exists only in the second, so
// the search goes on after a miss, and "2" is in neither.
TEST_F(PackageFolderTest, FindsAssetsInSubFolderOrder) {
    PackageFolderAssetSource source(root / "content", {"tables", "levels"});
    EXPECT_EQ(source.GetTextAsset("config"), "{\"from\":\"tables\"}");
    EXPECT_EQ(source.GetTextAsset("1"), "{\"width\":1}");
    EXPECT_EQ(source.GetTextAsset("2"), std::nullopt);
}

TEST_F(PackageFolderTest, NamesThatAreNotBareNamesNeverReachTheDisk) {
    auto source = PackageFolderAssetSource::ForContentFolder(root / "content");
    testing::LogCapture log;
    // content/levels/1.json does exist, so "levels/1" has to fail for its slash and not for a
    // missing file.
    for (const char* name : {"../../secret", "../secret", "levels/1", "/etc/passwd", "..", ".hidden", "", "a\\b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(source->GetTextAsset(name), std::nullopt);
        EXPECT_EQ(source->FindFile(name), std::nullopt);
    }
    EXPECT_TRUE(log.Contains("asset name refused"));
    // Legitimate names with the characters the tile sets use.
    EXPECT_TRUE(IsValidAssetName("4001_Base_Blocks(Element)"));
    EXPECT_TRUE(IsValidAssetName("12"));
}

TEST(JsonManagerTest, MissingAndBrokenAssetsAreLoggedByName) {
    testing::ScopedAssetSource source;
    // Cut off inside the array, so the asset is found but cannot be parsed.
    source->assets["broken"] = "{\"a\": [1, 2";
    testing::LogCapture log;
    EXPECT_EQ(JsonManager::Instance()->LoadJson("absent"), std::nullopt);
    EXPECT_EQ(JsonManager::Instance()->LoadJson("broken"), std::nullopt);
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "absent json is null");
    // rfind with position 0 is a starts-with test; the parser's own wording after the prefix is
    // left open.
    EXPECT_EQ(errors[1].rfind("broken.json  Parse error[" + JsonManager::GetParseErrorHelpLink() + "]", 0), 0u)
        << errors[1];
}

TEST(JsonManagerTest, NoSourceMeansNoAsset) {
    // The source is global to the process, so it is saved here and put back at the end. The checks
    // between are EXPECTs, which do not return early and skip that.
    auto previous = GetDataAssetSource();
    SetDataAssetSource(nullptr);
    testing::LogCapture log;
    EXPECT_EQ(JsonManager::Instance()->LoadJson("config"), std::nullopt);
    EXPECT_TRUE(log.Contains("config json is null"));
    SetDataAssetSource(previous);
}

}  // namespace
}  // namespace mw
