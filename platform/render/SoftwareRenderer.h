#pragma once
// Draws flat shapes, pictures and text coverage into an RGBA image on the CPU.
// Coordinates are target pixels (y down). A shape is a local rectangle placed by an affine map, so the same
// call draws plain, scaled, rotated and flipped quads. Pixels are covered when their centre is inside.
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Geometry.h"
#include "platform/render/Image.h"

namespace mw::render {

class SoftwareRenderer {
public:
    explicit SoftwareRenderer(Image& target);

    // Draws keep an opaque frame opaque, so after an opaque Clear they blend without looking at the frame's
    // alpha. Pixels written straight into the target must keep it opaque too (or clear again).
    Image& Target() { return target_; }
    void Clear(const Color& c);

    // Clipping: every push intersects with the current clip (nested masks only ever shrink it).
    void PushClip(const IRect& r);
    void PopClip();
    IRect Clip() const { return clips_.back(); }

    void FillRect(const Rect& r, const Color& c) { FillQuad(Affine{}, r, c); }
    void OutlineRect(const Rect& r, float thickness, const Color& c) { OutlineQuad(Affine{}, r, thickness, c); }

    void FillQuad(const Affine& m, const Rect& local, const Color& c);
    // thickness in local units, drawn inside the rectangle.
    void OutlineQuad(const Affine& m, const Rect& local, float thickness, const Color& c);

    // src is the part of the picture in normalised coordinates (0..1); a negative w or h flips it.
    void DrawImage(const Affine& m, const Rect& local, const Image& img, const Rect& src, const Color& tint);
    void DrawImage(const Affine& m, const Rect& local, const Image& img, const Color& tint) {
        DrawImage(m, local, img, Rect{0, 0, 1, 1}, tint);
    }
    // The mask maps 1:1 over local; colour times coverage.
    void DrawMask(const Affine& m, const Rect& local, const AlphaMask& mask, const Color& c);

    // Off: every draw takes the general per-pixel walk and blend (tests compare the fast paths against it).
    void SetFastPaths(bool on) { fastPaths_ = on; }
    bool FastPaths() const { return fastPaths_; }

private:
    template <typename Shade>
    void Raster(const Affine& m, const Rect& local, Shade&& shade);

    Image& target_;
    std::vector<IRect> clips_;
    bool fastPaths_ = true;
    bool opaque_ = false;  // every target pixel is known to be opaque
};

}  // namespace mw::render
