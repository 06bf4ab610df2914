#include "platform/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight pixels at a time where the processor has AVX2, chosen at run time: the build targets every x86-64.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define MW_RENDER_AVX2 1
#include <immintrin.h>
#endif

namespace mw::render {

namespace {

// Texel coordinates are offset by this so truncation floors them (cheaper than std::floor per pixel).
constexpr float kBiasValue = 4096.0f;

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

#if defined(MW_RENDER_AVX2)
bool DetectAvx2() {
    __builtin_cpu_init();  // static initialisation may run before the library's own
    return __builtin_cpu_supports("avx2");
}
// Read once at start-up: a plain load on every span.
const bool kHasAvx2 = DetectAvx2();
inline bool HasAvx2() { return kHasAvx2; }

// The eight-pixel forms of OverOpaque4 and Tint4: the same lanes and sums, two 128-bit halves at once.
__attribute__((target("avx2"))) inline __m256i OverOpaqueHalf8(__m256i s16, __m256i d16) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xff), 0xff);
    const __m256i inv = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    const __m256i t = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s16, a), _mm256_mullo_epi16(d16, inv)),
                                       _mm256_set1_epi16(128));
    // (t + (t >> 8)) >> 8 is exactly (t * 257) >> 16 for 16-bit t: one multiply for three steps.
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) inline __m256i OverOpaque8(__m256i d, __m256i s) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = OverOpaqueHalf8(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    const __m256i hi = OverOpaqueHalf8(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(static_cast<int>(0xff000000u)));
}

// One colour over n opaque pixels (solid: stored), eight at a time. Gives how many pixels it did.
__attribute__((target("avx2"))) int FillOverOpaqueAvx2(uint32_t* row, int n, uint32_t colour) {
    const __m256i c = _mm256_set1_epi32(static_cast<int>(colour));
    int i = 0;
    if ((colour >> 24) == 255) {
        for (; i + 8 <= n; i += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), c);
        return i;
    }
    for (; i + 8 <= n; i += 8) {
        __m256i* dp = reinterpret_cast<__m256i*>(row + i);
        _mm256_storeu_si256(dp, OverOpaque8(_mm256_loadu_si256(dp), c));
    }
    return i;
}
#endif

// True when every pixel of the span is opaque, as a cleared frame is: blending then needs no per-pixel test.
inline bool SpanOpaque(const uint32_t* row, int n) {
    int i = 0;
    uint32_t all = 0xff000000u;
#if defined(__SSE2__)
    __m128i acc = _mm_set1_epi32(-1);
    for (; i + 4 <= n; i += 4) acc = _mm_and_si128(acc, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)));
    acc = _mm_and_si128(acc, _mm_shuffle_epi32(acc, 0x4e));
    acc = _mm_and_si128(acc, _mm_shuffle_epi32(acc, 0xb1));
    all &= static_cast<uint32_t>(_mm_cvtsi128_si32(acc));
#endif
    for (; i < n; ++i) all &= row[i];
    return (all & 0xff000000u) == 0xff000000u;
}

// One pixel value over a span.
inline void FillSpan(uint32_t* row, int n, uint32_t px) {
    int i = 0;
#if defined(MW_RENDER_AVX2)
    if (n >= 8 && HasAvx2()) i = FillOverOpaqueAvx2(row, n, px | 0xff000000u);
#endif
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(px));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
#endif
    for (; i < n; ++i) row[i] = px;
}

