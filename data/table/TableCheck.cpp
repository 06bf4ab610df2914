/*
 * Cross-checks the loaded tables against each other and against the ids and ranges the game relies
 * on, and returns a list of problems instead of stopping at the first. CheckTables builds a
 * short-lived Checker over the table manager's tables, and its Run calls one method per table,
 * each adding to a shared list. Several checks lean on config values, and a missing config row
 * counts as 0 there, so one absent row can lead to further reports. Checks that a level has a map
 * run only when the options supply a levelExists callback.
 */
#include "data/table/TableCheck.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

#include "data/GameConfig.h"

namespace mw {
namespace {

// The messages in Config spell out this count as text, so change both together; the same holds for
// kModeRows and its message in Modes.
constexpr int32_t kConfigRows = 34;
constexpr int32_t kDays = 31;
constexpr int32_t kModeRows = 6;
constexpr size_t kPhotoComments = 4;
// Missing rows listed one by one before the rest are only counted: how many a table may lack comes
// from a config value.
constexpr int64_t kListedMissingRows = 20;

// Decoration id ranges by category; the bounds themselves are never valid ids.
constexpr std::array<std::pair<int32_t, int32_t>, 9> kDecoRanges = {{
    {0, 99}, {100, 199}, {200, 299}, {300, 399}, {400, 499}, {500, 599}, {10000, 10099}, {10100, 10199}, {10200, 10299},
}};

// Items splits this list at 100: kinds up to 100 count as boosters, those above as in-level items.
constexpr std::array<int32_t, 7> kItemKinds = {1, 2, 3, 101, 102, 103, 104};

std::string Row(int32_t id) { return "row " + std::to_string(id); }

// The dish index of a level: 0 for levels 1-10, then one per 15 levels. Wide, for levels near the limit.
int64_t DishOfLevel(int64_t level) {
    if (level <= GameConfig::FIRST_FOOD_LEVEL_RANGE) return 0;
    const int64_t rest = level - GameConfig::FIRST_FOOD_LEVEL_RANGE;
    // Adding the range less one rounds the division up. With ranges 10 and 15, level 11 gives (1 +
    // 14) / 15 = 1, level 25 gives 29 / 15 = 1 and level 26 gives 30 / 15 = 2.
    return (rest + GameConfig::FOOD_LEVEL_RANGE - 1) / GameConfig::FOOD_LEVEL_RANGE;
}

// Holds references only, so the options and the tables must outlive it.
class Checker {
public:
    Checker(const TableCheckOptions& options, const Table_config& config,
            const Table_dailylevel& daily, const Table_deco& deco, const Table_exchange& exchange,
            const Table_food& food, const Table_goods& goods, const Table_item& item, const Table_mode& mode,
            const Table_shop& shop, const Table_stringtable& strings)
        : options_(options), config_(config), daily_(daily), deco_(deco), exchange_(exchange),
          food_(food), goods_(goods), item_(item), mode_(mode), shop_(shop), strings_(strings) {}

    // Moves the list out at the end, so a Checker is good for one Run. The order of the calls is
    // the order of the problems in the result.
    std::vector<TableProblem> Run() {
        Config();
        Daily();
        Deco();
        Exchange();
        Food();
        Goods();
        Items();
        Modes();
        Shop();
        Strings();
        return std::move(problems_);
    }

private:
    // An empty where means the problem belongs to the table as a whole and not to one row.
    void Add(std::string table, std::string where, std::string message) {
        problems_.push_back({std::move(table), std::move(where), std::move(message)});
    }

    // Returns 0 for a missing row, which lets the comparisons in Config and Food go on without a
    // null check of their own.
    int32_t ConfigValue(int32_t id) const {
        const auto* row = config_.Find(id);
        return row ? row->value : 0;
    }

    // Looks the id up itself. Callers use it once a row's linked text is null, and nothing is
    // added if the id is in the string table after all.
    void NeedString(const std::string& table, const std::string& where, std::string_view field, int32_t id) {
        if (!strings_.Find(id)) {
            Add(table, where, std::string(field) + " " + std::to_string(id) + " is not in the string table");
        }
    }

