/*
 * Turns the parsed JSON of a level map into nested groups, layers, codes and properties, then
 * answers lookups on the result. Reading goes down one level per helper, from map to group to
 * layer to its two lists, and stops at the first error. Only the JSON's shape is checked here: a
 * layer may hold fewer or more codes than width x height, so the lookups do their own bounds
 * checks. Those lookups change nothing and hand out pointers into the map's own vectors, which
 * hold only while the map lives and its lists stay unchanged.
 */
#include "board/map/MapLevelData.h"

#include "board/map/MapSettingInfo.h"
#include "data/asset/JsonRead.h"

namespace mw {
namespace {

using nlohmann::json;

// A missing or null list counts as empty and succeeds. On failure the properties read so far stay
// in out, so callers must go by the return value.
bool ReadProperties(const json& layer, std::vector<MapLevelProperties>& out, std::string& err) {
    auto it = layer.find("properties");
    if (it == layer.end() || it->is_null()) return true;
    if (!it->is_array()) {
        err = "\"properties\" is not a list";
        return false;
    }
    out.reserve(it->size());
    for (const auto& p : *it) {
        if (!p.is_object()) {
            err = "a property is not an object";
            return false;
        }
        MapLevelProperties prop;
        if (!jsonread::ReadField(p, "name", prop.name, err) || !jsonread::ReadField(p, "type", prop.type, err)) {
            return false;
        }
        // The reader's own message goes to a scratch string, because the one reported instead
        // names the property.
        std::string valueErr;
        if (!jsonread::ReadField(p, "value", prop.value, valueErr)) {
            err = "property \"" + prop.name + "\" has a value that is not a 32-bit integer";
            return false;
        }
        out.push_back(std::move(prop));
    }
    return true;
}

// Accepts a missing or null list just as ReadProperties does, so a layer that carries only
// properties is valid.
bool ReadData(const json& layer, std::vector<E_MapData>& out, std::string& err) {
    auto it = layer.find("data");
    if (it == layer.end() || it->is_null()) return true;
    if (!it->is_array()) {
        // The editor writes a string here when the layer format is Base64: save layers as CSV.
        err = "\"data\" is not a list of codes (save the layer format as CSV)";
        return false;
    }
    out.reserve(it->size());
    for (const auto& e : *it) {
        int32_t v = 0;
        if (!jsonread::AsInt32(e, v)) {
            // Editor flip flags set the top bits and give values past 32-bit signed.
            err = "\"data\" holds " + e.dump() + ", which is not a cell code";
            return false;
        }
        // The cast does not ask whether the enum has such a code; an unlisted number is kept as it
        // stands.
        out.push_back(static_cast<E_MapData>(v));
    }
    return true;
}

bool ReadTileLayer(const json& j, MapLevelLayerLayer& out, std::string& err) {
    if (!j.is_object()) {
        err = "a layer is not an object";
        return false;
    }
    // The name is read first so that the error below can tell which layer failed.
    if (!jsonread::ReadField(j, "name", out.name, err)) return false;
    std::string inner;
    if (!ReadData(j, out.data, inner) || !ReadProperties(j, out.properties, inner)) {
        err = "layer \"" + out.name + "\": " + inner;
        return false;
    }
    return true;
}

// Each level puts its own name in front of the inner message, giving for example: group "Blocks",
// layer "1": "data" is not a list of codes.
bool ReadGroup(const json& j, MapLevelLayer& out, std::string& err) {
    if (!j.is_object()) {
        err = "a group is not an object";
        return false;
    }
    if (!jsonread::ReadField(j, "name", out.name, err)) return false;
    auto it = j.find("layers");
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_array()) {
        err = "group \"" + out.name + "\": \"layers\" is not a list";
        return false;
    }
    out.layers.reserve(it->size());
    for (const auto& l : *it) {
        MapLevelLayerLayer layer;
        std::string inner;
        if (!ReadTileLayer(l, layer, inner)) {
            err = "group \"" + out.name + "\", " + inner;
            return false;
        }
        out.layers.push_back(std::move(layer));
    }
    return true;
}

}  // namespace

