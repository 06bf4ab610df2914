#pragma once
// The root of every engine object that game code may hold on to (game objects, components,
// transforms), and the weak handle Ref<T> that reads as empty once its target is destroyed.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace mw {

namespace detail {
// One per game object (its transform shares it) and one per component. Refs share it; the engine
// clears `alive` when the target is destroyed, before the memory goes.
struct Life {
    bool alive = true;
};
}  // namespace detail

// Thrown by Ref's -> and * when the target is gone: the engine's frame loop catches and logs it.
class MissingReference : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<detail::Life>& life() const noexcept { return life_; }

protected:
    friend class Engine;
    Object() : life_(std::make_shared<detail::Life>()) {}
    explicit Object(std::shared_ptr<detail::Life> shared) : life_(std::move(shared)) {}
    ~Object() = default;
    void MarkDestroyed() noexcept { life_->alive = false; }

private:
    std::shared_ptr<detail::Life> life_;
};

// A weak handle. Cheap to copy (a pointer and a shared token); copying it on another thread is safe,
// reading it is for the main thread. Two handles compare equal when they read as the same target, so
// every handle to a destroyed target equals nullptr.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), life_(other.life_) {}

    T* get() const noexcept { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const noexcept { return life_ && life_->alive; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    void reset() noexcept {
        ptr_ = nullptr;
        life_.reset();
    }

    // The same target seen as another type (dynamic_cast); empty when the target is not a U.
    template <class U>
    Ref<U> As() const {
        Ref<U> out;
        if (U* p = dynamic_cast<U*>(get())) {
            out.ptr_ = p;
            out.life_ = life_;
        }
        return out;
    }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return !a; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a.get() == b; }

private:
    template <class U>
    friend class Ref;

    T* Checked() const {
        T* p = get();
        if (!p) throw MissingReference("the referenced engine object has been destroyed");
        return p;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

}  // namespace mw