    void Config() {
        for (int32_t id = 1; id <= kConfigRows; ++id) {
            if (!config_.Find(id)) Add("config", Row(id), "missing; the game reads rows 1 to 34");
        }
        // Rows the game divides by or counts with.
        for (int32_t id : {1, 5, 6, 10, 21, 28, 34}) {
            // Find comes first so that an absent row, already reported above, is not also reported
            // as having value 0.
            if (config_.Find(id) && ConfigValue(id) < 1) {
                Add("config", Row(id), "value " + std::to_string(ConfigValue(id)) + " must be at least 1");
            }
        }
        // Equal values are a problem too. If both rows are absent this compares 0 with 0 and
        // reports the cap besides the two missing rows.
        if (ConfigValue(7) <= ConfigValue(11)) {
            Add("config", Row(7), "the coin cap must be above the starting coins (row 11)");
        }
        if (ConfigValue(15) <= ConfigValue(16)) {
            Add("config", Row(15), "the credit cap must be above the starting credits (row 16)");
        }
        // The first test keeps the remainder from dividing by 0. With row 28 at 5, a row 30 of 10
        // passes and 12 leaves 2 and is reported; an absent row 30 reads as 0 and passes.
        if (ConfigValue(28) > 0 && ConfigValue(30) % ConfigValue(28) != 0) {
            Add("config", Row(30), "the away-time cap must be a whole number of row 28's units");
        }
        const int32_t lastLevel = ConfigValue(8);
        if (lastLevel < 1) {
            Add("config", Row(8), "the last level must be at least 1");
        } else if (options_.levelExists) {
            // The counter is 64 bits wide because a last level at the 32-bit maximum would
            // overflow a 32-bit counter on its final step.
            for (int64_t level = 1; level <= lastLevel; ++level) {
                if (!options_.levelExists(static_cast<int32_t>(level))) {
                    Add("config", Row(8), "the last level is " + std::to_string(lastLevel) + " but level " +
                                              std::to_string(level) + " has no map");
                    // One gap is enough: a last level set far too high would otherwise add a
                    // problem for every level without a map.
                    break;
                }
            }
        }
    }

    void Daily() {
        for (int32_t day = 1; day <= kDays; ++day) {
            const auto* row = daily_.Find(day);
            if (!row) {
                Add("dailylevel", Row(day), "missing; every day of the month needs a row");
                continue;
            }
            // Kept in field order, so that index s + 1 gives the field's number in the message.
            const std::array<int32_t, 5> levels = {row->level1, row->level2, row->level3, row->level4, row->level5};
            for (size_t s = 0; s < levels.size(); ++s) {
                // A level below 1 is reported without asking the callback. With no callback this
                // lower bound is the only test made.
                if (levels[s] < 1 || (options_.levelExists && !options_.levelExists(levels[s]))) {
                    Add("dailylevel", Row(day), "level" + std::to_string(s + 1) + " = " + std::to_string(levels[s]) +
                                                    " has no map");
                }
            }
            for (auto [type, count, field] : {std::tuple{row->reward1_type, row->reward1_count, "reward1"},
                                              std::tuple{row->reward2_type, row->reward2_count, "reward2"}}) {
                // The reward type is looked up as an item table id, so a reward of a new type
                // needs an item row first.
                if (!item_.Find(type)) {
                    Add("dailylevel", Row(day), std::string(field) + "_type " + std::to_string(type) + " is not an item row");
                }
                if (count < 1) Add("dailylevel", Row(day), std::string(field) + "_count must be at least 1");
            }
        }
        // The loop above asks only for days 1 to 31; this one finds the extra rows it never looks
        // at.
        for (const auto& row : daily_.rows()) {
            if (row.id < 1 || row.id > kDays) Add("dailylevel", Row(row.id), "the id is a day of the month, 1 to 31");
        }
    }

