#pragma once
// The engine: owns the scenes, the routines, the frame loop and the per-phase systems.
//
// One frame, in this fixed order (Phase):
//   Input        platform events and input                      (systems and callbacks)
//   SceneLoads   pending scene loads and unloads
//   Start        Start of components enabled since the last start phase
//   Update       Update of every started, enabled, active component
//   Routines     routine resumes (one-frame, timed, predicate, routine and operation waits)
//   Tweens                                                      (systems and callbacks)
//   LateUpdate
//   Animation    animators and particles                        (systems and callbacks)
//   Draw                                                        (systems and callbacks)
//   EndOfFrame   routines waiting for the end of the frame
//   Destroy      deferred destruction
// In every phase the engine's own work runs first, then the handlers registered for that phase
// (systems and callbacks, in registration order). Any exception from a hook, a routine step, a
// predicate or a handler is caught and logged with mw::log::Error, and the loop goes on.
//
// Exactly one engine exists at a time; the static facades (GameObject::Create, SceneManager, Time,
// Destroy, ...) reach it through Engine::Current(). Destroying the engine destroys every object
// (OnDisable/OnDestroy run) and every routine.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace mw {

enum class Phase : uint8_t {
    Input,
    SceneLoads,
    Start,
    Update,
    Routines,
    Tweens,
    LateUpdate,
    Animation,
    Draw,
    EndOfFrame,
    Destroy,
};
inline constexpr std::size_t kPhaseCount = 11;
const char* PhaseName(Phase phase);

// A subsystem that plugs into the loop (input, tweens, animators and particles, drawing, ...).
// Override the phases you need; each is called once per frame after the engine's own work of it.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput() {}
    virtual void OnTweens() {}
    virtual void OnAnimation() {}
    virtual void OnDraw() {}
    virtual void OnEndOfFrame() {}
};

