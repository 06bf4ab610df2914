// Reading level maps: cell order, bounds-checked readers, the editor's layout, refused maps, tile sets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "board/map/MapCheck.h"
#include "board/map/MapLevelData.h"
#include "board/map/MapSettingInfo.h"
#include "board/map/TileSetManager.h"
#include "data/table/TableTestSupport.h"
#include "MapFixture.h"

namespace mw {
namespace {

using ::testing::HasSubstr;
using testing::LogCapture;
using testing::MapFixture;
using testing::ScopedAssetSource;

// Has a size but no layers, which is enough for the arithmetic between cells and entries.
MapLevelData Grid(int32_t w, int32_t h) {
    MapLevelData map;
    map.width = w;
    map.height = h;
    return map;
}

TEST(MapCellOrderTest, EntriesRunAlongTheTopLineFirst) {
    struct Case {
        int32_t w, h, i;
        MapCell cell;
    };
    const Case cases[] = {
        {1, 1, 0, {0, 0}},
        {3, 2, 0, {0, 1}}, {3, 2, 1, {1, 1}}, {3, 2, 2, {2, 1}},
        {3, 2, 3, {0, 0}}, {3, 2, 4, {1, 0}}, {3, 2, 5, {2, 0}},
        {9, 9, 0, {0, 8}}, {9, 9, 8, {8, 8}}, {9, 9, 72, {0, 0}}, {9, 9, 80, {8, 0}},
        {3, 9, 26, {2, 0}}, {9, 7, 9, {0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " entry " << c.i);
        const MapLevelData map = Grid(c.w, c.h);
        EXPECT_EQ(map.GetCell(c.i), c.cell);
        EXPECT_EQ(map.GetIndex(c.cell.x, c.cell.y), c.i);
    }
}

TEST(MapCellOrderTest, IndexOfEveryCellRoundTripsAndOutsideIsRefused) {
    const MapLevelData map = Grid(9, 7);
    // One flag for each of the 9 * 7 = 63 entries. As 63 cells give 63 different indices in range,
    // no entry is left out or used twice.
    std::vector<bool> seen(63, false);
    for (int32_t x = 0; x < 9; ++x) {
        for (int32_t y = 0; y < 7; ++y) {
            const int32_t i = map.GetIndex(x, y);
            // These two stop the test on failure, because the index is used on seen right after.
            ASSERT_GE(i, 0);
            ASSERT_LT(i, 63);
            EXPECT_FALSE(seen[static_cast<size_t>(i)]);
            seen[static_cast<size_t>(i)] = true;
            EXPECT_EQ(map.GetCell(i), (MapCell{x, y}));
        }
    }
    // The formula alone would not reveal these cells. For (-1, 0) it gives 6 * 9 - 1 = 53, which
    // is really cell (8, 1), and for (9, 7) it gives -1 * 9 + 9 = 0, the top left cell. Both
    // coordinates therefore have to be tested before the index is computed.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {9, 0}, {0, 7}, {9, 7}}) EXPECT_EQ(map.GetIndex(x, y), -1);
}

TEST(MapReadersTest, MissingEntriesAndPropertiesReadAsZero) {
    // Two codes and one property, so index 2 of the data and index 1 of the properties are the
    // first past the end. Callers may ask for them, or for -1, and get the empty value.
    MapLevelLayerLayer layer;
    layer.data = {E_MapData::BASE_TILES_IMAGE, E_MapData::BASE_BLOCKS_ELEMENT_RANDOM};
    layer.properties = {{"0", "int", 7}};
    EXPECT_EQ(layer.GetData(1), E_MapData::BASE_BLOCKS_ELEMENT_RANDOM);
    EXPECT_EQ(layer.GetData(2), E_MapData::NONE);
    EXPECT_EQ(layer.GetData(-1), E_MapData::NONE);
    EXPECT_EQ(layer.GetPropertyValue(0), 7);
    EXPECT_EQ(layer.GetPropertyValue(1), 0);
    EXPECT_EQ(layer.GetPropertyValue(-1), 0);

    // A layer shorter than the grid: cells past its end read as empty.
    MapLevelData map = Grid(3, 3);
    // Cell (1, 2) is entry 1 of a 3 x 3 grid, which the list still has. Cell (0, 0) is entry 6,
    // past its two codes, and (5, 5) lies off the grid, where GetIndex gives -1.
    EXPECT_EQ(map.GetCode(layer, 1, 2), E_MapData::BASE_BLOCKS_ELEMENT_RANDOM);
    EXPECT_EQ(map.GetCode(layer, 0, 0), E_MapData::NONE);
    EXPECT_EQ(map.GetCode(layer, 5, 5), E_MapData::NONE);
}

// Two kinds of absence stay apart: a layer with too few properties reads as 0, a missing layer as
// -1. A caller can thus tell a limit of 0 from a map that has no limit layer.
TEST(MapReadersTest, ModeAndLimitReadsMinusOneWithoutTheLayerAndZeroPastItsProperties) {
    MapFixture f;
    f.modeAndLimit = {2, 25};
    const MapLevelData map = f.Read();
    EXPECT_EQ(map.GetMode(), 2);
    EXPECT_EQ(map.GetMove(), 25);
    EXPECT_EQ(map.GetTime(), 0);
    EXPECT_EQ(map.GetCollect(), 0);

    // Both variants are copies, so the map checked above stays whole. Index 2 is the "Level
    // Settings" group, and within it index 2 is "Mode & Limit" only because the fixture leaves out
    // "Special Drops" by default.
    MapLevelData noLayer = map;
    auto& settings = noLayer.layers[2].layers;
    settings.erase(settings.begin() + 2);  // "Mode & Limit"
    MapLevelData noGroup = map;
    noGroup.layers.pop_back();
    for (const MapLevelData* m : {&noLayer, &noGroup}) {
        EXPECT_EQ(m->GetMode(), -1);
        EXPECT_EQ(m->GetMove(), -1);
        EXPECT_EQ(m->GetTime(), -1);
        EXPECT_EQ(m->GetCollect(), -1);
    }
    // Without the group its layers come back as null, so callers must test the pointer. With just
    // the limit layer gone, Missions is still found, and Special Drops is null because the fixture
    // never wrote it.
    EXPECT_EQ(noGroup.GetMission(), nullptr);
    EXPECT_EQ(noGroup.GetDrops(), nullptr);
    EXPECT_EQ(noGroup.GetSpecialDrops(), nullptr);
    EXPECT_NE(noLayer.GetMission(), nullptr);
    EXPECT_EQ(noLayer.GetSpecialDrops(), nullptr);
}

// The colour index is the code minus 4002, valid from 0 to 41: 4043 gives 41, and 4044 would give
// 42 and is turned into -1. Codes outside that range give -1 as well, negative ones included.
TEST(MapSettingInfoTest, FoodCodesAndColourIndices) {
    struct Case {
        int32_t code;
        int32_t colour;
    };
    const Case cases[] = {
        {0, -1},    {4000, -1}, {4001, -1},  // the random food has no fixed colour
        {4002, 0},  {4003, 1},  {4043, 41},
        {4044, -1},  // past the last of the 42 colours: no food, not colour 42
        {5000, -1}, {5001, -1}, {7004, -1}, {-4002, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(MapSettingInfo::GetBlockType(static_cast<E_MapData>(c.code)), c.colour);
    }
    EXPECT_EQ(MapSettingInfo::GetMapData(0), E_MapData::BASE_BLOCKS_ELEMENT_CABBAGE);
    EXPECT_EQ(ToInt(MapSettingInfo::GetMapData(41)), 4043);
    // Goes through all 42 colours, so the two conversions must undo each other over the whole
    // range and not just at the ends checked above.
    for (int32_t colour = 0; colour < 42; ++colour) {
        EXPECT_EQ(MapSettingInfo::GetBlockType(MapSettingInfo::GetMapData(colour)), colour);
    }
}

TEST(MapSettingInfoTest, CompareKeyHashesAndComparesByCode) {
    // The same type serves as hash and as equality, and the two must agree or equal codes could
    // land in separate entries. The named value and the cast of 2001 are one key, counted twice,
    // and 2003 is the second key.
    std::unordered_map<E_MapData, int, MapDataCompareKey, MapDataCompareKey> counts;
    ++counts[E_MapData::HIDDEN_TILES_TYPE_1];
    ++counts[static_cast<E_MapData>(2001)];
    ++counts[static_cast<E_MapData>(2003)];
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[E_MapData::HIDDEN_TILES_TYPE_1], 2);
}

// A file as the editor saves it: extra members everywhere, an object layer, a repeated group name,
// properties in the order written.
constexpr const char* kEditorMap = R"({
 "compressionlevel": -1, "height": 2, "width": 3, "infinite": false, "nextlayerid": 12, "nextobjectid": 1,
 "orientation": "orthogonal", "renderorder": "right-down", "tiledversion": "1.10.2", "tileheight": 100,
 "tilewidth": 100, "type": "map", "version": "1.10",
 "properties": [{"name": "designer", "type": "string", "value": "mina"}],
 "tilesets": [{"firstgid": 1, "source": "../tilesets/0001_Deco_Tiles.json"}],
 "layers": [
  {"id": 11, "name": "Notes", "type": "objectgroup", "draworder": "topdown", "objects": [{"id": 1, "text": {}}]},
  {"id": 1, "name": "Tiles", "type": "group", "opacity": 1, "visible": true, "x": 0, "y": 0, "locked": true,
   "layers": [
    {"id": 2, "name": "Deco", "type": "tilelayer", "data": [0, 0, 0, 0, 0, 5], "width": 3, "height": 2,
     "opacity": 0.5, "tintcolor": "#ff0000", "x": 0, "y": 0},
    {"id": 3, "name": "Base", "type": "tilelayer", "data": [1001, 1001, 1002, 1001, 1021, 1011]},
    {"id": 4, "name": "Hidden", "type": "tilelayer", "data": [0, 0, 0, 2001, 0, 0]},
    {"id": 5, "name": "Cover", "type": "tilelayer", "data": [0, 0, 0, 3002, 0, 0]}]},
  {"id": 6, "name": "Blocks", "type": "group", "layers": [
    {"name": "Block", "data": [4001, 4002, 6001, 4002, 4002, 4003]},
    {"name": "Piece", "data": [0, 8001, 0, 0, 0, 0], "properties": [{"name": "note", "type": "int", "value": 3}]},
    {"name": "Piece 2", "data": [0, 0, 0, 0, 0, 0]}]},
  {"id": 7, "name": "Tiles", "type": "group", "layers": [{"name": "ignored", "data": [9, 9, 9, 9, 9, 9]}]},
  {"id": 8, "name": "Level Settings", "type": "group", "layers": [
    {"name": "Missions", "data": [4002, 6001, 0, 0, 0, 0],
     "properties": [{"name": "0", "type": "int", "value": 20}, {"name": "1", "type": "int", "value": 1}]},
    {"name": "Drops", "data": [4002, 4003, 4004, 0, 0, 0],
     "properties": [{"name": "0", "type": "int", "value": 10}, {"name": "1", "type": "int", "value": 10},
                    {"name": "2", "type": "int", "value": 5}]},
    {"name": "Mode & Limit", "data": [0, 0, 0, 0, 0, 0],
     "properties": [{"name": "3_order", "type": "int", "value": 1}, {"name": "1_moves", "type": "int", "value": 20},
                    {"name": "2_time", "type": "int", "value": 0}, {"name": "0_mode", "type": "int", "value": 1}]}]}
 ]
})";

TEST(MapReadTest, EditorFileWithExtraFieldsReadsTheGameParts) {
    MapLevelData map;
    JsonReadReport report;
    ASSERT_TRUE(ReadJson(nlohmann::json::parse(kEditorMap), map, report)) << report.error;
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.height, 2);
    // The object layer and the repeated "Tiles" group keep their places in the list, so the index
    // of a group differs from file to file. Groups have to be looked up by name, as the getters
    // below do.
    ASSERT_EQ(map.layers.size(), 5u);
    EXPECT_TRUE(map.layers[0].layers.empty());  // the object layer is no group

