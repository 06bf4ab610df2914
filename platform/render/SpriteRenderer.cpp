/*
 * Puts a sprite into the shared world item list while enabled and draws it as one quad through its
 * transform.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Layers.h"

namespace mw::render {

void SpriteRenderer::OnEnable() { WorldItem::Register(this); }
void SpriteRenderer::OnDisable() { WorldItem::Unregister(this); }
int SpriteRenderer::itemSortingLayer() const { return SortingLayers::IndexOf(sortingLayer_); }

Rect SpriteRenderer::LocalBounds() const {
    if (!sprite_) return {};
    // A 100 by 40 sprite with pivot 0.5, 0 gives x -50, y 0, so it stands on its origin.
    return {-sprite_->pivotX * sprite_->width, -sprite_->pivotY * sprite_->height, sprite_->width, sprite_->height};
}

void SpriteRenderer::DrawItem(DrawContext& ctx) {
    if (!sprite_) return;
    Color c = color_;
    c.a *= ctx.alpha;
    DrawSpriteQuad(*ctx.renderer, LocalToFrame(ctx, transform()), LocalBounds(), sprite_.get(), c, flipX_, flipY_);
}

}  // namespace mw::render