E_MapData MapLevelLayerLayer::GetData(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= data.size()) return E_MapData::NONE;
    return data[static_cast<size_t>(i)];
}

int32_t MapLevelLayerLayer::GetPropertyValue(int32_t n) const {
    if (n < 0 || static_cast<size_t>(n) >= properties.size()) return 0;
    return properties[static_cast<size_t>(n)].value;
}

// Names must match exactly, including case, and the first of two groups with the same name wins.
const MapLevelLayer* MapLevelData::GetLayer(std::string_view name) const {
    for (const auto& group : layers) {
        if (group.name == name) return &group;
    }
    return nullptr;
}

const std::vector<MapLevelLayerLayer>* MapLevelData::GetTilesData() const {
    const auto* group = GetLayer(MapSettingInfo::TILES);
    return group ? &group->layers : nullptr;
}

const std::vector<MapLevelLayerLayer>* MapLevelData::GetBlocksData() const {
    const auto* group = GetLayer(MapSettingInfo::BLOCKS);
    return group ? &group->layers : nullptr;
}

const MapLevelLayerLayer* MapLevelData::GetSettingsLayer(std::string_view name) const {
    const auto* group = GetLayer(MapSettingInfo::LEVEL_SETTINGS);
    if (!group) return nullptr;
    for (const auto& layer : group->layers) {
        if (layer.name == name) return &layer;
    }
    return nullptr;
}

const MapLevelLayerLayer* MapLevelData::GetMission() const { return GetSettingsLayer(MapSettingInfo::MISSIONS); }
const MapLevelLayerLayer* MapLevelData::GetDrops() const { return GetSettingsLayer(MapSettingInfo::DROPS); }
const MapLevelLayerLayer* MapLevelData::GetSpecialDrops() const {
    return GetSettingsLayer(MapSettingInfo::SPECIAL_DROPS);
}

int32_t MapLevelData::GetModeAndLimit(int32_t n) const {
    const auto* layer = GetSettingsLayer(MapSettingInfo::MODE_LIMIT);
    // A missing layer gives -1, which keeps it apart from the 0 that GetPropertyValue returns for
    // a missing property.
    if (!layer) return -1;
    return layer->GetPropertyValue(n);
}

// Rows are stored from the top while y counts from the bottom, hence the flip. On a grid 5 wide
// and 4 high, entry 7 is x = 2, y = 4 - 1 - 1 = 2. The index itself is not checked: entry 20 there
// would give y = -1.
MapCell MapLevelData::GetCell(int32_t i) const {
    // Guards the modulo and division below against a zero width.
    if (width <= 0) return MapCell{0, height - 1};
    return MapCell{i % width, height - 1 - i / width};
}

// The inverse of GetCell inside the grid: with width 5 and height 4, cell (2, 2) gives (4 - 1 - 2)
// * 5 + 2 = 7.
int32_t MapLevelData::GetIndex(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return (height - 1 - y) * width + x;
}

// Two checks apply: GetIndex rejects cells outside the grid, and GetData covers a layer whose data
// is shorter than the grid.
E_MapData MapLevelData::GetCode(const MapLevelLayerLayer& layer, int32_t x, int32_t y) const {
    const int32_t i = GetIndex(x, y);
    return i < 0 ? E_MapData::NONE : layer.GetData(i);
}

bool ReadJson(const nlohmann::json& j, MapLevelData& out, JsonReadReport& report) {
    if (!j.is_object()) {
        report.error = "the map is not one JSON object";
        return false;
    }
    if (!jsonread::ReadField(j, "width", out.width, report.error) ||
        !jsonread::ReadField(j, "height", out.height, report.error)) {
        return false;
    }
    auto it = j.find("layers");
    // A map without groups still reads successfully; its group and layer lookups then return null.
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_array()) {
        report.error = "\"layers\" is not a list";
        return false;
    }
    out.layers.reserve(it->size());
    for (const auto& g : *it) {
        MapLevelLayer group;
        if (!ReadGroup(g, group, report.error)) return false;
        out.layers.push_back(std::move(group));
    }
    return true;
}

}  // namespace mw
