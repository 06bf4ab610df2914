// Loading the ten tables: indexing, cross-references, bad and repeated rows, missing files, lookups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "data/table/TableCheck.h"
#include "data/table/TableManager.h"
#include "data/table/TableTestSupport.h"

namespace mw {
namespace {

using ::testing::HasSubstr;
using testing::LogCapture;
using testing::ScopedAssetSource;

// A small, complete set of tables.
void AddTables(testing::MemoryAssetSource& s) {
    // The tables refer to one another by id: the reward types 1 and 101 are item ids, food uses
    // strings 500 to 504, mode uses 600 and 601, and shop uses 700 and 701. Removing a row here
    // leaves a reference elsewhere unresolved.
    s.assets["config"] = R"({"listconfigRow":[{"id":1,"value":60},{"id":13,"value":7}]})";
    s.assets["dailylevel"] =
        R"({"listdailylevelRow":[{"id":1,"level1":1,"level2":2,"level3":3,"level4":4,"level5":5,
            "reward1_type":1,"reward1_count":1,"reward2_type":101,"reward2_count":2}]})";
    s.assets["deco"] = R"({"listdecoRow":[{"id":1,"cost":20,"depth_type":0},{"id":101,"cost":40,"depth_type":1}]})";
    s.assets["exchange"] = R"({"listexchangeRow":[{"id":1,"from_coins":100,"to_credits":10,"bonus_rate":0}]})";
    // The three sns lists run in parallel: entry i of each belongs to the same comment, so they
    // have the same length.
    s.assets["food"] =
        R"({"listfoodRow":[{"id":0,"name":500,"sns_image":0,"sns_likes":9,"sns_profile":[2,0],
            "sns_id":[501,502],"sns_comment":[503,504],"mood_type":1}]})";
    s.assets["goods"] = R"({"listgoodsRow":[{"id":0,"type":0,"cost":100,"cost_sale":0,"value":0}]})";
    s.assets["item"] =
        R"({"listitemRow":[{"id":1,"cost":300,"cost_ad":200,"value":3,"unlock_level":6,"init_count":1},
            {"id":101,"cost":300,"cost_ad":200,"value":3,"unlock_level":7,"init_count":1}]})";
    // Start and end are positions within a dish, counted from 1, not level numbers. Rows 0 to 2
    // split the ten levels of the first dish into 1-3, 4-7 and 8-10; rows 3 to 5 split the fifteen
    // of every later dish into 1-5, 6-10 and 11-15.
    s.assets["mode"] = R"({"listmodeRow":[
        {"id":0,"mode":0,"name":600,"start_level":1,"end_level":3,"mission_title":601},
        {"id":1,"mode":1,"name":600,"start_level":4,"end_level":7,"mission_title":601},
        {"id":2,"mode":2,"name":600,"start_level":8,"end_level":10,"mission_title":601},
        {"id":3,"mode":0,"name":600,"start_level":1,"end_level":5,"mission_title":601},
        {"id":4,"mode":1,"name":600,"start_level":6,"end_level":10,"mission_title":601},
        {"id":5,"mode":2,"name":600,"start_level":11,"end_level":15,"mission_title":601}]})";
    s.assets["shop"] = R"({"listshopRow":[{"id":2001,"coin":100,"price_cash_aos":700,"price_cash_ios":701}]})";
    s.assets["stringtable"] = R"({"liststringtableRow":[
        {"id":500,"Korean":"오므라이스","English":"Omelette Rice","Japanese":"オムライス"},
        {"id":501,"Korean":"a","English":"nacho","Japanese":"c"},
        {"id":502,"Korean":"a","English":"mina","Japanese":"c"},
        {"id":503,"Korean":"a","English":"fluffy","Japanese":"c"},
        {"id":504,"Korean":"a","English":"yum","Japanese":"c"},
        {"id":600,"Korean":"재료","English":"Preparing","Japanese":"下ごしらえ"},
        {"id":601,"Korean":"준비","English":"Get ready","Japanese":"準備"},
        {"id":700,"Korean":"₩1,200","English":"$0.99","Japanese":"¥160"},
        {"id":701,"Korean":"₩1,300","English":"$1.09","Japanese":"¥170"}]})";
}

