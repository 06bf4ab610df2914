// The content checker on the shipped content and on copies of it broken one way at a time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/map/ContentCheck.h"
#include "support/TestPaths.h"

namespace mw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the content checker over the shipped content and over damaged copies of it, both through
// the library call and through the built program. The fixture gives each test its own temporary
// copy of four content folders, so the damage stays out of the shipped files. A table pairs one
// change with the problem it has to produce, and its loop rebuilds the copy before each case. The
// last test starts the checker as a child process and reads its exit status and its text.
fs::path SourceDir() { return mw::test::TestSourceDir(); }

// A missing or malformed file makes parse throw, which fails the test.
json ReadJsonFile(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in);
}

// The temporary stream closes at the end of the statement, so the text is written out before the
// checker opens the file. Arrays keep their order through the rewrite, which matters because the
// reports name cells by entry number.
void WriteJsonFile(const fs::path& p, const json& j) { std::ofstream(p) << j.dump(1); }

// Far deeper than any stack can recurse.
std::string Deep() { return std::string(1'000'000, '[') + std::string(1'000'000, ']'); }

std::string Describe(const ContentCheckReport& report) {
    std::string out;
    for (const auto& p : report.problems) out += p.ToString() + "\n";
    return out;
}

class ContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id keep tests that run at the same time out of each
        // other's folders.
        copy = fs::temp_directory_path() / (std::string("mw_content_") + info->name() + "_" + std::to_string(::getpid()));
        fs::remove_all(copy);
        fs::create_directories(copy);
        for (const char* sub : {"tables", "levels", "tilesets", "editor"}) {
            fs::copy(SourceDir() / "content" / sub, copy / sub, fs::copy_options::recursive);
        }
    }
    void TearDown() override { fs::remove_all(copy); }
    fs::path copy;
};

TEST_F(ContentCheckTest, ShippedContentIsClean) {
    const auto report = CheckContentFolder(SourceDir() / "content");
    EXPECT_TRUE(report.ok()) << Describe(report);
    EXPECT_GE(report.levelCount, 25);
}

// One row of the damage table. bend gets the root of the copy and changes it in place; the report
// must then hold a problem with exactly this file, and with where and message as parts of its own
// texts. An empty where accepts any place.
struct Breakage {
    const char* what;
    std::function<void(const fs::path&)> bend;
    const char* file;
    const char* where;
    const char* message;
};

