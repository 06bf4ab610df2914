/*
 * Judges a level map that has already been parsed, at two depths. The structure check covers what
 * other code indexes without asking: grid size, groups, layers and the length of their data. The
 * content check runs it first and goes on to the cell codes and settings only if it passes,
 * because the later checks dereference groups and layers untested. Cell codes are sorted into
 * kinds by number ranges, and findings are collected as a place and a message. Loading a level
 * demands a sound structure and a valid limit, but does not run the content check.
 */
#include "board/map/MapCheck.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string_view>

#include "board/map/MapSettingInfo.h"
#include "data/GameConfig.h"
#include "platform/core/Log.h"

namespace mw {
namespace {

constexpr int32_t kTileLayers = 4;
constexpr int32_t kBlockLayers = 3;
constexpr int32_t kMaxGoals = 4;
constexpr int32_t kModeAndLimitProperties = 4;
// In the order of the Tiles layers, and so in step with the tests in CheckTiles.
constexpr std::array<std::string_view, 4> kTileSlotNames = {"deco", "base", "hidden", "cover"};

// Both ends belong to the run.
struct Run {
    int32_t first, last;
};

// The obstacle kinds and the codes of each (a kind's run of ten is not always used whole).
constexpr std::array<Run, 13> kObstacleRuns = {{
    {5001, 5010},  // black vinyl, by hits left
    {5011, 5012},  // refrigerator closed, open
    {5021, 5030},  // detergent bottle
    {5031, 5040},  // magic bottle, by its start colour in the drop table
    {5041, 5060},  // noodle lines, then plates
    {5061, 5070},  // popsicle
    {5071, 5074},  // rolling pin left, right, up, down
    {5081, 5090},  // citrus box
    {5091, 5100},  // matching bomb
    {5101, 5110},  // sprout pot
    {5111, 5119},  // six-section platter, one code per platter
    {5121, 5130},  // chocolate ball
    {5131, 5140},  // candy box
}};

int32_t C(E_MapData code) { return ToInt(code); }
bool In(int32_t c, int32_t first, int32_t last) { return c >= first && c <= last; }

bool IsDecoTile(int32_t c) { return In(c, 1, 999); }
bool IsPortalIn(int32_t c) { return In(c, 1011, 1020); }
bool IsPortalOut(int32_t c) { return In(c, 1021, 1030); }
// Accepts 1001, 1002, 1031, 1032 and both portal bands; the numbers between them, such as 1003,
// are not base tiles.
bool IsBaseTile(int32_t c) { return c == 1001 || c == 1002 || IsPortalIn(c) || IsPortalOut(c) || c == 1031 || c == 1032; }
bool IsHiddenTile(int32_t c) { return In(c, 2001, 2010); }
bool IsCoverTile(int32_t c) { return In(c, 3001, 3010); }
// Wider than the foods that exist, so that a code such as 4044 is recognised as a food with a
// wrong colour and gets that message instead of a general one.
bool IsFoodBand(int32_t c) { return In(c, 4001, 5000); }
// A food counts as fixed when its code maps to a colour index of 0 or more.
bool IsFixedFood(int32_t c) { return MapSettingInfo::GetBlockType(static_cast<E_MapData>(c)) >= 0; }
bool IsObstacle(int32_t c) {
    return std::any_of(kObstacleRuns.begin(), kObstacleRuns.end(), [c](Run r) { return In(c, r.first, r.last); });
}
bool IsMagicBottle(int32_t c) { return In(c, 5031, 5040); }
bool IsPlatter(int32_t c) { return In(c, 5111, 5119); }
bool IsBringDown(int32_t c) { return In(c, 6001, 6999); }
bool IsSpecial(int32_t c) { return In(c, 7001, 7004); }
bool IsLayered(int32_t c) { return In(c, 8001, 8020); }
// What counts as a piece for layer 1 of Blocks and for the rules of the special drops. Foods and
// specials are not pieces.
bool IsPieceCode(int32_t c) { return IsObstacle(c) || IsBringDown(c) || IsLayered(c); }

// How the goal panel counts a code: foods and bring-down items as they are, the rest by the first code
// of their ten.
int32_t GoalCode(int32_t c) {
    // Without this guard an empty cell would become code 1, since -1 % 10 is -1 and 0 - (-1) is 1.
    if (c <= 0) return c;
    if (In(c, 4001, 4999) || In(c, 6001, 6999)) return c;
    // Tens run from 1 to 10, hence the - 1: 5014 gives 5014 - 3 = 5011, and 5020 gives 5020 - 9 =
    // 5011. A run of twenty splits into two goals: 5055 gives 5051, not 5041.
    return c - (c - 1) % GameConfig::MAP_DATA_RANGE;
}
bool IsGoalKind(int32_t c) {
    return IsFixedFood(c) || IsBringDown(c) || IsObstacle(c) || IsLayered(c) || IsCoverTile(c) || IsHiddenTile(c);
}

// Tray sizes that have a picture.
bool TraySizeHasPicture(int32_t w, int32_t h) {
    // Pairs are width, then height. 4 x 2 and 2 x 4 are both listed, while 3 x 2 is not.
    static constexpr std::array<std::pair<int32_t, int32_t>, 10> kSizes = {
        {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {2, 1}, {1, 2}, {4, 2}, {2, 4}, {6, 3}, {3, 6}}};
    return std::find(kSizes.begin(), kSizes.end(), std::make_pair(w, h)) != kSizes.end();
}

std::string Code(int32_t c) { return "code " + std::to_string(c); }

// Holds the map by reference, so the map must outlive the checker. Each checker serves one call,
// because Structure and Content move the problems out.
class Checker {
public:
    explicit Checker(const MapLevelData& map) : map_(map) {}

