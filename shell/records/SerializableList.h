#pragma once
// The list type in which the game saves lists to the record stores. A plain growable list: the
// standard container interface (so the record files can save and restore it, items in order) plus the
// list operations the game's code is written with.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace mw {

template <class T>
class SerializableList {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    SerializableList() = default;
    SerializableList(std::initializer_list<T> items) : items_(items) {}

    // ---- list operations ----
    void Add(T item) { items_.push_back(std::move(item)); }
    // index 0..Count(); outside that range nothing is inserted.
    bool Insert(std::size_t index, T item) {
        if (index > items_.size()) return false;
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
        return true;
    }
    // Removes the first item equal to item; false when there is none.
    bool Remove(const T& item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    bool RemoveAt(std::size_t index) {
        if (index >= items_.size()) return false;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        return true;
    }
    void Clear() { items_.clear(); }
    std::size_t Count() const { return items_.size(); }
    bool Contains(const T& item) const { return std::find(items_.begin(), items_.end(), item) != items_.end(); }
    T& operator[](std::size_t index) { return items_.at(index); }
    const T& operator[](std::size_t index) const { return items_.at(index); }

    // ---- standard container interface ----
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }
    void push_back(T item) { items_.push_back(std::move(item)); }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    friend bool operator==(const SerializableList&, const SerializableList&) = default;

private:
    std::vector<T> items_;
};

}  // namespace mw
