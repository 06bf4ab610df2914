/*
 * Keeps one wait object per duration in a map that is filled on demand and emptied by the static
 * reset; NaN is served from a separate member that the reset leaves alone.
 */
#include "shell/WaitCache.h"

#include <cmath>
#include <functional>
#include <unordered_map>

#include "platform/engine/StaticState.h"

namespace mw {
namespace {

struct FloatComparer {
    bool operator()(float a, float b) const { return a == b; }
    // 0.0f and -0.0f compare equal and std::hash gives them the same value, so they share one
    // entry.
    std::size_t operator()(float f) const { return std::hash<float>{}(f); }
};

struct Cache {
    std::unordered_map<float, mw::WaitForSeconds, FloatComparer, FloatComparer> timeInterval;
    mw::WaitForSeconds nan{std::nanf("")};
};

Cache& TheCache() {
    static Cache* cache = [] {
        auto* c = new Cache();  // lives for the process
        RegisterStaticReset([c] { c->timeInterval.clear(); });
        return c;
    }();
    return *cache;
}

}  // namespace

const mw::WaitForSeconds& WaitCache::WaitForSeconds(float seconds) {
    Cache& c = TheCache();
    if (std::isnan(seconds)) return c.nan;
    auto it = c.timeInterval.find(seconds);
    if (it == c.timeInterval.end()) it = c.timeInterval.emplace(seconds, mw::WaitForSeconds{seconds}).first;
    // Map elements stay in place when the table grows, so earlier references hold until the reset
    // clears the map.
    return it->second;
}

std::size_t WaitCache::size() { return TheCache().timeInterval.size(); }

}  // namespace mw
