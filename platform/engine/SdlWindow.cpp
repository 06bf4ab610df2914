/*
 * Owns one SDL window with its renderer and a streaming texture, turns SDL events into engine
 * calls and shows RGBA frames. Open must succeed first: until then PumpEvents, Clear and Present
 * return at once. Close undoes whatever part of Open was reached, so it serves both failed opens
 * and the destructor. Drawing uses design coordinates, which SDL's logical size maps to the real
 * window.
 */
#include "platform/engine/SdlWindow.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace mw {

SdlWindow::~SdlWindow() { Close(); }

bool SdlWindow::Open(const std::string& title) {
    // A second call keeps the existing window and its title.
    if (window_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::Error(std::string("SdlWindow: no video device: ") + SDL_GetError());
        return false;
    }
    // Set before anything else can fail, so that Close balances this one init with one quit.
    sdlVideo_ = true;
    // Fit the portrait design size into 90% of the usable screen, never larger than 1:1.
    double scale = 1.0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // The tightest limit wins. For a usable area of 1920 x 1000 the candidates are 1.0, 2.4
        // and 0.703125, which gives a window of 506 x 900. If the bounds query fails, the scale
        // stays 1.0.
        scale = std::min({1.0, 0.9 * usable.w / kDesignWidth, 0.9 * usable.h / kDesignHeight});
    }
    int w = std::max(1, static_cast<int>(kDesignWidth * scale));
    int h = std::max(1, static_cast<int>(kDesignHeight * scale));
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        log::Error(std::string("SdlWindow: cannot create the window: ") + SDL_GetError());
        Close();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Falls back to software rendering, without asking for vsync, when no accelerated renderer can
    // be had.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        log::Error(std::string("SdlWindow: cannot create a renderer: ") + SDL_GetError());
        Close();
        return false;
    }
    // Letterboxed scaling of the design size, whatever the window becomes.
    SDL_RenderSetLogicalSize(renderer_, kDesignWidth, kDesignHeight);
    return true;
}

void SdlWindow::Close() {
    // The order matters: destroying a renderer also frees its textures, so the texture has to go
    // first, and the window goes last. The pointers are cleared afterwards, so a second Close,
    // such as the destructor's after a failed Open, does nothing.
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlVideo_ = false;
}

int SdlWindow::width() const {
    int w = 0, h = 0;
    // Gives 0 without a window. On a high-DPI display the pixel size can exceed the size passed to
    // SDL_CreateWindow.
    if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
    return w;
}

int SdlWindow::height() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
    return h;
}

void SdlWindow::AddEventListener(std::function<void(const SDL_Event&)> listener) {
    listeners_.push_back(std::move(listener));
}

void SdlWindow::PumpEvents(Engine& engine) {
    if (!window_) return;
    SDL_Event e;
    // Drains the whole queue, so one call handles everything that is pending.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            engine.RequestQuit();
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: engine.RequestQuit(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: engine.SetApplicationFocus(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: engine.SetApplicationFocus(false); break;
                case SDL_WINDOWEVENT_MINIMIZED: engine.SetApplicationPause(true); break;
                case SDL_WINDOWEVENT_RESTORED: engine.SetApplicationPause(false); break;
                default: break;
            }
        }
        // Listeners run after the engine has been told, in the order they were added, and also get
        // the quit and window events handled above.
        for (auto& l : listeners_) l(e);
    }
}

void SdlWindow::Clear(uint8_t r, uint8_t g, uint8_t b) {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, r, g, b, 255);
    SDL_RenderClear(renderer_);
    // This presents by itself, so a frame calls either Clear or Present, not both.
    SDL_RenderPresent(renderer_);
}

void SdlWindow::Present(const uint8_t* rgba, int width, int height, int pitch) {
    if (!renderer_ || !rgba || width <= 0 || height <= 0) return;
    // The texture is reused while the frame size stays the same and rebuilt when it changes.
    if (!texture_ || textureWidth_ != width || textureHeight_ != height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
        textureWidth_ = width;
        textureHeight_ = height;
        // The pointer stays null after a failure, so the next Present tries again.
        if (!texture_) {
            log::Error(std::string("SdlWindow: cannot create a texture: ") + SDL_GetError());
            return;
        }
    }
    SDL_UpdateTexture(texture_, nullptr, rgba, pitch);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Null rectangles copy the whole texture over the whole 720 x 1280 logical area; the black
    // clear fills the bars around it.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

}  // namespace mw
