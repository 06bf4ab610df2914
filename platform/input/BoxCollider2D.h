#pragma once
// A touch box on a world object: pointer events reach the object when the box is the top-most target under
// the pointer. It sorts with the object's sprite (same sorting layer and order), so what is drawn on top
// takes the touch. Without a size set it takes the sprite's bounds, or 100 x 100.
#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/render/WorldItem.h"

namespace mw::input {

class BoxCollider2D : public Component, public render::WorldItem {
public:
    Vector2 size() const;
    void SetSize(const Vector2& s) { size_ = s, sized_ = true; }
    const Vector2& offset() const { return offset_; }
    void SetOffset(const Vector2& o) { offset_ = o; }

    GameObject* itemObject() const override { return gameObject(); }
    int itemSortingLayer() const override;
    int itemSortingOrder() const override;
    bool HitArea(render::Rect& local) const override;

protected:
    void OnEnable() override { render::WorldItem::Register(this); }
    void OnDisable() override { render::WorldItem::Unregister(this); }

private:
    Vector2 size_{100, 100}, offset_{0, 0};
    bool sized_ = false;
};

}  // namespace mw::input
