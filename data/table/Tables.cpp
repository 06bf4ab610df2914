#include "data/table/Tables.h"

#include <limits>

#include "data/GameConfig.h"
#include "platform/core/Log.h"

namespace mw {

const std::string& Table_stringtableRow::GetLocalString(int32_t language) const {
    if (language == LANGUAGE_JAPANESE) return Japanese;
    if (language == LANGUAGE_KOREAN) return Korean;
    return English;
}

std::string Table_shopRow::GetPriceCash(int32_t language) const {
    if (!price_cash_aos_ref) return {};
    return price_cash_aos_ref->GetLocalString(language);
}

const Table_modeRow* Table_mode::GetRowByLevel(int32_t level) const {
    // Wide arithmetic: the level and the rows' bounds may lie anywhere in 32 bits.
    int64_t m = 0;
    size_t first = 0;
    if (level <= GameConfig::FIRST_FOOD_LEVEL_RANGE) {
        m = (int64_t{level} - 1) % GameConfig::FIRST_FOOD_LEVEL_RANGE;
    } else {
        m = (int64_t{level} - GameConfig::FIRST_FOOD_LEVEL_RANGE - 1) % GameConfig::FOOD_LEVEL_RANGE;
        first = 3;
    }
    for (size_t i = first; i < first + 3 && i < listmodeRow.size(); ++i) {
        const auto& row = listmodeRow[i];
        if (int64_t{row.start_level} - 1 <= m && m <= int64_t{row.end_level} - 1) return &row;
    }
    return nullptr;
}

const Table_modeRow* Table_mode::GetRowByMode(int32_t eMode, int32_t nCurrentLevelIndex) const {
    // A mode from a map may be any 32-bit value: one past the last id has no row.
    const int64_t id = nCurrentLevelIndex > 0 ? int64_t{eMode} + 3 : eMode;
    if (id <= std::numeric_limits<int32_t>::max()) {
        if (const auto* row = Find(static_cast<int32_t>(id))) return row;
    }
    log::Error("Table_mode has no row for mode " + std::to_string(eMode) + " [ id = " + std::to_string(id) + " ]");
    return nullptr;
}

}  // namespace mw