    std::vector<MapProblem> Structure() {
        CheckStructure();
        return std::move(problems_);
    }

    std::vector<MapProblem> Content() {
        // On a failed structure the problems found so far are the whole answer; going on would
        // dereference groups or layers that are not there.
        if (!CheckStructure()) return std::move(problems_);
        CheckGroups();
        CheckTiles();
        CheckBlocks();
        CheckTrays();
        CheckPortals();
        CheckPlatters();
        CheckDrops();
        CheckSpecialDrops();
        CheckMissions();
        CheckModeAndLimit();
        CheckBringDownGoal();
        return std::move(problems_);
    }

private:
    void Add(std::string where, std::string message) { problems_.push_back({std::move(where), std::move(message)}); }

    // Layers are counted from 1 in messages, so k = 1 reads "layer 2". The entry is the plain
    // index into the layer's data, counted from 0.
    std::string CellWhere(std::string_view group, int32_t k, const MapLevelLayerLayer& layer, int32_t i) const {
        const MapCell cell = map_.GetCell(i);
        return std::string(group) + " layer " + std::to_string(k + 1) + " (\"" + layer.name + "\"), cell (" +
               std::to_string(cell.x) + ", " + std::to_string(cell.y) + "), entry " + std::to_string(i);
    }
    std::string SettingsWhere(const MapLevelLayerLayer& layer, int32_t i) const {
        const MapCell cell = map_.GetCell(i);
        return "\"" + layer.name + "\" cell (" + std::to_string(cell.x) + ", " + std::to_string(cell.y) +
               "), entry " + std::to_string(i);
    }
    static std::string PropertyWhere(const MapLevelLayerLayer& layer, int32_t n) {
        return "\"" + layer.name + "\" property " + std::to_string(n);
    }

    // True means that the later checks may index the Tiles and Blocks layers and the three
    // required settings layers without testing. Apart from a bad grid size and a missing settings
    // group, which end it at once, it keeps going so that one pass names as much as possible.
    bool CheckStructure() {
        bool ok = true;
        const auto maxSize = GameConfig::BOARD_MAX_SIZE;
        if (map_.width < 1 || map_.width > maxSize || map_.height < 1 || map_.height > maxSize) {
            Add("", "the grid is " + std::to_string(map_.width) + " x " + std::to_string(map_.height) +
                        "; width and height must be 1 to " + std::to_string(maxSize));
            // The cell count below is made from these sizes, so nothing else can be judged once
            // they are wrong.
            return false;
        }
        const int32_t cells = map_.cellCount();
        auto checkGroup = [&](std::string_view name, int32_t layersNeeded) {
            const auto* group = map_.GetLayer(name);
            if (!group) {
                Add("", "the group \"" + std::string(name) + "\" is missing");
                ok = false;
                return;
            }
            // Returns before the loop below, which would index past the end of a list that is too
            // short. Extra layers pass here and are reported by CheckGroups.
            if (static_cast<int32_t>(group->layers.size()) < layersNeeded) {
                Add("group \"" + std::string(name) + "\"", "has " + std::to_string(group->layers.size()) +
                                                               " layers; it needs " + std::to_string(layersNeeded));
                ok = false;
                return;
            }
            // Each needed layer must have one code per cell: a 9 x 9 grid needs 81. A wrong length
            // does not end the loop, so several bad layers are named together.
            for (int32_t k = 0; k < layersNeeded; ++k) {
                const auto& layer = group->layers[static_cast<size_t>(k)];
                if (static_cast<int32_t>(layer.data.size()) != cells) {
                    Add(std::string(name) + " layer " + std::to_string(k + 1) + " (\"" + layer.name + "\")",
                        "has " + std::to_string(layer.data.size()) + " codes; the grid has " + std::to_string(cells) +
                            " cells");
                    ok = false;
                }
            }
        };
        checkGroup(MapSettingInfo::TILES, kTileLayers);
        checkGroup(MapSettingInfo::BLOCKS, kBlockLayers);
        if (!map_.GetLayer(MapSettingInfo::LEVEL_SETTINGS)) {
            Add("", "the group \"Level Settings\" is missing");
            return false;
        }
        // "Special Drops" is not in this list: a level may do without it, and the checks that use
        // it test for null.
        for (auto name : {MapSettingInfo::MISSIONS, MapSettingInfo::DROPS, MapSettingInfo::MODE_LIMIT}) {
            if (!map_.GetSettingsLayer(name)) {
                Add("group \"Level Settings\"", "the layer \"" + std::string(name) + "\" is missing");
                ok = false;
            }
        }
        return ok;
    }

