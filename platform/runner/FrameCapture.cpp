/*
 * Copies the part of the frame that the requested rectangle overlaps into a tightly packed
 * four-channel buffer.
 */
#include "platform/runner/FrameCapture.h"

#include <algorithm>
#include <cstring>

#include "platform/runner/Presentation.h"

namespace mw::runner {

bool FrameCapture::Capture(const sdk::CaptureRect& rect, sdk::CapturedImage& out) {
    // A window that has not drawn yet has an empty frame, so it renders now as well.
    const render::Image& frame = presentation_.windowed() && !presentation_.Frame().Empty() ? presentation_.Frame()
                                                                                             : presentation_.RenderNow();
    int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
    int x1 = std::min(frame.Width(), rect.x + rect.width), y1 = std::min(frame.Height(), rect.y + rect.height);
    // A request at x -10 with width 30 is cut to columns 0 to 19. With no overlap at all, out is
    // left untouched.
    if (x1 <= x0 || y1 <= y0) return false;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.channels = 4;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    for (int y = y0; y < y1; ++y)
        std::memcpy(out.pixels.data() + static_cast<size_t>(y - y0) * out.width * 4, frame.Row(y) + x0,
                    static_cast<size_t>(out.width) * 4);
    return true;
}

}  // namespace mw::runner
