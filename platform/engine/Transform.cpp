#include "platform/engine/Transform.h"

#include "platform/engine/GameObject.h"

namespace mw {

void Transform::SetLocalPosition(const Vector3& p) {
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

}  // namespace mw