    void Deco() {
        for (const auto& row : deco_.rows()) {
            // Both comparisons are strict, so 98 and 101 pass while 99 and 100 lie in no range.
            const bool inRange = std::any_of(kDecoRanges.begin(), kDecoRanges.end(),
                                             [&](auto r) { return row.id > r.first && row.id < r.second; });
            if (!inRange) Add("deco", Row(row.id), "the id lies in no decoration category");
            if (row.depth_type != 0 && row.depth_type != 1) {
                Add("deco", Row(row.id), "depth_type " + std::to_string(row.depth_type) + " is not 0 or 1");
            }
            if (row.cost < 0) Add("deco", Row(row.id), "the cost is below 0");
        }
        if (!deco_.Find(1)) Add("deco", Row(1), "missing; the decoration tutorial places decoration 1");
    }

    void Exchange() {
        int32_t expected = 1;
        for (const auto& row : exchange_.rows()) {
            if (row.id != expected) {
                Add("exchange", Row(row.id), "exchange ids run 1, 2, ... in file order; expected " +
                                                 std::to_string(expected));
            }
            // Advances even after a mismatch, so one gap marks all the rows behind it: ids 1, 3, 4
            // report row 3 (expected 2) and row 4 (expected 3).
            ++expected;
            if (row.from_coins < 1 || row.to_credits < 1) {
                Add("exchange", Row(row.id), "from_coins and to_credits must be at least 1");
            }
            if (row.bonus_rate < 0) Add("exchange", Row(row.id), "bonus_rate is below 0");
        }
        if (exchange_.rows().empty()) Add("exchange", "", "the shop's credit tab needs at least one row");
    }

    void Food() {
        // An absent or negative last level is raised to 1, which is dish 0, so at least food row 0
        // is always required.
        const int64_t lastDish = DishOfLevel(std::max(1, ConfigValue(8)));
        // A set, so a repeated id counts once; ids outside 0 to lastDish are left out. Both matter
        // for the subtraction below to give the true number of missing dishes.
        std::set<int32_t> present;
        for (const auto& row : food_.rows()) {
            if (row.id >= 0 && row.id <= lastDish) present.insert(row.id);
        }
        // For a last level of 70 the last dish is 4; if only rows 0 and 2 are present, 5 - 2 = 3
        // are missing.
        const int64_t missing = lastDish + 1 - static_cast<int64_t>(present.size());
        int64_t listed = 0;
        // Each step either skips a present dish or lists a missing one, so the loop ends after at
        // most the present rows plus 20 steps, however large lastDish is.
        for (int64_t dish = 0; dish <= lastDish && listed < missing && listed < kListedMissingRows; ++dish) {
            if (present.count(static_cast<int32_t>(dish))) continue;
            Add("food", Row(static_cast<int32_t>(dish)), "missing; every dish up to the last level's needs a row");
            ++listed;
        }
        // With 50 dishes missing, 20 have been listed by now and this line reports the other 30.
        if (missing > listed) {
            Add("food", "", std::to_string(missing - listed) + " more dishes up to " + std::to_string(lastDish) +
                                " are missing; every dish up to the last level's needs a row");
        }
        for (const auto& row : food_.rows()) {
            const std::string where = Row(row.id);
            if (!row.name_ref) Add("food", where, "name " + std::to_string(row.name) + " is not in the string table");
            if (row.mood_type != 0 && row.mood_type != 1) {
                Add("food", where, "mood_type " + std::to_string(row.mood_type) + " is not 0 or 1");
            }
            // The three lists are parallel, one position per comment, so their lengths must agree.
            if (row.sns_id_ref.size() != row.sns_profile.size() || row.sns_comment_ref.size() != row.sns_profile.size()) {
                Add("food", where, "sns_profile, sns_id and sns_comment need one entry per comment each");
            }
            if (row.sns_profile.size() > kPhotoComments) Add("food", where, "a post shows at most 4 comments");
            // This loop and the next each run to their own list's size, so they stay in bounds
            // even when the lengths differ.
            for (size_t i = 0; i < row.sns_id_ref.size(); ++i) {
                if (!row.sns_id_ref[i]) Add("food", where, "sns_id entry " + std::to_string(i) + " is not in the string table");
            }
            for (size_t i = 0; i < row.sns_comment_ref.size(); ++i) {
                if (!row.sns_comment_ref[i]) {
                    Add("food", where, "sns_comment entry " + std::to_string(i) + " is not in the string table");
                }
            }
            if (row.sns_image < 0) Add("food", where, "sns_image is below 0");
        }
    }

