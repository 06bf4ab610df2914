#pragma once
// Render layers (a number 0..31 per object, named) and sorting layers (ordered names for sprites and
// canvases). Cameras draw the layers in their culling mask; within one camera, sorting layers draw in
// their order, so "Highlight" (last) stays above popup dims.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mw {
class GameObject;
}

namespace mw::render {

struct LayerMask {
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;
    static constexpr int kHighlight = 8;
    static constexpr int kGameEffect = 9;
    static constexpr uint32_t kEverything = 0xffffffffu;

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed layer.
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    // Bit mask of the named layers (unknown names are ignored).
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    static bool Contains(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask >> layer) & 1u; }
};

// Puts an object and all its descendants on a layer; nothing for null or a layer outside 0..31.
void SetLayerRecursively(GameObject* object, int layer);

struct SortingLayers {
    // Names in drawing order (first drawn first). Starts as "Default", "Highlight".
    static const std::vector<std::string>& Names();
    static void Define(std::vector<std::string> names);
    // Position in drawing order; 0 (Default) for an unknown name.
    static int IndexOf(std::string_view name);
};

}  // namespace mw::render