    const auto* tiles = map.GetTilesData();
    ASSERT_NE(tiles, nullptr);
    ASSERT_EQ(tiles->size(), 4u);
    EXPECT_EQ((*tiles)[0].name, "Deco");  // the first "Tiles" group wins
    // In this 3 x 2 grid, (2, 1) is the end of the top line, entry 2 with code 1002, and (2, 0) is
    // the last entry, 5, with code 1011.
    EXPECT_EQ(map.GetCode((*tiles)[1], 2, 1), E_MapData::BASE_TILES_GOAL);
    EXPECT_EQ(map.GetCode((*tiles)[1], 2, 0), E_MapData::BASE_TILES_PORTAL_IN_1);
    EXPECT_EQ(map.GetCode((*tiles)[2], 0, 0), E_MapData::HIDDEN_TILES_TYPE_1);

    const auto* blocks = map.GetBlocksData();
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(map.GetCode((*blocks)[1], 1, 1), E_MapData::LAYERED_BLOCKS_BUBBLE_1);

    // Stops the test here if the layer was not found, since the next line dereferences the
    // pointer.
    ASSERT_NE(map.GetMission(), nullptr);
    EXPECT_EQ(map.GetMission()->GetPropertyValue(0), 20);
    EXPECT_EQ(map.GetDrops()->GetPropertyValue(2), 5);
    EXPECT_EQ(map.GetSpecialDrops(), nullptr);
    // Properties are read by position, in the order the file lists them.
    EXPECT_EQ(map.GetMode(), 1);
    EXPECT_EQ(map.GetMove(), 20);
    EXPECT_EQ(map.GetTime(), 0);
    EXPECT_EQ(map.GetCollect(), 1);
}

