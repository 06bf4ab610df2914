// The bundle file: what loads, what is refused, and what the objects taken from a bundle do on unload.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundleWriter.h"

namespace mw::bundle {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Builds a valid bundle of four assets, two of which share the name Intro_041 but differ in type.
// The bundle name is a parameter because two loaded bundles cannot share one.
std::vector<uint8_t> SampleBundle(std::string_view name = "sample") {
    std::vector<AssetSource> assets{
        {"Bundles/Sample/config.json", Bytes(R"({"listconfigRow":[{"id":1,"value":60}]})"), {}},
        {"Bundles/Sample/Intro_041.tmpl", Bytes(R"({"component":"DownloadFoodAnimation","fields":{}})"), {}},
        {"Bundles/Sample/Intro_041.png", Bytes("\x89PNG fake"), {}},
        {"Bundles/Sample/tap.ogg", Bytes("OggS"), {}},
    };
    std::string error;
    auto file = WriteBundle(name, assets, &error);
    EXPECT_FALSE(file.empty()) << error;
    return file;
}

// Rewrites the digest so a test can reach the checks behind it.
void Reseal(std::vector<uint8_t>& file) {
    unsigned int len = 0;
    // SHA-256 over everything before the trailing digest, written back over that digest. The file
    // must be at least kDigestSize bytes long.
    EVP_Digest(file.data(), file.size() - kDigestSize, file.data() + file.size() - kDigestSize, &len, EVP_sha256(),
               nullptr);
}

TEST(BundleFormat, LoadsAssetsByNameAndType) {
    auto b = Bundle::LoadFromMemory(SampleBundle());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "sample");
    // Names come back in the order written, without folder or extension, so the two Intro_041
    // assets both appear.
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"config", "Intro_041", "Intro_041", "tap"}));

    auto text = b->LoadAsset<TextAsset>("config");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), R"({"listconfigRow":[{"id":1,"value":60}]})");
    EXPECT_EQ(text->path(), "Bundles/Sample/config.json");

    // One name, two types: the type asked for picks the asset.
    auto tmpl = b->LoadAsset<TemplateAsset>("Intro_041");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(tmpl->data()["component"], "DownloadFoodAnimation");
    auto image = b->LoadAsset<BinaryAsset>("Intro_041");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->type(), AssetType::Image);
    EXPECT_EQ(b->LoadAsset<BinaryAsset>("tap")->type(), AssetType::Audio);

    EXPECT_FALSE(b->LoadAsset<TextAsset>("tap"));        // another type
    EXPECT_FALSE(b->LoadAsset<TextAsset>("Config"));     // names are case-sensitive
    EXPECT_FALSE(b->LoadAsset<Asset>("missing"));
    EXPECT_FALSE(b->LoadManifest());                      // not a platform manifest bundle
}

TEST(BundleFormat, RefusesEverythingThatIsNotAnIntactBundle) {
    const std::vector<uint8_t> good = SampleBundle();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"garbage", std::vector<uint8_t>(good.size(), 0x5A)});
    // The cuts fall before the version field, early in the body, halfway, and one byte short of
    // the full digest.
    for (size_t cut : {size_t{3}, size_t{20}, good.size() / 2, good.size() - 1}) {
        cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + cut)});
    }
    // The flips touch the first byte, the bundle name's length, the middle of the file and the
    // digest itself.
    for (size_t at : {size_t{0}, size_t{9}, good.size() / 2, good.size() - 1}) {
        auto flipped = good;
        flipped[at] ^= 0x01;
        cases.push_back({"one flipped bit", flipped});
    }
    {
        auto longer = good;
        longer.push_back(0);
        cases.push_back({"one byte appended", longer});
    }
    {
        auto v2 = good;
        // The version starts at byte 4, after the four opening bytes. Without resealing, the
        // digest check would refuse the file before the version mattered.
        v2[4] = 2;
        Reseal(v2);
        cases.push_back({"unknown format version", v2});
    }
    {
        // Asset count far beyond what the body can hold, behind a valid digest.
        auto lie = good;
        // The count follows the four opening bytes, the version, a two-byte name length and the
        // six letters of the name, so it starts at byte 16. Setting its highest byte turns 4 into
        // 0x7F000004.
        const size_t countAt = 4 + 4 + 2 + std::strlen("sample");
        lie[countAt + 3] = 0x7F;
        Reseal(lie);
        cases.push_back({"lying asset count", lie});
    }
    {
        // A payload length that runs past the end, behind a valid digest.
        auto lie = good;
        // Walks past the count, the first asset's name and path with their two-byte lengths, and
        // one more byte. The path has 26 characters, so the size field starts at 57; writing 0x10
        // to its third byte adds 1048576 to a payload of a few dozen bytes.
        const size_t firstSizeAt = 4 + 4 + 2 + 6 + 4 + 2 + 6 + 2 + std::strlen("Bundles/Sample/config.json") + 1;
        lie[firstSizeAt + 2] = 0x10;
        Reseal(lie);
        cases.push_back({"payload past the end", lie});
    }
    for (const Case& c : cases) {
        // Starts with text so that an empty string afterwards proves the loader cleared it.
        std::string error = "untouched";
        EXPECT_FALSE(Bundle::LoadFromMemory(std::span<const uint8_t>(c.bytes), &error)) << c.what;
        EXPECT_EQ(error, "") << c.what << ": refusing data is not an error";
        EXPECT_FALSE(Bundle::IsWellFormed(c.bytes)) << c.what;
    }
    // The unmodified bytes must pass, otherwise the refusals above could come from a broken
    // sample.
    EXPECT_TRUE(Bundle::IsWellFormed(good));
}

