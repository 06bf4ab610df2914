#pragma once
// Screen capture: the renderer fills the pixels of a rectangle of the last frame; SavePng writes them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/Files.h"

namespace mw::sdk {

// Rows top to bottom, tightly packed, 3 (RGB) or 4 (RGBA) bytes per pixel.
struct CapturedImage {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<std::uint8_t> pixels;
};

struct CaptureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // The part of rect that lies on the framebuffer (clamped); false when nothing of it does.
    virtual bool Capture(const CaptureRect& rect, CapturedImage& out) = 0;
};

// PNG through SDL2_image; needs no video initialisation. False for an image of the wrong shape.
bool EncodePng(const CapturedImage& image, io::Bytes& out, std::string* error = nullptr);
// Encodes and replaces path atomically (disk full is reported as such).
io::IoStatus SavePng(const CapturedImage& image, const std::string& path, io::Files& files = io::DefaultFiles());

}  // namespace mw::sdk
