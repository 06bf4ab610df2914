#pragma once
// Checks a whole content folder as shipped: tables/ (the ten tables), levels/ (one map per level, named
// by its number) and tilesets/ (the nine tile sets, plus the editor's own for the system guides).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mw {

struct ContentProblem {
    std::string file;   // relative to the content folder: "levels/7.json"
    std::string where;  // "Blocks layer 1 ("Block"), cell (3, 5), entry 12", "row 4", or empty
    std::string message;
    std::string ToString() const;
};

struct ContentCheckReport {
    std::vector<ContentProblem> problems;
    int32_t levelCount = 0;  // maps read
    bool ok() const { return problems.empty(); }
};

ContentCheckReport CheckContentFolder(const std::filesystem::path& contentDir);

}  // namespace mw
