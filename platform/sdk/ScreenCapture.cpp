/*
 * Encodes a pixel buffer as PNG in memory, by giving SDL_image a stream whose write callback
 * appends to a byte vector. SavePng passes on only a complete encoding, so a bad image never
 * reaches the file at the path.
 */
#include "platform/sdk/ScreenCapture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstring>

namespace mw::sdk {

namespace {

// An SDL stream that appends to a byte vector.
struct Sink {
    io::Bytes* out;
};

// SDL expects the number of items written, not bytes, so returning count reports full success.
size_t SinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* sink = static_cast<Sink*>(rw->hidden.unknown.data1);
    const auto* p = static_cast<const std::uint8_t*>(data);
    sink->out->insert(sink->out->end(), p, p + size * count);
    return count;
}

Sint64 SinkSize(SDL_RWops* rw) { return static_cast<Sint64>(static_cast<Sink*>(rw->hidden.unknown.data1)->out->size()); }
// Bytes can only be appended, so the requested offset is ignored and the end position is reported.
Sint64 SinkSeek(SDL_RWops* rw, Sint64, int) { return SinkSize(rw); }
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
// Frees the stream object alone: the Sink lives on EncodePng's stack and the vector belongs to its
// caller.
int SinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

bool EncodePng(const CapturedImage& image, io::Bytes& out, std::string* error) {
    out.clear();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        out.clear();
        return false;
    };
    if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4))
        return fail("bad image shape");
    // Widened before multiplying, so large dimensions do not overflow int. A 2 x 3 RGBA image has
    // a pitch of 8 and needs exactly 24 bytes.
    std::size_t pitch = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.channels);
    if (image.pixels.size() != pitch * static_cast<std::size_t>(image.height)) return fail("pixel buffer size does not match");

    Uint32 format = image.channels == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    // The surface borrows the pixels instead of copying them, so the image must stay alive until
    // the surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                                              image.height, image.channels * 8, static_cast<int>(pitch), format);
    if (!surface) return fail(std::string("surface: ") + SDL_GetError());
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        return fail(std::string("stream: ") + SDL_GetError());
    }
    Sink sink{&out};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = SinkSize;
    rw->seek = SinkSeek;
    rw->read = SinkRead;
    rw->write = SinkWrite;
    rw->close = SinkClose;
    rw->hidden.unknown.data1 = &sink;
    // The last argument hands the stream over: SDL_image closes it, which runs SinkClose, so rw
    // must not be used or freed afterwards.
    int r = IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (r != 0 || out.empty()) return fail(std::string("png: ") + IMG_GetError());
    return true;
}

io::IoStatus SavePng(const CapturedImage& image, const std::string& path, io::Files& files) {
    io::Bytes png;
    std::string error;
    if (!EncodePng(image, png, &error)) {
        io::IoStatus s = io::IoStatus::FromErrno(EINVAL, "encode png for", path);
        s.message += " (" + error + ")";
        return s;
    }
    return files.WriteFile(path, png);
}

}  // namespace mw::sdk
