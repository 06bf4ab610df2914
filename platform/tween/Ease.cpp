/*
 * Computes easing curves and converts between them and their names. Evaluate is a pure function of
 * curve and time; the two name functions share one table whose positions are the enum values.
 */
#include "platform/tween/Ease.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace mw::tween {

namespace {
constexpr float kPi = 3.14159265358979f;

// Four parabolas of the same steepness, each shifted to its own low point: 0, 0.75, 0.9375 and
// 0.984375. They meet at height 1, for example at t = 1 / 2.75, where 7.5625 * t * t is 1.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The order and the count must match the Ease enum, because the index is cast to the enum and
// back. A new ease needs its name at the same position here.
constexpr std::array<std::string_view, 25> kNames = {
    "Linear",    "InSine",    "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",  "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InBack",    "OutBack",      "InOutBack", "InBounce",   "OutBounce",
    "InOutBounce", "InElastic", "OutElastic", "InOutElastic"};
}  // namespace

float Evaluate(Ease e, float t) {
    // Clamps the time and makes the ends exact: OutElastic's own formula would give about 1.0005
    // at t = 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const float s = kBackOvershoot;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The in-out curves play the In shape at double speed and half height, then its mirror
        // image; both halves give 0.5 at t = 0.5.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
        // Leaves the 0..1 range on purpose: at t = 0.5 the result is about -0.088, so whatever
        // receives it must cope with values outside.
        case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (s + 1) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // Each half has half the height, so the constant is enlarged to keep the overshoot
            // near 0.1, as in InBack.
            float s2 = s * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((s2 + 1) * 2 * t - s2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((s2 + 1) * (t * 2 - 2) + s2) + 2) / 2;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        // At t = 0.25 this is (1 - OutBounce(0.5)) / 2 = (1 - 0.765625) / 2, about 0.117.
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::InElastic: {
            const float c4 = 2 * kPi / 3;
            // A sine with a period of 0.3 whose swing doubles every 0.1 of t.
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        }
        case Ease::OutElastic: {
            const float c4 = 2 * kPi / 3;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        }
        case Ease::InOutElastic: {
            const float c5 = 2 * kPi / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        }
    }
    return t;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    // The prefix is cut only when something follows it, so "Ease." alone is looked up as it stands
    // and not found.
    if (name.size() > 5) {
        std::string head(name.substr(0, 5));
        for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head == "ease.") name.remove_prefix(5);
    }
    for (size_t i = 0; i < kNames.size(); ++i) {
        const auto& n = kNames[i];
        // Equal lengths are also what keeps name[k] in range below.
        if (n.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < n.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(n[k])) == std::tolower(static_cast<unsigned char>(name[k]));
        if (same) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

// The index is not checked, so the value must be one of the enumerators. The view points at a
// literal and stays valid.
std::string_view EaseName(Ease e) { return kNames[static_cast<size_t>(e)]; }

}  // namespace mw::tween
