#pragma once
// The ten data tables. Each is one JSON asset named like the table ("config", ...) holding one member,
// the row list ("listconfigRow", ...); the rows are kept in file order and indexed by id.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/asset/JsonRead.h"
#include "data/table/JsonManager.h"
#include "data/table/TableRows.h"

namespace mw {

class Table_Base {
public:
    virtual ~Table_Base() = default;
    virtual void Init() {}
};

#define MW_TABLE_BEGIN(name)                                                       \
    class Table_##name : public Table_Base {                                       \
    public:                                                                        \
        using Row = Table_##name##Row;                                             \
        static constexpr std::string_view kAssetName = #name;                      \
        static constexpr std::string_view kListKey = "list" #name "Row";           \
        static constexpr std::string_view kRowKind = #name "Row";                  \
        static constexpr std::string_view kClassName = "Table_" #name;             \
        std::vector<Row> list##name##Row;                                          \
        std::unordered_map<int32_t, const Row*> dic##name##Row;                    \
        std::vector<Row>& rows() { return list##name##Row; }                       \
        const std::vector<Row>& rows() const { return list##name##Row; }           \
        std::unordered_map<int32_t, const Row*>& dic() { return dic##name##Row; }  \
        const Row* Find(int32_t id) const {                                        \
            auto it = dic##name##Row.find(id);                                     \
            return it == dic##name##Row.end() ? nullptr : it->second;              \
        }

#define MW_TABLE_END \
    }                \
    ;

MW_TABLE_BEGIN(config)
MW_TABLE_END
MW_TABLE_BEGIN(dailylevel)
MW_TABLE_END
MW_TABLE_BEGIN(deco)
MW_TABLE_END
MW_TABLE_BEGIN(exchange)
MW_TABLE_END
MW_TABLE_BEGIN(food)
MW_TABLE_END
MW_TABLE_BEGIN(goods)
MW_TABLE_END
MW_TABLE_BEGIN(item)
MW_TABLE_END
MW_TABLE_BEGIN(mode)
    // The cooking-phase row of a level: the first of list positions 0-2 (levels 1-10, the first dish) or
    // 3-5 (every later dish) whose phase holds the level's position inside its dish; nothing if none.
    const Table_modeRow* GetRowByLevel(int32_t level) const;
    // The row with id eMode for the first dish (dish index 0), eMode + 3 for every later dish; nothing
    // (logged) when the table has no such row.
    const Table_modeRow* GetRowByMode(int32_t eMode, int32_t nCurrentLevelIndex) const;
MW_TABLE_END
MW_TABLE_BEGIN(shop)
MW_TABLE_END
MW_TABLE_BEGIN(stringtable)
MW_TABLE_END

#undef MW_TABLE_BEGIN
#undef MW_TABLE_END

// Reads a table file. A row that is not an object, lacks its id or has a field of the wrong type is
// skipped with a warning; a file without the row list is not a table.
template <class TableT>
    requires requires { TableT::kListKey; }
bool ReadJson(const nlohmann::json& j, TableT& table, JsonReadReport& report) {
    if (!j.is_object()) {
        report.error = "the file is not one JSON object";
        return false;
    }
    auto it = j.find(TableT::kListKey);
    if (it == j.end() || !it->is_array()) {
        report.error = "no row list \"" + std::string(TableT::kListKey) + "\"";
        return false;
    }
    auto& rows = table.rows();
    rows.clear();
    rows.reserve(it->size());
    size_t index = 0;
    for (const auto& e : *it) {
        const std::string where = "[" + std::string(TableT::kRowKind) + "] row " + std::to_string(index++);
        if (!e.is_object()) {
            report.warnings.push_back(where + " skipped: not an object");
            continue;
        }
        if (auto id = e.find("id"); id == e.end() || id->is_null()) {
            report.warnings.push_back(where + " skipped: no id");
            continue;
        }
        typename TableT::Row row;
        jsonread::FieldReader reader(e);
        row.VisitFields(reader);
        if (!reader.ok()) {
            report.warnings.push_back(where + " skipped: " + reader.error());
            continue;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace mw
