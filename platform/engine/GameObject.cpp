/*
 * Finds scene objects by name or path, keeps their sibling order and tears them down, while
 * creation, activation, reparenting and component attachment go to the current Engine. Lookups
 * walk a tree of owning vectors, with a scene's roots at the top and each object's children below,
 * in sibling order. Siblings picks the vector that owns an object, and the index methods work on
 * that. The pointers handed out own nothing.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace mw {
namespace {

// Splits "a/b/c" at the first '/'.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view path) {
    auto slash = path.find('/');
    if (slash == std::string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

GameObject* FindActiveByName(GameObject* go, std::string_view name) {
    // An inactive object hides its whole subtree, so the search does not descend into it.
    if (!go->activeInHierarchy()) return nullptr;
    if (go->name() == name) return go;
    for (std::size_t i = 0; i < go->childCount(); ++i)
        if (GameObject* hit = FindActiveByName(go->GetChild(i), name)) return hit;
    return nullptr;
}

}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this, life()) {}

GameObject::~GameObject() {
    // Children go while this object's components and transform still exist. Default member
    // destruction would run the other way: transform, components, then children.
    children_.clear();
    components_.clear();
}

GameObject* GameObject::Create(std::string name) { return Engine::Current().CreateObject(std::move(name), nullptr); }

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    bool isPath = path.find('/') != std::string_view::npos;
    auto search = [&](Scene* scene) -> GameObject* {
        if (!scene) return nullptr;
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (isPath) {
                auto [head, rest] = SplitFirst(path);
                // Roots may share a name: if this one has no active match for the rest of the
                // path, the next root is tried.
                if (root->name() != head) continue;
                GameObject* hit = root->FindPath(rest);
                if (hit && hit->activeInHierarchy()) return hit;
            } else if (GameObject* hit = FindActiveByName(root, path)) {
                return hit;
            }
        }
        return nullptr;
    };
    for (std::size_t i = 0; i < SceneManager::sceneCount(); ++i)
        if (GameObject* hit = search(SceneManager::GetSceneAt(i))) return hit;
    Engine& e = Engine::Current();
    // The persistent scene is searched last, so a match in a loaded scene wins.
    return search(e.persistent_.get());
}

void GameObject::SetActive(bool value) { Engine::Current().SetActive(this, value); }

void GameObject::SetParent(GameObject* parent) { Engine::Current().SetParent(this, parent); }

std::vector<std::unique_ptr<GameObject>>& GameObject::Siblings() const {
    // An object without a parent needs scene_ set before this call; the constructor leaves it
    // null.
    return parent_ ? parent_->children_ : scene_->roots_;
}

GameObject* GameObject::GetChild(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

int GameObject::GetSiblingIndex() const {
    auto& sib = Siblings();
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& sib = Siblings();
    int from = GetSiblingIndex();
    if (from < 0 || sib.empty()) return;
    int last = static_cast<int>(sib.size()) - 1;
    int to = std::clamp(index, 0, last);
    if (to == from) return;
    auto first = sib.begin();
    // Only the range between the two positions shifts. In [A,B,C,D], moving D from 3 to 1 gives
    // [A,D,B,C], and moving A from 0 to 2 gives [B,C,A,D]. The owning pointers move, not the
    // objects, so raw pointers stay valid.
    if (to < from)
        std::rotate(first + to, first + from, first + from + 1);
    else
        std::rotate(first + from, first + from + 1, first + to + 1);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

GameObject* GameObject::FindPath(std::string_view path) const {
    if (path.empty()) return nullptr;
    const GameObject* at = this;
    while (!path.empty()) {
        auto [head, rest] = SplitFirst(path);
        // Takes the first child with this name and never backtracks: with two children "a", a "b"
        // under the second is not found by "a/b".
        at = at->FindChild(head);
        if (!at) return nullptr;
        path = rest;
    }
    return const_cast<GameObject*>(at);
}

bool GameObject::IsChildOf(const GameObject* ancestor) const noexcept {
    for (const GameObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Engine::Current().AttachComponent(this, std::move(component));
}

}  // namespace mw
