#include "data/table/Tables.h"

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
    int32_t m = 0;
    size_t first = 0;
    if (level <= GameConfig::FIRST_FOOD_LEVEL_RANGE) {
        m = (level - 1) % GameConfig::FIRST_FOOD_LEVEL_RANGE;
    } else {
        m = (level - GameConfig::FIRST_FOOD_LEVEL_RANGE - 1) % GameConfig::FOOD_LEVEL_RANGE;
        first = 3;
    }
    for (size_t i = first; i < first + 3 && i < listmodeRow.size(); ++i) {
        const auto& row = listmodeRow[i];
        if (row.start_level - 1 <= m && m <= row.end_level - 1) return &row;
    }
    return nullptr;
}

const Table_modeRow* Table_mode::GetRowByMode(int32_t eMode, int32_t nCurrentLevelIndex) const {
    const int32_t id = nCurrentLevelIndex > 0 ? eMode + 3 : eMode;
    if (const auto* row = Find(id)) return row;
    log::Error("Table_mode has no row for mode " + std::to_string(eMode) + " [ id = " + std::to_string(id) + " ]");
    return nullptr;
}

}  // namespace mw
