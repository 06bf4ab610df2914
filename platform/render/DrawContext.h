#pragma once
// What a visible component gets when it draws: the renderer, the map from world space (y up) to frame pixels
// (y down), the alpha of enclosing canvas groups, and the list of touch targets the frame leaves for input.
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/Geometry.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Sprite.h"

namespace mw {
class GameObject;
}

namespace mw::render {

// A place the pointer can hit, in drawing order (the last one is on top).
struct HitTarget {
    Ref<GameObject> object;
    Affine localToFrame;  // the target's local space to frame pixels
    Rect local;           // its area in local space
    IRect clip;           // masks in force, frame pixels
    bool ui = false;
    bool Contains(float frameX, float frameY) const;
};

struct DrawContext {
    SoftwareRenderer* renderer = nullptr;
    Affine worldToFrame;
    float alpha = 1;
    std::vector<HitTarget>* hits = nullptr;
};

Affine ToAffine(const TransformMatrix& m);
// The world map of a transform, in frame pixels.
Affine LocalToFrame(const DrawContext& ctx, const Transform* t);

// Draws a sprite into a local rectangle (y up): its picture, or a flat shape in its colour with a darker rim
// so neighbouring pieces stay apart. Without a sprite: a plain quad of the colour.
void DrawSpriteQuad(SoftwareRenderer& r, const Affine& localToFrame, const Rect& local, const Sprite* sprite,
                    const Color& color, bool flipX = false, bool flipY = false);

}  // namespace mw::render
