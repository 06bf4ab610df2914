#pragma once
// The game's window: SDL2, portrait, the 720 x 1280 design size scaled to fit the screen. It owns
// SDL video; headless runs never create one. Hook PumpEvents into the input phase and Present (or
// Clear) into the draw phase of the engine.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace mw {

class Engine;

class SdlWindow {
public:
    static constexpr int kDesignWidth = 720;
    static constexpr int kDesignHeight = 1280;

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window; logs an error and returns false when there is no video device.
    bool Open(const std::string& title);
    bool isOpen() const noexcept { return window_ != nullptr; }
    // Window size in pixels.
    int width() const;
    int height() const;

    // Handles pending SDL events: closing asks the engine to quit, focus changes and minimising are
    // passed on as focus and pause; every event then goes to the listeners (input).
    void PumpEvents(Engine& engine);
    void AddEventListener(std::function<void(const SDL_Event&)> listener);

    // Fills the window with one colour and shows it.
    void Clear(uint8_t r, uint8_t g, uint8_t b);
    // Shows an RGBA8888 frame (row pitch in bytes), scaled to the window keeping its aspect ratio.
    void Present(const uint8_t* rgba, int width, int height, int pitch);

private:
    void Close();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool sdlVideo_ = false;
    std::vector<std::function<void(const SDL_Event&)>> listeners_;
};

}  // namespace mw
