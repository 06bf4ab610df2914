// The renderer's shortcuts (one texel per pixel, fixed-point steps, blends that skip the frame's alpha) must
// put down exactly the pixels the general per-pixel walk does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Image.h"
#include "platform/render/SoftwareRenderer.h"

using namespace mw::render;

namespace {

// Texels of every kind a picture has: solid, clear and partly covered, in runs and alone.
Image TestPicture(int w, int h) {
    Image pic(w, h);
    // A fixed seed gives the same picture on every run, so a reported pixel can be found again.
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
            seed = seed * 1664525u + 1013904223u;
            const uint32_t rgb = (seed >> 8) & 0xffffffu;
            uint32_t a = 255;
            if ((x + y) % 7 == 0) a = (seed >> 3) & 0xff;  // partly covered
            // Runs after the partial case, so clear wins where both apply. The colour bits stay
            // random under alpha 0, so a path that lets a clear texel's colour through shows up as
            // a difference.
            if (x < 2 || (y == h / 2 && x % 3 == 0)) a = 0;  // clear edge and holes
            pic.SetPixel(x, y, rgb | (a << 24));
        }
    return pic;
}

// A frame with something under the picture: an opaque gradient, or a partly transparent one.
void PaintUnder(SoftwareRenderer& r, bool opaque) {
    // The loop overwrites all that the clear wrote. An opaque frame ends with alpha 255
    // throughout, while the other runs through (x * 5 + y * 3) % 256, which is 0 at (0, 0) and 18
    // at (3, 1).
    Image& img = r.Target();
    if (opaque) r.Clear(Color::FromRgba8(30, 60, 90));
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            const uint32_t a = opaque ? 255u : static_cast<uint32_t>((x * 5 + y * 3) % 256);
            img.SetPixel(x, y, (x * 7 % 256) | ((y * 5 % 256) << 8) | (((x + y) % 256) << 16) | (a << 24));
        }
}

// One way to lay the picture down: map carries the local rectangle into the frame, and src picks
// the part of the picture as fractions of its size. A negative extent in src flips: {1, 0, -1, 1}
// starts at the right edge and runs left.
struct Placement {
    const char* what;
    Affine map;
    Rect local;
    Rect src;
};

// Counts the pixels whose 32 bits differ, alpha included, and writes the place of the first in row
// order to first. The count goes up before first is tested, so a null first still gives the full
// number. The loops follow a's size, so b must be at least as large.
int Differences(const Image& a, const Image& b, std::string* first) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y) && n++ == 0 && first)
                *first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return n;
}

}  // namespace

