#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"

namespace mw::ui {

RectTransform* ScrollRect::viewport() {
    if (!viewport_) viewport_ = RectOf(gameObject());
    return viewport_.get();
}

bool ScrollRect::ContentBounds(Bounds& view, Bounds& content) {
    RectTransform* vp = viewport();
    RectTransform* c = content_.get();
    if (!vp || !c) return false;
    render::Rect vr = vp->rect();
    view = {vr.x, vr.y, vr.Right(), vr.Bottom()};
    content = {1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vector3& w : c->GetWorldCorners()) {
        Vector3 l = vp->transform()->InverseTransformPoint(w);
        content.minX = std::min(content.minX, l.x), content.maxX = std::max(content.maxX, l.x);
        content.minY = std::min(content.minY, l.y), content.maxY = std::max(content.maxY, l.y);
    }
    return true;
}

Vector2 ScrollRect::normalizedPosition() {
    Bounds v{}, c{};
    if (!ContentBounds(v, c)) return {0, 0};
    auto axis = [](float vmin, float vmax, float cmin, float cmax) {
        float hidden = (cmax - cmin) - (vmax - vmin);
        if (hidden <= 0.0001f) return vmin > cmin + 0.0001f ? 1.0f : 0.0f;
        return (vmin - cmin) / hidden;
    };
    return {axis(v.minX, v.maxX, c.minX, c.maxX), axis(v.minY, v.maxY, c.minY, c.maxY)};
}

void ScrollRect::MoveContent(float dx, float dy) {
    RectTransform* vp = viewport();
    RectTransform* c = content_.get();
    if (!vp || !c || (dx == 0 && dy == 0)) return;
    Vector3 a = vp->transform()->TransformPoint({0, 0, 0});
    Vector3 b = vp->transform()->TransformPoint({dx, dy, 0});
    Vector3 p = c->transform()->position();
    c->transform()->SetPosition({p.x + b.x - a.x, p.y + b.y - a.y, p.z});
}

void ScrollRect::SetNormalizedPosition(const Vector2& n) {
    Bounds v{}, c{};
    if (!ContentBounds(v, c)) return;
    float dx = 0, dy = 0;
    float hx = (c.maxX - c.minX) - (v.maxX - v.minX);
    float hy = (c.maxY - c.minY) - (v.maxY - v.minY);
    if (hx > 0) dx = (v.minX - std::clamp(n.x, 0.0f, 1.0f) * hx) - c.minX;
    if (hy > 0) dy = (v.minY - std::clamp(n.y, 0.0f, 1.0f) * hy) - c.minY;
    MoveContent(dx, dy);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::Clamp() {
    Vector2 n = normalizedPosition();
    Vector2 cl{std::clamp(n.x, 0.0f, 1.0f), std::clamp(n.y, 0.0f, 1.0f)};
    if (!(cl == n)) SetNormalizedPosition(cl);
}

void ScrollRect::OnDrag(input::PointerEventData& e) {
    RectTransform* vp = viewport();
    if (!vp || !content_) return;
    // Screen pixels to viewport units through the viewport's world scale (world = design pixels).
    Vector3 o = vp->transform()->InverseTransformPoint({0, 0, 0});
    Vector3 d = vp->transform()->InverseTransformPoint({e.delta.x, e.delta.y, 0});
    MoveContent(horizontal_ ? d.x - o.x : 0, vertical_ ? d.y - o.y : 0);
    Clamp();
}

void ScrollRect::LateUpdate() {
    if (!content_) return;
    Vector3 p = content_->transform()->position();
    if (haveLast_ && p == lastContentPos_) return;
    bool first = !haveLast_;
    haveLast_ = true;
    lastContentPos_ = p;
    Vector2 n = normalizedPosition();
    if (!first && !(n == lastNormalized_)) {
        lastNormalized_ = n;
        onValueChanged_.Raise(n);
    }
    lastNormalized_ = n;
}

}  // namespace mw::ui
