/*
 * Checks a content folder in a fixed order, tile sets, then levels, then tables, and gathers the
 * problems in one report instead of stopping at the first. The order matters: the tile sets fill
 * the set of known codes that level cells are looked up in, and the levels that could be read fill
 * the map that the table checks ask for existing levels. An input that cannot be read is reported
 * and skipped, and the rest is still checked. While the tables load, the shared data source and
 * log sink are replaced, and both are put back straight afterwards.
 */
#include "board/map/ContentCheck.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/map/MapCheck.h"
#include "board/map/MapLevelData.h"
#include "board/map/TileSetManager.h"
#include "data/asset/JsonRead.h"
#include "data/asset/PackageFolderAssetSource.h"
#include "data/table/TableCheck.h"
#include "data/table/TableManager.h"
#include "platform/core/Log.h"
#include "platform/json/JsonRecord.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The editor's own tile set of the system guides (9001), kept beside the editor's images: the game never
// loads it.
constexpr std::string_view kSystemGuidesTileSet = "9001_System_Guides";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives nullopt,
// while an empty one gives an empty string and is left for the JSON parser to refuse.
std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// The member where it is, 0 where it is not; by reference, as a member may be a whole tree.
const json& MemberOrZero(const json& obj, const char* key) {
    // Static, so that the returned reference stays valid after the call; a reference to a found
    // member lives only as long as obj does.
    static const json zero = 0;
    const auto it = obj.find(key);
    return it == obj.end() ? zero : *it;
}

// "0001_Deco_Tiles" -> 1: the tile set's first code (its first gid in the editor).
std::optional<int32_t> TileSetBase(std::string_view name) {
    // The underscore must stand at index 4, right after four digits: "9001_System_Guides" gives
    // 9001, while "101_Base" has a letter there and gives nothing.
    if (name.size() < 5 || name[4] != '_') return std::nullopt;
    int32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        v = v * 10 + (name[i] - '0');
    }
    return v;
}