// ReadJson must return false and say why, naming the member that does not fit, so that a designer
// can find it in the editor's file.
TEST(MapReadTest, FilesThatAreNotMapsFailWithTheReason) {
    struct Case {
        const char* what;
        const char* json;
        const char* reason;
    };
    // Small fragments are enough, each with one member of the wrong kind; several leave out width
    // and height and still have to fail for the stated reason. The flipped tile is 2147487649 =
    // 2^31 + 4001: the editor keeps flip flags in the top bits of a code, so the number no longer
    // fits a signed 32-bit integer.
    const Case cases[] = {
        {"not an object", R"([1, 2])", "not one JSON object"},
        {"width as text", R"({"width": "3"})", "\"width\" is not a 32-bit integer"},
        {"layers not a list", R"({"width": 1, "height": 1, "layers": {}})", "\"layers\" is not a list"},
        {"base64 layer", R"({"layers": [{"name": "Blocks", "layers": [{"name": "Block", "data": "AAAA"}]}]})",
         "save the layer format as CSV"},
        {"flip flags set", R"({"layers": [{"name": "Blocks", "layers": [{"name": "Block", "data": [2147487649]}]}]})",
         "which is not a cell code"},
        {"text property", R"({"layers": [{"name": "Level Settings", "layers": [{"name": "Drops",
            "properties": [{"name": "0", "type": "string", "value": "ten"}]}]}]})",
         "property \"0\" has a value that is not a 32-bit integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapLevelData map;
        JsonReadReport report;
        EXPECT_FALSE(ReadJson(nlohmann::json::parse(c.json), map, report));
        EXPECT_THAT(report.error, HasSubstr(c.reason));
    }
}

