#pragma once
// What tests read back of the service calls: "Service.Call" entries in call order, filled by the
// tracing wrappers of TracedServices.h.
#include <mutex>
#include <string>
#include <vector>

namespace mw::test {

class CallTrace {
public:
    void Add(std::string entry);
    std::vector<std::string> calls() const;
    // The entries from position `from` on.
    std::vector<std::string> CallsFrom(std::size_t from) const;
    std::size_t size() const;
    int Count(const std::string& entry) const;
    bool Has(const std::string& entry) const { return Count(entry) > 0; }
    // Position of the first such entry, or -1.
    int IndexOf(const std::string& entry) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace mw::test