    // Relies on a passed CheckStructure, as the looked-up groups are used without a test.
    void CheckGroups() {
        std::set<std::string> seen;
        for (const auto& group : map_.layers) {
            if (group.name != MapSettingInfo::TILES && group.name != MapSettingInfo::BLOCKS &&
                group.name != MapSettingInfo::LEVEL_SETTINGS) {
                continue;
            }
            // insert gives false in second for a name seen before. Groups with other names are
            // passed over above.
            if (!seen.insert(group.name).second) {
                Add("group \"" + group.name + "\"", "appears twice; the second is never read");
            }
        }
        const auto check = [&](std::string_view name, size_t count) {
            const auto* group = map_.GetLayer(name);
            // Too few layers already failed the structure check, so at this point a difference
            // means too many.
            if (group->layers.size() != count) {
                Add("group \"" + std::string(name) + "\"",
                    "has " + std::to_string(group->layers.size()) + " layers; it must have " + std::to_string(count));
            }
        };
        check(MapSettingInfo::TILES, kTileLayers);
        check(MapSettingInfo::BLOCKS, kBlockLayers);
        std::set<std::string> settings;
        for (const auto& layer : map_.GetLayer(MapSettingInfo::LEVEL_SETTINGS)->layers) {
            if (!settings.insert(layer.name).second) {
                Add("group \"Level Settings\"", "the layer \"" + layer.name + "\" appears twice; the second is never read");
            }
            // Covers the settings layers, whose lengths the structure check leaves alone; a wrong
            // length here does not stop the remaining checks.
            if (static_cast<int32_t>(layer.data.size()) != map_.cellCount()) {
                Add("\"" + layer.name + "\"", "has " + std::to_string(layer.data.size()) + " codes; the grid has " +
                                                  std::to_string(map_.cellCount()) + " cells");
            }
        }
    }

    // k counts from 0 and is used as an index without a test, like that of Blocks below; valid
    // after CheckStructure has passed.
    const MapLevelLayerLayer& Tiles(int32_t k) const { return (*map_.GetTilesData())[static_cast<size_t>(k)]; }
    const MapLevelLayerLayer& Blocks(int32_t k) const { return (*map_.GetBlocksData())[static_cast<size_t>(k)]; }

    // A code in one of the four Tiles layers is enough, even one that does not belong in that
    // layer.
    bool IsBoardCell(int32_t i) const {
        for (int32_t k = 0; k < kTileLayers; ++k) {
            if (Tiles(k).GetData(i) != E_MapData::NONE) return true;
        }
        return false;
    }

    void CheckTiles() {
        using SlotTest = bool (*)(int32_t);
        // One test per Tiles layer, so the order must match the layers and kTileSlotNames: index 2
        // tests the hidden tiles.
        constexpr std::array<SlotTest, 4> kSlot = {IsDecoTile, IsBaseTile, IsHiddenTile, IsCoverTile};
        for (int32_t k = 0; k < kTileLayers; ++k) {
            const auto& layer = Tiles(k);
            for (int32_t i = 0; i < map_.cellCount(); ++i) {
                const int32_t c = C(layer.GetData(i));
                if (c != 0 && !kSlot[static_cast<size_t>(k)](c)) {
                    Add(CellWhere("Tiles", k, layer, i), Code(c) + " is not a " + std::string(kTileSlotNames[static_cast<size_t>(k)]) +
                                                           " tile; the board ignores it here");
                }
            }
        }
        for (int32_t i = 0; i < map_.cellCount(); ++i) {
            // A cell with a cover tile but nothing in layer 2 is reported; a cell with no tile at
            // all is a hole and is fine.
            if (IsBoardCell(i) && Tiles(1).GetData(i) == E_MapData::NONE) {
                Add(CellWhere("Tiles", 1, Tiles(1), i), "the cell has tiles but no base tile (floor)");
            }
        }
    }

