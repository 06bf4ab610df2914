/*
 * Two components that each read the screen's size once: one fits an orthographic camera when it
 * wakes, the other lowers the render resolution when it starts. Neither follows later size
 * changes.
 */
#include "shell/app/DynamicScreen.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "shell/log/Debug.h"

namespace mw {

// At 1080 x 2340 with one pixel per unit the result is 720/1080 * 2340/1280 * 640 = 780, so the
// view is taller than the design's 640. A wider 1536 x 2048 screen stays at 640.
float DynamicScreen::OrthographicHalfHeight(float w, float h, float pixelsToUnits) {
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(pixelsToUnits > 0)) pixelsToUnits = 1;
    if (w / h < 720.0f / 1280.0f) return (720.0f / w) * (h / 1280.0f) * 640.0f / pixelsToUnits;
    return 640.0f / pixelsToUnits;
}

namespace {
// The weak reference covers a camera destroyed during the wait.
Routine EnableNextFrame(Ref<render::Camera> camera) {
    co_await WaitForNextFrame{};
    if (camera) camera->SetEnabled(true);
}
}  // namespace

void DynamicScreen::Awake() {
    auto* camera = GetComponent<render::Camera>();
    if (!camera) {
        Debug::LogError("DynamicScreen: the camera component is missing from '" + gameObject()->name() + "'");
        return;
    }
    if (refreshEnabled) camera->SetEnabled(false);
    const float w = static_cast<float>(render::Screen::width());
    const float h = static_cast<float>(render::Screen::height());
    camera->SetOrthographicSize(OrthographicHalfHeight(w, h, PIXELS_TO_UNITS));
    if (refreshEnabled) StartRoutine(EnableNextFrame(Ref<render::Camera>(camera)));
}

SetupResolution::Size SetupResolution::TargetSize(int width, int height) {
    // The cap at 1 means small screens are never scaled up. 1536 x 2048 gives s = 0.5 and 768 x
    // 1024; 600 x 800 stays as it is.
    const float s = std::min(1024.0f / static_cast<float>(height), 1.0f);
    return {static_cast<int>(static_cast<float>(width) * s), static_cast<int>(static_cast<float>(height) * s)};
}

void SetupResolution::Start() {
    // A phone also asks for full screen at 15 Hz; a desktop window has neither.
    const Size size = TargetSize(render::Screen::width(), render::Screen::height());
    render::Screen::SetResolution(size.width, size.height);
}

}  // namespace mw
