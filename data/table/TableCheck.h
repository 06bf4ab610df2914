#pragma once
// The rules the shipped tables must keep for the game to run on them: the rows the code asks for by id,
// cross-references that resolve, ranges the readers rely on (divisors above 0, ids inside their ranges).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/table/TableManager.h"

namespace mw {

struct TableProblem {
    std::string table;  // asset name: "config", "dailylevel", ...
    std::string where;  // "row 12", or empty for the whole table
    std::string message;
};

struct TableCheckOptions {
    // Whether a level map with that number is shipped; unset skips the checks against levels.
    std::function<bool(int32_t)> levelExists;
};

// The string rows that the game's code shows by id.
const std::vector<int32_t>& RequiredStringIds();

// Checks loaded tables (the load's own skipped rows are reported by the caller).
std::vector<TableProblem> CheckTables(const TableManager& tables, const TableCheckOptions& options);

}  // namespace mw