    void CheckBlocks() {
        const auto& content = Blocks(0);
        const auto& piece = Blocks(1);
        const auto& top = Blocks(2);
        for (int32_t i = 0; i < map_.cellCount(); ++i) {
            const int32_t c0 = C(content.GetData(i));
            const int32_t c1 = C(piece.GetData(i));
            const int32_t c2 = C(top.GetData(i));
            // Tests the three block layers together, so a cell gives one message. It names layer 1
            // even if the code lies in layer 2 or 3.
            if ((c0 != 0 || c1 != 0 || c2 != 0) && !IsBoardCell(i)) {
                Add(CellWhere("Blocks", 0, content, i), "a block stands on a hole (no tile in any Tiles layer)");
            }
            if (c0 != 0) {
                // 4001 lies in the food band without being a fixed food and is accepted in this
                // layer, so it is kept out of the colour message.
                if (IsFoodBand(c0) && !IsFixedFood(c0) && c0 != 4001) {
                    Add(CellWhere("Blocks", 0, content, i), ColourOutOfRange(c0));
                } else if (c0 == 7004) {
                    Add(CellWhere("Blocks", 0, content, i),
                        "a colour special alone has no colour: put its food in layer 1 and 7004 in layer 2");
                } else if (!IsFoodBand(c0) && !IsPieceCode(c0) && !IsSpecial(c0)) {
                    Add(CellWhere("Blocks", 0, content, i), Code(c0) + " is not a block code");
                }
            }
            // Layers 2 and 3 follow the same rules. Bring-down items and the specials 7001 to 7003
            // are refused here, though layer 1 takes them.
            for (int32_t k = 1; k < kBlockLayers; ++k) {
                const int32_t c = k == 1 ? c1 : c2;
                if (c == 0) continue;
                const auto& layer = Blocks(k);
                // Takes its colour from layer 1: 7004 over 4005 or over 4001 passes, 7004 over the
                // obstacle 5001 is reported.
                if (c == 7004) {
                    if (c0 != 4001 && !IsFixedFood(c0)) {
                        Add(CellWhere("Blocks", k, layer, i), "a colour special here needs a food in layer 1");
                    }
                } else if (IsFoodBand(c)) {
                    Add(CellWhere("Blocks", k, layer, i), Code(c) + " is a food; foods go in layer 1");
                } else if (!IsObstacle(c) && !IsLayered(c)) {
                    Add(CellWhere("Blocks", k, layer, i), Code(c) + " is not a piece that can lie on a block");
                }
            }
            // Layer 3 wins over layer 2, so a code in both means that one of them has no effect.
            if (c1 != 0 && c2 != 0) {
                Add(CellWhere("Blocks", 2, top, i), "layer 3 hides the code " + std::to_string(c1) + " of layer 2");
            }
        }
    }

    static std::string ColourOutOfRange(int32_t c) {
        // Colour indexes start at code 4002: 4044 is reported as index 42, one past the last.
        return "colour index " + std::to_string(c - 4002) + " (" + Code(c) + ") is out of range; colours are 0 to " +
               std::to_string(GameConfig::BLOCK_COLOR_COUNT - 1) + " (codes 4002 to 4043)";
    }

    // Every code of a buried object lies on a full rectangle of cells, each under a cover, of a size that
    // has a picture.
    void CheckTrays() {
        // Cells are grouped by code, so one code stands for one object. Two separate 2 x 2 objects
        // with the same code, four columns apart, give 8 cells in a 6 x 2 box of 12 and are
        // reported.
        std::map<int32_t, std::vector<int32_t>> cells;
        const auto& hidden = Tiles(2);
        for (int32_t i = 0; i < map_.cellCount(); ++i) {
            const int32_t c = C(hidden.GetData(i));
            if (IsHiddenTile(c)) cells[c].push_back(i);
        }
        for (const auto& [code, list] : cells) {
            // The start values lie outside the board, so the first cell replaces all four.
            int32_t minX = 99, maxX = -1, minY = 99, maxY = -1;
            for (int32_t i : list) {
                const MapCell cell = map_.GetCell(i);
                minX = std::min(minX, cell.x);
                maxX = std::max(maxX, cell.x);
                minY = std::min(minY, cell.y);
                maxY = std::max(maxY, cell.y);
                // Tested cell by cell, so an object that is only partly covered gets a message for
                // each bare cell.
                if (!IsCoverTile(C(Tiles(3).GetData(i)))) {
                    Add(CellWhere("Tiles", 2, hidden, i),
                        "buried " + Code(code) + " has no cover over this cell; it could never be dug out");
                }
            }
            // Both ends count: columns 2 to 4 are 4 - 2 + 1 = 3 wide.
            const int32_t w = maxX - minX + 1;
            const int32_t h = maxY - minY + 1;
            // The place named is a corner of the surrounding rectangle, lowest x and highest y. If
            // the object has gaps, that cell itself may hold no part of it.
            const std::string at = CellWhere("Tiles", 2, hidden, map_.GetIndex(minX, maxY));
            // An L of three cells has a 2 x 2 box and fails, as 3 is not 4. The picture test comes
            // second because a size means something only for a full rectangle.
            if (static_cast<int32_t>(list.size()) != w * h) {
                Add(at, "buried " + Code(code) + " covers " + std::to_string(list.size()) + " cells, not the whole " +
                            std::to_string(w) + " x " + std::to_string(h) + " rectangle around them");
            } else if (!TraySizeHasPicture(w, h)) {
                Add(at, "buried " + Code(code) + " is " + std::to_string(w) + " x " + std::to_string(h) +
                            ", a size without a picture");
            }
        }
    }

