#pragma once
// One reusable cell of a recycling list: its rectangle, the index of the item it shows, and the
// user's UpdateContent. Cells are stretched across the scroll axis, so the edge setters place the
// cell along one axis and zero the other coordinate of its anchored position.
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"

namespace mw::ReuseScroller {

enum class Direction : int32_t { Vertical = 0, Horizontal = 1 };

template <class T>
class BaseCell : public Component {
public:
    // The item shown, -1 until bound; an index outside the data marks a spare cell, kept inactive.
    int32_t dataIndex = -1;

    // The user's cell shows the item.
    virtual void UpdateContent(const T& item) = 0;

    // The cell's rectangle, cached on first use.
    ui::RectTransform* rectTransform() {
        if (!rect_) rect_ = ui::RectOf(gameObject());
        return rect_.get();
    }

    void SetAnchors(const Vector2& min, const Vector2& max) { rectTransform()->SetAnchors(min, max); }
    void SetOffsetVertical(float top, float bottom) {
        ui::RectTransform* r = rectTransform();
        r->SetOffsetMin({r->offsetMin().x, bottom});
        r->SetOffsetMax({r->offsetMax().x, -top});
    }
    void SetOffsetHorizontal(float left, float right) {
        ui::RectTransform* r = rectTransform();
        r->SetOffsetMin({left, r->offsetMin().y});
        r->SetOffsetMax({-right, r->offsetMax().y});
    }

    float Width() { return rectTransform()->sizeDelta().x; }
    float Height() { return rectTransform()->sizeDelta().y; }
    void SetWidth(float w) { rectTransform()->SetSizeDelta({w, rectTransform()->sizeDelta().y}); }
    void SetHeight(float h) { rectTransform()->SetSizeDelta({rectTransform()->sizeDelta().x, h}); }

    // Edges in the content's space: the anchored position plus a local corner
    // (0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right).
    float Left() { return rectTransform()->anchoredPosition().x + Corner(0).x; }
    float Right() { return rectTransform()->anchoredPosition().x + Corner(2).x; }
    float Top() { return rectTransform()->anchoredPosition().y + Corner(1).y; }
    float Bottom() { return rectTransform()->anchoredPosition().y + Corner(3).y; }
    void SetLeft(float v) { rectTransform()->SetAnchoredPosition({v - Corner(0).x, 0}); }
    void SetRight(float v) { rectTransform()->SetAnchoredPosition({v - Corner(2).x, 0}); }
    void SetTop(float v) { rectTransform()->SetAnchoredPosition({0, v - Corner(1).y}); }
    void SetBottom(float v) { rectTransform()->SetAnchoredPosition({0, v - Corner(3).y}); }

private:
    Vector3 Corner(int i) { return rectTransform()->GetLocalCorners()[static_cast<std::size_t>(i)]; }

    Ref<ui::RectTransform> rect_;
};

}  // namespace mw::ReuseScroller
