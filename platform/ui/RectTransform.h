#pragma once
// The rectangle of an interface object, in its transform's local space: anchors (fractions of the parent's
// rectangle), pivot (fractions of its own), size delta and anchored position (pivot relative to the anchor
// point). The transform's local position stays the one truth for where it is, so moves and tweens of the
// transform and of the anchored position agree; when the parent's rectangle changes size the anchored
// position is kept, as a layout expects.
#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/render/Geometry.h"

namespace mw {
class GameObject;
}

namespace mw::ui {

class RectTransform : public Component {
public:
    const Vector2& anchorMin() const { return anchorMin_; }
    const Vector2& anchorMax() const { return anchorMax_; }
    const Vector2& pivot() const { return pivot_; }
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    void SetPivot(const Vector2& v);
    void SetSizeDelta(const Vector2& v);

    Vector2 anchoredPosition();
    void SetAnchoredPosition(const Vector2& p);
    Vector2 offsetMin();
    Vector2 offsetMax();
    void SetOffsetMin(const Vector2& v);
    void SetOffsetMax(const Vector2& v);

    // Own size from the parent's size, the anchors and the size delta.
    Vector2 size() const;
    // Sets the size along one axis (0 x, 1 y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The rectangle in local space (x, y = bottom left relative to the pivot).
    render::Rect rect() const;
    // Corners bottom-left, top-left, top-right, bottom-right, in local and in world space.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Keeps the anchored position when the parent's rectangle has changed since the last look.
    void Sync();

    // The rectangle of the nearest parent that has one (null: none).
    RectTransform* parentRect() const;

protected:
    void Awake() override;

private:
    Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f}, sizeDelta_{100, 100};
    Vector2 lastRef_{};
    const GameObject* lastParent_ = nullptr;
    bool synced_ = false;
};

// The object's rectangle, added when it has none.
RectTransform* RectOf(GameObject* go);

}  // namespace mw::ui