    void CheckPortals() {
        // Collects the cells of each portal code, entrances and exits alike, so that both repeated
        // ends and missing partners can be read from one map.
        std::map<int32_t, std::vector<int32_t>> ends;
        const auto& base = Tiles(1);
        for (int32_t i = 0; i < map_.cellCount(); ++i) {
            const int32_t c = C(base.GetData(i));
            if (IsPortalIn(c) || IsPortalOut(c)) ends[c].push_back(i);
        }
        for (const auto& [code, list] : ends) {
            // Names the second place where the code occurs; the first is taken as the rightful
            // one.
            if (list.size() > 1) {
                Add(CellWhere("Tiles", 1, base, list[1]), "portal " + Code(code) + " appears " +
                                                             std::to_string(list.size()) + " times; each end is unique");
            }
            // Entrance and exit of a pair are 10 apart: 1013 leads to 1023, and 1023 back to 1013.
            // A broken pair is reported once, from the end that is present.
            const int32_t other = IsPortalIn(code) ? code + 10 : code - 10;
            if (!ends.count(other)) {
                Add(CellWhere("Tiles", 1, base, list[0]), std::string(IsPortalIn(code) ? "entrance " : "exit ") +
                                                              Code(code) + " has no " +
                                                              (IsPortalIn(code) ? "exit " : "entrance ") + Code(other));
            }
        }
    }

    void CheckPlatters() {
        std::map<int32_t, std::vector<int32_t>> cells;
        const auto& content = Blocks(0);
        for (int32_t i = 0; i < map_.cellCount(); ++i) {
            const int32_t c = C(content.GetData(i));
            if (IsPlatter(c)) cells[c].push_back(i);
        }
        for (const auto& [code, list] : cells) {
            // Cells were collected in index order, so the first is taken as the corner with the
            // lowest x and highest y.
            const MapCell first = map_.GetCell(list.front());
            bool square = list.size() == 4;
            for (int32_t i : list) {
                const MapCell cell = map_.GetCell(i);
                // From a first cell (3, 5), the others must be (4, 5), (3, 4) and (4, 4). The
                // cells are all different, so four of them within these bounds fill the square.
                if (cell.x < first.x || cell.x > first.x + 1 || cell.y > first.y || cell.y < first.y - 1) square = false;
            }
            if (!square) {
                Add(CellWhere("Blocks", 0, content, list.front()),
                    "platter " + Code(code) + " must fill one 2 x 2 square (it has " + std::to_string(list.size()) +
                        " cells)");
            }
        }
    }

    // Entries of the drop table as the board reads them: cells below the property count with a fixed food
    // and a weight of at least 1.
    int32_t DropEntries() const {
        // Cells and properties are paired by index: the food in cell i has its weight in property
        // i. Three fixed foods with weights 5, 0 and 3 make two entries.
        const auto* drops = map_.GetDrops();
        int32_t n = 0;
        for (int32_t i = 0; i < drops->propertyCount(); ++i) {
            if (IsFixedFood(C(drops->GetData(i))) && drops->GetPropertyValue(i) >= 1) ++n;
        }
        return n;
    }

