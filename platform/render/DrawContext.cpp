/*
 * Holds the drawing and hit-test helpers that world items and canvases share. Positions go from
 * local space through world space to frame pixels by one affine map, and hit tests take the same
 * map backwards.
 */
#include "platform/render/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace mw::render {

bool HitTarget::Contains(float fx, float fy) const {
    // Floor, not a plain cast: a cast would turn -0.5 into 0 and let a point left of the frame
    // pass the clip test.
    int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    if (ix < clip.x || iy < clip.y || ix >= clip.Right() || iy >= clip.Bottom()) return false;
    // The area is tested in local space, so rotated and scaled targets are hit by their true
    // shape, edges included.
    Vector2 p = localToFrame.Inverse().Apply({fx, fy});
    return p.x >= local.x && p.x <= local.Right() && p.y >= local.y && p.y <= local.Bottom();
}

Affine ToAffine(const TransformMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

Affine LocalToFrame(const DrawContext& ctx, const Transform* t) { return ctx.worldToFrame * ToAffine(t->localToWorldMatrix()); }

void DrawSpriteQuad(SoftwareRenderer& r, const Affine& m, const Rect& local, const Sprite* sprite, const Color& color,
                    bool flipX, bool flipY) {
    if (local.Empty() || color.a <= 0) return;
    if (sprite && sprite->picture) {
        // Picture rows run top down; local y runs up.
        Affine flip = m * Affine::Translate(0, local.y + local.h) * Affine::Scale(1, -1);
        // A flip starts at the far edge and runs with a negative size, so the picture is read from
        // 1 back to 0.
        Rect src{flipX ? 1.0f : 0.0f, flipY ? 1.0f : 0.0f, flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f};
        // The rectangle starts at y 0 because flip already holds local.y: with y -50 and height
        // 100, row 0 lands on 50, the top.
        r.DrawImage(flip, Rect{local.x, 0, local.w, local.h}, *sprite->picture, src, color);
        return;
    }
    if (!sprite) {
        r.FillQuad(m, local, color);
        return;
    }
    Color body = sprite->flatColor * color;
    r.FillQuad(m, local, body);
    // Six percent of the shorter side, held to 1..4 units: a 100 by 40 piece gets 2.4, a 10 by 10
    // piece gets 1.
    float rim = std::clamp(std::min(local.w, local.h) * 0.06f, 1.0f, 4.0f);
    Color edge{body.r * 0.6f, body.g * 0.6f, body.b * 0.6f, body.a};
    r.OutlineQuad(m, local, rim, edge);
}

}  // namespace mw::render
