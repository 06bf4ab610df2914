#pragma once
// The base of every behaviour attached to a game object. The engine calls the hooks:
//   Awake       once, when the object is first active in the hierarchy (at once inside AddComponent
//               when it already is; for objects of a scene being loaded, after the whole scene is built)
//   OnEnable    after Awake, and whenever the component becomes enabled and active in the hierarchy
//   Start       once, before the first Update, in the frame's start phase
//   Update / LateUpdate   every frame while enabled and active
//   OnDisable   when it stops being enabled and active (also before OnDestroy)
//   OnDestroy   when it or its object is destroyed, if Awake ran
//   OnApplicationFocus / OnApplicationPause / OnApplicationQuit   broadcasts from the application
// An exception escaping a hook is caught and logged with mw::log::Error; the loop goes on.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace mw {

class Engine;
class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    virtual ~Component();

    GameObject* gameObject() const noexcept { return gameObject_; }
    Transform* transform() const noexcept;
    const std::string& name() const noexcept;

    bool enabled() const noexcept { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, awake and its object active in the hierarchy (OnEnable delivered, OnDisable not yet).
    bool isActiveAndEnabled() const noexcept { return enabledState_; }

    // Routines hosted on this component (see Routine.h). Starting on an inactive host logs an error
    // and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    // Stops a routine hosted on this component; a routine hosted elsewhere is left alone (warning).
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Engine;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable delivered and OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
    bool destroying_ = false;
    int32_t updateIndex_ = -1;
    int32_t routineCount_ = 0;
};

}  // namespace mw

#include "platform/engine/GameObject.h"