// Source pixel p (straight alpha a) over an opaque pixel: no branches, so the span loops vectorise. a = 0
// leaves the pixel and a = 255 copies the colour, as the per-pixel blend does.
inline uint32_t OverOpaque(uint32_t d, uint32_t p, uint32_t a) {
    const uint32_t inv = 255 - a;
    uint32_t t = (p & 0xff00ffu) * a + (d & 0xff00ffu) * inv + 0x800080u;
    const uint32_t rb = ((t + ((t >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    uint32_t g = ((p >> 8) & 0xffu) * a + ((d >> 8) & 0xffu) * inv + 128u;
    g = (g + (g >> 8)) >> 8;
    return rb | (g << 8) | 0xff000000u;
}

// How a picture's texels are coloured before they blend.
enum class TintKind { Plain, Fade, Full };

inline uint32_t TintTexel(uint32_t p, const Rgba& t, TintKind kind, uint32_t& a) {
    a = p >> 24;
    if (kind == TintKind::Plain) return p;
    if (kind == TintKind::Fade) {
        a = Div255(a * t.a);
        return p;
    }
    a = Div255(a * t.a);
    return Div255((p & 0xff) * t.r) | (Div255(((p >> 8) & 0xff) * t.g) << 8) | (Div255(((p >> 16) & 0xff) * t.b) << 16);
}

// Four source pixels over four opaque frame pixels, each channel in a 16-bit lane: the same sums and the
// same division by 255 as OverOpaque.
#if defined(__SSE2__)
inline __m128i OverOpaque4(__m128i d, __m128i s) {
    const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128);
    auto half = [&](__m128i s16, __m128i d16) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xff), 0xff);
        __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(k255, a))), k128);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xff000000u)));
}

// Four texels times a tint (r, g, b, a in 16-bit lanes, twice), each channel divided by 255 as Div255.
inline __m128i Tint4(__m128i s, __m128i tint) {
    const __m128i zero = _mm_setzero_si128(), k128 = _mm_set1_epi16(128);
    auto half = [&](__m128i s16) {
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(s16, tint), k128);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero)), half(_mm_unpackhi_epi8(s, zero)));
}
#endif

#if defined(MW_RENDER_AVX2)
__attribute__((target("avx2"))) inline __m256i TintHalf8(__m256i s16, __m256i tint) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(s16, tint), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) inline __m256i Tint8(__m256i s, __m256i tint) {
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(TintHalf8(_mm256_unpacklo_epi8(s, zero), tint), TintHalf8(_mm256_unpackhi_epi8(s, zero), tint));
}

// Texels over opaque frame pixels, eight at a time and without branching on their alpha (a solid texel
// blends to itself); eight clear ones leave the frame untouched. Gives how many pixels it did.
template <TintKind kind>
__attribute__((target("avx2"))) int BlendTexelsAvx2(uint32_t* dst, const uint32_t* src, int n, const Rgba& t) {
    const __m256i tint = _mm256_setr_epi16(
        static_cast<short>(t.r), static_cast<short>(t.g), static_cast<short>(t.b), static_cast<short>(t.a),
        static_cast<short>(t.r), static_cast<short>(t.g), static_cast<short>(t.b), static_cast<short>(t.a),
        static_cast<short>(t.r), static_cast<short>(t.g), static_cast<short>(t.b), static_cast<short>(t.a),
        static_cast<short>(t.r), static_cast<short>(t.g), static_cast<short>(t.b), static_cast<short>(t.a));
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if constexpr (kind != TintKind::Plain) sv = Tint8(sv, tint);
        if (_mm256_testz_si256(sv, alphaBits)) continue;
        __m256i* dp = reinterpret_cast<__m256i*>(dst + i);
        _mm256_storeu_si256(dp, OverOpaque8(_mm256_loadu_si256(dp), sv));
    }
    return i;
}

#endif

