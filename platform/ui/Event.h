#pragma once
// A multicast event (a button's click, a scroll view's change): listeners run in the order added, over a
// snapshot, so a listener may add or remove listeners (those take effect from the next call). Silent when
// empty.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mw::ui {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using Id = uint64_t;

    Id AddListener(Listener fn) {
        Id id = next_++;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(fn))});
        return id;
    }
    void RemoveListener(Id id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t Count() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto snapshot = listeners_;
        for (auto& [id, fn] : snapshot)
            if (*fn) (*fn)(args...);
    }

private:
    std::vector<std::pair<Id, std::shared_ptr<Listener>>> listeners_;
    Id next_ = 1;
};

}  // namespace mw::ui
