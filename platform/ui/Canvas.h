#pragma once
// The root of an interface tree. Its children draw in sibling order (later on top). Screen-space overlay
// canvases draw above everything the cameras draw, by sorting order; a screen-space camera canvas is drawn
// by its camera, among that camera's sprites by sorting layer and order, and only the objects on layers in
// that camera's culling mask show. The root fills the screen: design pixels, origin at the centre, so
// interface and world positions agree with a main camera at the origin of orthographic size 640.
// A canvas below another canvas is part of it, unless it overrides sorting.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasItem.h"

namespace mw::ui {

class Canvas : public Component, public render::CanvasItem {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

    RenderMode renderMode() const { return mode_; }
    void SetRenderMode(RenderMode m) { mode_ = m; }
    render::Camera* worldCamera() const { return camera_.get(); }
    void SetWorldCamera(render::Camera* c) { camera_ = c; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int o) { sortingOrder_ = o; }
    const std::string& sortingLayerName() const { return sortingLayer_; }
    void SetSortingLayerName(std::string n) { sortingLayer_ = std::move(n); }
    bool overrideSorting() const { return override_; }
    void SetOverrideSorting(bool v) { override_ = v; }

    // Drawn on its own: a top canvas, or a nested one that overrides sorting.
    bool isRootCanvas() const;
    // Overlay, or a camera canvas without a camera (which draws like an overlay).
    // A nested canvas draws the way its top canvas does.
    bool drawsAsOverlay() const override;
    render::Camera* drawingCamera() const override;
    // Places the root over the screen (or its camera's view). Called before drawing and hit tests.
    void FitToScreen() override;

    // What the scene renderer draws: the tree depth first in sibling order, through groups and masks.
    GameObject* canvasObject() const override { return gameObject(); }
    bool drawsOnItsOwn() const override { return isActiveAndEnabled() && isRootCanvas(); }
    int canvasSortingLayer() const override;
    int canvasSortingOrder() const override { return sortingOrder_; }
    void DrawTree(render::DrawContext& ctx, uint32_t cullingMask) override;

    static const std::vector<Canvas*>& All();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    const Canvas* Top() const;

    RenderMode mode_ = RenderMode::ScreenSpaceOverlay;
    Ref<render::Camera> camera_;
    int sortingOrder_ = 0;
    std::string sortingLayer_ = "Default";
    bool override_ = false;
};

// Fades and locks a subtree: alpha multiplies every graphic below; not interactable turns buttons off;
// not blocking raycasts lets the pointer pass through its graphics.
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    bool blocksRaycasts() const { return blocks_; }
    void SetBlocksRaycasts(bool v) { blocks_ = v; }

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocks_ = true;
};

// Clips its children to its rectangle (the screen-aligned box around it when rotated). The mask's own
// graphic shows unless told not to.
class Mask : public Component {
public:
    bool showMaskGraphic() const { return show_; }
    void SetShowMaskGraphic(bool v) { show_ = v; }

private:
    bool show_ = true;
};

// True when the object and every parent group let it be used (enabled groups only).
bool GroupsAllowInteraction(const GameObject* go);

}  // namespace mw::ui
