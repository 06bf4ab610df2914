#pragma once
// Screen capture from the presentation's frame, for the share and photo features. The rectangle is in frame
// pixels, origin top left (rows top down, as the captured image stores them). In a window it copies the last
// drawn frame; headless it draws the scene as it stands first, since headless frames are not drawn.
#include "platform/sdk/ScreenCapture.h"

namespace mw::runner {

class Presentation;

class FrameCapture final : public sdk::ScreenCapture {
public:
    explicit FrameCapture(Presentation& presentation) : presentation_(presentation) {}
    bool Capture(const sdk::CaptureRect& rect, sdk::CapturedImage& out) override;

private:
    Presentation& presentation_;
};

}  // namespace mw::runner
