#include "platform/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

namespace mw::render {

namespace {

inline uint32_t Div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// A colour with alpha over an opaque pixel, given the colour's red|blue<<16 and green already times alpha and
// inv = 255 - alpha: red and blue blend in one 32-bit multiply (each lane stays below 2^16).
inline uint32_t BlendOverOpaque(uint32_t d, uint32_t rbTimesA, uint32_t gTimesA, uint32_t inv) {
    uint32_t t = rbTimesA + (d & 0xff00ffu) * inv + 0x800080u;
    uint32_t rb = ((t + ((t >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    return rb | (Div255(gTimesA + ((d >> 8) & 0xffu) * inv) << 8) | 0xff000000u;
}

// Straight-alpha "over" of (r, g, b, a) on a pixel. The frame is normally opaque; alpha is kept right anyway
// so screenshots of partly drawn images stay correct.
inline void BlendPixel(uint32_t& dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        dst = r | (g << 8) | (b << 16) | 0xff000000u;
        return;
    }
    const uint32_t d = dst, inv = 255 - a, da = d >> 24;
    if (da == 255) {
        dst = BlendOverOpaque(d, (r | (b << 16)) * a, g * a, inv);
        return;
    }
    const uint32_t dw = Div255(da * inv), oa = a + dw;
    if (oa == 0) {
        dst = 0;
        return;
    }
    uint32_t dr = d & 0xff, dg = (d >> 8) & 0xff, db = (d >> 16) & 0xff;
    uint32_t or_ = (r * a + dr * dw) / oa;
    uint32_t og = (g * a + dg * dw) / oa;
    uint32_t ob = (b * a + db * dw) / oa;
    dst = or_ | (og << 8) | (ob << 16) | (oa << 24);
}

inline uint32_t ToByte(float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

struct Rgba {
    uint32_t r, g, b, a;
};
inline Rgba ToRgba(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

}  // namespace

SoftwareRenderer::SoftwareRenderer(Image& target) : target_(target) {
    clips_.push_back(IRect{0, 0, target.Width(), target.Height()});
}

void SoftwareRenderer::Clear(const Color& c) { target_.Fill(PackRgba8(c)); }

void SoftwareRenderer::PushClip(const IRect& r) { clips_.push_back(clips_.back().Intersect(r)); }

void SoftwareRenderer::PopClip() {
    if (clips_.size() > 1) clips_.pop_back();
}

// Walks the pixels whose centres fall inside the mapped rectangle; shade(rowPtr, x0, x1, u, v, du, dv) gets the
// local coordinates of the first pixel centre of each span and their step per pixel.
template <typename Shade>
void SoftwareRenderer::Raster(const Affine& m, const Rect& local, Shade&& shade) {
    if (local.Empty()) return;
    const IRect clip = clips_.back();
    if (clip.Empty()) return;
    Vector2 p[4] = {m.Apply({local.x, local.y}), m.Apply({local.Right(), local.y}), m.Apply({local.x, local.Bottom()}),
                 m.Apply({local.Right(), local.Bottom()})};
    float minx = p[0].x, maxx = p[0].x, miny = p[0].y, maxy = p[0].y;
    for (auto& q : p) {
        minx = std::min(minx, q.x), maxx = std::max(maxx, q.x);
        miny = std::min(miny, q.y), maxy = std::max(maxy, q.y);
    }
    int y0 = std::max(clip.y, static_cast<int>(std::ceil(miny - 0.5f)));
    int y1 = std::min(clip.Bottom(), static_cast<int>(std::ceil(maxy - 0.5f)));
    int bx0 = std::max(clip.x, static_cast<int>(std::ceil(minx - 0.5f)));
    int bx1 = std::min(clip.Right(), static_cast<int>(std::ceil(maxx - 0.5f)));
    if (y0 >= y1 || bx0 >= bx1) return;
    Affine inv = m.Inverse();
    if (inv.Determinant() == 0) return;
    const float du = inv.a, dv = inv.b;  // local change per pixel step in x
    const float u1 = local.Right(), v1 = local.Bottom();
    for (int y = y0; y < y1; ++y) {
        float cy = y + 0.5f;
        // Local coordinates at pixel centre x = 0.5 on this row, then solve for the covered x range.
        float ub = inv.c * cy + inv.tx + du * 0.5f;
        float vb = inv.d * cy + inv.ty + dv * 0.5f;
        float lo = -1e30f, hi = 1e30f;
        auto limit = [&](float base, float step, float mn, float mx) {
            if (std::fabs(step) < 1e-9f) {
                if (base < mn || base >= mx) lo = 1, hi = 0;
                return;
            }
            float a = (mn - base) / step, b = (mx - base) / step;
            if (step > 0) {
                lo = std::max(lo, a), hi = std::min(hi, b);  // x in [a, b)
            } else {
                lo = std::max(lo, b), hi = std::min(hi, a);  // x in (b, a]
            }
        };
        limit(ub, du, local.x, u1);
        limit(vb, dv, local.y, v1);
        if (lo > hi) continue;
        int x0 = std::max(bx0, static_cast<int>(std::ceil(lo - 1e-4f)));
        int x1 = std::min(bx1, static_cast<int>(std::ceil(hi - 1e-4f)));
        if (x0 >= x1) continue;
        shade(target_.Row(y), x0, x1, ub + du * x0, vb + dv * x0, du, dv);
    }
}

void SoftwareRenderer::FillQuad(const Affine& m, const Rect& local, const Color& c) {
    Rgba s = ToRgba(c);
    if (s.a == 0) return;
    Raster(m, local, [&](uint32_t* row, int x0, int x1, float, float, float, float) {
        if (s.a == 255) {
            uint32_t px = s.r | (s.g << 8) | (s.b << 16) | 0xff000000u;
            std::fill(row + x0, row + x1, px);
        } else {
            // One colour: its products with alpha are the same for every pixel.
            const uint32_t inv = 255 - s.a, srb = (s.r | (s.b << 16)) * s.a, sg = s.g * s.a;
            for (int x = x0; x < x1; ++x) {
                if ((row[x] >> 24) == 255)
                    row[x] = BlendOverOpaque(row[x], srb, sg, inv);
                else
                    BlendPixel(row[x], s.r, s.g, s.b, s.a);
            }
        }
    });
}

void SoftwareRenderer::OutlineQuad(const Affine& m, const Rect& r, float t, const Color& c) {
    if (t <= 0 || r.Empty()) return;
    t = std::min({t, r.w * 0.5f, r.h * 0.5f});
    FillQuad(m, Rect{r.x, r.y, r.w, t}, c);
    FillQuad(m, Rect{r.x, r.Bottom() - t, r.w, t}, c);
    FillQuad(m, Rect{r.x, r.y + t, t, r.h - 2 * t}, c);
    FillQuad(m, Rect{r.Right() - t, r.y + t, t, r.h - 2 * t}, c);
}

void SoftwareRenderer::DrawImage(const Affine& m, const Rect& local, const Image& img, const Rect& src,
                                 const Color& tint) {
    if (img.Empty()) return;
    Rgba t = ToRgba(tint);
    if (t.a == 0) return;
    const bool whiteTint = t.r == 255 && t.g == 255 && t.b == 255;
    const bool plainTint = whiteTint && t.a == 255;
    const bool fadeOnly = whiteTint && !plainTint;  // a fading picture: only its alpha changes
    // local -> texel: tex = (local - local.xy) / local.wh * src.wh + src.xy, in texels.
    const float sx = src.w * img.Width() / local.w, sy = src.h * img.Height() / local.h;
    const float ox = src.x * img.Width() - local.x * sx, oy = src.y * img.Height() - local.y * sy;
    const int w = img.Width(), h = img.Height();
    Raster(m, local, [&](uint32_t* row, int x0, int x1, float u, float v, float du, float dv) {
        float tu = u * sx + ox, tv = v * sy + oy;
        const float dtu = du * sx, dtv = dv * sy;
        // Texel coordinates are offset so truncation floors them (cheaper than std::floor per pixel).
        constexpr float kBias = 4096.0f;
        if (dtv == 0) {
            // Not rotated: one texel row for the whole span.
            const int iy = std::clamp(static_cast<int>(tv + kBias) - static_cast<int>(kBias), 0, h - 1);
            const uint32_t* src = img.Row(iy);
            float fu = tu + kBias;
            for (int x = x0; x < x1; ++x, fu += dtu) {
                int ix = static_cast<int>(fu) - static_cast<int>(kBias);
                ix = ix < 0 ? 0 : (ix >= w ? w - 1 : ix);
                uint32_t p = src[ix];
                uint32_t a = p >> 24;
                if (plainTint) {
                    if (a == 255) {
                        row[x] = p;
                        continue;
                    }
                    if (a == 0) continue;
                    BlendPixel(row[x], p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff, a);
                } else if (fadeOnly) {
                    if (a == 0) continue;
                    BlendPixel(row[x], p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff, Div255(a * t.a));
                } else {
                    if (a == 0) continue;
                    BlendPixel(row[x], Div255((p & 0xff) * t.r), Div255(((p >> 8) & 0xff) * t.g),
                               Div255(((p >> 16) & 0xff) * t.b), Div255(a * t.a));
                }
            }
            return;
        }
        for (int x = x0; x < x1; ++x, tu += dtu, tv += dtv) {
            int ix = std::clamp(static_cast<int>(tu + kBias) - static_cast<int>(kBias), 0, w - 1);
            int iy = std::clamp(static_cast<int>(tv + kBias) - static_cast<int>(kBias), 0, h - 1);
            uint32_t p = img.Row(iy)[ix];
            uint32_t a = p >> 24;
            if (a == 0) continue;
            uint32_t r = p & 0xff, g = (p >> 8) & 0xff, b = (p >> 16) & 0xff;
            if (!plainTint) {
                r = Div255(r * t.r), g = Div255(g * t.g), b = Div255(b * t.b), a = Div255(a * t.a);
            }
            BlendPixel(row[x], r, g, b, a);
        }
    });
}

void SoftwareRenderer::DrawMask(const Affine& m, const Rect& local, const AlphaMask& mask, const Color& c) {
    if (mask.width <= 0 || mask.height <= 0) return;
    Rgba s = ToRgba(c);
    if (s.a == 0) return;
    const float sx = mask.width / local.w, sy = mask.height / local.h;
    const float ox = -local.x * sx, oy = -local.y * sy;
    Raster(m, local, [&](uint32_t* row, int x0, int x1, float u, float v, float du, float dv) {
        float tu = u * sx + ox, tv = v * sy + oy;
        const float dtu = du * sx, dtv = dv * sy;
        for (int x = x0; x < x1; ++x, tu += dtu, tv += dtv) {
            int ix = std::clamp(static_cast<int>(tu), 0, mask.width - 1);
            int iy = std::clamp(static_cast<int>(tv), 0, mask.height - 1);
            uint32_t cov = mask.alpha[static_cast<size_t>(iy) * mask.width + ix];
            if (cov == 0) continue;
            BlendPixel(row[x], s.r, s.g, s.b, s.a == 255 ? cov : Div255(cov * s.a));
        }
    });
}

}  // namespace mw::render
