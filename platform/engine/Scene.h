#pragma once
// Scenes are built by registered functions (there is no editor). Loads and unloads complete in the
// pending-loads phase of a later frame. Objects marked with DontDestroyOnLoad move to a persistent
// scene that no load removes.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Routine.h"

namespace mw {

class Engine;
class GameObject;
class Component;

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    const std::string& name() const noexcept { return name_; }
    int handle() const noexcept { return handle_; }
    bool isLoaded() const noexcept { return loaded_; }
    bool isPersistent() const noexcept { return persistent_; }
    // True while its builder runs: Awake of its objects waits until the whole scene is built.
    bool isBuilding() const noexcept { return building_; }

    std::size_t rootCount() const noexcept { return roots_.size(); }
    GameObject* GetRoot(std::size_t index) const;
    std::vector<GameObject*> GetRootGameObjects() const;
    GameObject* FindRoot(std::string_view name) const;

    ~Scene();

private:
    friend class Engine;
    friend class GameObject;
    friend class SceneManager;
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}

    std::string name_;
    int handle_;
    bool loaded_ = true;
    bool persistent_ = false;
    bool building_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Fills a new scene: objects created inside the builder go into it.
using SceneBuilder = std::function<void(Scene&)>;

// Static access to the current engine's scenes. Scene pointers stay valid until the scene is unloaded.
class SceneManager {
public:
    static void Register(std::string name, SceneBuilder builder);
    static bool IsRegistered(std::string_view name);
    // Queues a load for the next pending-loads phase. Single: every loaded scene goes (its objects
    // are destroyed, except those marked DontDestroyOnLoad), then the new scene is built and becomes
    // active. Additive: the new scene is added; the active scene stays. Returns null (and logs an
    // error) for an unregistered name.
    static std::shared_ptr<const AsyncOperation> LoadScene(std::string_view name,
                                                           LoadSceneMode mode = LoadSceneMode::Single);
    // Queues an unload of the first loaded scene of that name. A scene that is not loaded logs an
    // ignorable error and returns null.
    static std::shared_ptr<const AsyncOperation> UnloadScene(std::string_view name);

    // The scene new objects go into. There is always one (an empty "Untitled" scene when needed).
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(std::string_view name);
    // Loaded scenes in load order, without the persistent one.
    static std::size_t sceneCount();
    static Scene* GetSceneAt(std::size_t index);

    // The scene of the objects kept across loads; null until the first is moved there.
    static Scene* GetPersistentScene();

    // Moves a root object (with its subtree) to the persistent scene. A non-root logs a warning.
    static void DontDestroyOnLoad(GameObject* object);
};

inline void DontDestroyOnLoad(GameObject* object) { SceneManager::DontDestroyOnLoad(object); }

}  // namespace mw
