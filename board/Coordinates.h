#pragma once
// A board cell: row counts across from the left (0 = leftmost), column up from the bottom (0 = bottom line).
// Through the board x means a row index and y a column index, so the cells of one row index are what the
// player sees as one vertical column.
#include <cstdint>

namespace mw {

struct Coordinates {
    int32_t row = 0;
    int32_t column = 0;

    Coordinates() = default;
    Coordinates(int32_t nRow_, int32_t nColumn_) : row(nRow_), column(nColumn_) {}
    friend bool operator==(const Coordinates&, const Coordinates&) = default;
};

}  // namespace mw
