/*
 * Moves a content rectangle within a viewport by drag, glide or set position, and tells listeners
 * when it has moved. Bounds are measured in the viewport's local space, and each move goes through
 * MoveContent. OnDrag adds up movement in dragMoved_; Glide, called from LateUpdate, turns it into
 * a velocity while the drag lasts and spends that velocity after the release. Clamp then pulls the
 * content back, and the axes it corrected lose their speed before the event is raised.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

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
    // Starts inside out, so the first corner sets all four sides.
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
        // With nothing hidden there is no range to divide by, so the answer is 0 or 1. Otherwise a
        // view from 0 to 100 over content from -50 to 250 hides 200 and gives 50 / 200 = 0.25.
        if (hidden <= 0.0001f) return vmin > cmin + 0.0001f ? 1.0f : 0.0f;
        return (vmin - cmin) / hidden;
    };
    return {axis(v.minX, v.maxX, c.minX, c.maxX), axis(v.minY, v.maxY, c.minY, c.maxY)};
}

void ScrollRect::MoveContent(float dx, float dy) {
    RectTransform* vp = viewport();
    RectTransform* c = content_.get();
    if (!vp || !c || (dx == 0 && dy == 0)) return;
    // Subtracting the transformed origin leaves the viewport's scale and rotation in the move,
    // without its position.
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
    // The reverse of normalizedPosition: with 200 hidden, 0.25 puts the content's minimum 50 below
    // the view's. An axis with nothing hidden stays put.
    if (hx > 0) dx = (v.minX - std::clamp(n.x, 0.0f, 1.0f) * hx) - c.minX;
    if (hy > 0) dy = (v.minY - std::clamp(n.y, 0.0f, 1.0f) * hy) - c.minY;
    MoveContent(dx, dy);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::Clamp(bool& clampedX, bool& clampedY) {
    clampedX = clampedY = false;
    Bounds v{}, c{};
    if (!ContentBounds(v, c)) return;
    const Vector2 pivot = content_->pivot();
    // The move that brings one axis back: a longer content must cover the view, a shorter one sits on
    // its pivot's side of it.
    auto fix = [](float vmin, float vmax, float cmin, float cmax, float pivotShare) {
        const float vlen = vmax - vmin, clen = cmax - cmin;
        float target = cmin;
        // For a view from 0 to 100 and content 300 long, the minimum may lie from -200 to 0, so 20
        // goes back to 0. Content 40 long with pivot 1 is placed at 60 instead.
        if (clen - vlen > 0.0001f) target = std::clamp(cmin, vmax - clen, vmin);
        else target = vmin + (vlen - clen) * pivotShare;
        // Tiny differences count as none, so rounding does not report a clamp and stop the glide.
        return std::abs(target - cmin) > 0.001f ? target - cmin : 0.0f;
    };
    const float dx = horizontal_ ? fix(v.minX, v.maxX, c.minX, c.maxX, pivot.x) : 0;
    const float dy = vertical_ ? fix(v.minY, v.maxY, c.minY, c.maxY, pivot.y) : 0;
    clampedX = dx != 0;
    clampedY = dy != 0;
    if (clampedX || clampedY) MoveContent(dx, dy);
}

void ScrollRect::SetDecelerationRate(float r) {
    // NaN and out-of-range rates would make the glide run away or never end.
    decelerationRate_ = std::isfinite(r) ? std::clamp(r, 0.0f, 1.0f) : 0.135f;
}

void ScrollRect::OnBeginDrag(input::PointerEventData&) {
    dragging_ = true;
    velocity_ = {0, 0};
    dragMoved_ = {0, 0};
}

void ScrollRect::OnEndDrag(input::PointerEventData&) {
    dragging_ = false;
    // With inertia the velocity survives the release, for Glide to use.
    if (!inertia_) velocity_ = {0, 0};
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
    dragMoved_ = {0, 0};
}

void ScrollRect::Glide(float dt) {
    if (dragging_) {
        // The speed of the last frames, smoothed so one uneven frame does not fling the list.
        if (dt > 0) {
            const Vector2 now{dragMoved_.x / dt, dragMoved_.y / dt};
            // At a dt of 0.02 the velocity goes a fifth of the way to the new speed; the cap at 1
            // stops long frames from overshooting it.
            const float k = std::min(1.0f, dt * 10.0f);
            velocity_ = {velocity_.x + (now.x - velocity_.x) * k, velocity_.y + (now.y - velocity_.y) * k};
        }
        // Emptied each frame, so a pointer held still lets the velocity sink before the release.
        dragMoved_ = {0, 0};
        return;
    }
    if (!inertia_ || !(dt > 0) || (velocity_.x == 0 && velocity_.y == 0)) return;
    MoveContent(horizontal_ ? velocity_.x * dt : 0, vertical_ ? velocity_.y * dt : 0);
    // The rate is the share of speed left after one second, whatever the frame rate: 0.25 leaves
    // half after 0.5 seconds.
    const float keep = std::pow(decelerationRate_, dt);
    velocity_ = {velocity_.x * keep, velocity_.y * keep};
    // Decay alone may only creep towards zero; this cut ends the glide.
    if (std::abs(velocity_.x) < 1) velocity_.x = 0;
    if (std::abs(velocity_.y) < 1) velocity_.y = 0;
}

void ScrollRect::OnDrag(input::PointerEventData& e) {
    RectTransform* vp = viewport();
    if (!vp || !content_) return;
    // Screen pixels to viewport units through the viewport's world scale (world = design pixels).
    Vector3 o = vp->transform()->InverseTransformPoint({0, 0, 0});
    Vector3 d = vp->transform()->InverseTransformPoint({e.delta.x, e.delta.y, 0});
    const float dx = horizontal_ ? d.x - o.x : 0, dy = vertical_ ? d.y - o.y : 0;
    MoveContent(dx, dy);
    bool cx = false, cy = false;
    Clamp(cx, cy);
    // An axis that was pushed back adds nothing, so pulling against an end builds up no speed.
    dragMoved_ = {dragMoved_.x + (cx ? 0 : dx), dragMoved_.y + (cy ? 0 : dy)};
}

void ScrollRect::LateUpdate() {
    if (!content_) return;
    // Glide comes before Clamp, so an overshoot is undone before the position is compared and
    // reported.
    Glide(Time::unscaledDeltaTime());
    bool cx = false, cy = false;
    Clamp(cx, cy);  // also when the content shrank under the view
    if (cx) velocity_.x = 0;
    if (cy) velocity_.y = 0;
    Vector3 p = content_->transform()->position();
    if (haveLast_ && p == lastContentPos_) return;
    // The first look only sets the position to compare with, so it raises no event.
    bool first = !haveLast_;
    haveLast_ = true;
    lastContentPos_ = p;
    // Raised for every move, also one that leaves the normalised position as it was (content that shrank
    // under a view at its end): listeners lay themselves out from the content.
    Vector2 n = normalizedPosition();
    lastNormalized_ = n;
    if (!first) onValueChanged_.Raise(n);
}

}  // namespace mw::ui