TEST_F(ContentCheckTest, EachBreakageIsReportedWithItsFileAndPlace) {
    const Breakage cases[] = {
        {"a level missing from the run", [](const fs::path& d) { fs::remove(d / "levels" / "5.json"); }, "levels", "",
         "level 5 is missing"},
        {"last level past the shipped maps", [](const fs::path& d) { fs::remove(d / "levels" / "25.json"); },
         "tables/config.json", "row 8", "level 25 has no map"},
        {"daily challenge on a missing map",
         [](const fs::path& d) {
             auto j = ReadJsonFile(d / "tables" / "dailylevel.json");
             j["listdailylevelRow"][3]["level2"] = 99;
             WriteJsonFile(d / "tables" / "dailylevel.json", j);
         },
         "tables/dailylevel.json", "row 4", "level2 = 99 has no map"},
        {"repeated config id",
         [](const fs::path& d) {
             auto j = ReadJsonFile(d / "tables" / "config.json");
             // Each inner pair starts with a string, so the braces build one row object. A shipped
             // row already has id 5, which now occurs twice.
             j["listconfigRow"].push_back({{"id", 5}, {"value", 1}});
             WriteJsonFile(d / "tables" / "config.json", j);
         },
         "tables/config.json", "", "[configRow] class have same id = 5"},
        {"bad table row",
         [](const fs::path& d) {
             auto j = ReadJsonFile(d / "tables" / "goods.json");
             // The file is still valid JSON and only the type is wrong, so this exercises the
             // field check, not the read failure of the next case.
             j["listgoodsRow"][0]["cost"] = "free";
             WriteJsonFile(d / "tables" / "goods.json", j);
         },
         "tables/goods.json", "", "field \"cost\" is not a 32-bit integer"},
        {"unreadable table", [](const fs::path& d) { std::ofstream(d / "tables" / "food.json") << "{\"listfoodRow\": ["; },
         "tables/food.json", "", "could not be read"},
        {"missing string row",
         [](const fs::path& d) {
             auto j = ReadJsonFile(d / "tables" / "stringtable.json");
             auto& rows = j["liststringtableRow"];
             for (auto it = rows.begin(); it != rows.end(); ++it) {
                 if ((*it)["id"] == 140000) {
                     // erase invalidates the iterator, so the loop must end here, before the
                     // increment.
                     rows.erase(it);
                     break;
                 }
             }
             WriteJsonFile(d / "tables" / "stringtable.json", j);
         },
         "tables/stringtable.json", "row 140000", "the game shows this text by id"},
        {"booster and item unlock on one level",
         [](const fs::path& d) {
             auto j = ReadJsonFile(d / "tables" / "item.json");
             // Array index 4 is the row reported as 102: the report does not name rows by their
             // array index.
             j["listitemRow"][4]["unlock_level"] = j["listitemRow"][0]["unlock_level"];
             WriteJsonFile(d / "tables" / "item.json", j);
         },
         "tables/item.json", "row 102", "only one unlock shows per level"},
        {"map mode against its phase",
         [](const fs::path& d) {
             auto j = ReadJsonFile(d / "levels" / "2.json");
             j["layers"][2]["layers"].back()["properties"][0]["value"] = 2;
             WriteJsonFile(d / "levels" / "2.json", j);
         },
         "levels/2.json", "\"Mode & Limit\" property 0", "lies in phase 0 (mode 0)"},
        {"colour past the last on a map",
         [](const fs::path& d) {
             auto j = ReadJsonFile(d / "levels" / "4.json");
             // The colour index is the code less 4002, so 4044 gives the 42 expected below, just
             // as 4500 gives 498 in the program's test.
             j["layers"][1]["layers"][0]["data"][10] = 4044;
             WriteJsonFile(d / "levels" / "4.json", j);
         },
         "levels/4.json", "Blocks layer 1 (\"Block\"), cell (2, 6), entry 10", "colour index 42"},
        {"code in no tile set",
         [](const fs::path& d) {
             auto j = ReadJsonFile(d / "levels" / "1.json");
             j["layers"][0]["layers"][0]["data"][7] = 50;
             WriteJsonFile(d / "levels" / "1.json", j);
         },
         "levels/1.json", "Tiles / \"Deco\", cell (1, 4), entry 7", "code 50 is in no tile set"},
        {"editor tile set at the wrong first id",
         [](const fs::path& d) {
             auto j = ReadJsonFile(d / "levels" / "3.json");
             j["tilesets"][2]["firstgid"] = 2000;
             WriteJsonFile(d / "levels" / "3.json", j);
         },
         "levels/3.json", "tilesets", "has firstgid 2000; it must be its first code 2001"},
        {"level file with a leading zero",
         [](const fs::path& d) { fs::copy_file(d / "levels" / "7.json", d / "levels" / "07.json"); }, "levels/07.json",
         "", "named by its number"},
        {"unreadable map", [](const fs::path& d) { std::ofstream(d / "levels" / "9.json") << "{\"width\": 8,"; },
         "levels/9.json", "", "not valid JSON"},
        {"deeply nested map",
         [](const fs::path& d) {
             // The text goes straight to the file, because building it as json and dumping it
             // would recurse through the million levels here in the test.
             std::ofstream(d / "levels" / "9.json")
                 << R"({"width": 8, "layers": [{"name": "Blocks", "layers": [{"name": "Block", "data": [)" << Deep()
                 << "]}]}]}";
         },
         "levels/9.json", "", "nested deeper than 64 levels"},
        {"deeply nested tile set",
         [](const fs::path& d) {
             std::ofstream(d / "tilesets" / "0001_Deco_Tiles.json") << R"({"tilecount": )" << Deep() << "}";
         },
         "tilesets/0001_Deco_Tiles.json", "", "nested deeper than 64 levels"},
        {"missing tile set", [](const fs::path& d) { fs::remove(d / "tilesets" / "2001_Hidden_Tiles.json"); },
         "tilesets/2001_Hidden_Tiles.json", "", "the tile set is missing"},
    };
    for (const Breakage& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting again from the shipped files, even for the first case, keeps one case's damage
        // from showing up in the report of the next.
        fs::remove_all(copy);
        fs::create_directories(copy);
        for (const char* sub : {"tables", "levels", "tilesets", "editor"}) {
            fs::copy(SourceDir() / "content" / sub, copy / sub, fs::copy_options::recursive);
        }
        c.bend(copy);
        const auto report = CheckContentFolder(copy);
        // One matching problem is enough. A single change may upset several checks, so further
        // problems in the report do not fail the case.
        const bool found = std::any_of(report.problems.begin(), report.problems.end(), [&](const ContentProblem& p) {
            return p.file == c.file && p.where.find(c.where) != std::string::npos &&
                   p.message.find(c.message) != std::string::npos;
        });
        EXPECT_TRUE(found) << "expected " << c.file << ": [" << c.where << "] " << c.message << "\ngot:\n"
                           << Describe(report);
    }
}

// Runs the checker program; its output and exit status.
std::pair<int, std::string> RunChecker(const fs::path& dir) {
    const fs::path build = mw::test::TestBinaryDir();
    const fs::path exe = build / "tools" / "content_check";
    // The shell strips the quotes, which keep a path with spaces as one argument. popen reads only
    // standard output, so standard error is joined to it.
    const std::string command = "'" + exe.string() + "' '" + dir.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    // A status of -1 stands for a checker that could not be started or did not exit normally, so
    // it matches neither 0 nor 1.
    if (!pipe) return {-1, ""};
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // pclose waits for the child and returns its wait status, from which the exit code still has
    // to be taken.
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST_F(ContentCheckTest, ProgramFailsNamingFileAndCell) {
    auto j = ReadJsonFile(copy / "levels" / "6.json");
    // Entry 0 is expected as cell (0, 8), so the second coordinate does not start from 0 at the
    // first entry of the data.
    j["layers"][1]["layers"][0]["data"][0] = 4500;
    WriteJsonFile(copy / "levels" / "6.json", j);
    const auto [status, out] = RunChecker(copy);
    EXPECT_EQ(status, 1) << out;
    EXPECT_THAT(out, ::testing::HasSubstr(
                         "levels/6.json: Blocks layer 1 (\"Block\"), cell (0, 8), entry 0: colour index 498 (code 4500)"));
    EXPECT_THAT(out, ::testing::HasSubstr("problem(s) in"));

    // With the levels put back, the same folder must pass, which shows that the edited cell alone
    // caused the failure.
    fs::remove_all(copy / "levels");
    fs::copy(SourceDir() / "content" / "levels", copy / "levels", fs::copy_options::recursive);
    const auto [okStatus, okOut] = RunChecker(copy);
    EXPECT_EQ(okStatus, 0) << okOut;
}

}  // namespace
}  // namespace mw