TEST(LoadLevelMapTest, ReadableMapIsReturned) {
    ScopedAssetSource source;
    // LoadLevelMap(3) asks for the asset named "3", so the text has to be in the source before the
    // call. A good map must also load without logging an error.
    source->assets["3"] = MapFixture().Json().dump();
    LogCapture log;
    auto map = LoadLevelMap(3);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->width, 3);
    EXPECT_TRUE(log.Errors().empty());
}

// The moves and seconds of a fixture map's "Mode & Limit" layer.
void SetLimit(nlohmann::json& map, int32_t moves, int32_t seconds) {
    // Index 2 is "Level Settings". The layer inside is found by name, so its position does not
    // matter, and properties 1 and 2 are the ones GetMove and GetTime read.
    for (nlohmann::json& layer : map["layers"][2]["layers"]) {
        // The other layers must be skipped: Missions has a single property, and writing to index 1
        // or 2 of its JSON array would append new elements.
        if (layer["name"] != "Mode & Limit") continue;
        layer["properties"][1]["value"] = moves;
        layer["properties"][2]["value"] = seconds;
    }
}

TEST(LoadLevelMapTest, UnusableMapsAreRefusedWithALoggedReason) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> bend;
        const char* logged;
    };
    // The changes work on the JSON by position: in the outer list 0 is Tiles, 1 is Blocks and 2 is
    // Level Settings, where index 1 is Drops. Erasing data entry 8 removes the last of nine codes.
    // The two limit cases show that loading checks more than CheckMapStructure, which accepts a
    // map with both limits at 0.
    const Case cases[] = {
        {"no map", nullptr, "3 json is null"},
        {"unreadable", [](nlohmann::json& j) { j["layers"] = 5; }, "3.json  Parse error["},
        {"too wide", [](nlohmann::json& j) { j["width"] = 10; }, "width and height must be 1 to 9"},
        {"no Blocks group", [](nlohmann::json& j) { j["layers"].erase(1); }, "the group \"Blocks\" is missing"},
        {"three Tiles layers", [](nlohmann::json& j) { j["layers"][0]["layers"].erase(3); },
         "group \"Tiles\": has 3 layers; it needs 4"},
        {"short Blocks layer",
         [](nlohmann::json& j) { j["layers"][1]["layers"][0]["data"].erase(8); },
         "Blocks layer 1 (\"Block\"): has 8 codes; the grid has 9 cells"},
        {"no Drops layer", [](nlohmann::json& j) { j["layers"][2]["layers"].erase(1); },
         "the layer \"Drops\" is missing"},
        {"moves and seconds", [](nlohmann::json& j) { SetLimit(j, 20, 60); },
         "\"Mode & Limit\": moves 20 and seconds 60: exactly one limit must be above 0"},
        {"no limit", [](nlohmann::json& j) { SetLimit(j, 0, 0); },
         "\"Mode & Limit\": moves 0 and seconds 0: exactly one limit must be above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedAssetSource source;
        // The "no map" case has no bend, so no asset is stored and the load finds nothing under
        // "3".
        if (c.bend) {
            auto j = MapFixture().Json();
            c.bend(j);
            source->assets["3"] = j.dump();
        }
        LogCapture log;
        EXPECT_EQ(LoadLevelMap(3), nullptr);
        // The log needs both the particular reason and the closing refusal, so that a failed load
        // can be traced to its level and its cause.
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(log.Contains("level 3 refused"));
    }
}

