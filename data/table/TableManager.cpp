/*
 * Turns ten JSON assets into rows linked by pointers, in strict passes: read the tables, index
 * them by id, resolve the references, then run the Init hooks. The order matters because
 * references are found through the id maps, and the maps point straight into the row vectors,
 * which must not grow or move afterwards. One LoadResult travels through the passes gathering
 * skipped rows, and a copy stays behind for later queries. The getters answer from the maps alone,
 * so they find nothing until indexing is done.
 */
#include "data/table/TableManager.h"

#include <utility>

#include "platform/core/Log.h"

namespace mw {
namespace {

// The map is asked before EMPTY is tested, so a row that really had id -999 would still be
// returned. Without such a row -999 gives null silently, while a missing 57, say, gives null and a
// log entry.
template <class TableT>
const typename TableT::Row* Lookup(const TableT& table, int32_t id) {
    if (const auto* row = table.Find(id)) return row;
    if (id != TableManager::EMPTY) {
        log::Error(std::string(TableT::kClassName) + " is null [ id = " + std::to_string(id) +
                   ", \nStackTraceInfo\n" + log::CallStack(2));
    }
    return nullptr;
}

}  // namespace

// Empty tables exist from the start, so the getters can dereference these pointers before a load
// or after a failed one and simply find no row.
TableManager::TableManager()
    : config(std::make_unique<Table_config>()),
      dailylevel(std::make_unique<Table_dailylevel>()),
      deco(std::make_unique<Table_deco>()),
      exchange(std::make_unique<Table_exchange>()),
      food(std::make_unique<Table_food>()),
      goods(std::make_unique<Table_goods>()),
      item(std::make_unique<Table_item>()),
      mode(std::make_unique<Table_mode>()),
      shop(std::make_unique<Table_shop>()),
      stringtable(std::make_unique<Table_stringtable>()) {}

TableManager::~TableManager() = default;

// Swaps in the freshly read table, or an empty one on failure, so the pointer is not left null.
// The new rows cannot be found by id until Index has run.
template <class TableT>
bool TableManager::LoadData(std::unique_ptr<TableT>& table, LoadResult& result) {
    std::vector<std::string> warnings;
    auto loaded = JsonManager::Instance()->Load<TableT>(TableT::kAssetName, &warnings);
    for (auto& w : warnings) {
        // Logged first, because the text is moved into the result afterwards.
        log::Error(w);
        result.skipped.push_back(std::move(w));
    }
    if (!loaded) {
        table = std::make_unique<TableT>();
        // The first failure keeps the name: if deco and shop both fail, failedTable stays "deco".
        if (result.failedTable.empty()) result.failedTable = std::string(TableT::kAssetName);
        return false;
    }
    table = std::move(loaded);
    return true;
}

// The first row of an id in file order wins: ids 5, 7, 5 leave 5 and 7, and the third row is
// reported. A repeated id does not fail the load.
template <class TableT>
void TableManager::Index(TableT& table, LoadResult& result) {
    auto& rows = table.rows();
    auto& dic = table.dic();
    dic.clear();
    // First collect the ids, dropping later rows that repeat one, then point the map into the final list
    // (erasing from the list would move rows the map already points at).
    std::unordered_map<int32_t, bool> seen;
    std::vector<typename TableT::Row> kept;
    kept.reserve(rows.size());
    for (auto& row : rows) {
        if (!seen.emplace(row.id, true).second) {
            std::string text = "[" + std::string(TableT::kRowKind) + "] class have same id = " + std::to_string(row.id);
            log::Error(text);
            result.skipped.push_back(std::move(text));
            continue;
        }
        kept.push_back(std::move(row));
    }
    rows = std::move(kept);
    // The loop must bind by reference: with a copy, the map would hold the address of a loop
    // variable.
    for (const auto& row : rows) dic.emplace(row.id, &row);
}

TableManager::LoadResult TableManager::LoadAllData(DelegateLoadComplete del) {
    if (_bLoadComplete) return lastResult_;
    delegateLoadComplete = std::move(del);

    LoadResult result;
    bool ok = true;
    // &= does not short-circuit, so the remaining tables are still read after a failure and their
    // warnings appear in the same attempt.
    ok &= LoadData(config, result);
    ok &= LoadData(dailylevel, result);
    ok &= LoadData(deco, result);
    ok &= LoadData(exchange, result);
    ok &= LoadData(food, result);
    ok &= LoadData(goods, result);
    ok &= LoadData(item, result);
    ok &= LoadData(mode, result);
    ok &= LoadData(shop, result);
    ok &= LoadData(stringtable, result);
    if (!ok) {
        result.message = "The game data could not be read (table \"" + result.failedTable + "\").";
        log::Error(result.message);
        // Releases the callback and whatever it captured; a retry passes its own.
        delegateLoadComplete = nullptr;
        lastResult_ = result;
        return result;
    }

    Index(*config, result);
    Index(*dailylevel, result);
    Index(*deco, result);
    Index(*exchange, result);
    Index(*food, result);
    Index(*goods, result);
    Index(*item, result);
    Index(*mode, result);
    Index(*shop, result);
    Index(*stringtable, result);

    // Needs the item and stringtable maps, so it waits until indexing is over. The Init hooks that
    // follow can already use the _ref pointers.
    ResolveReferences();

    config->Init();
    dailylevel->Init();
    deco->Init();
    exchange->Init();
    food->Init();
    goods->Init();
    item->Init();
    mode->Init();
    shop->Init();
    stringtable->Init();

    result.ok = true;
    // Stored before the callback runs, so a callback that asks lastLoadResult sees this load's
    // outcome.
    lastResult_ = result;
    // Complete even without a callback: a second load would free rows that callers still point at.
    _bLoadComplete = true;
    // Moved to a local and the member reset before the call, since a moved-from std::function is
    // left in an unspecified state.
    if (auto callback = std::move(delegateLoadComplete)) {
        delegateLoadComplete = nullptr;
        callback();
    }
    return result;
}

void TableManager::ResolveReferences() {
    for (auto& row : dailylevel->rows()) {
        row.reward1_type_ref = GetitemRow(row.reward1_type);
        row.reward2_type_ref = GetitemRow(row.reward2_type);
    }
    for (auto& row : food->rows()) {
        row.name_ref = GetstringtableRow(row.name);
        row.sns_id_ref.clear();
        // A missing id still adds a null entry, so positions match the file: ids 10, 99, 12
        // without a row 99 give row 10, null, row 12.
        for (int32_t id : row.sns_id) row.sns_id_ref.push_back(GetstringtableRow(id));
        // The ids are given up here, so running this pass again on the same rows would leave the
        // reference lists empty.
        row.sns_id.clear();
        row.sns_id.shrink_to_fit();
        row.sns_comment_ref.clear();
        for (int32_t id : row.sns_comment) row.sns_comment_ref.push_back(GetstringtableRow(id));
        row.sns_comment.clear();
        row.sns_comment.shrink_to_fit();
    }
    for (auto& row : mode->rows()) {
        row.name_ref = GetstringtableRow(row.name);
        row.mission_title_ref = GetstringtableRow(row.mission_title);
    }
    for (auto& row : shop->rows()) {
        row.price_cash_aos_ref = GetstringtableRow(row.price_cash_aos);
        row.price_cash_ios_ref = GetstringtableRow(row.price_cash_ios);
    }
}

const Table_configRow* TableManager::GetconfigRow(int32_t id) const { return Lookup(*config, id); }
const Table_dailylevelRow* TableManager::GetdailylevelRow(int32_t id) const { return Lookup(*dailylevel, id); }
const Table_decoRow* TableManager::GetdecoRow(int32_t id) const { return Lookup(*deco, id); }
const Table_exchangeRow* TableManager::GetexchangeRow(int32_t id) const { return Lookup(*exchange, id); }
const Table_foodRow* TableManager::GetfoodRow(int32_t id) const { return Lookup(*food, id); }
const Table_goodsRow* TableManager::GetgoodsRow(int32_t id) const { return Lookup(*goods, id); }
const Table_itemRow* TableManager::GetitemRow(int32_t id) const { return Lookup(*item, id); }
const Table_shopRow* TableManager::GetshopRow(int32_t id) const { return Lookup(*shop, id); }
const Table_stringtableRow* TableManager::GetstringtableRow(int32_t id) const { return Lookup(*stringtable, id); }

}  // namespace mw
