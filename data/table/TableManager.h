#pragma once
// Loads the ten data tables once at start-up, indexes them by id, resolves their cross-references and
// answers lookups while the main scene runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/table/Tables.h"
#include "shell/SingletonForSceneObject.h"

namespace mw {

struct TableProblem;
struct TableCheckOptions;

// A component singleton of the main scene; PellmoorAwake does nothing, the start-up chain calls LoadAllData.
class TableManager : public SingletonForSceneObject<TableManager> {
public:
    static constexpr int32_t EMPTY = -999;  // the id that is never reported as missing

    using DelegateLoadComplete = std::function<void()>;

    // What a load came to. A failed load names the table; start-up turns it into a message for the
    // player instead of waiting for a completion that never comes.
    struct LoadResult {
        bool ok = false;
        std::string failedTable;            // asset name of the table that could not be read
        std::string message;                // one line for the log and the player's message
        std::vector<std::string> skipped;   // rows left out (bad rows, repeated ids)
    };

    TableManager();
    ~TableManager() override;

    // Loads, indexes and resolves the ten tables, then runs del once. Once a load has completed, later
    // calls do nothing and never run their callback. When a table cannot be read del is not run, nothing
    // is indexed, and a later call tries again.
    LoadResult LoadAllData(DelegateLoadComplete del);
    bool isLoadComplete() const { return _bLoadComplete; }
    const LoadResult& lastLoadResult() const { return lastResult_; }

    // Lookups: the row, or nothing. A missing id other than EMPTY is logged with the call stack.
    const Table_configRow* GetconfigRow(int32_t id) const;
    const Table_dailylevelRow* GetdailylevelRow(int32_t id) const;
    const Table_decoRow* GetdecoRow(int32_t id) const;
    const Table_exchangeRow* GetexchangeRow(int32_t id) const;
    const Table_foodRow* GetfoodRow(int32_t id) const;
    const Table_goodsRow* GetgoodsRow(int32_t id) const;
    const Table_itemRow* GetitemRow(int32_t id) const;
    const Table_shopRow* GetshopRow(int32_t id) const;
    const Table_stringtableRow* GetstringtableRow(int32_t id) const;

    const Table_deco& Getdeco() const { return *deco; }
    const Table_item& Getitem() const { return *item; }
    const Table_mode& Getmode() const { return *mode; }
    const Table_stringtable& Getstringtable() const { return *stringtable; }

private:
    // The content checker walks every table.
    friend std::vector<TableProblem> CheckTables(const TableManager& tables, const TableCheckOptions& options);

    template <class TableT>
    bool LoadData(std::unique_ptr<TableT>& table, LoadResult& result);
    template <class TableT>
    void Index(TableT& table, LoadResult& result);
    void ResolveReferences();

    DelegateLoadComplete delegateLoadComplete;
    std::unique_ptr<Table_config> config;
    std::unique_ptr<Table_dailylevel> dailylevel;
    std::unique_ptr<Table_deco> deco;
    std::unique_ptr<Table_exchange> exchange;
    std::unique_ptr<Table_food> food;
    std::unique_ptr<Table_goods> goods;
    std::unique_ptr<Table_item> item;
    std::unique_ptr<Table_mode> mode;
    std::unique_ptr<Table_shop> shop;
    std::unique_ptr<Table_stringtable> stringtable;
    bool _bLoadComplete = false;
    LoadResult lastResult_;
};

}  // namespace mw
