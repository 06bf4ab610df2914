/*
 * Draws shapes, pictures and masks into a 6 x 4 frame, small enough to compare as rows of text or
 * pixel by pixel, and then checks PNG files and the colours derived from names. The frame tests
 * share a fixture that googletest builds anew for each test, so each starts from opaque black with
 * no clip pushed. The renderer writes straight into the fixture's image, so a test can draw, read
 * the image and fill it again to start over.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Color.h"
#include "platform/render/Image.h"
#include "platform/render/SoftwareRenderer.h"

using namespace mw::render;

namespace {

const uint32_t kBlack = PackRgba8(Color::Black());
const uint32_t kRed = PackRgba8({1, 0, 0, 1});
const uint32_t kGreen = PackRgba8({0, 1, 0, 1});

// Marks covered pixels as '#' so coverage tests read as pictures.
std::vector<std::string> Picture(const Image& img) {
    // Anything other than exact opaque black counts as covered, even a faint blend, so the frame
    // must be black before the draw and the shape must not be.
    std::vector<std::string> rows;
    for (int y = 0; y < img.Height(); ++y) {
        std::string r;
        for (int x = 0; x < img.Width(); ++x) r += img.Pixel(x, y) == kBlack ? '.' : '#';
        rows.push_back(r);
    }
    return rows;
}

struct Frame : ::testing::Test {
    // Must stay declared before r, which is built on it; members are constructed in the order of
    // their declaration.
    Image img{6, 4, kBlack};
    SoftwareRenderer r{img};
};

}  // namespace

TEST_F(Frame, FilledRectCoversPixelsWhoseCentresAreInside) {
    // From 1 to 3 the rectangle holds the centres 1.5 and 2.5 on both axes, which gives two
    // columns and two rows.
    r.FillRect({1.0f, 1.0f, 2.0f, 2.0f}, {1, 0, 0, 1});
    r.FillRect({4.6f, 0.2f, 0.8f, 0.2f}, {1, 0, 0, 1});  // holds no pixel centre
    EXPECT_EQ(Picture(img), (std::vector<std::string>{"......", ".##...", ".##...", "......"}));
    EXPECT_EQ(img.Pixel(1, 1), kRed);
}

TEST_F(Frame, RotatedAndScaledQuadsLandWhereTheMapPutsThem) {
    // A 2 x 1 bar turned a quarter about its origin placed at (3, 0) becomes a 1 x 2 bar at x 2..3.
    Affine m = Affine::Translate(3, 0) * Affine::Rotate(90);
    // The turn applies before the shift: corner (2, 0) goes to (0, 2) and then (3, 2), and corner
    // (0, 1) goes to (-1, 0) and then (2, 0).
    r.FillQuad(m, {0, 0, 2, 1}, {1, 0, 0, 1});
    EXPECT_EQ(Picture(img), (std::vector<std::string>{"..#...", "..#...", "......", "......"}));
    img.Fill(kBlack);
    // Scaling comes first, so the 2 x 2 square becomes 4 x 2 and the offset of (1, 1) is not
    // doubled.
    r.FillQuad(Affine::Translate(1, 1) * Affine::Scale(2, 1), {0, 0, 2, 2}, {1, 0, 0, 1});
    EXPECT_EQ(Picture(img), (std::vector<std::string>{"......", ".####.", ".####.", "......"}));
}

TEST_F(Frame, OutlineDrawsOnlyTheBorder) {
    // The border lies inside the rectangle: a thickness of 1 on 4 x 4 leaves a 2 x 2 hole.
    r.OutlineRect({0, 0, 4, 4}, 1, {1, 1, 1, 1});
    EXPECT_EQ(Picture(img), (std::vector<std::string>{"####..", "#..#..", "#..#..", "####.."}));
}

TEST_F(Frame, HalfTransparentRedOverBlueMixes) {
    img.Fill(PackRgba8({0, 0, 1, 1}));
    r.FillRect({0, 0, 6, 4}, {1, 0, 0, 0.5f});
    Color c = img.PixelColor(2, 2);
    // Half of 255 is not a whole number, so an 8-bit channel can only come close to 0.5.
    EXPECT_NEAR(c.r, 0.5f, 0.01f);
    EXPECT_NEAR(c.g, 0.0f, 0.01f);
    EXPECT_NEAR(c.b, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    r.FillRect({0, 0, 6, 4}, {0, 1, 0, 0});  // fully transparent: no change
    EXPECT_NEAR(img.PixelColor(2, 2).r, 0.5f, 0.01f);
}

TEST_F(Frame, ClipsNestAndShrinkAndPopRestores) {
    r.PushClip({0, 0, 3, 4});
    r.PushClip({2, 1, 4, 2});  // intersection: x 2, y 1..2
    r.FillRect({0, 0, 6, 4}, {1, 0, 0, 1});
    EXPECT_EQ(Picture(img), (std::vector<std::string>{"......", "..#...", "..#...", "......"}));
    r.PopClip();
    r.PopClip();
    r.PopClip();  // an extra pop keeps the whole frame
    // Pixel (5, 3) lay outside both clips, so it turns red only if they are gone.
    r.FillRect({5, 3, 1, 1}, {1, 0, 0, 1});
    EXPECT_EQ(img.Pixel(5, 3), kRed);
}

TEST_F(Frame, ImageBlitsWithTintFlipAndTransparency) {
    Image pic(2, 1);
    pic.SetPixel(0, 0, kRed);
    pic.SetPixel(1, 0, kGreen);
    // Two texels stretched over 4 x 2 pixels give each texel a 2 x 2 block, red on the left and
    // green on the right; x = 4 is already outside.
    r.DrawImage(Affine{}, {0, 0, 4, 2}, pic, Color::White());
    EXPECT_EQ(img.Pixel(0, 0), kRed);
    EXPECT_EQ(img.Pixel(1, 1), kRed);
    EXPECT_EQ(img.Pixel(2, 0), kGreen);
    EXPECT_EQ(img.Pixel(4, 0), kBlack);
    img.Fill(kBlack);
    r.DrawImage(Affine{}, {0, 0, 4, 2}, pic, Rect{1, 0, -1, 1}, Color::White());  // flipped in x
    EXPECT_EQ(img.Pixel(0, 0), kGreen);
    EXPECT_EQ(img.Pixel(3, 0), kRed);
    img.Fill(kBlack);
    Image white(1, 1, PackRgba8(Color::White()));
    r.DrawImage(Affine{}, {0, 0, 2, 2}, white, Color{0, 0, 1, 1});  // tint multiplies
    EXPECT_EQ(img.Pixel(1, 1), PackRgba8({0, 0, 1, 1}));
    // The frame is not refilled, so the blue of the draw before must still be there.
    Image hole(1, 1, 0);  // transparent texels leave the frame alone
    r.DrawImage(Affine{}, {0, 0, 2, 2}, hole, Color::White());
    EXPECT_EQ(img.Pixel(1, 1), PackRgba8({0, 0, 1, 1}));
}

// Partly transparent texels and fading tints, over an opaque frame and over a transparent one (where the
// result keeps the picture's own colour and takes its alpha), rotated or not: the same "over" everywhere.
TEST_F(Frame, PartlyTransparentPicturesBlendOverWhatIsThere) {
    struct Case {
        const char* what;
        Color texel, tint, under, expected;
    };
    // In the third case the alphas multiply to 0.5 * 0.5 = 0.25, so white adds 0.25 to red and
    // blue, while green stays at 0.25 + 0.75 = 1. Over nothing the colour keeps its full strength
    // and only alpha drops, which shows that pixels are stored without being multiplied by their
    // alpha.
    const Case cases[] = {
        {"half red texel over blue", {1, 0, 0, 0.5f}, Color::White(), {0, 0, 1, 1}, {0.5f, 0, 0.5f, 1}},
        {"red picture fading to a quarter over blue", {1, 0, 0, 1}, {1, 1, 1, 0.25f}, {0, 0, 1, 1}, {0.25f, 0, 0.75f, 1}},
        {"half texel at half fade over green", {1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}, {0, 1, 0, 1}, {0.25f, 1, 0.25f, 1}},
        {"tinted and faded over black", {1, 1, 1, 1}, {0, 1, 1, 0.5f}, {0, 0, 0, 1}, {0, 0.5f, 0.5f, 1}},
        {"half red texel over nothing", {1, 0, 0, 0.5f}, Color::White(), {0, 0, 0, 0}, {1, 0, 0, 0.5f}},
        {"faded green over nothing", {0, 1, 0, 1}, {1, 1, 1, 0.5f}, {0, 0, 0, 0}, {0, 1, 0, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (float degrees : {0.0f, 30.0f}) {
            img.Fill(PackRgba8(c.under));
            Image pic(2, 2, PackRgba8(c.texel));
            // The centre of pixel (3, 2) is about 0.7 from the turning point, less than the quad's
            // half side of 1.5, so it is covered at either angle. All texels are alike, so it does
            // not matter which one is sampled.
            const Affine m = Affine::Translate(3, 2) * Affine::Rotate(degrees);
            r.DrawImage(m, {-1.5f, -1.5f, 3, 3}, pic, c.tint);
            const Color got = img.PixelColor(3, 2);
            EXPECT_NEAR(got.r, c.expected.r, 0.01f) << degrees;
            EXPECT_NEAR(got.g, c.expected.g, 0.01f) << degrees;
            EXPECT_NEAR(got.b, c.expected.b, 0.01f) << degrees;
            EXPECT_NEAR(got.a, c.expected.a, 0.01f) << degrees;
        }
    }
}

TEST_F(Frame, MaskDrawsColourTimesCoverage) {
    // Coverage runs from 0 to 255: the first pixel takes the full colour and the second leaves the
    // frame as it was.
    AlphaMask m{2, 1, {255, 0}};
    r.DrawMask(Affine::Translate(1, 1), {0, 0, 2, 1}, m, {0, 1, 0, 1});
    EXPECT_EQ(img.Pixel(1, 1), kGreen);
    EXPECT_EQ(img.Pixel(2, 1), kBlack);
}

TEST(ImageFile, PngRoundTripKeepsEveryPixel) {
    Image a(3, 2);
    // Includes a half-transparent and a fully clear pixel, so alpha has to survive the file as
    // well.
    uint32_t px[] = {kRed, kGreen, PackRgba8({0, 0, 1, 1}), PackRgba8({1, 1, 1, 0.5f}), 0, kBlack};
    for (int i = 0; i < 6; ++i) a.SetPixel(i % 3, i / 3, px[i]);
    std::string path = (std::filesystem::temp_directory_path() / "mw_render_roundtrip.png").string();
    ASSERT_TRUE(a.SavePng(path));
    auto b = Image::Load(path);
    // Removed before the checks, so a failed load does not leave the file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(b.has_value());
    ASSERT_EQ(b->Width(), 3);
    ASSERT_EQ(b->Height(), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(b->Pixel(i % 3, i / 3), px[i]) << i;
}

TEST(ImageFile, MissingOrDamagedFileGivesNothingAndLogs) {
    std::vector<std::string> errors;
    // The sink refers to the local errors vector, so the previous one has to go back before this
    // test returns. The checks in between are therefore EXPECTs, which carry on after a failure.
    auto prev = mw::log::SetSink([&](const mw::log::Entry& e) {
        if (e.level == mw::log::Level::Error) errors.push_back(e.text);
    });
    std::string bad = (std::filesystem::temp_directory_path() / "mw_render_bad.png").string();
    FILE* f = std::fopen(bad.c_str(), "wb");
    // Begins with the first four bytes of the PNG signature and then goes wrong, so looking at
    // those alone would not reject it.
    std::fputs("\x89PNG not really", f);
    std::fclose(f);
    EXPECT_FALSE(Image::Load("/nonexistent/x.png").has_value());
    EXPECT_FALSE(Image::Load(bad).has_value());
    EXPECT_FALSE(Image(2, 2).SavePng("/nonexistent-dir/x.png"));
    std::filesystem::remove(bad);
    mw::log::SetSink(prev);
    // One error for each of the two loads and one for the save.
    EXPECT_EQ(errors.size(), 3u);
}

TEST(NameColour, SameNameSameColourAndNamesDiffer) {
    const char* names[] = {"block_red", "block_blue", "tile_01", "tile_02", "btn_ok", "PopupShop/bg"};
    std::vector<uint32_t> seen;
    for (const char* n : names) {
        Color c = ColorFromName(n);
        EXPECT_EQ(c, ColorFromName(n));
        EXPECT_FLOAT_EQ(c.a, 1.0f);
        // Neither near black nor near white, so shapes read against dark and light backgrounds.
        float mx = std::max({c.r, c.g, c.b});
        // At least one channel is above 0.6 and at least one below it.
        EXPECT_GT(mx, 0.6f) << n;
        EXPECT_LT(std::min({c.r, c.g, c.b}), 0.6f) << n;
        uint32_t p = PackRgba8(c);
        // Compares the packed form, so two names must differ by a step that survives rounding to 8
        // bits.
        for (uint32_t s : seen) EXPECT_NE(p, s) << n;
        seen.push_back(p);
    }
}
