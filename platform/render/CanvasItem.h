#pragma once
// An interface tree that draws as one item: among a camera's world items by sorting layer and order, or
// over everything the cameras draw as an overlay. The interface canvases (platform/ui, above this folder)
// implement it, so the scene renderer orders and draws them without knowing the interface parts.
// Implementers register while enabled, in the order they were enabled.
#include <cstdint>
#include <vector>

#include "platform/render/DrawContext.h"

namespace mw {
class GameObject;
}

namespace mw::render {

class Camera;

class CanvasItem {
public:
    virtual ~CanvasItem() = default;
    virtual GameObject* canvasObject() const = 0;
    // Drawn on its own this frame: active and enabled, and not part of an enclosing tree.
    virtual bool drawsOnItsOwn() const = 0;
    virtual bool drawsAsOverlay() const = 0;
    // The camera that draws it; null for an overlay.
    virtual Camera* drawingCamera() const = 0;
    virtual int canvasSortingLayer() const = 0;  // index in SortingLayers
    virtual int canvasSortingOrder() const = 0;
    // Places the tree over the screen (or its camera's view). Called before drawing and hit tests.
    virtual void FitToScreen() = 0;
    // Draws the tree, showing the objects on layers in cullingMask, and adds its touch targets to
    // ctx.hits; without a renderer in ctx only the touch targets.
    virtual void DrawTree(DrawContext& ctx, uint32_t cullingMask) = 0;

    static void Register(CanvasItem* item);
    static void Unregister(CanvasItem* item);
    static const std::vector<CanvasItem*>& All();
};

}  // namespace mw::render
