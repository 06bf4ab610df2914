/*
 * Works out the touch rectangle and sort position of a box from its own settings and the sprite on
 * the same object.
 */
#include "platform/input/BoxCollider2D.h"

#include "platform/engine/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace mw::input {

Vector2 BoxCollider2D::size() const {
    if (sized_) return size_;
    if (auto* sr = GetComponent<render::SpriteRenderer>(); sr && sr->sprite()) {
        render::Rect b = sr->LocalBounds();
        return {b.w, b.h};
    }
    return size_;
}

int BoxCollider2D::itemSortingLayer() const {
    auto* sr = GetComponent<render::SpriteRenderer>();
    return sr ? sr->itemSortingLayer() : 0;
}

int BoxCollider2D::itemSortingOrder() const {
    auto* sr = GetComponent<render::SpriteRenderer>();
    return sr ? sr->sortingOrder() : 0;
}

// The result is in local space and already includes the offset. With size 100 x 100 and offset
// (10, 0), x runs from -40 to 60.
bool BoxCollider2D::HitArea(render::Rect& local) const {
    if (!sized_)
        if (auto* sr = GetComponent<render::SpriteRenderer>(); sr && sr->sprite()) {
            // The sprite's own corner is kept here; going through size() would centre the box and
            // miss a sprite whose bounds are off-centre.
            render::Rect b = sr->LocalBounds();
            local = {b.x + offset_.x, b.y + offset_.y, b.w, b.h};
            return true;
        }
    Vector2 s = size();
    local = {offset_.x - s.x * 0.5f, offset_.y - s.y * 0.5f, s.x, s.y};
    return true;
}

}  // namespace mw::input
