#pragma once
// A pool of plain objects of one type, shared by every pool object of that type (the lists are
// static per T, so replacing the pool singleton keeps them). Get() hands out a released item as it
// was released, contents and all: callers clear what they get. Main thread only.
#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/StaticState.h"
#include "shell/Singleton.h"

namespace mw {

template <class T>
class ObjectPool : public Singleton<ObjectPool<T>> {
public:
    using Item = std::shared_ptr<T>;

    // A released item (the oldest first), or a new T when none is left. Released nulls are skipped.
    Item Get() {
        Lists& l = lists();
        std::lock_guard lock(l.mutex);
        Item item;
        while (!item) {
            if (l.available.empty()) {
                item = std::make_shared<T>();
                break;
            }
            item = std::move(l.available.front());
            l.available.pop_front();
        }
        l.inUse.push_back(item);
        return item;
    }

    // Gives an item back; a second release of the same item is ignored.
    void Release(Item item) {
        Lists& l = lists();
        std::lock_guard lock(l.mutex);
        if (std::find(l.available.begin(), l.available.end(), item) != l.available.end()) return;
        auto used = std::find(l.inUse.begin(), l.inUse.end(), item);
        if (used != l.inUse.end()) l.inUse.erase(used);
        l.available.push_back(std::move(item));
    }

    static std::size_t availableCount() {
        std::lock_guard lock(lists().mutex);
        return lists().available.size();
    }
    static std::size_t inUseCount() {
        std::lock_guard lock(lists().mutex);
        return lists().inUse.size();
    }

private:
    struct Lists {
        std::mutex mutex;
        std::deque<Item> available;
        std::vector<Item> inUse;
    };
    static Lists& lists() {
        static Lists* l = [] {
            auto* made = new Lists();  // lives for the process
            RegisterStaticReset([made] {
                std::lock_guard lock(made->mutex);
                made->available.clear();
                made->inUse.clear();
            });
            return made;
        }();
        return *l;
    }
};

}  // namespace mw
