#pragma once
// A scroll view: the content moves inside the viewport by dragging or by setting the normalised position
// (x 0 = left edge shown, y 1 = top edge shown), clamped so the content never leaves the viewport. A release
// keeps the drag's speed, which decays by decelerationRate per second (inertia) and stops at an edge. Content
// that shrank under a scrolled view is pulled back inside it in the next late update.
// onValueChanged runs in the frame's late update whenever the content has moved, however it moved.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/input/PointerEvents.h"
#include "platform/core/Event.h"
#include "platform/ui/RectTransform.h"

namespace mw::ui {

class ScrollRect : public Component, public input::DragHandler {
public:
    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* c) { content_ = c; }
    RectTransform* viewport();
    void SetViewport(RectTransform* v) { viewport_ = v; }
    bool horizontal() const { return horizontal_; }
    bool vertical() const { return vertical_; }
    void SetHorizontal(bool v) { horizontal_ = v; }
    void SetVertical(bool v) { vertical_ = v; }

    Vector2 normalizedPosition();
    void SetNormalizedPosition(const Vector2& p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    Event<Vector2>& onValueChanged() { return onValueChanged_; }

    bool inertia() const { return inertia_; }
    void SetInertia(bool v) { inertia_ = v; }
    // The share of the speed left after one second of gliding (0 stops at once, 1 never slows).
    float decelerationRate() const { return decelerationRate_; }
    void SetDecelerationRate(float r);
    // Viewport units per second, while gliding (or the drag's measured speed while dragging).
    const Vector2& velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }

    void OnBeginDrag(input::PointerEventData& e) override;
    void OnDrag(input::PointerEventData& e) override;
    void OnEndDrag(input::PointerEventData& e) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        float minX, minY, maxX, maxY;
    };
    bool ContentBounds(Bounds& view, Bounds& content);
    void MoveContent(float dx, float dy);  // in viewport units
    // Pulls the content back inside; per axis, whether it had to.
    void Clamp(bool& clampedX, bool& clampedY);
    void Glide(float dt);

    Ref<RectTransform> content_, viewport_;
    bool horizontal_ = true, vertical_ = true;
    Event<Vector2> onValueChanged_;
    Vector2 lastNormalized_{-1, -1};
    Vector3 lastContentPos_{};
    bool haveLast_ = false;

    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    bool dragging_ = false;
    Vector2 velocity_{};
    Vector2 dragMoved_{};  // moved by the drag since the last late update
};

}  // namespace mw::ui
