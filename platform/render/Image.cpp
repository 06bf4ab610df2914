/*
 * Stores pixels as one tightly packed block of rows and moves them to and from files through SDL
 * surfaces. Load converts whatever format it reads to RGBA bytes and copies it in; SavePng lends
 * the block to SDL without copying. Failures are logged and returned, and the SDL surfaces are
 * freed on those paths too.
 */
#include "platform/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/core/Log.h"

namespace mw::render {

// Negative sizes become 0. The pixel count uses the corrected members, which works because they
// are declared before pixels_.
Image::Image(int width, int height, uint32_t fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

uint32_t Image::Pixel(int x, int y) const {
    // Both axes are checked, since an x past the width would otherwise land silently in the next
    // row.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Image::SetPixel(int x, int y, uint32_t p) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = p;
}

void Image::Fill(uint32_t p) {
    // Without this, row 0 would not exist to be filled and copied.
    if (Empty()) return;
    // One row by hand, the rest copied from it: the library's copy is far faster than a per-pixel loop.
    std::fill(pixels_.begin(), pixels_.begin() + width_, p);
    const size_t rowBytes = static_cast<size_t>(width_) * sizeof(uint32_t);
    for (int y = 1; y < height_; ++y) std::memcpy(Row(y), Row(0), rowBytes);
}

std::optional<Image> Image::Load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        log::Error("image: cannot open " + path + ": " + IMG_GetError());
        return std::nullopt;
    }
    // Fixes the byte order to R, G, B, A whatever the file held, as the row copy below relies on
    // it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Freed before the check, so a failed conversion does not leak the source.
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log::Error("image: cannot convert " + path + ": " + SDL_GetError());
        return std::nullopt;
    }
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Row by row, because SDL may pad its rows: pitch can exceed width * 4, while the image's rows
    // have no gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(img.Row(y), static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

bool Image::SavePng(const std::string& path) const {
    if (Empty()) {
        log::Error("image: refusing to save an empty image to " + path);
        return false;
    }
    // The surface only borrows pixels_, so freeing it leaves them in place. The const_cast is
    // there because SDL takes a mutable pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels_.data()), width_, height_, 32,
                                                        width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log::Error(std::string("image: cannot wrap pixels: ") + SDL_GetError());
        return false;
    }
    // The result is kept so the surface is freed on success and failure alike.
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        log::Error("image: cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace mw::render
