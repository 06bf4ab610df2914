// Hashes, the platform manifest object and its bundle, text manifests and whole bundle sets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundleWriter.h"

namespace mw::bundle {
namespace {

// The result owns a copy of the characters, so the view may go once this returns. Asset data and
// hash inputs below are both made this way.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Opened as binary so that the bytes hashed are exactly those on disk. A path that cannot be
// opened gives an empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parse has no separate error result: refused text comes back as the zero hash, so IsZero is what
// a caller tests.
TEST(Hash128, ParsesThirtyTwoHexDigitsAndNothingElse) {
    const std::string hex = "0123456789abcdef0123456789ABCDEF";
    // Blanks around the digits are dropped, but one inside is not. The last case has thirty-two
    // hex digits split by a space, so a parser that skipped blanks everywhere would wrongly accept
    // it.
    struct Case {
        std::string text;
        bool zero;
    } cases[] = {
        {hex, false},
        {"  " + hex + "\r", false},  // a CRLF manifest line
        {"", true},
        {hex.substr(1), true},
        {hex + "0", true},
        {"0123456789abcdef0123456789abcdeg", true},
        {"0123456789abcdef 123456789abcdef0", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Hash128::Parse(c.text).IsZero(), c.zero) << "'" << c.text << "'";

    const Hash128 h = Hash128::Parse(hex);
    // Bytes follow the order of the text: "01" fills byte 0 and "EF" byte 15. Either letter case
    // is read, and lower case is printed.
    EXPECT_EQ(h.bytes()[0], 0x01);
    EXPECT_EQ(h.bytes()[15], 0xEF);
    EXPECT_EQ(h.ToString(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Hash128::Parse(h.ToString()), h);
    // These two differ in the last digit alone, so a comparison that stopped short of byte 15
    // would call them equal.
    EXPECT_NE(Hash128::Parse("00000000000000000000000000000001"), Hash128::Parse("00000000000000000000000000000002"));
}

TEST(Hash128, TheContentHashIsTheFirstHalfOfTheFilesSha256) {
    // Pinned: every manifest on a device and on the content server holds hashes made this way.
    EXPECT_EQ(ContentHash(Bytes("abc")).ToString(), "ba7816bf8f01cfea414140de5dae2223");
    // Empty input has a hash of its own, distinct from the zero hash that stands for no hash at
    // all.
    EXPECT_EQ(ContentHash({}).ToString(), "e3b0c44298fc1c149afbf4c8996fb924");
}

// The order is not alphabetical, so a container that sorts names would fail here. "levels" also
// names "tilesets" before that entry appears, so reading may not demand that a dependency is
// already listed.
TEST(BundleManifest, JsonRoundTripKeepsOrderHashesAndDependencies) {
    BundleManifest m({{"tables", Hash128::Parse("11111111111111111111111111111111"), {}},
                      {"levels", Hash128::Parse("22222222222222222222222222222222"), {"tilesets"}},
                      {"tilesets", Hash128::Parse("33333333333333333333333333333333"), {}}});
    auto back = BundleManifest::FromJson(m.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetAllBundles(), (std::vector<std::string>{"tables", "levels", "tilesets"}));
    EXPECT_EQ(back->GetDirectDependencies("levels"), std::vector<std::string>{"tilesets"});
    EXPECT_EQ(back->GetBundleHash("tilesets").ToString(), "33333333333333333333333333333333");
    // An unknown name gives an empty dependency list, just as "tables" does. The hash tells the
    // two apart, being zero for the unknown name alone.
    EXPECT_TRUE(back->GetBundleHash("absent").IsZero());
    EXPECT_TRUE(back->GetDirectDependencies("absent").empty());
}

// After the empty text, the cases break the shape in turn: an array at the top, an object for the
// list, no dependencies field, a hash that does not parse, an empty name, a dependency that is not
// a string, and a name given twice.
TEST(BundleManifest, RefusesMalformedText) {
    const char* cases[] = {
        "",
        "[]",
        R"({"bundles":{}})",
        R"({"bundles":[{"name":"a","hash":"11111111111111111111111111111111"}]})",
        R"({"bundles":[{"name":"a","hash":"xyz","dependencies":[]}]})",
        R"({"bundles":[{"name":"","hash":"11111111111111111111111111111111","dependencies":[]}]})",
        R"({"bundles":[{"name":"a","hash":"11111111111111111111111111111111","dependencies":[3]}]})",
        R"({"bundles":[{"name":"a","hash":"11111111111111111111111111111111","dependencies":[]},
                       {"name":"a","hash":"22222222222222222222222222222222","dependencies":[]}]})",
    };
    for (const char* c : cases) EXPECT_FALSE(BundleManifest::FromJson(c)) << c;
    // A list with no bundles is valid, so a caller must not take an empty manifest for a failed
    // read.
    EXPECT_TRUE(BundleManifest::FromJson(R"({"bundles":[]})"));
}

// The object is taken before the unload and read after it, so it may not lean on anything that
// Unload(false) releases.
TEST(PlatformManifestBundle, ManifestObjectOutlivesAnUnloadAlone) {
    BundleManifest m({{"intro_041", Hash128::Parse("44444444444444444444444444444444"), {}}});
    auto b = Bundle::LoadFromMemory(WritePlatformManifestBundle("Android", m));
    ASSERT_TRUE(b);
    // The bundle's name is the platform name in lower case, while the bundle set below stores its
    // file as "Android".
    EXPECT_EQ(b->name(), "android");
    auto obj = b->LoadManifest();
    ASSERT_TRUE(obj);
    b->Unload(false);
    EXPECT_EQ(obj->manifest().GetAllBundles(), std::vector<std::string>{"intro_041"});
    EXPECT_EQ(obj->manifest().GetBundleHash("intro_041").ToString(), "44444444444444444444444444444444");
}

TEST(TextManifest, HashLineAndAssetListHaveTheirFixedShape) {
    const Hash128 h = Hash128::Parse("0123456789abcdef0123456789abcdef");
    const std::string t = WriteTextManifest("tables", h, 1234, {"Bundles/Tables/config.json", "Bundles/Tables/item.json"},
                                            {"tilesets"});
    EXPECT_EQ(t.find('\r'), std::string::npos);
    std::istringstream lines(t);
    std::string line, hashLine;
    // The search accepts the text anywhere in a line, so the whole line is compared afterwards:
    // that fixes the indent at four spaces and allows nothing after the digits.
    while (std::getline(lines, line)) {
        if (line.find("    Hash: ") != std::string::npos) {
            hashLine = line;
            break;
        }
    }
    EXPECT_EQ(hashLine, "    Hash: 0123456789abcdef0123456789abcdef");
    // One unbroken run of text is searched for, so the order of the assets and the absence of a
    // line between the two sections are checked together.
    EXPECT_NE(t.find("Assets:\n- Bundles/Tables/config.json\n- Bundles/Tables/item.json\nDependencies:\n- tilesets\n"),
              std::string::npos);
}

TEST(BundleSet, WritesBundlesManifestsAndAPlatformManifestThatAgree) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "bundle_set_test";
    // A failed ASSERT returns before the removal at the end, so an earlier run may have left its
    // folder here.
    std::filesystem::remove_all(dir);
    std::vector<BundleSource> set{
        {"tables", {{"Bundles/Tables/config.json", Bytes("{}"), {}}}, {}},
        {"levels", {{"Bundles/Levels/1.json", Bytes("{\"width\":9}"), {}}}, {"tilesets"}},
        {"tilesets", {{"Bundles/Tilesets/0001_Deco_Tiles.json", Bytes("{}"), {}}}, {}},
    };
    std::vector<BuiltBundle> built;
    std::string error;
    ASSERT_TRUE(WriteBundleSet(dir, "Android", set, &built, &error)) << error;
    ASSERT_EQ(built.size(), 3u);

