#pragma once
// The live instances of one kind, in the order they joined: what a drawing or animation pass walks
// each frame. An instance joins once however often it is added. Main thread only.
#include <algorithm>
#include <vector>

namespace mw {

template <class T>
class InstanceList {
public:
    void Add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    void Remove(T* item) { items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end()); }
    const std::vector<T*>& All() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace mw