TEST(LoadLevelMapTest, DeeplyNestedMapIsRefusedWhileParsed) {
    // A layer entry nested a million deep: quoting it in the error once overflowed the stack.
    std::string text = MapFixture().Json().dump();
    // Matches the compact form that dump() writes by default, without a space after the colon; an
    // indented dump would not contain this text.
    const std::string data = "\"data\":[";
    const auto at = text.find(data);
    ASSERT_NE(at, std::string::npos);
    // The nested value becomes the first entry of the first data list, and the comma joins it to
    // the codes already there. Brackets balance and the text stays well-formed JSON, so depth is
    // the only ground for refusing it. It is built as text because the limit has to act during
    // parsing, before a value that deep exists.
    text.insert(at + data.size(), std::string(1'000'000, '[') + std::string(1'000'000, ']') + ",");
    ScopedAssetSource source;
    source->assets["3"] = text;
    LogCapture log;
    EXPECT_EQ(LoadLevelMap(3), nullptr);
    EXPECT_TRUE(log.Contains("3.json  Parse error["));
    EXPECT_TRUE(log.Contains("nested deeper than 64 levels"));
    EXPECT_TRUE(log.Contains("level 3 refused"));
}

// The source counts requests by name, so five calls to LoadAll with one request per set prove that
// the later calls reuse what is loaded. Valid indices are 0 to 8, and Get(9) gives null.
TEST(TileSetManagerTest, LoadsTheNineSetsOncePerRun) {
    ScopedAssetSource source;
    for (auto name : TileSetManager::kTileSetNames) {
        source->assets[std::string(name)] =
            R"({"type":"tileset","tilecount":2,"tiles":[{"id":1,"image":"x.png","properties":[{"name":"goal","type":"bool","value":true}]}]})";
    }
    TileSetManager manager;
    for (int level = 0; level < 5; ++level) manager.LoadAll();
    for (auto name : TileSetManager::kTileSetNames) EXPECT_EQ(source->requests[std::string(name)], 1) << name;
    const auto* deco = manager.Get(0);
    ASSERT_NE(deco, nullptr);
    // The set declares two tiles but lists one, with id 1 at position 0. A tile's position in the
    // list is therefore not its id.
    ASSERT_EQ(deco->tiles.size(), 1u);
    EXPECT_EQ(deco->tiles[0].id, 1);
    ASSERT_EQ(deco->tiles[0].properties.size(), 1u);
    EXPECT_TRUE(deco->tiles[0].properties[0].value);
    EXPECT_EQ(manager.Get(9), nullptr);
}

