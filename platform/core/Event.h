#pragma once
// A multicast event: a button's click, the focus change, a download's progress.
//
//   Subscription s = button->onClick().Subscribe([this] { ... });   // ends when s goes
//   event.SubscribeForLifetime(handler);                              // ends with the event
//
// A Subscription is the handler's lifetime: destroying it (or Reset) unsubscribes. It may outlive
// its event, which then leaves it empty. Handlers run in the order subscribed. During a raise a
// handler may unsubscribe itself or any other (those not yet called are skipped), subscribe new
// handlers (called from the next raise on), raise the event again or destroy it (then no
// further handler of that raise runs). A handler that
// throws ends the raise; the exception goes to the caller.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mw {

namespace event_detail {

// What a subscription reaches: the event's list, shared so that it can tell the event has gone.
class Registry {
public:
    virtual ~Registry() = default;
    virtual void Remove(uint64_t id) = 0;
};

}  // namespace event_detail

class Subscription {
public:
    Subscription() = default;
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept
        : registry_(std::move(other.registry_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            registry_ = std::move(other.registry_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Subscribed to an event that still exists.
    bool active() const { return id_ != 0 && !registry_.expired(); }
    explicit operator bool() const { return active(); }

    // Unsubscribes now; nothing when the event has gone or this is empty.
    void Reset() {
        const uint64_t id = std::exchange(id_, 0);
        if (auto registry = registry_.lock(); registry && id != 0) registry->Remove(id);
        registry_.reset();
    }

private:
    template <class... Args>
    friend class Event;
    Subscription(std::weak_ptr<event_detail::Registry> registry, uint64_t id)
        : registry_(std::move(registry)), id_(id) {}

    std::weak_ptr<event_detail::Registry> registry_;
    uint64_t id_ = 0;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A raise running now (the event destroyed by one of its handlers) calls no one else.
    ~Event() {
        for (auto& s : list_->slots) s->id = 0;
    }
    // Not copied or moved: subscriptions point at this event's list.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const uint64_t id = list_->Add(std::move(handler));
        return Subscription(list_, id);
    }
    // For handlers wired by the event's owner that live as long as the event does.
    void SubscribeForLifetime(Handler handler) { list_->Add(std::move(handler)); }

    void Raise(Args... args) const {
        std::shared_ptr<List> list = list_;  // a handler may destroy the event
        ++list->raising;
        struct Done {
            List& l;
            ~Done() {
                if (--l.raising == 0) l.Compact();
            }
        } done{*list};
        // Handlers subscribed during the raise sit past the end taken here.
        const std::size_t end = list->slots.size();
        for (std::size_t i = 0; i < end; ++i) {
            std::shared_ptr<Slot> slot = list->slots[i];  // kept whole while it runs
            if (slot->id != 0 && slot->handler) slot->handler(args...);
        }
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& s : list_->slots) n += s->id != 0 ? 1 : 0;
        return n;
    }
    bool empty() const { return Count() == 0; }

private:
    struct Slot {
        uint64_t id;
        Handler handler;
    };
    struct List final : event_detail::Registry {
        std::vector<std::shared_ptr<Slot>> slots;
        uint64_t lastId = 0;
        int raising = 0;

        uint64_t Add(Handler handler) {
            const uint64_t id = ++lastId;
            slots.push_back(std::make_shared<Slot>(Slot{id, std::move(handler)}));
            return id;
        }
        void Remove(uint64_t id) override {
            for (auto& s : slots)
                if (s->id == id) s->id = 0;  // a running raise skips it
            if (raising == 0) Compact();
        }
        void Compact() {
            // The list is whole again before a dropped handler's captures go: they may unsubscribe too.
            std::vector<std::shared_ptr<Slot>> kept, dropped;
            kept.reserve(slots.size());
            for (auto& s : slots) (s->id != 0 ? kept : dropped).push_back(std::move(s));
            slots = std::move(kept);
        }
    };

    std::shared_ptr<List> list_ = std::make_shared<List>();
};

}  // namespace mw
