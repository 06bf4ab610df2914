#pragma once
// Fits the camera on the same object to the screen when the object is created: on screens narrower than
// the 720 x 1280 design the design width fits exactly (the view grows taller), otherwise the design height
// fits. With refreshEnabled the camera is off for that frame and comes back on the next.
#include "platform/engine/Component.h"

namespace mw {

class DynamicScreen : public Component {
public:
    bool refreshEnabled = true;
    float PIXELS_TO_UNITS = 1;

    // The orthographic half-height for a screen of w x h pixels. Both cases divide by pixelsToUnits, so
    // the two agree at the boundary whatever its value.
    static float OrthographicHalfHeight(float w, float h, float pixelsToUnits);

protected:
    void Awake() override;
};

// Renders tall screens at a height of at most 1024 pixels.
class SetupResolution : public Component {
public:
    struct Size {
        int width, height;
    };
    // s = min(1024 / h, 1); both sides scaled by s and truncated toward zero.
    static Size TargetSize(int width, int height);

protected:
    void Start() override;
};

}  // namespace mw