// Every test gets a new fixture and so a new full set of tables. A test that needs other data
// edits source->assets before it calls LoadAllData, since the texts are read during the load.
class TableManagerTest : public ::testing::Test {
protected:
    TableManagerTest() { AddTables(*source); }
    ScopedAssetSource source;
};

TEST_F(TableManagerTest, LoadsIndexesAndResolvesReferences) {
    // A manager of the test's own instead of the singleton, so that the load really starts from
    // nothing.
    TableManager tm;
    int calls = 0;
    const auto result = tm.LoadAllData([&] { ++calls; });
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tm.isLoadComplete());
    EXPECT_TRUE(result.skipped.empty());

    ASSERT_NE(tm.GetconfigRow(13), nullptr);
    EXPECT_EQ(tm.GetconfigRow(13)->value, 7);
    EXPECT_EQ(tm.GetgoodsRow(Table_goodsRow::CONTINUE)->cost, 100);

    const auto* day = tm.GetdailylevelRow(1);
    ASSERT_NE(day, nullptr);
    // Compares addresses: a resolved reference is the very row the item table hands out, not an
    // equal copy.
    EXPECT_EQ(day->reward1_type_ref, tm.GetitemRow(1));
    EXPECT_EQ(day->reward2_type_ref, tm.GetitemRow(101));

    const auto* dish = tm.GetfoodRow(0);
    ASSERT_NE(dish, nullptr);
    ASSERT_NE(dish->name_ref, nullptr);
    EXPECT_EQ(dish->name_ref->English, "Omelette Rice");
    ASSERT_EQ(dish->sns_id_ref.size(), 2u);
    // The resolved lists keep the order of the ids, so 501 comes first and 502 second.
    EXPECT_EQ(dish->sns_id_ref[0]->English, "nacho");
    EXPECT_EQ(dish->sns_id_ref[1]->English, "mina");
    ASSERT_EQ(dish->sns_comment_ref.size(), 2u);
    EXPECT_EQ(dish->sns_comment_ref[1]->English, "yum");
    // The raw id lists are dropped once resolved; the profile list stays as read.
    EXPECT_TRUE(dish->sns_id.empty());
    EXPECT_TRUE(dish->sns_comment.empty());
    EXPECT_EQ(dish->sns_profile, (std::vector<int32_t>{2, 0}));

    const auto* phase = tm.Getmode().GetRowByLevel(1);
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->name_ref, tm.GetstringtableRow(600));
    EXPECT_EQ(phase->mission_title_ref, tm.GetstringtableRow(601));

    const auto* product = tm.GetshopRow(Table_shopRow::PRODUCT_1);
    ASSERT_NE(product, nullptr);
    // This is the text of string 700, the price_cash_aos id. String 701 holds another price, so a
    // mix-up of the two price columns would show.
    EXPECT_EQ(product->GetPriceCash(Table_stringtableRow::LANGUAGE_KOREAN), "₩1,200");
    EXPECT_EQ(product->price_cash_ios_ref, tm.GetstringtableRow(701));

    EXPECT_EQ(tm.Getdeco().rows().size(), 2u);
    EXPECT_EQ(tm.Getitem().rows().size(), 2u);
}

