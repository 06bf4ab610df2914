#pragma once
// Anything a camera draws or hit-tests in the world: sprites, particles, touch boxes. Implementers register
// while enabled and active; a camera orders them by sorting layer, sorting order, then larger z behind.
#include <vector>

#include "platform/render/DrawContext.h"

namespace mw {
class GameObject;
}

namespace mw::render {

class WorldItem {
public:
    virtual ~WorldItem() = default;
    virtual GameObject* itemObject() const = 0;
    virtual int itemSortingLayer() const { return 0; }  // index in SortingLayers
    virtual int itemSortingOrder() const { return 0; }
    virtual void DrawItem(DrawContext&) {}
    // A touch area in local space; false when the item takes no touches.
    virtual bool HitArea(Rect&) const { return false; }

    static void Register(WorldItem* item);
    static void Unregister(WorldItem* item);
    static const std::vector<WorldItem*>& All();
};

}  // namespace mw::render
