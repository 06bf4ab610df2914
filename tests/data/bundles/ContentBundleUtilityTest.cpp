// Text-manifest reading, bundle-name checks and addresses of the content-bundle store.
#include <gtest/gtest.h>

#include "data/bundles/ContentBundleUtility.h"

namespace mw {
namespace {

// Four or eight blanks before the key are accepted, three are not. A missing line and a value cut
// short, such as 0123, both come back as the zero hash, so a caller cannot tell the two apart.
TEST(ContentBundleUtility, HashLine) {
    const std::string hex = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // empty: all zero
    } cases[] = {
        {"plain", "Content:\n    Hash: " + hex + "\nAssets:\n", hex},
        {"deeper indent", "Content:\n        Hash: " + hex + "\n", hex},
        {"CRLF lines", "Content:\r\n    Hash: " + hex + "\r\nAssets:\r\n", hex},
        {"first line wins", "    Hash: " + hex + "\n    Hash: ffffffffffffffffffffffffffffffff\n", hex},
        {"no hash line", "Content:\nAssets:\n", ""},
        {"three blanks only", "   Hash: " + hex + "\n", ""},
        {"empty", "", ""},
        {"hash cut short", "    Hash: 0123\n", ""},
    };
    for (const Case& c : cases) {
        const bundle::Hash128 h = ContentBundleUtility::GetContentBundleHash(c.text);
        if (c.expected.empty()) {
            EXPECT_TRUE(h.IsZero()) << c.what;
        } else {
            EXPECT_EQ(h.ToString(), c.expected) << c.what;
        }
    }
}

// GetMinimal joins the paths between the two markers and puts a question mark before each, so an
// empty list and a missing marker both give an empty string. The markers match with a bare line
// feed, which is why the CRLF text yields nothing here although the hash reader accepts CRLF.
TEST(ContentBundleManifestUtility, AssetList) {
    struct Case {
        const char* what;
        const char* text;
        const char* expected;
    } cases[] = {
        {"two assets", "x\nAssets:\n- Bundles/Tables/config.json\n- Bundles/Tables/item.json\nDependencies:\n- a\n",
         "?Bundles/Tables/config.json?Bundles/Tables/item.json"},
        {"blanks inside a path vanish", "Assets:\n- Bundles/My Folder/a.json\nDependencies:\n", "?Bundles/MyFolder/a.json"},
        {"no assets listed", "Assets:\nDependencies:\n- a\n", ""},
        {"no start marker", "- Bundles/Tables/config.json\nDependencies:\n", ""},
        {"no end marker", "Assets:\n- Bundles/Tables/config.json\n", ""},
        {"CRLF has no markers", "Assets:\r\n- Bundles/Tables/config.json\r\nDependencies:\r\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ContentBundleManifestUtility::GetMinimal(c.text), c.expected) << c.what;
}

TEST(ContentBundleManifestUtility, RegisteredExtensions) {
    struct Case {
        const char* path;
        bool valid;
    } cases[] = {
        {"Bundles/Tables/config.json", true}, {"Bundles/Intro_041/Intro_041.tmpl", true},
        {"Bundles/Sound/a.ogg", true},        {"Bundles/Sound/a.wav", true},
        {"Bundles/Font/a.otf", true},         {"Bundles/Intro_041/Intro_041.png", false},
        {"Bundles/Tables/readme.txt", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ContentBundleManifestUtility::IsValid(c.path), c.valid) << c.path;
}

// Dots, hyphens, underscores and digits are fine inside a lower-case name.
TEST(ContentBundleUtility, OnlyPlainBundleNamesBecomeFileNames) {
    for (const char* ok : {"tables", "intro_041", "levels-2", "a.b"}) {
        EXPECT_TRUE(ContentBundleUtility::IsSafeBundleName(ok)) << ok;
    }
    // Besides path parts and upper case, the list holds names that would meet the store's own
    // files: temp is the staging folder, and tables.manifest is the manifest beside the bundle
    // tables.
    for (const char* bad : {"", ".", "..", "../x", "..\\x", "a/b", "/etc", "Tables", "a b", "temp", "temp.tmp",
                            "android", "tables.manifest", "x\n"}) {
        EXPECT_FALSE(ContentBundleUtility::IsSafeBundleName(bad)) << bad;
    }
}

// The URL ends in a slash so that a bundle name can be appended directly, while the local folders
// come without one.
TEST(ContentBundleUtility, ServerAndLocalPaths) {
    EXPECT_EQ(ContentBundleUtility::GetURL("https://cdn.example/", "2.3.0", "JsonData", "Android"),
              "https://cdn.example/AssetBundles/2.3.0/JsonData/Android/");
    EXPECT_EQ(ContentBundleUtility::BUNDLE_JSON_DATA_REAL_PATH("/data"), "/data/JsonData");
    EXPECT_EQ(ContentBundleUtility::BUNDLE_DOWNLOAD_RESOURCE_REAL_PATH("/data"), "/data/DownloadResource");
}

}  // namespace
}  // namespace mw