// A lookup that misses returns null in each case here; what differs is whether it is also reported
// as an error.
TEST_F(TableManagerTest, MissingIdIsLoggedWithTheCallStackExceptEmpty) {
    TableManager tm;
    ASSERT_TRUE(tm.LoadAllData([] {}).ok);
    {
        // The braces end this capture, so the one below starts empty and counts only its own two
        // errors.
        LogCapture log;
        EXPECT_EQ(tm.GetconfigRow(TableManager::EMPTY), nullptr);
        EXPECT_EQ(tm.GetstringtableRow(-999), nullptr);
        EXPECT_TRUE(log.entries.empty());
    }
    LogCapture log;
    EXPECT_EQ(tm.GetconfigRow(77), nullptr);
    EXPECT_EQ(tm.GetshopRow(2109), nullptr);
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), 2u);
    // Only the start of the message is compared, because the call stack that follows differs
    // between builds. The size check below then proves that something does follow.
    EXPECT_EQ(errors[0].rfind("Table_config is null [ id = 77, \nStackTraceInfo\n", 0), 0u) << errors[0];
    EXPECT_GT(errors[0].size(), std::string("Table_config is null [ id = 77, \nStackTraceInfo\n").size())
        << "no call stack after the marker";
    EXPECT_EQ(errors[1].rfind("Table_shop is null [ id = 2109, ", 0), 0u) << errors[1];
}

// The third row repeats id 5. It is dropped with a warning, listed in result.skipped under the
// same text, and the load still counts as successful, so the callback runs.
TEST_F(TableManagerTest, RepeatedIdKeepsTheFirstRowAndTheLoadCompletes) {
    source->assets["config"] = R"({"listconfigRow":[{"id":5,"value":1},{"id":6,"value":2},{"id":5,"value":3}]})";
    LogCapture log;
    TableManager tm;
    int calls = 0;
    const auto result = tm.LoadAllData([&] { ++calls; });
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.Contains("[configRow] class have same id = 5"));
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0], "[configRow] class have same id = 5");
    // The first row's 1, not the later row's 3.
    EXPECT_EQ(tm.GetconfigRow(5)->value, 1);
    EXPECT_EQ(tm.GetconfigRow(6)->value, 2);
}

// Each case puts one bad row between two good ones, so the test shows both that the bad row is
// left out and that reading goes on behind it.
TEST_F(TableManagerTest, BadRowsAreSkippedAndTheRestLoads) {
    struct Case {
        const char* what;
        const char* row;
        const char* warning;
    };
    // The numeric cases sit just outside what int32_t holds: 4294967296 is 2 to the 32nd and would
    // become 0 if it were cut to 32 bits, and -2147483649 is one below the minimum. A null id is
    // treated like an absent one.
    const Case cases[] = {
        {"not an object", R"(7)", "not an object"},
        {"no id", R"({"cost":1})", "no id"},
        {"null id", R"({"id":null,"cost":1})", "no id"},
        {"text for a number", R"({"id":9,"cost":"cheap"})", "field \"cost\" is not a 32-bit integer"},
        {"fraction", R"({"id":9,"cost":1.5})", "field \"cost\" is not a 32-bit integer"},
        {"past 32 bits", R"({"id":9,"cost":4294967296})", "field \"cost\" is not a 32-bit integer"},
        {"id past 32 bits", R"({"id":-2147483649})", "field \"id\" is not a 32-bit integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad row is the second in the list and is reported as "row 1", so the number is an
        // index from 0 and not an id. The last row carries a column the table does not know, which
        // must not add a second entry to result.skipped.
        source->assets["deco"] = std::string(R"({"listdecoRow":[{"id":1,"cost":20},)") + c.row +
                                 R"(,{"id":2,"cost":30,"unknown_column":"ignored"}]})";
        LogCapture log;
        TableManager tm;
        const auto result = tm.LoadAllData([] {});
        ASSERT_TRUE(result.ok);
        ASSERT_EQ(result.skipped.size(), 1u);
        EXPECT_THAT(result.skipped[0], HasSubstr("[decoRow] row 1 skipped"));
        EXPECT_THAT(result.skipped[0], HasSubstr(c.warning));
        EXPECT_TRUE(log.Contains("[decoRow] row 1 skipped"));
        ASSERT_EQ(tm.Getdeco().rows().size(), 2u);
        EXPECT_EQ(tm.GetdecoRow(1)->cost, 20);
        EXPECT_EQ(tm.GetdecoRow(2)->cost, 30);
    }
}

// A bad row costs only that row, but a table that cannot be read as a whole stops the load. The
// result names the table, and the callback stays unrun because it would announce tables that are
// not there.
TEST_F(TableManagerTest, UnreadableTableFailsTheLoadWithoutRunningTheCallback) {
    struct Case {
        const char* what;
        // Without a value the asset is removed altogether.
        std::optional<std::string> text;
        const char* logged;
    };
    // Only the absent file gives the "json is null" message. The last two cases are valid JSON of
    // the wrong shape and are still reported under the same "Parse error" prefix as broken text.
    const Case cases[] = {
        {"missing file", std::nullopt, "food json is null"},
        {"not JSON", std::string(R"({"listfoodRow":[{"id":0,)"), "food.json  Parse error["},
        {"no row list", std::string(R"({"rows":[]})"), "food.json  Parse error["},
        {"list is not an array", std::string(R"({"listfoodRow":{}})"), "food.json  Parse error["},
    };
    // The asset source is shared by all the cases while the manager is new in each. That works
    // because every case sets or erases "food" itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.text) {
            source->assets["food"] = *c.text;
        } else {
            source->assets.erase("food");
        }
        LogCapture log;
        TableManager tm;
        int calls = 0;
        const auto result = tm.LoadAllData([&] { ++calls; });
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failedTable, "food");
        EXPECT_THAT(result.message, HasSubstr("food"));
        EXPECT_EQ(calls, 0);
        EXPECT_FALSE(tm.isLoadComplete());
        EXPECT_TRUE(log.Contains(c.logged));
    }
}