// Whether set 0 is present decides if LoadAll starts over. While it is missing, a second call
// requests the other sets again, so the base tiles reach two requests. A gap elsewhere, here set
// 7, triggers no retry and stays null.
TEST(TileSetManagerTest, MissingDecoSetLoadsAllAgainOtherMissingSetsStayEmpty) {
    ScopedAssetSource source;
    for (auto name : TileSetManager::kTileSetNames) source->assets[std::string(name)] = R"({"tiles":[]})";
    source->assets.erase("0001_Deco_Tiles");
    source->assets.erase("7001_Special_Blocks");
    LogCapture log;
    TileSetManager manager;
    manager.LoadAll();
    manager.LoadAll();
    EXPECT_EQ(source->requests["1001_Base_Tiles"], 2);
    EXPECT_EQ(manager.Get(0), nullptr);
    EXPECT_EQ(manager.Get(7), nullptr);
    EXPECT_TRUE(log.Contains("0001_Deco_Tiles json is null"));

    // Once the deco set can be found, the third call loads everything and the fourth does nothing,
    // which leaves the base tiles at three requests and not four. Set 7 is still missing, yet that
    // does not cause another round.
    source->assets["0001_Deco_Tiles"] = R"({"tiles":[]})";
    manager.LoadAll();
    manager.LoadAll();
    EXPECT_EQ(source->requests["1001_Base_Tiles"], 3);
    EXPECT_NE(manager.Get(0), nullptr);
    EXPECT_EQ(manager.Get(7), nullptr);
}

}  // namespace
}  // namespace mw