    void CheckDrops() {
        const auto& drops = *map_.GetDrops();
        for (int32_t i = 0; i < map_.cellCount(); ++i) {
            const int32_t c = C(drops.GetData(i));
            if (c == 0) continue;
            // Comes first because a cell without a weight is never read, whatever its code is.
            if (i >= drops.propertyCount()) {
                Add(SettingsWhere(drops, i), Code(c) + " has no weight property; the board never reads it");
            } else if (IsFoodBand(c) && !IsFixedFood(c) && c != 4001) {
                Add(SettingsWhere(drops, i), ColourOutOfRange(c));
            } else if (!IsFixedFood(c)) {
                Add(SettingsWhere(drops, i), Code(c) + " is not a fixed food (4002 to 4043)");
            } else if (drops.GetPropertyValue(i) < 1) {
                Add(PropertyWhere(drops, i), "the weight " + std::to_string(drops.GetPropertyValue(i)) +
                                                 " is below 1; the entry is skipped");
            }
        }
        const int32_t entries = DropEntries();
        if (entries == 0) Add("\"Drops\"", "the drop table is empty: new blocks would have no colour");
        // A magic bottle starts on the colour of drop entry (code - 5031).
        const auto checkBottle = [&](int32_t c, const std::string& where) {
            // Drop entries count from 0: bottle 5034 needs entry 3, so a table with three entries
            // is too short for it. Skipped entries do not count, because DropEntries leaves them
            // out.
            if (IsMagicBottle(c) && c - 5031 >= entries) {
                Add(where, "magic bottle " + Code(c) + " starts on drop entry " + std::to_string(c - 5031) +
                               ", but the drop table has " + std::to_string(entries) + " entries");
            }
        };
        for (int32_t k = 0; k < kBlockLayers; ++k) {
            for (int32_t i = 0; i < map_.cellCount(); ++i) checkBottle(C(Blocks(k).GetData(i)), CellWhere("Blocks", k, Blocks(k), i));
        }
        if (const auto* special = map_.GetSpecialDrops()) {
            // Rules that drop pieces stand in the first line, so a bottle can also enter from
            // there; cells further down hold no rules.
            for (int32_t x = 0; x < map_.width; ++x) checkBottle(C(special->GetData(x)), SettingsWhere(*special, x));
        }
    }

    // The layer is read by lines. Each filled cell of the first line is a rule, the second line
    // marks columns with 9001, and from the third line on it must be empty. A map without the
    // layer has nothing to check.
    void CheckSpecialDrops() {
        const auto* special = map_.GetSpecialDrops();
        if (!special) return;
        const int32_t w = map_.width;
        int32_t rules = 0;
        int32_t marks = 0;
        for (int32_t i = 0; i < map_.cellCount(); ++i) {
            const int32_t c = C(special->GetData(i));
            if (i < w) {
                if (c == 0) continue;
                // Counted before the rule is checked, so even a faulty rule makes the marks on the
                // second line necessary.
                ++rules;
                if (!IsPieceCode(c)) {
                    Add(SettingsWhere(*special, i), Code(c) + " is not a piece that can be dropped on a block");
                }
                // Each rule owns four properties, placed by its column: column 2 uses 8 to 11.
                // Empty columns keep their places, so a rule in column 2 needs at least 12
                // properties even if it is the only one.
                const int32_t p = 4 * i;
                if (special->propertyCount() < p + 4) {
                    Add(SettingsWhere(*special, i), "the rule needs properties " + std::to_string(p) + " to " +
                                                        std::to_string(p + 3) + "; the layer has " +
                                                        std::to_string(special->propertyCount()));
                    // Without all four properties there are no limits to judge, so the reads below
                    // are skipped.
                    continue;
                }
                const int32_t onBoard = special->GetPropertyValue(p);
                const int32_t perTurn = special->GetPropertyValue(p + 1);
                const int32_t percent = special->GetPropertyValue(p + 2);
                const int32_t perLevel = special->GetPropertyValue(p + 3);
                // One message covers the three limits and prints all of them. The chance is judged
                // on its own below, since 0 is allowed for it.
                if (onBoard < 1 || perTurn < 1 || perLevel < 1) {
                    Add(PropertyWhere(*special, p), "the rule's limits (on board " + std::to_string(onBoard) +
                                                        ", per turn " + std::to_string(perTurn) + ", per level " +
                                                        std::to_string(perLevel) + ") must be at least 1");
                }
                if (percent < 0 || percent > 100) {
                    Add(PropertyWhere(*special, p + 2), "the chance " + std::to_string(percent) + " is not 0 to 100");
                }
            } else if (i < 2 * w) {
                if (c == ToInt(E_MapData::SYSTEM_GUIDES_DROPS)) {
                    ++marks;
                } else if (c != 0) {
                    Add(SettingsWhere(*special, i), Code(c) + ": the second line holds only 9001 marks");
                }
            } else if (c != 0) {
                Add(SettingsWhere(*special, i), Code(c) + " is below the second line and is never read");
            }
        }
        // Tested one way only: marks without rules are not reported.
        if (rules > 0 && marks == 0) {
            Add("\"Special Drops\"", "has rules but no row marked with 9001 on the second line");
        }
    }