TEST_F(TableManagerTest, FailedLoadCanBeRetriedOnceTheFileIsThere) {
    // A copy, since erasing the entry destroys the stored string.
    const std::string food = source->assets["food"];
    source->assets.erase("food");
    TableManager tm;
    {
        LogCapture quiet;
        ASSERT_FALSE(tm.LoadAllData([] {}).ok);
    }
    source->assets["food"] = food;
    int calls = 0;
    // Same manager as in the failed attempt: a failure does not use up the single load, and
    // nothing it left behind may get in the way of the second try.
    ASSERT_TRUE(tm.LoadAllData([&] { ++calls; }).ok);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(tm.GetfoodRow(0), nullptr);
}

// The second call still answers ok, but it neither reads the assets nor runs its callback. A
// caller therefore cannot rely on the callback to learn that the tables are ready;
// isLoadComplete() tells it.
TEST_F(TableManagerTest, LoadRunsOnlyOnceAndALaterCallbackNeverRuns) {
    TableManager tm;
    int first = 0;
    ASSERT_TRUE(tm.LoadAllData([&] { ++first; }).ok);
    const auto* row = tm.GetconfigRow(1);
    // Changed after the load, so a second read would show as 30 in place of 60.
    source->assets["config"] = R"({"listconfigRow":[{"id":1,"value":30}]})";
    int second = 0;
    EXPECT_TRUE(tm.LoadAllData([&] { ++second; }).ok);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Rows handed out before stay valid: nothing was reloaded.
    EXPECT_EQ(tm.GetconfigRow(1), row);
    EXPECT_EQ(row->value, 60);
}

