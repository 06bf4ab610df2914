#pragma once
// Process-wide slots that an owner fills for as long as it lives.
//
// A service that lower folders reach through a static accessor (a device id, a folder, a handler, a
// pointer to an object owned by the app) lives in a slot. Whoever sets it up holds a Scoped for it:
// the value is installed when the Scoped is made and the previous one comes back when it goes, so
// nothing is restored by hand and a second app or engine in one process starts from what was there
// before the first.
#include <utility>

namespace mw {

template <class T>
class Scoped {
public:
    Scoped() = default;
    Scoped(T& slot, T value) : slot_(&slot), saved_(std::exchange(slot, std::move(value))) {}
    ~Scoped() { Restore(); }

    Scoped(Scoped&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)), saved_(std::move(other.saved_)) {}
    Scoped& operator=(Scoped&& other) noexcept {
        if (this != &other) {
            Restore();
            slot_ = std::exchange(other.slot_, nullptr);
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
        *slot_ = std::move(saved_);
        slot_ = nullptr;
    }

private:
    T* slot_ = nullptr;
    T saved_{};
};

}  // namespace mw