    void Goods() {
        // Only the rows read by a fixed id are checked; other goods rows are not looked at.
        for (int32_t id : {Table_goodsRow::CONTINUE, 3}) {
            const auto* row = goods_.Find(id);
            if (!row) {
                Add("goods", Row(id), "missing; the continue (row 0) and the lives refill (row 3) are read by id");
            } else if (row->cost < 1) {
                Add("goods", Row(id), "the cost must be at least 1");
            }
        }
    }

    void Items() {
        // Unlock level to booster kind. It must be filled completely by the first loop before the
        // second compares in-level items with it.
        std::map<int32_t, int32_t> boosterUnlock;
        for (int32_t kind : kItemKinds) {
            const auto* row = item_.Find(kind);
            if (!row) {
                Add("item", Row(kind), "missing; every held item kind needs a row");
                continue;
            }
            if (row->value < 1) Add("item", Row(kind), "a pack must hold at least 1 item");
            if (row->cost_ad > row->cost) Add("item", Row(kind), "cost_ad is above cost");
            if (row->unlock_level < 1) Add("item", Row(kind), "unlock_level must be at least 1");
            if (row->init_count < 0) Add("item", Row(kind), "init_count is below 0");
            // If two boosters share a level the later kind replaces the earlier one, and the clash
            // message below names that later kind.
            if (kind <= 100) boosterUnlock[row->unlock_level] = kind;
        }
        // One stored "last unlock" value serves boosters and in-level items: a shared level loses one notice.
        for (int32_t kind : kItemKinds) {
            const auto* row = item_.Find(kind);
            // The row is tested again because a missing kind was reported above but is still in
            // the list. For example, booster 2 and item 102 both unlocking at level 8 give one
            // problem, on row 102.
            if (kind > 100 && row && boosterUnlock.count(row->unlock_level)) {
                Add("item", Row(kind), "unlocks at level " + std::to_string(row->unlock_level) + " like booster " +
                                           std::to_string(boosterUnlock[row->unlock_level]) +
                                           "; only one unlock shows per level");
            }
        }
    }

    void Modes() {
        const auto& rows = mode_.rows();
        // A wrong count does not end the check: the rows that exist are still examined below.
        if (static_cast<int32_t>(rows.size()) != kModeRows) {
            Add("mode", "", "needs exactly 6 rows: three phases of the first dish, three of every later dish");
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& row = rows[i];
            const std::string where = Row(row.id);
            // The id must equal the position because the phase check below picks its rows by
            // position: 0 to 2 for the first dish, 3 to 5 for later ones.
            if (row.id != static_cast<int32_t>(i)) Add("mode", where, "the rows must be ids 0 to 5 in file order");
            // The three modes repeat per group, so rows 3, 4 and 5 must again hold modes 0, 1 and
            // 2.
            if (row.mode != static_cast<int32_t>(i % 3)) {
                Add("mode", where, "mode " + std::to_string(row.mode) + " should be " + std::to_string(i % 3) +
                                       " (preparation, cooking, plating)");
            }
            if (!row.name_ref) NeedString("mode", where, "name", row.name);
            if (!row.mission_title_ref) NeedString("mode", where, "mission_title", row.mission_title);
        }
        // Every level position of a dish belongs to exactly one phase.
        for (auto [first, count] : {std::pair<size_t, int32_t>{0, GameConfig::FIRST_FOOD_LEVEL_RANGE},
                                    std::pair<size_t, int32_t>{3, GameConfig::FOOD_LEVEL_RANGE}}) {
            for (int32_t pos = 1; pos <= count; ++pos) {
                int32_t owners = 0;
                // The size test keeps a table with fewer than 6 rows in bounds; positions whose
                // rows are absent then show up as lying in 0 phases.
                for (size_t i = first; i < first + 3 && i < rows.size(); ++i) {
                    if (rows[i].start_level <= pos && pos <= rows[i].end_level) ++owners;
                }
                // Finds gaps and overlaps alike. Phases 1-3, 4-6 and 6-10 put position 6 in 2
                // phases; with 1-3, 5-6 and 7-10 position 4 lies in 0.
                if (owners != 1) {
                    Add("mode", "", "level " + std::to_string(pos) + " of " + (first == 0 ? "the first dish" : "a later dish") +
                                        " lies in " + std::to_string(owners) + " phases; it must lie in one");
                }
            }
        }
    }