// The texels of pixels first .. first + k - 1 of a span, eight at a time: the very float steps, floor and clamp
// of the per-pixel walk (tex = t + dt * i, multiplied and added apart as the walk does), so every pixel
// takes the texel the walk would. Gives how many it did.
__attribute__((target("avx2"))) int GatherTexelsAvx2(uint32_t* out, int first, int k, const uint32_t* pixels, int w, int h,
                                                     float tu, float dtu, float tv, float dtv) {
    const __m256 lane = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 vtu = _mm256_set1_ps(tu), vdtu = _mm256_set1_ps(dtu), vtv = _mm256_set1_ps(tv), vdtv = _mm256_set1_ps(dtv);
    const __m256 bias = _mm256_set1_ps(kBiasValue);
    const __m256i ibias = _mm256_set1_epi32(static_cast<int>(kBiasValue)), zero = _mm256_setzero_si256();
    const __m256i maxX = _mm256_set1_epi32(w - 1), maxY = _mm256_set1_epi32(h - 1), width = _mm256_set1_epi32(w);
    int j = 0;
    for (; j + 8 <= k; j += 8) {
        const __m256 fi = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(first + j)), lane);
        const __m256 u = _mm256_add_ps(vtu, _mm256_mul_ps(vdtu, fi));
        const __m256 v = _mm256_add_ps(vtv, _mm256_mul_ps(vdtv, fi));
        __m256i ix = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_add_ps(u, bias)), ibias);
        __m256i iy = _mm256_sub_epi32(_mm256_cvttps_epi32(_mm256_add_ps(v, bias)), ibias);
        ix = _mm256_min_epi32(_mm256_max_epi32(ix, zero), maxX);
        iy = _mm256_min_epi32(_mm256_max_epi32(iy, zero), maxY);
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(iy, width), ix);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(pixels), index, 4));
    }
    return j;
}

// A glyph line's coverage as texels of one colour (r | g << 8 | b << 16) with alpha coverage x a / 255, eight at a
// time (the division as Div255). Gives how many it did.
__attribute__((target("avx2"))) int CoverageTexelsAvx2(uint32_t* out, const uint8_t* cov, int k, uint32_t colour, uint32_t a) {
    const __m256i c = _mm256_set1_epi32(static_cast<int>(colour)), alpha = _mm256_set1_epi32(static_cast<int>(a));
    const __m256i k128 = _mm256_set1_epi32(128);
    int j = 0;
    for (; j + 8 <= k; j += 8) {
        __m256i v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cov + j)));
        if (a != 255) {
            const __m256i t = _mm256_add_epi32(_mm256_mullo_epi32(v, alpha), k128);
            v = _mm256_srli_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 8)), 8);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_or_si256(c, _mm256_slli_epi32(v, 24)));
    }
    return j;
}

// Blends n texels over n frame pixels.
template <TintKind kind>
void BlendTexels(uint32_t* dst, const uint32_t* src, int n, const Rgba& t, bool opaque) {
    if (opaque || SpanOpaque(dst, n)) {
        int i = 0;
#if defined(MW_RENDER_AVX2)
        if (HasAvx2()) i = BlendTexelsAvx2<kind>(dst, src, n, t);
#endif
#if defined(__SSE2__)
        // A fade multiplies colour by 255 too, which Div255 gives back unchanged.
        const __m128i tint = _mm_setr_epi16(static_cast<short>(t.r), static_cast<short>(t.g), static_cast<short>(t.b),
                                            static_cast<short>(t.a), static_cast<short>(t.r), static_cast<short>(t.g),
                                            static_cast<short>(t.b), static_cast<short>(t.a));
        const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
        for (; i + 4 <= n; i += 4) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            if constexpr (kind != TintKind::Plain) sv = Tint4(sv, tint);
            __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
            // Four solid texels (most of a picture) are copied; four clear ones leave the frame.
            const int solid = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaBits), alphaBits));
            if (solid == 0xffff) {
                _mm_storeu_si128(dp, sv);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(sv, alphaBits), _mm_setzero_si128())) == 0xffff) continue;
            _mm_storeu_si128(dp, OverOpaque4(_mm_loadu_si128(dp), sv));
        }
#endif
        for (; i < n; ++i) {
            uint32_t a;
            const uint32_t p = TintTexel(src[i], t, kind, a);
            dst[i] = OverOpaque(dst[i], p, a);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        uint32_t a;
        const uint32_t p = TintTexel(src[i], t, kind, a);
        if (a == 0) continue;
        BlendPixel(dst[i], p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff, a);
    }
}

