/*
 * Draws every number from one shared generator behind one mutex. Value and InsideUnitCircle go
 * through the float Range and take no lock themselves, since std::mutex must not be locked twice
 * by a thread.
 */
#include "platform/core/Random.h"

#include <cmath>
#include <mutex>
#include <random>

namespace mw::random {
namespace {

std::mutex g_mutex;

std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

}  // namespace

void Seed(uint64_t seed) {
    std::lock_guard lock(g_mutex);
    Engine().seed(seed);
}

int Range(int min, int max) {
    if (max <= min) return min;
    std::lock_guard lock(g_mutex);
    // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}

float Range(float min, float max) {
    if (max <= min) return min;
    std::lock_guard lock(g_mutex);
    // 2^24 + 1 evenly spaced steps, so both ends can come out.
    constexpr uint32_t kSteps = 1u << 24;
    uint32_t k = std::uniform_int_distribution<uint32_t>(0, kSteps)(Engine());
    return min + (max - min) * (static_cast<float>(k) / static_cast<float>(kSteps));
}

float Value() { return Range(0.0f, 1.0f); }

void InsideUnitCircle(float& x, float& y) {
    float angle = Range(0.0f, 6.2831853f);
    // The square root spreads points evenly by area: a quarter of them fall within radius 0.5.
    float radius = std::sqrt(Value());
    x = radius * std::cos(angle);
    y = radius * std::sin(angle);
}

}  // namespace mw::random