    // The platform manifest is itself a bundle, stored beside the others under the platform's own
    // name.
    auto platform = Bundle::LoadFromFile(dir / "Android");
    ASSERT_TRUE(platform);
    auto manifest = platform->LoadManifest();
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->manifest().GetAllBundles(), (std::vector<std::string>{"tables", "levels", "tilesets"}));
    EXPECT_EQ(manifest->manifest().GetDirectDependencies("levels"), std::vector<std::string>{"tilesets"});
    // The hash of a bundle is held in three places that must match its file's bytes: the build
    // result, the platform manifest and the text manifest next to the bundle.
    for (const BuiltBundle& b : built) {
        const auto file = ReadAll(dir / b.name);
        EXPECT_EQ(ContentHash(file), b.hash);
        EXPECT_EQ(manifest->manifest().GetBundleHash(b.name), b.hash);
        const auto text = ReadAll(dir / (b.name + ".manifest"));
        EXPECT_NE(std::string(text.begin(), text.end()).find("    Hash: " + b.hash.ToString() + "\n"), std::string::npos);
        auto loaded = Bundle::LoadFromMemory(file);
        ASSERT_TRUE(loaded) << b.name;
    }

    // The same sources build the same bytes, so a rebuild changes no hash.
    const auto again = dir / "again";
    // The list of built bundles is optional, so null is passed here. The second set goes to a
    // different folder inside the first, so a time or an output path written into a compared file
    // would show up as a difference.
    ASSERT_TRUE(WriteBundleSet(again, "Android", set, nullptr, &error)) << error;
    for (const char* f : {"tables", "levels", "tilesets", "Android", "levels.manifest"}) {
        EXPECT_EQ(ReadAll(dir / f), ReadAll(again / f)) << f;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mw::bundle
