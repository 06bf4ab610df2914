#pragma once
// A multicast event: any number of handlers, each removed again by the id Add gave. Firing runs over a
// copy of the handler list, so handlers may add or remove handlers (themselves too) while it fires.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace mw {

template <class... Args>
class ContentBundleEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Handler handler) {
        const Id id = ++lastId_;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    void Remove(Id id) {
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    }
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }

    void Fire(Args... args) const {
        const auto snapshot = handlers_;
        for (const auto& [id, handler] : snapshot) {
            if (handler) handler(args...);
        }
    }

private:
    std::vector<std::pair<Id, Handler>> handlers_;
    Id lastId_ = 0;
};

}  // namespace mw
