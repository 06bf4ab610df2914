/*
 * Converts colours between float channels, packed 32-bit pixels and a hue derived from a name.
 * Packing clamps and rounds, so values outside 0..1 are lost there, while blending leaves them
 * alone.
 */
#include "platform/render/Color.h"

#include <algorithm>
#include <cmath>

#include "platform/crypto/Hash.h"

namespace mw::render {

namespace {
// Clamped first, because converting an out-of-range float to a byte has no defined result.
// Rounding takes 0.5 to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// h is in degrees and not negative; each 60 degree sector has its own case. For h 120, s 1, v 1: c
// = 1, hp = 2, x = 0, so case 2 gives pure green.
Color FromHsv(float h, float s, float v) {
    float c = v * s;
    float hp = std::fmod(h / 60.0f, 6.0f);
    float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hp)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    float m = v - c;
    return {r + m, g + m, b + m, 1};
}
}  // namespace

// k is not clamped: 0 gives f, 1 gives t, and values beyond extrapolate.
Color Lerp(const Color& f, const Color& t, float k) {
    return {f.r + (t.r - f.r) * k, f.g + (t.g - f.g) * k, f.b + (t.b - f.b) * k, f.a + (t.a - f.a) * k};
}

Color ColorFromName(std::string_view name) {
    const uint32_t h = crypto::Fnv1a32(name);  // the same colour for a name on every machine and run
    float hue = static_cast<float>(h % 360u);
    float sat = 0.45f + static_cast<float>((h >> 9) % 30u) / 100.0f;   // 0.45..0.74
    float val = 0.70f + static_cast<float>((h >> 17) % 22u) / 100.0f;  // 0.70..0.91
    return FromHsv(hue, sat, val);
}

// Red takes the lowest byte: opaque red packs to 0xff0000ff.
uint32_t PackRgba8(const Color& c) {
    return static_cast<uint32_t>(ToByte(c.r)) | (static_cast<uint32_t>(ToByte(c.g)) << 8) |
           (static_cast<uint32_t>(ToByte(c.b)) << 16) | (static_cast<uint32_t>(ToByte(c.a)) << 24);
}

Color UnpackRgba8(uint32_t p) {
    return Color::FromRgba8(p & 0xff, (p >> 8) & 0xff, (p >> 16) & 0xff, (p >> 24) & 0xff);
}

}  // namespace mw::render
