#pragma once
// Process-wide slots that an owner fills for as long as it lives.
//
// A service that lower folders reach through a static accessor (a device id, a folder, a handler, a
// pointer to an object owned by the app) lives in a slot. Whoever sets it up holds a Scoped for it:
// the value is installed when the Scoped is made and the previous one comes back when it goes, so
// nothing is restored by hand and a second app or engine in one process starts from what was there
// before the first.
//
// A slot that other threads read under a lock is given with its mutex: the install and the restore
// then take it too.
#include <mutex>
#include <utility>

namespace mw {

template <class T>
class Scoped {
public:
    Scoped() = default;
    Scoped(T& slot, T value) : slot_(&slot), saved_(std::exchange(slot, std::move(value))) {}
    Scoped(T& slot, T value, std::mutex& guard) : slot_(&slot), guard_(&guard) {
        std::lock_guard lock(guard);
        saved_ = std::exchange(slot, std::move(value));
    }
    ~Scoped() { Restore(); }

    Scoped(Scoped&& other) noexcept
        : slot_(std::exchange(other.slot_, nullptr)), guard_(other.guard_), saved_(std::move(other.saved_)) {}
    // Over a scope of the same slot the newer value stays and the oldest one is what comes back, so
    // `scope = Install(next)` replaces what the scope installed.
    Scoped& operator=(Scoped&& other) noexcept {
        if (this != &other && slot_ && slot_ == other.slot_) {
            other.slot_ = nullptr;
        } else if (this != &other) {
            Restore();
            slot_ = std::exchange(other.slot_, nullptr);
            guard_ = other.guard_;
            saved_ = std::move(other.saved_);
        }
        return *this;
    }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

    bool active() const { return slot_ != nullptr; }

    // Puts the previous value back now (the destructor then does nothing).
    void Restore() {
        if (!slot_) return;
        [[maybe_unused]] T going;  // the installed value ends outside the lock: its destructor may reach the slot
        if (guard_) {
            std::lock_guard lock(*guard_);
            going = std::exchange(*slot_, std::move(saved_));
        } else {
            going = std::exchange(*slot_, std::move(saved_));
        }
        slot_ = nullptr;
    }

private:
    T* slot_ = nullptr;
    std::mutex* guard_ = nullptr;
    T saved_{};
};

}  // namespace mw
