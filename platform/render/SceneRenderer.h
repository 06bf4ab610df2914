#pragma once
// Draws one frame of every loaded scene: each camera in depth order (its world items and the canvases bound to
// it), then the overlay canvases (CanvasItem) by sorting order. Leaves the frame's touch targets, in drawing
// order, for input: the last one containing a point is the top-most.
#include <vector>

#include "platform/render/DrawContext.h"
#include "platform/render/Image.h"

namespace mw::render {

class Camera;

class SceneRenderer {
public:
    // Draws into `frame` (resized to the screen when it differs).
    void Render(Image& frame);
    // Only the touch targets, without drawing (input before the first frame, headless without pictures).
    void CollectHits();

    const std::vector<HitTarget>& Hits() const { return hits_; }
    // The top-most target at a point in screen pixels (origin bottom left); null when none.
    const HitTarget* HitAt(float screenX, float screenY) const;

    // World to frame pixels for a camera (null: the overlay view).
    static Affine WorldToFrame(const Camera* camera);

private:
    void Pass(Image* frame);

    std::vector<HitTarget> hits_;
};

}  // namespace mw::render