    void Shop() {
        for (int32_t id : {2001, 2002, 2003, 2004, 2005, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108, 2109}) {
            const auto* row = shop_.Find(id);
            if (!row) {
                Add("shop", Row(id), "missing; every store product needs a row");
                continue;
            }
            // Both store price texts are checked on any platform, so one run covers the tables for
            // Android and iOS.
            if (!row->price_cash_aos_ref) NeedString("shop", Row(id), "price_cash_aos", row->price_cash_aos);
            if (!row->price_cash_ios_ref) NeedString("shop", Row(id), "price_cash_ios", row->price_cash_ios);
            // The coin amount is required only of products 2001 to 2005; the 21xx products may
            // give none.
            if (id <= 2005 && row->coin < 1) Add("shop", Row(id), "a coin product must give at least 1 coin");
        }
    }

    void Strings() {
        for (int32_t id : RequiredStringIds()) {
            if (!strings_.Find(id)) Add("stringtable", Row(id), "missing; the game shows this text by id");
        }
        // Goes through every row of the table, so an empty text is reported even for an id that is
        // not in the required list.
        for (const auto& row : strings_.rows()) {
            if (row.Korean.empty() || row.English.empty() || row.Japanese.empty()) {
                Add("stringtable", Row(row.id), "needs a text in all three languages");
            }
        }
    }

    const TableCheckOptions& options_;
    const Table_config& config_;
    const Table_dailylevel& daily_;
    const Table_deco& deco_;
    const Table_exchange& exchange_;
    const Table_food& food_;
    const Table_goods& goods_;
    const Table_item& item_;
    const Table_mode& mode_;
    const Table_shop& shop_;
    const Table_stringtable& strings_;
    std::vector<TableProblem> problems_;
};

}  // namespace

// Built on the first call and then shared by reference. An id for a text that is fetched by number
// belongs in this list, or its absence goes unreported.
const std::vector<int32_t>& RequiredStringIds() {
    static const std::vector<int32_t> ids = [] {
        std::vector<int32_t> v = {1,      2,      3,      6,      8,      9,      10,     11,     12,     13,
                                  14,     15,     20,     171,    172,    173,    174,    181,    182,    183,
                                  184,    223,    567,    568,    596,    597,    598,    1002,   1003,   1004,
                                  1005,   1006,   1007,   10000,  20007,  130000, 130001, 130003, 130004, 130005,
                                  130006, 130007, 140000, 150003, 150004, 150005, 150006, 150010, 160003, 160100,
                                  160101, 160102, 160103, 160109, 160110, 160111, 160112, 170003, 170004, 180008,
                                  180009, 180011, 190000, 190001, 190007, 190012, 190015, 190016, 200000, 200010,
                                  200011, 210106, 210107};
        for (int32_t id = 120000; id <= 120015; ++id) v.push_back(id);
        v.push_back(190017);  // a level that cannot be loaded
        for (int32_t id = 150100; id <= 150110; ++id) v.push_back(id);  // the options and the sign-in panel
        // Sorting makes the missing texts come out in ascending id order. Duplicates are not
        // removed, so an id entered twice would be reported twice.
        std::sort(v.begin(), v.end());
        return v;
    }();
    return ids;
}

// Each of the ten table pointers is dereferenced without a test, so the manager must have loaded
// them all before this call.
std::vector<TableProblem> CheckTables(const TableManager& tm, const TableCheckOptions& options) {
    return Checker(options, *tm.config, *tm.dailylevel, *tm.deco, *tm.exchange, *tm.food, *tm.goods, *tm.item,
                   *tm.mode, *tm.shop, *tm.stringtable)
        .Run();
}

}  // namespace mw
