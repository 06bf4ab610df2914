#pragma once
// The local placement of a game object: position, rotation about z, scale, and read access to the
// object hierarchy (which the game object holds). World-space maths builds on the change flag below.
#include <cstddef>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Vector.h"

namespace mw {

class GameObject;

// Local-to-world map: 2-D affine for x and y (p' = (a x + c y + tx, b x + d y + ty)), and z scaled and
// offset on its own (rotation is about z only).
struct TransformMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float zScale = 1, tz = 0;
};

class Transform : public Object {
public:
    GameObject* gameObject() const noexcept { return gameObject_; }

    // Local values, relative to the parent.
    const Vector3& localPosition() const noexcept { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalPosition(float x, float y, float z) { SetLocalPosition(Vector3{x, y, z}); }
    // Rotation about the z axis in degrees (counter-clockwise).
    float localRotationZ() const noexcept { return localRotationZ_; }
    void SetLocalRotationZ(float degrees);
    const Vector3& localScale() const noexcept { return localScale_; }
    void SetLocalScale(const Vector3& s);
    void SetLocalScale(float x, float y, float z) { SetLocalScale(Vector3{x, y, z}); }

    // The hierarchy, forwarded to the game objects. SetParent keeps the local values.
    Transform* parent() const noexcept;
    std::size_t childCount() const noexcept;
    Transform* GetChild(std::size_t index) const;
    void SetParent(Transform* parent);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by a name or a "a/b/c" path below this transform (inactive ones too); null if none.
    Transform* Find(std::string_view path) const;
    // Re-parents; with worldPositionStays the world position, rotation and scale are kept (local values
    // change), without it the local values are kept (as the one-argument form).
    void SetParent(Transform* parent, bool worldPositionStays);

    // ---- world space (cached until this transform or an ancestor changes) ----
    const TransformMatrix& localToWorldMatrix() const;
    Vector3 position() const;
    void SetPosition(const Vector3& world);
    // Rotations read back normalised to [0, 360).
    float localEulerZ() const;
    float eulerZ() const;
    void SetRotationZ(float worldDegrees);
    // The world scale per axis (exact without rotated non-uniform parents).
    Vector3 lossyScale() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

    // Change tracking for derived (world-space) values. `changed()` is set when a local value of this
    // transform or of any ancestor changes, or when the parent changes; it starts set. Invariant: a
    // changed transform has only changed descendants, so marking stops at a transform already
    // marked. The flag guards the world cache below, so clearing it refreshes the cache (parents
    // first), which keeps the invariant.
    bool changed() const noexcept { return changed_; }
    void ClearChanged() { localToWorldMatrix(); }

private:
    friend class Engine;
    friend class GameObject;
    Transform(GameObject* owner, std::shared_ptr<detail::Life> life)
        : Object(std::move(life)), gameObject_(owner) {}
    void MarkChanged() noexcept;

    GameObject* gameObject_;
    Vector3 localPosition_{};
    float localRotationZ_ = 0;
    Vector3 localScale_{1, 1, 1};
    // The world cache is filled by const readers: parents first, so the change invariant holds.
    mutable bool changed_ = true;
    mutable TransformMatrix world_{};
    mutable float worldRotation_ = 0;
    mutable Vector3 worldScale_{1, 1, 1};
};

}  // namespace mw
