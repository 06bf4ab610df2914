#pragma once
// A scroll view: the content moves inside the viewport by dragging (no inertia) or by setting the normalised position
// (x 0 = left edge shown, y 1 = top edge shown), clamped so the content never leaves the viewport.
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

    void OnDrag(input::PointerEventData& e) override;

protected:
    void LateUpdate() override;

private:
    struct Bounds {
        float minX, minY, maxX, maxY;
    };
    bool ContentBounds(Bounds& view, Bounds& content);
    void MoveContent(float dx, float dy);  // in viewport units
    void Clamp();

    Ref<RectTransform> content_, viewport_;
    bool horizontal_ = true, vertical_ = true;
    Event<Vector2> onValueChanged_;
    Vector2 lastNormalized_{-1, -1};
    Vector3 lastContentPos_{};
    bool haveLast_ = false;
};

}  // namespace mw::ui