using PhaseCallbackId = uint64_t;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; throws std::logic_error when there is none.
    static Engine& Current();
    static Engine* TryCurrent() noexcept;
    bool IsMainThread() const noexcept { return std::this_thread::get_id() == mainThread_; }

    // Runs one frame with the delta measured on the clock (clamped to Time::maximumDeltaTime).
    void Frame();
    // Runs one frame with this unscaled delta in seconds (tests, fixed-step runs).
    void Frame(double deltaSeconds);
    bool inFrame() const noexcept { return inFrame_; }
    Phase phase() const noexcept { return phase_; }

    // ---- systems and phase callbacks ----
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        RegisterSystem(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // The engine's own T, made on first use and ended with the engine (after every object has gone):
    // the state behind a static facade such as the tween runner or input, so that the next engine
    // starts with a fresh one.
    template <class T>
    T& Own() {
        // Kept by type: the facades reach it on every call (each input query, each tween).
        if (auto it = owned_.find(std::type_index(typeid(T))); it != owned_.end()) return static_cast<T&>(*it->second);
        T* t = GetSystem<T>();
        if (!t) t = &AddSystem<T>();
        owned_[std::type_index(typeid(T))] = t;
        return *t;
    }
    PhaseCallbackId AddPhaseCallback(Phase phase, std::function<void()> callback);
    void RemovePhaseCallback(PhaseCallbackId id);

    // ---- application ----
    // Asks the loop to stop: OnApplicationQuit goes to every component at the end of this frame
    // (or at once outside a frame), and quitRequested() turns true.
    void RequestQuit();
    bool quitRequested() const noexcept { return quitRequested_; }
    // Broadcast to the awake components of every object active in the hierarchy, when it changes.
    void SetApplicationFocus(bool hasFocus);
    bool hasFocus() const noexcept { return focus_; }
    void SetApplicationPause(bool paused);
    bool paused() const noexcept { return paused_; }

    // ---- counters for tests and benchmarks ----
    std::size_t objectCount() const;
    std::size_t routineCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class Time;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend void DestroyImmediate(GameObject*);
    friend void DestroyImmediate(Component*);
    friend RoutineHandle StartRoutine(Component*, Routine);
    friend void StopRoutine(const RoutineHandle&);
    friend void detail::BeginWait(detail::RoutineState&, detail::WaitSpec);

    struct TimeState {
        int64_t frameCount = 0;
        double deltaTime = 0;
        double unscaledDeltaTime = 0;
        double smoothDeltaTime = 0;
        double time = 0;
        double unscaledTime = 0;
        double startMonotonic = 0;
        double lastMonotonic = 0;
        float timeScale = 1;
        int targetFrameRate = 60;
        float fixedDeltaTime = 0.02f;
        float maximumDeltaTime = 1.0f / 3.0f;
    };
    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
    };
    struct SceneRequest {
        enum class Kind { Load, Unload } kind;
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation;
    };
    struct Handler {
        PhaseCallbackId id;
        std::shared_ptr<std::function<void()>> fn;  // null once removed
    };
    // Held by every entry point that runs game code: memory of objects destroyed meanwhile is freed
    // only when the outermost one ends, so raw pointers held by the engine (and by a hook that
    // destroyed its own object) stay readable until then.
    struct Busy {
        Engine& engine;
        explicit Busy(Engine& e) : engine(e) { ++engine.busyDepth_; }
        ~Busy() {
            if (--engine.busyDepth_ == 0) engine.FlushGraveyard();
        }
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
    };

    void RunFrame(double unscaledDelta);
    void RunHandlers(Phase phase);
    template <class F>
    void Guard(const char* what, const Component* c, F&& f);

    // objects and lifecycle
    GameObject* CreateObject(std::string name, GameObject* parent);
    void AttachComponent(GameObject* go, std::unique_ptr<Component> component);
    void SetActive(GameObject* go, bool value);
    void SetParent(GameObject* go, GameObject* parent);
    void RefreshActivation(GameObject* top);
    void CollectFlagChanges(GameObject* go, std::vector<Ref<GameObject>>& changed);
    void SyncObject(GameObject* go);
    void SyncComponent(Component* c);
    void SetComponentEnabled(Component* c, bool value);
    void AddToUpdate(Component* c);
    void RemoveFromUpdate(Component* c);
    void DestroyDeferred(GameObject* go);
    void DestroyDeferred(Component* c);
    void DestroyObjectNow(GameObject* go);
    void DestroyTree(GameObject* go);
    void DestroyComponentNow(Component* c);
    void RunComponentTeardown(Component* c);
    void ProcessDestroyQueue();
    void SetSceneRecursive(GameObject* go, Scene* scene);
    template <class F>
    void ForEachLiveComponent(F&& f);
    void Broadcast(void (Component::*hook)(bool), bool value, const char* what);

    // scenes
    Scene* ActiveSceneOrCreate();
    Scene* NewScene(std::string name);
    void ProcessSceneRequests();
    void LoadNow(const SceneRequest& request);
    void UnloadNow(const SceneRequest& request);
    void DestroySceneContents(Scene* scene);
    void RemoveScene(Scene* scene);
    void ActivateSubtree(GameObject* go);
    Scene* PersistentScene();

    // routines
    RoutineHandle StartRoutineOn(Component* host, Routine routine);
    void ResumeRoutine(detail::RoutineState& state);
    void StopRoutineState(detail::RoutineState& state);
    void FinishRoutine(detail::RoutineState& state);
    void StopRoutinesOf(Component* host, bool hostGoing);
    bool WaitReady(detail::RoutineState& state);
    void ResumeRoutinesPhase();
    void ResumeEndOfFramePhase();
    void BeginWaitImpl(detail::RoutineState& state, detail::WaitSpec spec);

    void RegisterSystem(std::unique_ptr<EngineSystem> system);
    void DeliverQuit();
    void FlushGraveyard();
    void Compact();
    void LogException(const char* what, const Component* c, const char* message);
    double RealtimeNow() const;

    std::thread::id mainThread_;
    TimeState time_;
    Phase phase_ = Phase::Input;
    bool inFrame_ = false;
    bool shuttingDown_ = false;
    bool quitRequested_ = false;
    bool quitDelivered_ = false;
    bool focus_ = true;
    bool paused_ = false;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    Scene* buildingScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::unordered_map<std::string, SceneBuilder> builders_;
    std::vector<SceneRequest> sceneRequests_;

    std::vector<Component*> updateList_;
    std::size_t updateHoles_ = 0;
    std::vector<Ref<Component>> startQueue_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
    std::size_t endedRoutines_ = 0;

    int busyDepth_ = 0;
    std::vector<std::unique_ptr<GameObject>> deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<std::unique_ptr<Scene>> deadScenes_;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> owned_;  // Own's systems by type
    std::array<std::vector<Handler>, kPhaseCount> handlers_;
    PhaseCallbackId nextHandlerId_ = 1;
};

// Application-level requests, forwarded to the current engine.
struct Application {
    static void Quit() { Engine::Current().RequestQuit(); }
    static bool isFocused() { return Engine::Current().hasFocus(); }
    static bool isPaused() { return Engine::Current().paused(); }
};

}  // namespace mw
