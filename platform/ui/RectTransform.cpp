/*
 * Works out a rectangle from its parent's size and keeps the transform's local position in step
 * with it. Sizes are computed on each request by climbing the parents; what is remembered is the
 * last anchor point and the parent it belonged to. Sync shifts the position by the change in that
 * point, so reading or writing the anchored position calls Sync first and then measures from
 * lastRef_.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/GameObject.h"

namespace mw::ui {

RectTransform* RectOf(GameObject* go) {
    if (!go) return nullptr;
    if (auto* r = go->GetComponent<RectTransform>()) return r;
    return go->AddComponent<RectTransform>();
}

void RectTransform::Awake() { Sync(); }

// Looks one level up; on null, size() counts the parent as 0 by 0.
RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject()->parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::size() const {
    Vector2 ps{0, 0};
    if (RectTransform* p = parentRect()) ps = p->size();
    // A parent 400 wide, anchors 0.25 and 0.75 and a size delta of -20 give 400 * 0.5 - 20 = 180.
    return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x, ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

render::Rect RectTransform::rect() const {
    Vector2 s = size();
    // The pivot is the local origin: width 100 with pivot 0.25 runs from -25 to 75.
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return {0, 0};
    render::Rect pr = p->rect();
    // The pivot picks the point between the anchors: 0.2 and 0.6 with pivot 0.5 give 0.4, which is
    // -20 in a parent running from -100 to 100.
    float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {pr.x + pr.w * ax, pr.y + pr.h * ay};
}

void RectTransform::Sync() {
    Vector2 ref = AnchorReference();
    const GameObject* parent = gameObject()->parent();
    // The first look and a change of parent only record the point; the object stays where its
    // transform has it.
    if (synced_ && parent == lastParent_ && !(ref == lastRef_)) {
        Vector3 lp = transform()->localPosition();
        transform()->SetLocalPosition(lp.x + ref.x - lastRef_.x, lp.y + ref.y - lastRef_.y, lp.z);
    }
    lastRef_ = ref;
    lastParent_ = parent;
    synced_ = true;
}

Vector2 RectTransform::anchoredPosition() {
    Sync();
    Vector3 lp = transform()->localPosition();
    return {lp.x - lastRef_.x, lp.y - lastRef_.y};
}

void RectTransform::SetAnchoredPosition(const Vector2& p) {
    Sync();
    Vector3 lp = transform()->localPosition();
    transform()->SetLocalPosition(lastRef_.x + p.x, lastRef_.y + p.y, lp.z);
}

// Anchors and pivot keep the anchored position: the rectangle moves with them.
void RectTransform::SetAnchorMin(const Vector2& v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(const Vector2& v) { SetAnchors(anchorMin_, v); }
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    // Read before the anchors change, as it is measured from the old anchor point.
    Vector2 ap = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    // Makes Sync record the new point without shifting; SetAnchoredPosition then does the move.
    synced_ = false;
    Sync();
    SetAnchoredPosition(ap);
}
void RectTransform::SetPivot(const Vector2& v) {
    Vector2 ap = anchoredPosition();
    pivot_ = v;
    // The pivot also moves the anchor point when the anchors are apart.
    synced_ = false;
    Sync();
    SetAnchoredPosition(ap);
}
void RectTransform::SetSizeDelta(const Vector2& v) { sizeDelta_ = v; }

Vector2 RectTransform::offsetMin() {
    Vector2 ap = anchoredPosition();
    return {ap.x - sizeDelta_.x * pivot_.x, ap.y - sizeDelta_.y * pivot_.y};
}
Vector2 RectTransform::offsetMax() {
    Vector2 ap = anchoredPosition();
    return {ap.x + sizeDelta_.x * (1 - pivot_.x), ap.y + sizeDelta_.y * (1 - pivot_.y)};
}
void RectTransform::SetOffsetMin(const Vector2& v) {
    // Read while the old size delta holds, since this corner must stay put. With pivot 0.5 and
    // corners at -40 and 60, a new minimum of 0 gives size delta 60 and anchored position 30.
    Vector2 mx = offsetMax();
    sizeDelta_ = {mx.x - v.x, mx.y - v.y};
    SetAnchoredPosition({v.x + sizeDelta_.x * pivot_.x, v.y + sizeDelta_.y * pivot_.y});
}
void RectTransform::SetOffsetMax(const Vector2& v) {
    Vector2 mn = offsetMin();
    sizeDelta_ = {v.x - mn.x, v.y - mn.y};
    SetAnchoredPosition({mn.x + sizeDelta_.x * pivot_.x, mn.y + sizeDelta_.y * pivot_.y});
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float s) {
    Vector2 ps{0, 0};
    if (RectTransform* p = parentRect()) ps = p->size();
    if (axis == 0)
        sizeDelta_.x = s - ps.x * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = s - ps.y * (anchorMax_.y - anchorMin_.y);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    render::Rect r = rect();
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.Bottom(), 0}, Vector3{r.Right(), r.Bottom(), 0},
            Vector3{r.Right(), r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    for (auto& v : c) v = transform()->TransformPoint(v);
    return c;
}

}  // namespace mw::ui
