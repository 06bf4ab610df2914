/*
 * Holds an object's local position, z rotation and scale, and derives its world matrix, rotation
 * and scale on demand. A local setter marks the transform and its descendants changed; the next
 * world-space read goes through localToWorldMatrix, which refreshes the ancestors first and then
 * clears the flag. World setters convert into the parent's space and end in the local setters.
 * Hierarchy calls are forwarded to the game object.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

#include <cmath>

namespace mw {

void Transform::SetLocalPosition(const Vector3& p) {
    // An equal value returns early, so the cached world values of the whole subtree stay valid.
    if (p == localPosition_) return;
    localPosition_ = p;
    MarkChanged();
}

void Transform::SetLocalRotationZ(float degrees) {
    if (degrees == localRotationZ_) return;
    localRotationZ_ = degrees;
    MarkChanged();
}

void Transform::SetLocalScale(const Vector3& s) {
    if (s == localScale_) return;
    localScale_ = s;
    MarkChanged();
}

// Several setter calls between two reads walk the subtree only once: the first marks it and the
// rest return at the flag test.
void Transform::MarkChanged() noexcept {
    if (changed_) return;  // its descendants are marked already
    changed_ = true;
    for (auto& child : gameObject_->children_) child->transform_.MarkChanged();
}

Transform* Transform::parent() const noexcept {
    GameObject* p = gameObject_->parent();
    return p ? p->transform() : nullptr;
}

std::size_t Transform::childCount() const noexcept { return gameObject_->childCount(); }

Transform* Transform::GetChild(std::size_t index) const {
    GameObject* c = gameObject_->GetChild(index);
    return c ? c->transform() : nullptr;
}

void Transform::SetParent(Transform* parent) { gameObject_->SetParent(parent ? parent->gameObject() : nullptr); }

int Transform::GetSiblingIndex() const { return gameObject_->GetSiblingIndex(); }

void Transform::SetSiblingIndex(int index) { gameObject_->SetSiblingIndex(index); }

void Transform::SetAsLastSibling() { gameObject_->SetSiblingIndex(static_cast<int>(gameObject_->Siblings().size()) - 1); }

Transform* Transform::Find(std::string_view path) const {
    GameObject* hit = gameObject_->FindPath(path);
    return hit ? hit->transform() : nullptr;
}

namespace {
float Normalise360(float deg) {
    // fmod keeps the sign of its input: -450 gives -90, which becomes 270. A tiny negative such as
    // -0.000001 rounds to exactly 360 when 360 is added, so the last test turns it into 0.
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    return r >= 360.0f ? 0.0f : r;
}
}  // namespace

const TransformMatrix& Transform::localToWorldMatrix() const {
    if (!changed_) return world_;
    const float rad = localRotationZ_ * 3.14159265358979f / 180.0f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    // Scale applies first, then rotation, then translation. With 90 degrees and scale (2, 3), a
    // and d are about 0, b is 2 and c is -3, so (1, 0) maps to (0, 2) before the offset.
    TransformMatrix local{cs * localScale_.x, sn * localScale_.x, -sn * localScale_.y, cs * localScale_.y,
                          localPosition_.x,   localPosition_.y,   localScale_.z,       localPosition_.z};
    if (const Transform* p = parent()) {
        // This call also brings the parent's worldRotation_ and worldScale_ up to date, so it must
        // come before they are read below.
        const TransformMatrix& m = p->localToWorldMatrix();
        // The parent's map is applied to the local one. For a parent scaled by 2 at x = 10 and a
        // local x of 3, tx is 2 * 3 + 10 = 16.
        world_ = {m.a * local.a + m.c * local.b,        m.b * local.a + m.d * local.b,
                  m.a * local.c + m.c * local.d,        m.b * local.c + m.d * local.d,
                  m.a * local.tx + m.c * local.ty + m.tx, m.b * local.tx + m.d * local.ty + m.ty,
                  m.zScale * local.zScale,              m.tz + m.zScale * local.tz};
        worldRotation_ = p->worldRotation_ + localRotationZ_;
        worldScale_ = {p->worldScale_.x * localScale_.x, p->worldScale_.y * localScale_.y, p->worldScale_.z * localScale_.z};
    } else {
        world_ = local;
        worldRotation_ = localRotationZ_;
        worldScale_ = localScale_;
    }
    changed_ = false;
    return world_;
}

Vector3 Transform::position() const {
    const TransformMatrix& m = localToWorldMatrix();
    return {m.tx, m.ty, m.tz};
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    const TransformMatrix& m = localToWorldMatrix();
    return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty, m.zScale * p.z + m.tz};
}

Vector3 Transform::InverseTransformPoint(const Vector3& w) const {
    const TransformMatrix& m = localToWorldMatrix();
    const float det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12f) return {0, 0, 0};  // a zero scale has no inverse
    const float x = w.x - m.tx, y = w.y - m.ty;
    // Removes the offset, then applies the inverse 2 x 2 matrix. With a = d = 2 and tx = 10, a
    // world x of 16 gives 2 * 6 / 4 = 3. A zero z scale gives z = 0 and leaves x and y usable.
    return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det, m.zScale != 0 ? (w.z - m.tz) / m.zScale : 0};
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

float Transform::localEulerZ() const { return Normalise360(localRotationZ_); }

float Transform::eulerZ() const {
    // Called for its side effect of refreshing worldRotation_; the matrix itself is not needed.
    localToWorldMatrix();
    return Normalise360(worldRotation_);
}

void Transform::SetRotationZ(float worldDegrees) {
    const Transform* p = parent();
    float parentRotation = 0;
    if (p) {
        p->localToWorldMatrix();
        parentRotation = p->worldRotation_;
    }
    // The difference is stored unnormalised: world 10 under a parent at 350 stores -340, which
    // localEulerZ reads as 20.
    SetLocalRotationZ(worldDegrees - parentRotation);
}

Vector3 Transform::lossyScale() const {
    localToWorldMatrix();
    return worldScale_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (!worldPositionStays) {
        SetParent(parent);
        return;
    }
    // The world values must be read before the move, as they depend on the old parent.
    const Vector3 pos = position();
    const float rot = eulerZ();
    const Vector3 scale = lossyScale();
    GameObject* before = gameObject_->parent();
    SetParent(parent);
    // SetParent returns nothing, so a refusal is recognised by the parent being unchanged although
    // a different one was asked for.
    if (gameObject_->parent() == before && (parent ? parent->gameObject() : nullptr) != before) return;  // refused
    // Each of these steps depends only on the new parent's world values, not on the local values
    // set by the others.
    SetPosition(pos);
    SetRotationZ(rot);
    Vector3 ps{1, 1, 1};
    // The parameter hides the member function, hence `this->`.
    if (const Transform* p = this->parent()) ps = p->lossyScale();
    // A world scale of 4 under a parent scale of 2 gives a local 2. A zero parent scale cannot be
    // divided out, so the world value is used as it is.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    SetLocalScale(div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z));
}

}  // namespace mw
