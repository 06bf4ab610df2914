// Sprite pictures by name: the folders searched in order, the flat fallback (logged once per name), names
// that would leave the folders, and the art the build rasterises for the names the game looks up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"
#include "support/TestPaths.h"

using namespace mw::render;
namespace fs = std::filesystem;

namespace {

// Collects log entries for as long as it lives and puts the previous sink back in its destructor,
// which also runs when a failed ASSERT leaves the test early. The sink holds this object's
// address, so a copy or a move would leave it pointing at the wrong place.
struct LogCapture {
    std::vector<mw::log::Entry> entries;
    mw::log::Sink prev;
    LogCapture() { prev = mw::log::SetSink([this](const mw::log::Entry& e) { entries.push_back(e); }); }
    ~LogCapture() { mw::log::SetSink(prev); }
    // Counts entries, not occurrences: a text found twice in one entry adds 1.
    int Mentioning(const std::string& text) const {
        int n = 0;
        for (const auto& e : entries) n += e.text.find(text) != std::string::npos;
        return n;
    }
};

struct TwoFolders : ::testing::Test {
    // The test's name is part of the path, so tests running side by side do not delete each
    // other's folders. Root is declared before first and second because they are built from it.
    fs::path root = fs::temp_directory_path() / ("mw-sprites-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path first = root / "first", second = root / "second";
    SpriteLibrary lib;
    void SetUp() override {
        fs::create_directories(first);
        fs::create_directories(second);
    }
    void TearDown() override { fs::remove_all(root); }
    // Saves a picture filled with one value as name.png, while the library is asked for the bare
    // name. A failed ASSERT in here leaves this helper but not the test that called it.
    void Picture(const fs::path& dir, const std::string& name, int w, int h, uint32_t fill) {
        ASSERT_TRUE(Image(w, h, fill).SavePng((dir / (name + ".png")).string()));
    }
};

}  // namespace

TEST_F(TwoFolders, TheFirstFolderWithThePictureGivesIt) {
    // The two pictures called "both" differ in size and colour, so either value tells which folder
    // was used.
    Picture(first, "both", 4, 2, 0xff0000ffu);
    Picture(second, "both", 8, 8, 0xff00ff00u);
    Picture(second, "second_only", 6, 3, 0xffff0000u);
    lib.SetFolders({first.string(), second.string()});
    SpriteRef both = lib.Get("both"), only = lib.Get("second_only");
    ASSERT_TRUE(both && both->picture);
    EXPECT_EQ(both->picture->Pixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(both->width, 4);
    ASSERT_TRUE(only && only->picture);
    EXPECT_EQ(only->width, 6);
    EXPECT_EQ(only->height, 3);
    EXPECT_EQ(lib.Folder(), first.string());
}

TEST_F(TwoFolders, AMissingPictureDrawsFlatAndIsLoggedOnce) {
    lib.SetFolders({first.string(), second.string()});
    LogCapture log;
    SpriteRef a = lib.Get("no_such_picture");
    lib.Get("no_such_picture");
    // Defining another sprite must not make the library forget that the missing name was already
    // reported.
    lib.Define("other", Color::White());
    lib.Get("no_such_picture");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->picture);
    // The flat colour comes from the name, so a missing picture looks the same on every run.
    EXPECT_EQ(a->flatColor, ColorFromName("no_such_picture"));
    EXPECT_EQ(log.Mentioning("no_such_picture"), 1);
    lib.SetFolders({first.string()});  // a new folder list looks again, but the name was reported already
    lib.Get("no_such_picture");
    EXPECT_EQ(log.Mentioning("no_such_picture"), 1);
}

TEST_F(TwoFolders, NamesThatWouldLeaveTheFoldersNeverOpenAFile) {
    // Both files really exist one level above the folder, at the places the names below lead to.
    // Without them a missing picture would prove nothing, since a lookup that did leave the folder
    // would also come back empty.
    Picture(root, "outside", 2, 2, 0xffffffffu);
    Picture(first / "..", "up", 2, 2, 0xffffffffu);
    lib.SetFolders({first.string()});
    for (const char* name : {"../outside", "..\\outside", "sub/../../outside", "../up"}) {
        SCOPED_TRACE(name);
        SpriteRef s = lib.Get(name);
        // A refused name still gives a sprite, just one without a picture, so callers get
        // something to draw.
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->picture);
    }
}

