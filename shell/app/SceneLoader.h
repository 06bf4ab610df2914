#pragma once
// Extra scenes to load additively at start-up; this build has none.
#include <cstdint>
#include <string>
#include <vector>

namespace mw {

class SceneLoader {
public:
    // Loads every listed scene additively, in list order, then drops the list.
    void LoadAll();

    int32_t _nLoadIndex = 0;
    std::vector<std::string> _arrScene;
};

}  // namespace mw