    // Does the map (or its drops) hold something that counts for this goal?
    bool GoalOnMap(int32_t goal) const {
        // A fixed food need not lie on the map at the start, since new blocks can bring it; an
        // entry with a weight below 1 does not count.
        if (IsFixedFood(goal)) {
            const auto& drops = *map_.GetDrops();
            for (int32_t i = 0; i < drops.propertyCount(); ++i) {
                if (C(drops.GetData(i)) == goal && drops.GetPropertyValue(i) >= 1) return true;
            }
        }
        for (int32_t i = 0; i < map_.cellCount(); ++i) {
            for (int32_t k = 0; k < kBlockLayers; ++k) {
                // The cell is reduced to the first code of its kind before comparing, so a cell
                // with 5007 satisfies goal 5001. The goal must already be in that form, which
                // CheckMissions makes sure of.
                if (GoalCode(C(Blocks(k).GetData(i))) == goal) return true;
            }
            if (GoalCode(C(Tiles(2).GetData(i))) == goal || GoalCode(C(Tiles(3).GetData(i))) == goal) return true;
        }
        if (const auto* special = map_.GetSpecialDrops()) {
            for (int32_t x = 0; x < map_.width; ++x) {
                // Pieces that the special drops bring in count as well, even if none is on the
                // board at the start.
                if (C(special->GetData(x)) != 0 && GoalCode(C(special->GetData(x))) == goal) return true;
            }
        }
        return false;
    }

    void CheckMissions() {
        const auto& missions = *map_.GetMission();
        // Counts filled cells wherever they are, then the loop below looks at that many cells from
        // the start. With goals in cells 0, 1 and 3, the count is 3, cell 2 turns out empty and
        // the gap is reported.
        int32_t goals = 0;
        for (int32_t i = 0; i < map_.cellCount(); ++i) {
            if (missions.GetData(i) != E_MapData::NONE) ++goals;
        }
        if (goals == 0) Add("\"Missions\"", "the level has no goals");
        if (goals > kMaxGoals) Add("\"Missions\"", std::to_string(goals) + " goals; the goal panel shows at most 4");
        for (int32_t j = 0; j < goals; ++j) {
            const int32_t c = C(missions.GetData(j));
            if (c == 0) {
                Add(SettingsWhere(missions, j), "the goals must fill the first cells without a gap");
                continue;
            }
            // A code that cannot be collected gets this one message; its count is not judged.
            if (!IsGoalKind(c)) {
                Add(SettingsWhere(missions, j), Code(c) + " is not something that can be collected");
                continue;
            }
            // The form is tested before the search on the map, because GoalOnMap would not find
            // 5014 even where such a piece exists.
            if (GoalCode(c) != c) {
                Add(SettingsWhere(missions, j), "goal " + Code(c) + " must be written as " +
                                                    std::to_string(GoalCode(c)) + ", the first code of its kind");
            } else if (!GoalOnMap(c)) {
                Add(SettingsWhere(missions, j), "goal " + Code(c) + " is nowhere on the map or in its drops");
            }
            // The count of goal j is property j. It is checked even when the code above was
            // reported as wrongly written or absent.
            if (missions.GetPropertyValue(j) < 1) {
                Add(PropertyWhere(missions, j), "the count of goal " + std::to_string(j) + " is " +
                                                    std::to_string(missions.GetPropertyValue(j)) + "; it must be at least 1");
            }
        }
    }

    // The four properties are, in order, mode, moves, seconds and goal order. A wrong number of
    // them is reported, and the values are checked all the same.
    void CheckModeAndLimit() {
        const auto& layer = *map_.GetSettingsLayer(MapSettingInfo::MODE_LIMIT);
        if (layer.propertyCount() != kModeAndLimitProperties) {
            Add("\"Mode & Limit\"", "has " + std::to_string(layer.propertyCount()) +
                                        " properties; it needs 4 (mode, moves, seconds, goal order)");
        }
        const int32_t mode = map_.GetMode();
        if (mode < 0 || mode > 2) Add(PropertyWhere(layer, 0), "the cooking mode " + std::to_string(mode) + " is not 0, 1 or 2");
        // The same test that LoadLevelMap uses, so a limit accepted here is not refused when the
        // level loads.
        if (std::string why = CheckMapLimit(map_); !why.empty()) Add("\"Mode & Limit\"", std::move(why));
        const int32_t order = map_.GetCollect();
        if (order != 0 && order != 1) Add(PropertyWhere(layer, 3), "the goal order " + std::to_string(order) + " is not 0 or 1");
    }