TEST(RendererFastPaths, PicturesMatchTheGeneralWalkPixelForPixel) {
    const Image pic = TestPicture(37, 29);
    const Rect whole{0, 0, 1, 1};
    // Maps apply right to left: the y-down case scales first, so local y 0 to 29 lands on frame
    // rows 60 up to 31. The turned cases use a rectangle centred on the origin, half of 37 x 29
    // being 18.5 x 14.5, so the picture turns about its middle.
    const Placement placements[] = {
        {"at its own size on whole pixels", Affine::Translate(5, 4), {0, 0, 37, 29}, whole},
        {"at its own size between pixels", Affine::Translate(5.3f, 4.7f), {0, 0, 37, 29}, whole},
        {"at its own size, flipped in x", Affine::Translate(9, 3), {0, 0, 37, 29}, {1, 0, -1, 1}},
        {"at its own size, flipped in y", Affine::Translate(9, 3), {0, 0, 37, 29}, {0, 1, 1, -1}},
        {"at its own size, part off the frame", Affine::Translate(-11, -6), {0, 0, 37, 29}, whole},
        {"y-down sprite map as the scene draws", Affine::Translate(20, 60) * Affine::Scale(1, -1), {0, 0, 37, 29}, whole},
        {"scaled up", Affine::Translate(2, 1) * Affine::Scale(2.5f, 1.7f), {0, 0, 37, 29}, whole},
        {"scaled down", Affine::Translate(12, 8), {0, 0, 23.1f, 17.9f}, whole},
        {"scaled and flipped", Affine::Translate(70, 5) * Affine::Scale(-1.6f, 1.3f), {0, 0, 37, 29}, whole},
        {"part of the picture", Affine::Translate(4, 4), {0, 0, 40, 30}, {0.25f, 0.1f, 0.5f, 0.6f}},
        {"turned 30 degrees", Affine::Translate(45, 35) * Affine::Rotate(30), {-18.5f, -14.5f, 37, 29}, whole},
        {"turned a quarter", Affine::Translate(40, 40) * Affine::Rotate(90), {-18.5f, -14.5f, 37, 29}, whole},
        {"turned and scaled", Affine::Translate(40, 40) * Affine::Rotate(-47) * Affine::Scale(1.8f, 0.9f),
         {-18.5f, -14.5f, 37, 29}, whole},
    };
    // No tint, a fade alone, and a fade with colour, each of which asks for different work per
    // texel.
    const Color tints[] = {Color::White(), {1, 1, 1, 0.6f}, {0.9f, 0.4f, 0.7f, 0.8f}};
    for (const Placement& p : placements) {
        for (const Color& tint : tints) {
            for (bool opaque : {true, false}) {
                SCOPED_TRACE(std::string(p.what) + (opaque ? ", opaque frame" : ", see-through frame") +
                             ", tint alpha " + std::to_string(tint.a) + (tint.r < 1 ? " coloured" : ""));
                Image fastImg(96, 80), slowImg(96, 80), before(96, 80);
                SoftwareRenderer fast(fastImg), slow(slowImg), blank(before);
                slow.SetFastPaths(false);
                // All three frames start out identical, so whatever separates slowImg from before
                // was put there by the draw.
                for (SoftwareRenderer* r : {&fast, &slow, &blank}) PaintUnder(*r, opaque);
                // The clip keeps x 1 to 90 and y 2 to 76 of the 96 x 80 frame. The scaled-up
                // picture reaches x = 2 + 37 * 2.5 = 94.5, so its rows are cut by the clip and not
                // by the frame.
                fast.PushClip({1, 2, 90, 75});
                slow.PushClip({1, 2, 90, 75});
                fast.DrawImage(p.map, p.local, pic, p.src, tint);
                slow.DrawImage(p.map, p.local, pic, p.src, tint);
                std::string where;
                EXPECT_EQ(Differences(fastImg, slowImg, &where), 0) << "first at " << where;
                // Two frames with nothing drawn would match as well, so the picture must also have
                // left a mark.
                EXPECT_GT(Differences(slowImg, before, nullptr), 200) << "the picture should have been drawn";
            }
        }
    }
}

TEST(RendererFastPaths, GlyphMasksMatchTheGeneralWalk) {
    AlphaMask mask{53, 11, {}};
    // Every fifth entry is 0, since 37 * i divides by 5 just when i does; the others vary, such as
    // 91 for i = 1 and 273 % 256 = 17 for i = 3.
    for (int i = 0; i < mask.width * mask.height; ++i) mask.alpha.push_back(static_cast<uint8_t>((i * 37) % 5 == 0 ? 0 : (i * 91) % 256));
    // The first mask fits in the 64-wide frame, the second loses its left 20 columns, and the
    // third lies between pixels and runs off the right at 30.4 + 53 = 83.4.
    const Affine maps[] = {Affine::Translate(4, 6), Affine::Translate(-20, 3), Affine::Translate(30.4f, 2.6f)};
    for (const Affine& m : maps) {
        for (const Color& c : {Color{1, 0.5f, 0.2f, 1}, Color{0.1f, 0.9f, 0.3f, 0.55f}}) {
            SCOPED_TRACE("at " + std::to_string(m.tx) + ", alpha " + std::to_string(c.a));
            Image fastImg(64, 24), slowImg(64, 24), before(64, 24);
            SoftwareRenderer fast(fastImg), slow(slowImg), blank(before);
            slow.SetFastPaths(false);
            for (SoftwareRenderer* r : {&fast, &slow, &blank}) PaintUnder(*r, true);
            fast.DrawMask(m, {0, 0, 53, 11}, mask, c);
            slow.DrawMask(m, {0, 0, 53, 11}, mask, c);
            std::string where;
            EXPECT_EQ(Differences(fastImg, slowImg, &where), 0) << "first at " << where;
            EXPECT_GT(Differences(slowImg, before, nullptr), 100);
        }
    }
}

