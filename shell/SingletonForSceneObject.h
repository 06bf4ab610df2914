#pragma once
// Generic base of component singletons: one registered instance per T, reached through Instance().
//   - The first instance to wake registers itself and gets PellmoorAwake; later duplicates stay
//     unregistered and get nothing.
//   - Instance() creates a new object with a T when none is registered. A class that must be made
//     another way (from a template, say) declares `static T* MakeInstance()`, which Instance() then
//     calls instead; it returns the new component (or null when it cannot make one).
//   - Release() runs Term, destroys the registered instance's object and clears the registration.
//     Destroying the registered instance releases it; destroying an unregistered duplicate does not
//     touch the registered one.
// The registration is a weak handle, so an instance whose object is gone reads as unregistered;
// a fresh engine (each test's harness) therefore starts with nothing registered.
#include <concepts>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/engine/Engine.h"

namespace mw {

template <class T>
class SingletonForSceneObject : public Component {
public:
    // The registered instance; creates one on a new empty object in the active scene when none
    // is registered (its PellmoorAwake has run when this returns). Only the main thread may
    // create: elsewhere, with nothing registered, the main-thread check aborts (debug and sanitizer
    // builds) or it logs an error and returns null.
    static T* Instance() {
        if (T* t = singletonInstance.get()) return t;
        Engine& engine = Engine::Current();
        if (!engine.IsMainThread()) {
            MW_ASSERT_MAIN_THREAD();
            log::Error("SingletonForSceneObject::Instance: first use off the main thread; nothing created");
            return nullptr;
        }
        T* added = nullptr;
        if constexpr (requires { { T::MakeInstance() } -> std::convertible_to<T*>; }) {
            added = T::MakeInstance();
        } else {
            added = GameObject::Create()->template AddComponent<T>();
        }
        // Inside a scene builder the new component wakes only when the scene is complete;
        // register it now so that it is the one that wakes.
        if (added && !singletonInstance) singletonInstance = added;
        return singletonInstance.get();
    }
    // Whether a live instance is registered; never creates one.
    static bool IsRegistered() { return static_cast<bool>(singletonInstance); }
    // The registered instance or null; never creates one.
    static T* TryGet() { return singletonInstance.get(); }

    // Term on the registered instance, then its object is destroyed (end of frame) and the
    // registration cleared. Nothing when none is registered.
    static void Release() {
        T* inst = singletonInstance.get();
        if (!inst) {
            singletonInstance.reset();
            return;
        }
        SingletonForSceneObject& base = *inst;
        if (base.releasing_) return;
        base.releasing_ = true;
        inst->Term();
        Destroy(inst->gameObject());
        if (singletonInstance.get() == inst) singletonInstance.reset();
    }

    virtual void PellmoorAwake() {}
    virtual void Term() {}

protected:
    void Awake() final {
        T* self = static_cast<T*>(this);
        T* registered = singletonInstance.get();
        if (registered && registered != self) return;  // a duplicate: not registered, no awake
        singletonInstance = self;
        PellmoorAwake();
    }
    void OnDestroy() final {
        if (singletonInstance.get() == static_cast<T*>(this)) Release();
    }

private:
    static inline Ref<T> singletonInstance;
    bool releasing_ = false;
};

}  // namespace mw
