#pragma once
// The screen the game draws on: the frame buffer, 720 x 1280 design pixels unless changed. Screen
// coordinates have their origin at the bottom left, y up, in pixels of this frame (a window that shows
// the frame scaled converts the mouse into them).
namespace mw::render {

struct Screen {
    static constexpr int kDesignWidth = 720;
    static constexpr int kDesignHeight = 1280;
    static int width();
    static int height();
    // Changes the frame size (the window follows). Sizes below 1 are refused.
    static void SetResolution(int width, int height);
};

}  // namespace mw::render