// A null callback is allowed. The load that had none is still the one load, so a callback passed
// later is dropped even though no callback has ever run.
TEST_F(TableManagerTest, LoadWithoutACallbackStillCompletes) {
    TableManager tm;
    ASSERT_TRUE(tm.LoadAllData(nullptr).ok);
    EXPECT_TRUE(tm.isLoadComplete());
    const auto* row = tm.GetconfigRow(1);
    int calls = 0;
    tm.LoadAllData([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tm.GetconfigRow(1), row);
}

TEST_F(TableManagerTest, ReferenceToAMissingStringIsEmptyAndLogged) {
    // Strings 999 and 888 do not exist. One is a single reference and the other sits in a list, to
    // cover both ways of resolving; neither makes the load fail.
    source->assets["food"] =
        R"({"listfoodRow":[{"id":0,"name":999,"sns_profile":[0,1],"sns_id":[501,888],"sns_comment":[503,504]}]})";
    LogCapture log;
    TableManager tm;
    ASSERT_TRUE(tm.LoadAllData([] {}).ok);
    const auto* dish = tm.GetfoodRow(0);
    EXPECT_EQ(dish->name_ref, nullptr);
    // The list keeps its positions, so comment i still belongs to profile i.
    ASSERT_EQ(dish->sns_id_ref.size(), 2u);
    EXPECT_NE(dish->sns_id_ref[0], nullptr);
    EXPECT_EQ(dish->sns_id_ref[1], nullptr);
    EXPECT_TRUE(log.Contains("Table_stringtable is null [ id = 999"));
    EXPECT_TRUE(log.Contains("Table_stringtable is null [ id = 888"));
}

TEST(StringRowTest, LocalStringFallsBackToEnglish) {
    // The three texts differ, so the answer shows which column was read.
    Table_stringtableRow row;
    row.Korean = "확인";
    row.English = "OK";
    row.Japanese = "了解";
    struct Case {
        int32_t language;
        const char* text;
    };
    // Japanese and Korean have a column of their own. The other numbers tried here, including a
    // negative one, get the English text.
    const Case cases[] = {{Table_stringtableRow::LANGUAGE_JAPANESE, "了解"},
                          {Table_stringtableRow::LANGUAGE_KOREAN, "확인"},
                          {10, "OK"},   // English
                          {14, "OK"},   // French
                          {6, "OK"},    // Chinese
                          {-1, "OK"}};  // unknown
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(row.GetLocalString(c.language), c.text);
    }
}

TEST_F(TableManagerTest, ModeRowsByLevelAndByMode) {
    TableManager tm;
    ASSERT_TRUE(tm.LoadAllData([] {}).ok);
    const Table_mode& mode = tm.Getmode();
    struct Case {
        int32_t level;
        int32_t id;  // -1: no row
    };
    // Dish 0 is levels 1-10 in rows 0-2; every later dish is 15 levels in rows 3-5.
    const Case cases[] = {{1, 0},  {3, 0},  {4, 1},  {7, 1},  {8, 2},  {10, 2}, {11, 3},
                          {15, 3}, {16, 4}, {21, 5}, {25, 5}, {26, 3}, {40, 5}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const auto* row = mode.GetRowByLevel(c.level);
        if (c.id < 0) {
            EXPECT_EQ(row, nullptr);
        } else {
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->id, c.id);
        }
    }
    // The second argument is the dish, and it only decides which block of three is searched: mode
    // 1 is row 1 for dish 0 but row 4 for dish 1, and dish 7 uses the same block as dish 1.
    EXPECT_EQ(mode.GetRowByMode(1, 0)->id, 1);
    EXPECT_EQ(mode.GetRowByMode(1, 1)->id, 4);
    EXPECT_EQ(mode.GetRowByMode(2, 7)->id, 5);
    LogCapture log;
    // The modes run from 0 to 2, so 3 gives null together with a logged error.
    EXPECT_EQ(mode.GetRowByMode(3, 1), nullptr);
    EXPECT_TRUE(log.Contains("Table_mode has no row for mode 3"));
}