    // Looks for bring-down items that could not leave the board. It ends early if the level has
    // none, if there is no goal tile at all, or if portals make the path of an item more than a
    // straight fall.
    void CheckBringDownGoal() {
        bool bringDown = false;
        for (int32_t i = 0; i < map_.cellCount() && !bringDown; ++i) {
            for (int32_t k = 0; k < kBlockLayers; ++k) bringDown |= IsBringDown(C(Blocks(k).GetData(i)));
        }
        if (const auto* special = map_.GetSpecialDrops()) {
            // Items may also come from the rules in the first line of the special drops.
            for (int32_t x = 0; x < map_.width; ++x) bringDown |= IsBringDown(C(special->GetData(x)));
        }
        if (!bringDown) return;
        bool anyGoal = false;
        bool portals = false;
        for (int32_t i = 0; i < map_.cellCount(); ++i) {
            const int32_t base = C(Tiles(1).GetData(i));
            anyGoal |= base == C(E_MapData::BASE_TILES_GOAL);
            portals |= IsPortalIn(base) || IsPortalOut(base);
        }
        if (!anyGoal) {
            Add("Tiles layer 2 (\"" + Tiles(1).name + "\")", "the level has bring-down items but no goal tile 1002");
            return;
        }
        // Without portals an item only falls straight down: its line needs a goal tile below it.
        if (portals) return;
        const auto goalBelow = [this](int32_t x, int32_t y) {
            for (int32_t i = 0; i < map_.cellCount(); ++i) {
                const MapCell cell = map_.GetCell(i);
                // y grows upwards, so below means a smaller y in the same column. The tile need
                // not be the next one down.
                if (cell.x == x && cell.y < y && Tiles(1).GetData(i) == E_MapData::BASE_TILES_GOAL) return true;
            }
            return false;
        };
        for (int32_t k = 0; k < kBlockLayers; ++k) {
            for (int32_t i = 0; i < map_.cellCount(); ++i) {
                const int32_t c = C(Blocks(k).GetData(i));
                const MapCell cell = map_.GetCell(i);
                if (IsBringDown(c) && !goalBelow(cell.x, cell.y)) {
                    Add(CellWhere("Blocks", k, Blocks(k), i),
                        "bring-down item " + Code(c) + " has no goal tile 1002 below it in its line; it can never leave");
                }
            }
        }
        if (const auto* special = map_.GetSpecialDrops()) {
            for (int32_t x = 0; x < map_.width; ++x) {
                const int32_t c = C(special->GetData(x));
                // The height lies above the y of each cell, so a goal tile anywhere in the column
                // counts for an item that enters from the top.
                if (IsBringDown(c) && !goalBelow(x, map_.height)) {
                    Add(SettingsWhere(*special, x),
                        "bring-down item " + Code(c) + " drops into a line without a goal tile 1002; it can never leave");
                }
            }
        }
    }

    // A reference, not a copy: the caller keeps the map alive while the checker works.
    const MapLevelData& map_;
    std::vector<MapProblem> problems_;
};

}  // namespace

std::vector<MapProblem> CheckMapStructure(const MapLevelData& map) { return Checker(map).Structure(); }

std::vector<MapProblem> CheckMapContent(const MapLevelData& map) { return Checker(map).Content(); }

// Returns an empty string when the limit is valid, otherwise the reason. Moves 20 with seconds 0
// passes, and so does 0 with 60; 20 with 60 and 0 with 0 fail because both sides agree, and 20
// with -1 fails on the negative value.
std::string CheckMapLimit(const MapLevelData& map) {
    const int32_t moves = map.GetMove();
    const int32_t seconds = map.GetTime();
    if (moves >= 0 && seconds >= 0 && (moves > 0) != (seconds > 0)) return {};
    return "moves " + std::to_string(moves) + " and seconds " + std::to_string(seconds) +
           ": exactly one limit must be above 0";
}

// Returns null for a level that cannot be played, after logging why, so callers have to test the
// result. Content problems, such as a goal that is nowhere on the map, do not refuse a level here.
std::unique_ptr<MapLevelData> LoadLevelMap(int32_t nLevel) {
    const std::string name = std::to_string(nLevel);
    auto map = JsonManager::Instance()->Load<MapLevelData>(name);
    if (!map) {
        log::Error("level " + name + " refused: its map is missing or unreadable");
        return nullptr;
    }
    auto problems = CheckMapStructure(*map);
    if (!problems.empty()) {
        // All structure problems go into one log entry, one to a line below the level's name.
        std::string text = "level " + name + " refused:";
        for (const auto& p : problems) text += "\n  " + p.ToString();
        log::Error(text);
        return nullptr;
    }
    // Comes after the structure check, which has made sure that the "Mode & Limit" layer exists.
    if (std::string why = CheckMapLimit(*map); !why.empty()) {
        log::Error("level " + name + " refused: \"Mode & Limit\": " + why);
        return nullptr;
    }
    return map;
}

}  // namespace mw