void BlendTexels(TintKind kind, uint32_t* dst, const uint32_t* src, int n, const Rgba& t, bool opaque) {
    switch (kind) {
        case TintKind::Plain: BlendTexels<TintKind::Plain>(dst, src, n, t, opaque); break;
        case TintKind::Fade: BlendTexels<TintKind::Fade>(dst, src, n, t, opaque); break;
        case TintKind::Full: BlendTexels<TintKind::Full>(dst, src, n, t, opaque); break;
    }
}

constexpr float kBias = kBiasValue;
inline int FloorTexel(float t) { return static_cast<int>(t + kBias) - static_cast<int>(kBias); }

}  // namespace

SoftwareRenderer::SoftwareRenderer(Image& target) : target_(target) {
    clips_.push_back(IRect{0, 0, target.Width(), target.Height()});
}

void SoftwareRenderer::Clear(const Color& c) {
    const uint32_t p = PackRgba8(c);
    target_.Fill(p);
    opaque_ = (p >> 24) == 255;
}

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
    if (inv.b == 0 && inv.c == 0) {
        // Unrotated: u does not change down the rows and v not along them, so the covered columns are the
        // same on every row (the same limits as below, found once).
        const float ub = inv.tx + du * 0.5f;
        float lo = -1e30f, hi = 1e30f;
        if (std::fabs(du) < 1e-9f) {
            if (ub < local.x || ub >= u1) return;
        } else {
            const float a = (local.x - ub) / du, b = (u1 - ub) / du;
            if (du > 0)
                lo = a, hi = b;
            else
                lo = b, hi = a;
        }
        const int x0 = std::max(bx0, static_cast<int>(std::ceil(lo - 1e-4f)));
        const int x1 = std::min(bx1, static_cast<int>(std::ceil(hi - 1e-4f)));
        if (x0 >= x1) return;
        for (int y = y0; y < y1; ++y) {
            const float vb = inv.d * (y + 0.5f) + inv.ty;
            if (vb < local.y || vb >= v1) continue;
            shade(target_.Row(y), x0, x1, ub + du * x0, vb, du, 0.0f);
        }
        return;
    }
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
    if (s.a == 255) {
        // Solid: one store per pixel, inlined into the row walk (outline strips are rows of a few pixels).
        const uint32_t px = s.r | (s.g << 8) | (s.b << 16) | 0xff000000u;
        Raster(m, local, [&](uint32_t* row, int x0, int x1, float, float, float, float)
                             __attribute__((always_inline)) { FillSpan(row + x0, x1 - x0, px); });
        return;
    }
    Raster(m, local, [&](uint32_t* row, int x0, int x1, float, float, float, float) {
        {
            // One colour: its products with alpha are the same for every pixel.
            const uint32_t inv = 255 - s.a, srb = (s.r | (s.b << 16)) * s.a, sg = s.g * s.a;
            if (fastPaths_ && (opaque_ || SpanOpaque(row + x0, x1 - x0))) {
                int x = x0;
#if defined(MW_RENDER_AVX2)
                if (x1 - x0 >= 8 && HasAvx2()) x += FillOverOpaqueAvx2(row + x0, x1 - x0, s.r | (s.g << 8) | (s.b << 16) | (s.a << 24));
#endif
#if defined(__SSE2__)
                const __m128i colour = _mm_set1_epi32(static_cast<int>(s.r | (s.g << 8) | (s.b << 16) | (s.a << 24)));
                for (; x + 4 <= x1; x += 4) {
                    __m128i* dp = reinterpret_cast<__m128i*>(row + x);
                    _mm_storeu_si128(dp, OverOpaque4(_mm_loadu_si128(dp), colour));
                }
#endif
                for (; x < x1; ++x) row[x] = BlendOverOpaque(row[x], srb, sg, inv);
                return;
            }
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
    const TintKind kind = plainTint ? TintKind::Plain : (fadeOnly ? TintKind::Fade : TintKind::Full);
    const bool fast = fastPaths_, opaque = opaque_;
    Raster(m, local, [&](uint32_t* row, int x0, int x1, float u, float v, float du, float dv) {
        const float tu = u * sx + ox, tv = v * sy + oy;
        const float dtu = du * sx, dtv = dv * sy;
        // General path: any map; each pixel's texel found from the span's start and clamped.
        auto general = [&](int from, int to) {
            if (fast && to > from && (opaque || SpanOpaque(row + from, to - from))) {
                for (int x = from; x < to; ++x) {
                    const float i = static_cast<float>(x - x0);
                    const int ix = std::clamp(FloorTexel(tu + dtu * i), 0, w - 1);
                    const int iy = std::clamp(FloorTexel(tv + dtv * i), 0, h - 1);
                    uint32_t a;
                    const uint32_t p = TintTexel(img.Row(iy)[ix], t, kind, a);
                    row[x] = OverOpaque(row[x], p, a);
                }
                return;
            }
            for (int x = from; x < to; ++x) {
                const float i = static_cast<float>(x - x0);
                const int ix = std::clamp(FloorTexel(tu + dtu * i), 0, w - 1);
                const int iy = std::clamp(FloorTexel(tv + dtv * i), 0, h - 1);
                uint32_t a;
                const uint32_t p = TintTexel(img.Row(iy)[ix], t, kind, a);
                if (a == 0) continue;
                BlendPixel(row[x], p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff, a);
            }
        };
        if (!fast || std::fabs(tu) > 8192.0f || std::fabs(tv) > 8192.0f || std::fabs(dtu) > 4096.0f ||
            std::fabs(dtv) > 4096.0f) {
            general(x0, x1);
            return;
        }
        const int n = x1 - x0;
        // A texel coordinate this close to a texel edge could floor either way in the two walks.
        constexpr uint32_t kEdge = 512;  // in 1/65536 of a texel
        auto onEdge = [](uint32_t frac) { return frac < kEdge || frac > 0xffffu - kEdge; };
        auto fixedPoint = [](double texel) { return static_cast<int64_t>(std::floor(texel * 65536.0)); };
        if (dtv == 0 && (dtu == 1.0f || dtu == -1.0f) && !onEdge(static_cast<uint32_t>(fixedPoint(tu) & 0xffff))) {
            // Neither turned nor scaled: texels run one per pixel (backwards when flipped) from the first one.
            const uint32_t* src = img.Row(std::clamp(FloorTexel(tv), 0, h - 1));
            const int step = dtu > 0 ? 1 : -1;
            const int first = FloorTexel(tu), last = first + step * (n - 1);
            if (std::min(first, last) >= 0 && std::max(first, last) < w) {
                if (step > 0) {
                    BlendTexels(kind, row + x0, src + first, n, t, opaque);
                    return;
                }
                uint32_t buf[256];
                for (int done = 0; done < n;) {
                    const int k = std::min(n - done, 256);
                    for (int i = 0; i < k; ++i) buf[i] = src[first - done - i];
                    BlendTexels(kind, row + x0 + done, buf, k, t, opaque);
                    done += k;
                }
                return;
            }
        }
        // Scaled or turned. With AVX2 the texels are found eight at a time by the walk's own float steps and
        // clamps. Elsewhere 16.16 fixed-point texel steps, in chunks whose ends stay inside the picture (the
        // covered part of a quad is convex, so every texel between them does too: no per-pixel clamp); the
        // rare pixel whose fixed-point texel lies on an edge takes the float walk.
        const uint32_t* pixels = img.Data();
        uint32_t buf[256];
#if defined(MW_RENDER_AVX2)
        if (HasAvx2()) {
            for (int done = 0; done < n;) {
                const int k = std::min(n - done, 256);
                int j = GatherTexelsAvx2(buf, done, k, pixels, w, h, tu, dtu, tv, dtv);
                for (; j < k; ++j) {
                    const float fi = static_cast<float>(done + j);
                    const int ix = std::clamp(FloorTexel(tu + dtu * fi), 0, w - 1);
                    const int iy = std::clamp(FloorTexel(tv + dtv * fi), 0, h - 1);
                    buf[j] = pixels[static_cast<size_t>(iy) * w + ix];
                }
                BlendTexels(kind, row + x0 + done, buf, k, t, opaque);
                done += k;
            }
            return;
        }
#endif
        const int rowY = dtv == 0 ? std::clamp(FloorTexel(tv), 0, h - 1) : 0;
        auto texelInside = [&](int i) {
            const float fi = static_cast<float>(i);
            const int ix = FloorTexel(tu + dtu * fi), iy = dtv == 0 ? rowY : FloorTexel(tv + dtv * fi);
            return ix >= 0 && ix < w && iy >= 0 && iy < h;
        };
        for (int done = 0; done < n;) {
            const float fd = static_cast<float>(done);
            // A quad's edge pixels may round to a texel just outside the picture; only a span's ends can (the
            // covered part is convex), so those few take the clamped walk and the rest stays in fixed point.
            if (!texelInside(done)) {
                general(x0 + done, x0 + done + 1);
                ++done;
                continue;
            }
            int k = std::min(n - done, 256);
            while (k > 1 && !texelInside(done + k - 1)) --k;
            int64_t au = fixedPoint(tu + dtu * fd), av = fixedPoint(tv + dtv * fd);
            const int64_t su = std::llround(static_cast<double>(dtu) * 65536.0);
            const int64_t sv = dtv == 0 ? 0 : std::llround(static_cast<double>(dtv) * 65536.0);
            for (int i = 0; i < k; ++i, au += su, av += sv) {
                int ix = static_cast<int>(au >> 16), iy = dtv == 0 ? rowY : static_cast<int>(av >> 16);
                if (onEdge(static_cast<uint32_t>(au & 0xffff)) || (dtv != 0 && onEdge(static_cast<uint32_t>(av & 0xffff)))) {
                    const float fi = static_cast<float>(done + i);
                    ix = FloorTexel(tu + dtu * fi);
                    if (dtv != 0) iy = FloorTexel(tv + dtv * fi);
                }
                buf[i] = pixels[static_cast<size_t>(iy) * w + ix];
            }
            BlendTexels(kind, row + x0 + done, buf, k, t, opaque);
            done += k;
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
        const int n = x1 - x0;
        if (fastPaths_ && dtv == 0 && std::fabs(dtu - 1.0f) < 1e-5f) {
            // Glyph lines drawn at their own size: coverage runs one per pixel.
            const int first = static_cast<int>(tu), iy = std::clamp(static_cast<int>(tv), 0, mask.height - 1);
            if (tu >= 0 && first + n <= mask.width && (opaque_ || SpanOpaque(row + x0, n))) {
                const uint8_t* cov = mask.alpha.data() + static_cast<size_t>(iy) * mask.width + first;
                const uint32_t colour = s.r | (s.g << 8) | (s.b << 16);
                const Rgba plain{255, 255, 255, 255};
                // The colour with each pixel's coverage as its alpha, blended as a picture's texels are.
                uint32_t buf[256];
                for (int done = 0; done < n;) {
                    const int k = std::min(n - done, 256);
                    int i = 0;
#if defined(MW_RENDER_AVX2)
                    if (HasAvx2()) i = CoverageTexelsAvx2(buf, cov + done, k, colour, s.a);
#endif
                    if (s.a == 255) {
                        for (; i < k; ++i) buf[i] = colour | (static_cast<uint32_t>(cov[done + i]) << 24);
                    } else {
                        for (; i < k; ++i) buf[i] = colour | (Div255(cov[done + i] * s.a) << 24);
                    }
                    BlendTexels(TintKind::Plain, row + x0 + done, buf, k, plain, true);
                    done += k;
                }
                return;
            }
        }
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
