#pragma once
// Rounding to the nearest whole number with halves to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever
// the floating-point rounding mode of the moment.
#include <cmath>

namespace mw {

inline double RoundHalfEven(double x) {
    if (!std::isfinite(x)) return x;
    const double down = std::floor(x);
    const double diff = x - down;
    if (diff < 0.5) return down;
    if (diff > 0.5) return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

}  // namespace mw
