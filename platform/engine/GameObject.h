#pragma once
// A node of a scene: name, own active flag, active-in-hierarchy, layer, transform, ordered children
// (sibling order) and the components it owns. Roots are owned by their scene, children by their
// parent. Raw pointers stay valid until the object is destroyed; hold a Ref<GameObject> across frames.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace mw {

class Engine;
class Scene;

class GameObject : public Object {
public:
    static constexpr const char* kDefaultName = "New Game Object";

    // A new active root object in the active scene (in the scene being built, inside a scene builder).
    static GameObject* Create(std::string name = kDefaultName);
    // A new active object as the last child of `parent` (a root when parent is null).
    static GameObject* Create(std::string name, GameObject* parent);
    // The first object active in the hierarchy, in any loaded scene, with this name or root path "a/b".
    static GameObject* Find(std::string_view path);

    ~GameObject();

    const std::string& name() const noexcept { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const noexcept { return activeSelf_; }
    bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
    // Changes the own flag; OnEnable/OnDisable follow for the whole subtree. Routines hosted on a
    // subtree that becomes inactive stop. Nothing happens once destruction has begun.
    void SetActive(bool value);

    int layer() const noexcept { return layer_; }
    void SetLayer(int layer) noexcept { layer_ = layer; }

    Transform* transform() noexcept { return &transform_; }
    const Transform* transform() const noexcept { return &transform_; }
    Scene* scene() const noexcept { return scene_; }

    // Destroy() was called and the end of the frame has not come yet.
    bool destroyPending() const noexcept { return destroyPending_; }
    // Destruction has begun (inside the OnDisable/OnDestroy hooks of its subtree).
    bool isBeingDestroyed() const noexcept { return destroying_; }

    // ---- hierarchy ----
    GameObject* parent() const noexcept { return parent_; }
    // Moves the object to the end of `parent`'s children (null: a root of its scene). Local values are
    // kept. Refused (logged) when `parent` is the object itself or one of its descendants.
    void SetParent(GameObject* parent);
    std::size_t childCount() const noexcept { return children_.size(); }
    GameObject* GetChild(std::size_t index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // A direct child by name, or a descendant by path "a/b/c" (inactive ones too); null if none.
    GameObject* FindChild(std::string_view name) const;
    GameObject* FindPath(std::string_view path) const;
    bool IsChildOf(const GameObject* ancestor) const noexcept;

    // ---- components ----
    // Adds a T. Awake runs at once when the object is active in the hierarchy (otherwise at its first
    // activation), then OnEnable. Returns null if a hook destroyed it again.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Ref<T> ref(raw);
        Attach(std::move(owned));
        return ref.get();
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first. Without includeInactive only objects active in the hierarchy
    // are searched.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    std::size_t componentCount() const noexcept { return components_.size(); }
    Component* GetComponentAt(std::size_t index) const {
        return index < components_.size() ? components_[index].get() : nullptr;
    }

private:
    friend class Engine;
    friend class Scene;
    friend class SceneManager;
    friend class Transform;

    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
    }
    // The container that owns this object: the parent's children or the scene's roots.
    std::vector<std::unique_ptr<GameObject>>& Siblings() const;

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool destroying_ = false;
    int layer_ = 0;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

// ---- Component helpers that need the game object ----
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

// Destroys at the end of the frame: children first, then the object's own OnDisable/OnDestroy.
// Handles read as empty afterwards. Null or already destroyed targets are ignored.
void Destroy(GameObject* object);
void Destroy(Component* component);
// The same, at once. Do not destroy the object whose hook is running.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

}  // namespace mw
