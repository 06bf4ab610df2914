#pragma once
// Colours as the game sets them (float RGBA, 0..1, straight alpha) and the packed pixels the renderer writes.
#include <cstdint>
#include <string_view>

namespace mw::render {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color FromRgba8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

Color Lerp(const Color& from, const Color& to, float t);

// A stable, readable colour for a name: the same name always gives the same colour, on every machine.
// Used for sprites that have no picture, so a screenshot still tells the pieces apart.
Color ColorFromName(std::string_view name);

// Packs to the renderer's pixel layout (bytes R, G, B, A in memory).
uint32_t PackRgba8(const Color& c);
Color UnpackRgba8(uint32_t p);

}  // namespace mw::render
