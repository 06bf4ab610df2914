#pragma once
// Generic base of plain (non-component) singletons. The object is made with T's default constructor
// at the first use of Instance(); NewInstance() replaces it. Ownership is shared: whoever copied the
// pointer before NewInstance keeps the old object alive and working.
//
//   class UserInfo : public mw::Singleton<UserInfo> { ... };
//   UserInfo::Instance()->level = 3;
//
// Main thread only. The current object is dropped by mw::ResetStaticState() (test harness), so that
// every test starts with fresh plain singletons.
#include <memory>

#include "platform/core/MainThread.h"
#include "platform/engine/StaticState.h"

namespace mw {

template <class T>
class Singleton {
public:
    static const std::shared_ptr<T>& Instance() {
        MW_ASSERT_MAIN_THREAD();
        std::shared_ptr<T>& slot = Slot();
        if (!slot) slot = std::make_shared<T>();
        return slot;
    }
    // Replaces the object by a new one; holders of the old one keep it.
    static void NewInstance() {
        MW_ASSERT_MAIN_THREAD();
        Slot() = std::make_shared<T>();
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static std::shared_ptr<T>& Slot() {
        static std::shared_ptr<T>* slot = [] {
            auto* s = new std::shared_ptr<T>();  // never destroyed: safe at process exit
            RegisterStaticReset([s] { s->reset(); });
            return s;
        }();
        return *slot;
    }
};

}  // namespace mw