// Translucent flat shapes take a vector blend over an opaque frame; it must agree with the per-pixel one.
TEST(RendererFastPaths, TranslucentFillsOverAnOpaqueFrameMatchThePerPixelBlend) {
    for (float alpha : {0.2f, 0.5f, 0.93f}) {
        SCOPED_TRACE(alpha);
        Image cleared(40, 20), painted(40, 20);
        SoftwareRenderer a(cleared), b(painted);
        b.SetFastPaths(false);
        PaintUnder(a, true);
        PaintUnder(b, true);
        const Color c{0.8f, 0.3f, 0.6f, alpha};
        // Each row covers the 33 pixel centres from 3.5 to 35.5, which is not a multiple of eight,
        // so a remainder is left at the end. The top and bottom edges, 1.5 and 16.5, fall right on
        // pixel centres, where both ways must round alike.
        a.FillQuad(Affine::Translate(3.2f, 1.5f), {0, 0, 33, 15}, c);
        b.FillQuad(Affine::Translate(3.2f, 1.5f), {0, 0, 33, 15}, c);
        std::string where;
        EXPECT_EQ(Differences(cleared, painted, &where), 0) << "first at " << where;
    }
}

// Rows longer than a blend chunk and quads turned to every sort of angle: the eight-at-a-time texel walk and
// blends must agree with the per-pixel walk at a span's ends, across chunk joins and on the clamped edges.
TEST(RendererFastPaths, LongRowsAndEveryTurnMatchTheGeneralWalk) {
    const Image pic = TestPicture(300, 23);
    struct Case {
        // Owns its text because the names of the turned cases are put together at run time.
        std::string what;
        Affine map;
        Rect local;
    };
    std::vector<Case> cases = {
        {"long row at its own size", Affine::Translate(3, 5), {0, 0, 300, 23}},
        {"long row between pixels", Affine::Translate(2.6f, 4.4f), {0, 0, 300, 23}},
        {"long row scaled up", Affine::Translate(1, 2) * Affine::Scale(1.31f, 2.2f), {0, 0, 300, 23}},
        {"long row scaled down and flipped", Affine::Translate(330, 6) * Affine::Scale(-0.77f, 1.1f), {0, 0, 300, 23}},
    };
    // Steps of 23 give 16 angles from 0 to 345 and never land on 90, 180 or 270. Near upright, the
    // bar's half length of 150 overshoots the 190-high frame at both ends, so the frame's edges
    // cut it.
    for (int degrees = 0; degrees < 360; degrees += 23)
        cases.push_back({"turned " + std::to_string(degrees) + " degrees",
                         Affine::Translate(170.3f, 90.7f) * Affine::Rotate(static_cast<float>(degrees)), {-150, -11.5f, 300, 23}});
    const Color tints[] = {Color::White(), {1, 1, 1, 0.45f}, {0.3f, 0.8f, 0.6f, 0.9f}};
    for (const Case& c : cases) {
        for (const Color& tint : tints) {
            for (bool opaque : {true, false}) {
                SCOPED_TRACE(c.what + (opaque ? ", opaque frame" : ", see-through frame") + ", tint alpha " +
                             std::to_string(tint.a));
                Image fastImg(340, 190), slowImg(340, 190), before(340, 190);
                SoftwareRenderer fast(fastImg), slow(slowImg), blank(before);
                slow.SetFastPaths(false);
                for (SoftwareRenderer* r : {&fast, &slow, &blank}) PaintUnder(*r, opaque);
                fast.DrawImage(c.map, c.local, pic, {0, 0, 1, 1}, tint);
                slow.DrawImage(c.map, c.local, pic, {0, 0, 1, 1}, tint);
                std::string where;
                EXPECT_EQ(Differences(fastImg, slowImg, &where), 0) << "first at " << where;
                // The whole bar covers 300 * 23 = 6900 pixels; the lower bound leaves room for
                // clear texels and for the parts cut off by the frame.
                EXPECT_GT(Differences(slowImg, before, nullptr), 3000) << "the picture should have been drawn";
            }
        }
    }
}
