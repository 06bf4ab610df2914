/*
 * Keeps one list of entries behind one mutex, which every method defined here holds for its whole
 * body, so a read sees a consistent list while another thread adds to it.
 */
#include "support/services/CallTrace.h"

#include <algorithm>

namespace mw::test {

void CallTrace::Add(std::string entry) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(entry));
}

std::vector<std::string> CallTrace::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<std::string> CallTrace::CallsFrom(std::size_t from) const {
    std::lock_guard lock(mutex_);
    // A reader that is up to date gets an empty result. Without the check, a position past the
    // end, as after Clear, would form an invalid range.
    if (from >= calls_.size()) return {};
    return {calls_.begin() + static_cast<std::ptrdiff_t>(from), calls_.end()};
}

std::size_t CallTrace::size() const {
    std::lock_guard lock(mutex_);
    return calls_.size();
}

int CallTrace::Count(const std::string& entry) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), entry));
}

int CallTrace::IndexOf(const std::string& entry) const {
    std::lock_guard lock(mutex_);
    auto it = std::find(calls_.begin(), calls_.end(), entry);
    return it == calls_.end() ? -1 : static_cast<int>(it - calls_.begin());
}

void CallTrace::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace mw::test
