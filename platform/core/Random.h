#pragma once
// The process-wide random generator. The game never seeds it; tests do, to replay a board exactly.
#include <cstdint>

namespace mw::random {

void Seed(uint64_t seed);
// Integer in [min, max); returns min when the range is empty.
int Range(int min, int max);
// Float in [min, max], both ends included.
float Range(float min, float max);
// Float in [0, 1].
float Value();
// A uniform point inside the unit circle.
void InsideUnitCircle(float& x, float& y);

}  // namespace mw::random
