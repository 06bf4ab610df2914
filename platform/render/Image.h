#pragma once
// An RGBA image in memory (bytes R, G, B, A per pixel, rows top first), with PNG load and save.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Color.h"

namespace mw::render {

class Image {
public:
    Image() = default;
    Image(int width, int height, uint32_t fill = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }

    uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t* Data() { return pixels_.data(); }
    const uint32_t* Data() const { return pixels_.data(); }

    // Out-of-range reads give 0 (transparent black).
    uint32_t Pixel(int x, int y) const;
    Color PixelColor(int x, int y) const { return UnpackRgba8(Pixel(x, y)); }
    void SetPixel(int x, int y, uint32_t p);
    void Fill(uint32_t p);

    // Opens a PNG (or any format SDL2_image reads). Gives nothing, and logs, when the file is missing or bad.
    static std::optional<Image> Load(const std::string& path);
    // Writes a PNG; false (and logged) when the file cannot be written.
    bool SavePng(const std::string& path) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

// One-channel coverage map (text glyphs): 0 transparent, 255 fully covered.
struct AlphaMask {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
    uint8_t At(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
};

}  // namespace mw::render