// A level file's number: decimal digits without leading zeros.
std::optional<int32_t> LevelNumber(const std::string& stem) {
    // At most six digits, so the value stays within 999999 and cannot overflow. Refusing a leading
    // zero rules out "0" and "07", so two file names cannot stand for the same level.
    if (stem.empty() || stem.size() > 6 || stem[0] == '0') return std::nullopt;
    int32_t v = 0;
    for (char c : stem) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Good for one run: Run moves the report out, and the members carry results from one step to the
// next.
class FolderChecker {
public:
    explicit FolderChecker(fs::path dir) : dir_(std::move(dir)) {}

    ContentCheckReport Run() {
        TileSets();
        Levels();
        Tables();
        // Counts the maps that were read, including those with content problems. Has to be set
        // before the report is moved out.
        report_.levelCount = static_cast<int32_t>(maps_.size());
        return std::move(report_);
    }

private:
    void Add(std::string file, std::string where, std::string message) {
        report_.problems.push_back({std::move(file), std::move(where), std::move(message)});
    }

    void TileSets() {
        std::vector<std::string> files;
        for (auto name : TileSetManager::kTileSetNames) files.push_back("tilesets/" + std::string(name) + ".json");
        files.push_back("editor/" + std::string(kSystemGuidesTileSet) + ".json");
        for (const auto& file : files) {
            const std::string name = fs::path(file).stem().string();
            auto text = ReadText(dir_ / file);
            if (!text) {
                Add(file, "", "the tile set is missing");
                continue;
            }
            json j;
            if (const auto s = mw::json::Parse(*text, j); !s) {
                Add(file, "", "not valid JSON (" + s.message + ")");
                continue;
            }
            TileSetData data;
            JsonReadReport report;
            if (!ReadJson(j, data, report)) {
                Add(file, "", report.error);
                continue;
            }
            // Dereferenced without a test, so each name in the list above must begin with four
            // digits and an underscore.
            const int32_t base = *TileSetBase(name);
            int32_t count = 0;
            // A missing "tilecount" is read as 0 and so gets the same message as a count below 1.
            if (!jsonread::AsInt32(MemberOrZero(j, "tilecount"), count) || count < 1) {
                Add(file, "", "\"tilecount\" must give the number of tiles");
                continue;
            }
            // A base of 1001 with 3 tiles makes 1001, 1002 and 1003 known. A set refused before
            // this point adds no codes, so level cells that use them can be reported as well.
            for (int32_t id = 0; id < count; ++id) knownCodes_.insert(base + id);
            std::set<int32_t> ids;
            for (const auto& tile : data.tiles) {
                if (tile.id < 0 || tile.id >= count) {
                    Add(file, "tile " + std::to_string(tile.id), "the id is outside 0 to tilecount - 1");
                }
                // insert reports false in second when the id was already there, so the first use
                // passes and each repeat is named.
                if (!ids.insert(tile.id).second) Add(file, "tile " + std::to_string(tile.id), "the id appears twice");
            }
        }
    }

    void Levels() {
        std::error_code ec;
        if (!fs::is_directory(dir_ / "levels", ec)) {
            Add("levels", "", "the folder is missing");
            return;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir_ / "levels", ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
        }
        // A directory is listed in no particular order; sorting makes the report repeatable. The
        // order is by text, so "10.json" comes before "2.json", which does not matter to the gap
        // test below because maps_ is ordered by number.
        std::sort(files.begin(), files.end());
        for (const auto& path : files) Level(path);
        // Stops at the first gap: with levels 1, 2 and 4, the walk meets 4 while expecting 3 and
        // reports 3. A level whose file could not be read is not in maps_ and counts as a gap too.
        int32_t expected = 1;
        for (const auto& [level, map] : maps_) {
            (void)map;
            if (level != expected) {
                Add("levels", "", "level " + std::to_string(expected) + " is missing (levels run 1, 2, 3, ...)");
                break;
            }
            ++expected;
        }
    }

    // Each early return keeps the level out of maps_. Problems found once the map has been read
    // are reported, but the level still counts as existing.
    void Level(const fs::path& path) {
        const std::string file = "levels/" + path.filename().string();
        auto level = LevelNumber(path.stem().string());
        if (!level) {
            Add(file, "", "a level file is named by its number without leading zeros (\"7.json\")");
            return;
        }
        auto text = ReadText(path);
        if (!text) {
            Add(file, "", "not valid JSON (the file cannot be read)");
            return;
        }
        json j;
        if (const auto s = mw::json::Parse(*text, j); !s) {
            Add(file, "", "not valid JSON (" + s.message + ")");
            return;
        }
        auto map = std::make_unique<MapLevelData>();
        JsonReadReport report;
        if (!ReadJson(j, *map, report)) {
            Add(file, "", report.error);
            return;
        }
        for (const auto& p : CheckMapContent(*map)) Add(file, p.where, p.message);
        EditorTileSets(file, j);
        KnownCodes(file, *map);
        // Comes last because it gives the map away; the checks above still use it.
        maps_.emplace(*level, std::move(map));
    }

    // The editor finds the tile sets through the map's list; each must start at its band's first code so
    // that the editor's tile ids are the cell codes themselves.
    void EditorTileSets(const std::string& file, const json& j) {
        auto it = j.find("tilesets");
        if (it == j.end() || !it->is_array() || it->empty()) {
            Add(file, "tilesets", "the map lists no tile sets; the editor could not show it");
            return;
        }
        for (const auto& ts : *it) {
            if (!ts.is_object() || !ts.contains("source") || !ts["source"].is_string()) {
                Add(file, "tilesets", "every entry names its tile-set file in \"source\"");
                continue;
            }
            const std::string source = ts["source"].get<std::string>();
            const fs::path sourcePath = fs::path(source);
            int32_t firstgid = 0;
            // A missing "firstgid" is read as 0 and then fails the comparison with a base such as
            // 1001.
            jsonread::AsInt32(MemberOrZero(ts, "firstgid"), firstgid);
            const auto base = TileSetBase(sourcePath.stem().string());
            std::error_code ec;
            // The source is resolved from the levels folder, so an entry of the form
            // "../tilesets/name.json" reaches the tile-set folder.
            if (!fs::is_regular_file(dir_ / "levels" / sourcePath, ec)) {
                Add(file, "tilesets", "\"" + source + "\" is not a file next to the levels");
            } else if (!base || *base != firstgid) {
                Add(file, "tilesets", "\"" + source + "\" has firstgid " + std::to_string(firstgid) +
                                          "; it must be its first code " + (base ? std::to_string(*base) : "?"));
            }
        }
    }

    void KnownCodes(const std::string& file, const MapLevelData& map) {
        // If no tile set could be read, each filled cell would be reported as unknown, so the
        // check is left out.
        if (knownCodes_.empty()) return;
        for (const auto& group : map.layers) {
            for (const auto& layer : group.layers) {
                if (layer.name == "Mode & Limit") continue;
                for (size_t i = 0; i < layer.data.size(); ++i) {
                    const int32_t c = ToInt(layer.data[i]);
                    // 0 marks an empty cell and needs no tile set.
                    if (c != 0 && !knownCodes_.count(c)) {
                        const MapCell cell = map.GetCell(static_cast<int32_t>(i));
                        Add(file,
                            group.name + " / \"" + layer.name + "\", cell (" + std::to_string(cell.x) + ", " +
                                std::to_string(cell.y) + "), entry " + std::to_string(i),
                            "code " + std::to_string(c) + " is in no tile set");
                    }
                }
            }
        }
    }

    void Tables() {
        // Data source and log sink are shared state, so the old ones are kept and put back after
        // the load. The temporary sink writes into the local list logged and must be gone before
        // that list is.
        auto previousSource = GetDataAssetSource();
        SetDataAssetSource(PackageFolderAssetSource::ForContentFolder(dir_));
        std::vector<std::string> logged;
        auto previousSink = log::SetSink([&logged](const log::Entry& e) {
            if (e.level == log::Level::Error) logged.push_back(e.text);
        });
        TableManager tables;
        const auto result = tables.LoadAllData(nullptr);
        log::SetSink(std::move(previousSink));
        SetDataAssetSource(std::move(previousSource));

        // With incomplete tables the checks below have nothing to work on, so this path ends here.
        // Of the captured errors, those about a null JSON or a parse error are added to the
        // message, joined by "; ".
        if (!result.ok) {
            std::string detail;
            for (const auto& line : logged) {
                if (line.find("json is null") != std::string::npos || line.find("Parse error") != std::string::npos) {
                    detail += (detail.empty() ? "" : "; ") + line;
                }
            }
            Add("tables/" + result.failedTable + ".json", "", result.message + (detail.empty() ? "" : " " + detail));
            return;
        }
        for (const auto& text : result.skipped) {
            // "[configRow] ..." names the table.
            std::string table = "?";
            if (text.size() > 1 && text[0] == '[') {
                // In "[configRow] ..." the text "Row]" starts at index 7, so six characters from
                // index 1 give "config". Text of another shape keeps "?".
                const auto end = text.find("Row]");
                if (end != std::string::npos) table = text.substr(1, end - 1);
            }
            Add("tables/" + table + ".json", "", text);
        }
        TableCheckOptions options;
        // Asks the maps read by Levels, which therefore has to run before Tables.
        options.levelExists = [this](int32_t level) { return maps_.count(level) > 0; };
        for (const auto& p : CheckTables(tables, options)) Add("tables/" + p.table + ".json", p.where, p.message);

        // Each map's cooking mode is its level's phase in the mode table.
        for (const auto& [level, map] : maps_) {
            const auto* phase = tables.Getmode().GetRowByLevel(level);
            if (!phase) {
                Add("levels/" + std::to_string(level) + ".json", "", "no phase of the mode table holds this level");
            } else if (phase->mode != map->GetMode()) {
                Add("levels/" + std::to_string(level) + ".json", "\"Mode & Limit\" property 0",
                    "the mode is " + std::to_string(map->GetMode()) + " but the level lies in phase " +
                        std::to_string(phase->id) + " (mode " + std::to_string(phase->mode) + ")");
            }
        }
    }

    fs::path dir_;
    ContentCheckReport report_;
    // Filled by TileSets, read by KnownCodes.
    std::set<int32_t> knownCodes_;
    std::map<int32_t, std::unique_ptr<MapLevelData>> maps_;
};

}  // namespace

// An empty where is left out: "levels/7.json: message" instead of "levels/7.json: tilesets:
// message".
std::string ContentProblem::ToString() const {
    std::string text = file;
    if (!where.empty()) text += ": " + where;
    return text + ": " + message;
}

ContentCheckReport CheckContentFolder(const std::filesystem::path& contentDir) {
    return FolderChecker(contentDir).Run();
}

}  // namespace mw