TEST(BundleFormat, OneCopyOfABundleNameAtATime) {
    // This handle is kept, because dropping it would unload the bundle and free the name for the
    // next load.
    auto first = Bundle::LoadFromMemory(SampleBundle());
    ASSERT_TRUE(first);
    std::string error;
    EXPECT_FALSE(Bundle::LoadFromMemory(SampleBundle(), &error));
    EXPECT_NE(error.find("already loaded"), std::string::npos);
    // The returned handle is a temporary, so this second bundle is unloaded again when the
    // statement ends.
    EXPECT_TRUE(Bundle::LoadFromMemory(SampleBundle("other")));

    // An explicit unload frees the name even though the handle is still held.
    first->Unload(false);
    EXPECT_TRUE(Bundle::LoadFromMemory(SampleBundle(), &error)) << error;
    // Dropping the last handle unloads too.
    { auto scoped = Bundle::LoadFromMemory(SampleBundle("scoped")); ASSERT_TRUE(scoped); }
    // Loads only if leaving the scope above released the name.
    EXPECT_TRUE(Bundle::LoadFromMemory(SampleBundle("scoped")));
}

TEST(BundleFormat, LoadFromFileTellsMissingFromUnreadable) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "bundle_file_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "a_folder");
    const auto good = SampleBundle("from_file");
    // The temporary stream closes at the end of the statement, so the data is on disk before the
    // load below.
    std::ofstream(dir / "good", std::ios::binary).write(reinterpret_cast<const char*>(good.data()), good.size());
    std::ofstream(dir / "bad", std::ios::binary) << "not a bundle";

    std::string error;
    auto b = Bundle::LoadFromFile(dir / "good", &error);
    ASSERT_TRUE(b) << error;
    EXPECT_TRUE(b->LoadAsset<TextAsset>("config"));

    // A missing file and one that is not a bundle both give null with an empty error. Only a path
    // that exists but cannot be read as a file, such as a folder, leaves error text, so callers
    // must check the result and not just the error.
    EXPECT_FALSE(Bundle::LoadFromFile(dir / "missing", &error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(Bundle::LoadFromFile(dir / "bad", &error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(Bundle::LoadFromFile(dir / "a_folder", &error));
    EXPECT_NE(error, "");
    std::filesystem::remove_all(dir);
}

TEST(BundleFormat, UnloadAloneKeepsTakenObjectsUnloadWithObjectsDestroysThem) {
    auto b = Bundle::LoadFromMemory(SampleBundle());
    ASSERT_TRUE(b);
    auto text = b->LoadAsset<TextAsset>("config");
    EXPECT_EQ(b->LoadAsset<TextAsset>("config"), text) << "a live object is handed out again";
    // Unloading with false closes the bundle but leaves the objects already taken from it alive
    // and readable.
    b->Unload(false);
    EXPECT_FALSE(b->IsLoaded());
    EXPECT_FALSE(text->IsDestroyed());
    EXPECT_NE(text->text(), "");
    EXPECT_FALSE(b->LoadAsset<TextAsset>("config")) << "an unloaded bundle hands out nothing";

    auto again = Bundle::LoadFromMemory(SampleBundle());
    ASSERT_TRUE(again);
    auto t2 = again->LoadAsset<TextAsset>("config");
    auto tmpl = again->LoadAsset<TemplateAsset>("Intro_041");
    // Unloading with true destroys the objects too. Handles to them can still be asked, but text
    // reads as empty and template data as null.
    again->Unload(true);
    EXPECT_TRUE(t2->IsDestroyed());
    EXPECT_EQ(t2->text(), "");
    EXPECT_TRUE(tmpl->IsDestroyed());
    EXPECT_TRUE(tmpl->data().is_null());
    // The object came from the first load of the same bundle name, so destruction follows the load
    // an object came from and not its name.
    EXPECT_FALSE(text->IsDestroyed()) << "objects of an earlier load are not touched";
}

TEST(BundleFormat, UnloadAssetDestroysOneObjectOnly) {
    auto b = Bundle::LoadFromMemory(SampleBundle());
    ASSERT_TRUE(b);
    auto text = b->LoadAsset<TextAsset>("config");
    auto image = b->LoadAsset<BinaryAsset>("Intro_041");
    // The bundle itself stays loaded, so the next request builds a new object from it instead of
    // returning the destroyed one.
    UnloadAsset(text);
    EXPECT_TRUE(text->IsDestroyed());
    EXPECT_FALSE(image->IsDestroyed());
    auto fresh = b->LoadAsset<TextAsset>("config");
    ASSERT_TRUE(fresh);
    // The old handle is still held here, so the two are compared as separate objects.
    EXPECT_NE(fresh, text);
    EXPECT_FALSE(fresh->text().empty());
}

TEST(BundleFormat, TemplateThatIsNotAJsonObjectGivesNothing) {
    // Objects are built from a template recursively, so one nested past the parse limit is refused.
    const std::string deep = R"({"children": )" + std::string(100, '[') + std::string(100, ']') + "}";
    // The deep template is well-formed JSON: one object around 100 nested arrays, 101 levels in
    // all. The other two are broken syntax and a valid document whose root is an array.
    auto file = WriteBundle("templates", {{"Bundles/Templates/broken.tmpl", Bytes("{ not json"), {}},
                                          {"Bundles/Templates/array.tmpl", Bytes("[1,2]"), {}},
                                          {"Bundles/Templates/deep.tmpl", Bytes(deep), {}}});
    auto b = Bundle::LoadFromMemory(file);
    // The bundle as a whole loads, since templates are only refused when they are asked for.
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->LoadAsset<TemplateAsset>("broken"));
    EXPECT_FALSE(b->LoadAsset<TemplateAsset>("array"));
    EXPECT_FALSE(b->LoadAsset<TemplateAsset>("deep"));
}

TEST(BundleFormat, WriterRefusesRepeatedAssetNames) {
    std::string error;
    // The folders differ, but both paths reduce to the text asset a, so a lookup by name and type
    // could not tell them apart. The sample bundle's repeated Intro_041 is accepted because its
    // types differ.
    auto file = WriteBundle("dup", {{"Bundles/Dup/a.json", Bytes("1"), {}}, {"Bundles/Other/a.json", Bytes("2"), {}}},
                            &error);
    EXPECT_TRUE(file.empty());
    EXPECT_NE(error.find("repeated"), std::string::npos);
}

TEST(BundleFormat, TypesAndNamesFromPaths) {
    // The type comes from the last extension, ignoring case, while the name stops at the first dot
    // of the file name: tap.v2.wav is audio named tap. A dot in a folder does not count, so
    // dir.d/README has no extension and is binary.
    struct Case {
        const char* path;
        AssetType type;
        const char* name;
    } cases[] = {
        {"Bundles/Tables/config.json", AssetType::Text, "config"},
        {"Bundles/Intro_041/Intro_041.tmpl", AssetType::Template, "Intro_041"},
        {"Bundles/Intro_041/Intro_041.PNG", AssetType::Image, "Intro_041"},
        {"Bundles/Tilesets/4001_Base_Blocks(Element).json", AssetType::Text, "4001_Base_Blocks(Element)"},
        {"Bundles/Levels/12.json", AssetType::Text, "12"},
        {"Bundles/Sounds/tap.v2.wav", AssetType::Audio, "tap"},
        {"Bundles/Fonts/noto.otf", AssetType::Font, "noto"},
        {"Bundles/dir.d/README", AssetType::Binary, "README"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypeForPath(c.path), c.type) << c.path;
        EXPECT_EQ(AssetNameForPath(c.path), c.name) << c.path;
    }
}

}  // namespace
}  // namespace mw::bundle