// The pictures the build makes for the names the game's code and screens ask for.
TEST(BuiltArt, TheNamesTheGameLooksUpHavePicturesOfTheirSize) {
    const fs::path sprites = fs::path(mw::test::TestBinaryDir()) / "package" / "content" / "sprites";
    if (!fs::exists(sprites)) GTEST_SKIP() << "built without the art and sound steps (MW_BUILD_ART=OFF)";
    struct Expect {
        std::string name;
        int w, h;
    };
    std::vector<Expect> expected = {
        {"block_special_line_width", 100, 100}, {"block_special_line_height", 100, 100},
        {"block_special_range", 100, 100},      {"block_special_color", 100, 100},
        {"block_special_mix_ready", 100, 100},  {"block_special_shape_0", 40, 40},
        {"block_special_shape_3", 40, 40},      {"title_en", 560, 260},
        {"start_background", 720, 1280},        {"lobby_background", 720, 1280},
        {"piece_5001", 100, 100},               {"piece_5010", 100, 100},
        {"piece_8001", 100, 100},               {"piece_3001", 100, 100},
        {"tray_2009", 600, 300},                {"goal_5001", 64, 64},
        {"particle_star", 32, 32},              {"ui_popup_frame", 600, 700},
        {"piece_magic_bottle_colour", 100, 100}, {"gujeolpan_6", 200, 200},
        {"popup_game_level_frame", 640, 800},   {"popup_game_level_button_start", 300, 110},
        {"popup_game_level_mode_2", 280, 200},  {"popup_level_start_banner", 720, 320},
        {"popup_clear_finale_plating", 720, 360}, {"popup_level_clear_cat_sleep", 260, 200},
        {"popup_level_clear_cat_wakeup", 260, 200}, {"popup_fail_continue_frame", 640, 760},
        {"popup_leave_game_frame", 600, 560},   {"effect_special_line_horizontal", 900, 120},
        {"effect_special_line_vertical", 120, 900}, {"effect_collect_burst", 160, 160},
        {"effect_hint", 120, 120},              {"effect_shuffle_banner", 720, 240},
        {"effect_warning_5move", 560, 200},     {"effect_warning_time", 560, 200},
        {"effect_goods_coin", 72, 72},          {"effect_warning_cartoonline", 720, 1280},
    };
    // Adds 42 * 2 = 84 halves, each 50 x 100, which side by side make up one 100 x 100 food.
    for (int colour = 0; colour < 42; ++colour)
        for (const char* side : {"_left", "_right"}) expected.push_back({"block_" + std::to_string(colour) + side, 50, 100});
    SpriteLibrary lib;
    lib.SetFolders({sprites.string()});
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        SpriteRef s = lib.Get(e.name);
        // Stops at the first picture not found, because the lines below and the halves check after
        // the loop read through the pointer.
        ASSERT_TRUE(s && s->picture);
        EXPECT_EQ(s->picture->Width(), e.w);
        EXPECT_EQ(s->picture->Height(), e.h);
    }
    // A food's halves are the two sides of one picture: the left one's right edge meets the right one's left.
    SpriteRef left = lib.Get("block_6_left"), right = lib.Get("block_6_right");
    // Counts the rows where both the left half's last column, x = 49, and the right half's first
    // are not fully clear; the top byte of a pixel is its alpha. More than 40 of the 100 rows must
    // meet, so swapped halves or a gap at the seam would fail.
    int covered = 0;
    for (int y = 0; y < 100; ++y) covered += (left->picture->Pixel(49, y) >> 24) > 0 && (right->picture->Pixel(0, y) >> 24) > 0;
    EXPECT_GT(covered, 40);
}
