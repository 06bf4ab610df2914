/*
 * Answers lookups over a scene's root objects and gives static access to the current engine's
 * scene list, active scene and builder table, all of which are stored in Engine. Loads and unloads
 * only check the name and append a request, whose AsyncOperation the caller shares, without
 * touching the scene list. Moving an object to the persistent scene takes effect at once. The
 * SceneManager functions assert the main thread because nothing here locks that state.
 */
#include "platform/engine/Scene.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/engine/Engine.h"

namespace mw {

// Defined here because roots_ owns its objects through unique_ptr and the header only
// forward-declares GameObject, which must be a complete type where it is deleted.
Scene::~Scene() = default;

GameObject* Scene::GetRoot(std::size_t index) const { return index < roots_.size() ? roots_[index].get() : nullptr; }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

// Only roots are compared, not their children; among equal names the first in root order wins.
GameObject* Scene::FindRoot(std::string_view name) const {
    for (const auto& r : roots_)
        if (r->name() == name) return r.get();
    return nullptr;
}

void SceneManager::Register(std::string name, SceneBuilder builder) {
    MW_ASSERT_MAIN_THREAD();
    // Registering a name again replaces its builder.
    Engine::Current().builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) {
    MW_ASSERT_MAIN_THREAD();
    auto& b = Engine::Current().builders_;
    return b.find(std::string(name)) != b.end();
}

std::shared_ptr<const AsyncOperation> SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    MW_ASSERT_MAIN_THREAD();
    Engine& e = Engine::Current();
    std::string n(name);
    // An unknown name is refused now, while the caller can still see it, rather than when the
    // queue is processed.
    if (e.builders_.find(n) == e.builders_.end()) {
        log::Error("LoadScene: no scene is registered as '" + n + "'");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    e.sceneRequests_.push_back(Engine::SceneRequest{Engine::SceneRequest::Kind::Load, std::move(n), mode, op});
    return op;
}

std::shared_ptr<const AsyncOperation> SceneManager::UnloadScene(std::string_view name) {
    MW_ASSERT_MAIN_THREAD();
    Engine& e = Engine::Current();
    std::string n(name);
    bool loaded = false;
    // Only scenes already in the list count. A load that is still queued does not, so
    // LoadScene("A") followed at once by UnloadScene("A") gives null unless an "A" was loaded
    // before.
    for (auto& s : e.scenes_)
        if (s->loaded_ && s->name_ == n) loaded = true;
    if (!loaded) {
        log::Error("UnloadScene: scene '" + n + "' is not loaded (ignored)");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    e.sceneRequests_.push_back(
        Engine::SceneRequest{Engine::SceneRequest::Kind::Unload, std::move(n), LoadSceneMode::Single, op});
    return op;
}

Scene* SceneManager::GetActiveScene() {
    MW_ASSERT_MAIN_THREAD();
    return Engine::Current().ActiveSceneOrCreate();
}

bool SceneManager::SetActiveScene(Scene* scene) {
    MW_ASSERT_MAIN_THREAD();
    Engine& e = Engine::Current();
    for (auto& s : e.scenes_)
        if (s.get() == scene && s->loaded_) {
            e.activeScene_ = scene;
            return true;
        }
    log::Error("SetActiveScene: the scene is not loaded");
    return false;
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    MW_ASSERT_MAIN_THREAD();
    for (auto& s : Engine::Current().scenes_)
        if (s->loaded_ && s->name_ == name) return s.get();
    return nullptr;
}

std::size_t SceneManager::sceneCount() {
    MW_ASSERT_MAIN_THREAD();
    return Engine::Current().scenes_.size();
}

Scene* SceneManager::GetSceneAt(std::size_t index) {
    MW_ASSERT_MAIN_THREAD();
    auto& scenes = Engine::Current().scenes_;
    return index < scenes.size() ? scenes[index].get() : nullptr;
}

Scene* SceneManager::GetPersistentScene() {
    MW_ASSERT_MAIN_THREAD();
    return Engine::Current().persistent_.get();
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    MW_ASSERT_MAIN_THREAD();
    if (!object || !object->life()->alive || object->isBeingDestroyed()) return;
    Engine& e = Engine::Current();
    // Only roots are held in a scene's roots_; a child could not be found and moved by the loop
    // below.
    if (object->parent()) {
        log::Warning("DontDestroyOnLoad: '" + object->name() + "' is not a root object; nothing changes");
        return;
    }
    Scene* target = e.PersistentScene();
    Scene* from = object->scene_;
    // Repeating the call for an object that has already moved changes nothing.
    if (from == target) return;
    auto& roots = from->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if (it->get() != object) continue;
        // Ownership is taken out before the erase, since erasing a slot that still held the object
        // would delete it. The erase invalidates the iterator, so the loop must stop here.
        std::unique_ptr<GameObject> owned = std::move(*it);
        roots.erase(it);
        target->roots_.push_back(std::move(owned));
        break;
    }
    e.SetSceneRecursive(object, target);
    // The old scene was saved in `from`, as the object now belongs to the target. Objects of a
    // scene under construction wait for Awake until it is built; this one has left that scene's
    // roots, so it is activated here.
    if (from->building_) {
        Engine::Busy busy(e);
        e.ActivateSubtree(object);
    }
}

}  // namespace mw
