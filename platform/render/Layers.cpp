/*
 * Holds two global name tables: 32 fixed slots for render layers, and an ordered list of sorting
 * layers whose positions are the drawing order. Lookups are linear scans by name. Render layer
 * numbers become bits in a camera's culling mask, while sorting layer indexes are compared when a
 * camera's items are sorted.
 */
#include "platform/render/Layers.h"

#include <array>

#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"

namespace mw::render {

namespace {
// Filled once, on first use; slots not set here stay empty and count as unnamed.
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[LayerMask::kDefault] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[LayerMask::kUI] = "UI";
        n[LayerMask::kHighlight] = "Highlight";
        n[LayerMask::kGameEffect] = "GameEffect";
        return n;
    }();
    return names;
}
std::vector<std::string>& Sorting() {
    static std::vector<std::string> s = {"Default", "Highlight"};
    return s;
}
}  // namespace

// Empty slots are skipped, so looking up an empty name gives -1 and not the first unnamed slot. If
// two layers share a name, the lower number wins.
int LayerMask::NameToLayer(std::string_view name) {
    auto& n = LayerNames();
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? LayerNames()[layer] : std::string(); }

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) LayerNames()[layer] = std::move(name);
}

// "Default" and "UI" are layers 0 and 5, so their mask is 1 | 32 = 33.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

void SetLayerRecursively(GameObject* object, int layer) {
    if (!object) return;
    // Checked before anything is set, so a bad number leaves the whole tree unchanged and is
    // logged once.
    if (layer < 0 || layer >= 32) {
        log::Error("layers: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    object->SetLayer(layer);
    for (size_t i = 0; i < object->childCount(); ++i) SetLayerRecursively(object->GetChild(i), layer);
}

const std::vector<std::string>& SortingLayers::Names() { return Sorting(); }

// Replaces the whole list, so indexes taken earlier may now mean other layers. An empty list gets
// "Default", which keeps index 0 valid for IndexOf's fallback.
void SortingLayers::Define(std::vector<std::string> names) {
    if (names.empty()) names.push_back("Default");
    Sorting() = std::move(names);
}

int SortingLayers::IndexOf(std::string_view name) {
    auto& s = Sorting();
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == name) return static_cast<int>(i);
    return 0;
}

}  // namespace mw::render