// The last level in config row 8 decides how many dishes there must be. Level 1510 is in dish 100,
// since (1510 - 11) / 15 + 1 = 100, so dishes 1 to 100 lack a row: 20 are listed singly and the
// other 80 go into one summary. The largest level leads to dish 143165576, where listing each one
// would be endless.
TEST_F(TableManagerTest, TheCheckListsTheFirstMissingDishesAndCountsTheRest) {
    struct Case {
        int32_t lastLevel;  // config row 8; only dish 0 has a row
        int32_t listed;
        const char* rest;  // the summary of those not listed, or null
    };
    const Case cases[] = {
        {10, 0, nullptr},
        {40, 2, nullptr},  // dishes 1 and 2
        {10 + 15 * 100, 20, "80 more dishes up to 100 are missing"},
        {std::numeric_limits<int32_t>::max(), 20, "143165556 more dishes up to 143165576 are missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLevel);
        // Replaces the whole config table, so besides the last level only row 1 remains.
        source->assets["config"] =
            R"({"listconfigRow":[{"id":1,"value":60},{"id":8,"value":)" + std::to_string(c.lastLevel) + "}]}";
        TableManager tm;
        ASSERT_TRUE(tm.LoadAllData(nullptr).ok);
        int32_t listed = 0;
        std::vector<std::string> summaries;
        for (const auto& p : CheckTables(tm, {})) {
            // Problems reported for other tables are ignored; this test makes no claim about them.
            if (p.table != "food") continue;
            // A problem without a place is the summary; one with a place names a single dish.
            if (p.where.empty()) {
                summaries.push_back(p.message);
            } else {
                // Dish 0 has its row, so the list begins at "row 1" and must go up without gaps.
                EXPECT_EQ(p.where, "row " + std::to_string(listed + 1));
                ++listed;
            }
        }
        EXPECT_EQ(listed, c.listed);
        if (c.rest) {
            ASSERT_EQ(summaries.size(), 1u);
            EXPECT_THAT(summaries[0], HasSubstr(c.rest));
        } else {
            EXPECT_TRUE(summaries.empty());
        }
    }
}

// The rows are put straight into the table without a load, which allows bounds that reach both
// ends of int32_t. Plain arithmetic on such levels or bounds, like subtracting 1 from the smallest
// value, would overflow.
TEST(ModeTableTest, LevelsAndBoundsAtThe32BitLimitsFindTheirRowOrNone) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    Table_mode mode;
    // Rows 0 to 2 belong to the first dish, and row 3 opens the block of the later ones. Row 2
    // covers only position 11, which a dish of ten levels never reaches.
    for (auto [id, start, end] : {std::tuple{0, 1, 3}, std::tuple{1, 4, 10}, std::tuple{2, 11, 11},
                                  std::tuple{3, kMin, kMax}}) {
        Table_modeRow row;
        row.id = id;
        // Gives the modes 0, 1, 2 and 0 again, the order in which the real table repeats them per
        // block.
        row.mode = id % 3;
        row.start_level = start;
        row.end_level = end;
        mode.listmodeRow.push_back(row);
    }
    EXPECT_EQ(mode.GetRowByLevel(kMin), nullptr);  // no position of the first dish
    EXPECT_EQ(mode.GetRowByLevel(0), nullptr);
    // Taking row addresses is sound only from here on, as each push_back above could move the
    // rows.
    EXPECT_EQ(mode.GetRowByLevel(5), &mode.listmodeRow[1]);
    EXPECT_EQ(mode.GetRowByLevel(kMax), &mode.listmodeRow[3]);  // a later dish, inside the widest phase
    LogCapture log;
    // Adding even a small row offset to this mode would overflow, so it has to be turned down
    // before such a sum.
    EXPECT_EQ(mode.GetRowByMode(kMax, 1), nullptr);
    EXPECT_TRUE(log.Contains("Table_mode has no row for mode 2147483647"));
}

// Level 5 is in the first dish, and the single row covers it. Level 12 is in the second dish,
// whose rows would begin at index 3 of a table that has only index 0, so the answer is null.
TEST(ModeTableTest, ShortTableAnswersNothingInsteadOfReadingPastIt) {
    Table_mode mode;
    Table_modeRow row;
    row.id = 0;
    row.start_level = 1;
    row.end_level = 10;
    mode.listmodeRow.push_back(row);
    EXPECT_EQ(mode.GetRowByLevel(5), &mode.listmodeRow[0]);
    EXPECT_EQ(mode.GetRowByLevel(12), nullptr);
}

}  // namespace
}  // namespace mw
