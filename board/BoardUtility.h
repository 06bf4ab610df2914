#pragma once
// The list shuffle of the game: item i is swapped with a uniform random index in [i, n).
#include <utility>
#include <vector>

#include "platform/core/Random.h"

namespace mw {

template <class T>
void ShuffleList(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int i = 0; i < n; ++i) {
        const int j = random::Range(i, n);
        if (j != i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    }
}

}  // namespace mw
