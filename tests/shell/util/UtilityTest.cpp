// Shuffles, layers, the disk-full test, the folder copy, enumeration names and the count-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <map>

#include "platform/core/Random.h"
#include "platform/ui/Text.h"
#include "shell/app/PellmoorDK.h"
#include "shell/util/EnumNames.h"
#include "shell/util/Utility.h"
#include "support/EngineHarness.h"

namespace mw {

// Sample enumeration for EnumNameTest. NONE is the value a failed conversion leaves behind.
enum class Fruit { NONE = 0, APPLE = 1, PEAR = 2 };
// Stands outside the unnamed namespace because a specialization has to be declared in a namespace
// enclosing its template.
template <>
struct EnumNames<Fruit> {
    // The array size must follow the number of names: too small doesn't compile, too large leaves
    // blank entries at the end.
    static constexpr std::array<EnumName<Fruit>, 3> entries{{{"NONE", Fruit::NONE}, {"APPLE", Fruit::APPLE}, {"PEAR", Fruit::PEAR}}};
};

namespace test {
namespace {

TEST(ShuffleTest, SwapsEachItemWithAUniformLaterIndex) {
    // The same draws, replayed: item i swaps with Range(i, n).
    std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7};
    random::Seed(99);
    std::vector<int> expected = items;
    for (int i = 0; i < 8; ++i) std::swap(expected[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(random::Range(i, 8))]);
    // Seeding again rewinds the generator, so ShuffleList meets the draws used for expected. Its
    // result depends on the number and order of draws, so a shuffle running from the back would
    // fail here though it is just as fair.
    random::Seed(99);
    Utility::ShuffleList(items);
    EXPECT_EQ(items, expected);
}

TEST(ShuffleTest, EmptyAndSingleListsStayAsTheyAre) {
    std::vector<int> none;
    Utility::ShuffleList(none);
    EXPECT_TRUE(none.empty());
    std::array<int, 1> one{7};
    Utility::ShuffleArray(std::span<int>(one));
    EXPECT_EQ(one[0], 7);
}

// The fixed seed makes the outcome repeatable: this passes or fails the same way on each run, not
// once in a thousand.
TEST(ShuffleTest, EveryOrderOfThreeIsEquallyLikely) {
    random::Seed(2024);
    std::map<std::array<int, 3>, int> counts;
    constexpr int kRuns = 60000;
    for (int r = 0; r < kRuns; ++r) {
        std::array<int, 3> a{0, 1, 2};
        Utility::ShuffleArray(std::span<int>(a));
        ++counts[a];
    }
    // The map holds only orders that came up, so a missing one would add nothing to the sum below;
    // it has to be caught here.
    ASSERT_EQ(counts.size(), 6u);
    // Chi-square with 5 degrees of freedom; 20.5 is the 0.1% critical value.
    const double expected = kRuns / 6.0;
    double chi = 0;
    // Each order is expected 10,000 times, so a count of 10,100 adds 100 * 100 / 10,000 = 1.
    // Swapping with any of the three indices instead of a later one would give counts near 8,889
    // and 11,111, and a sum of about 741.
    for (auto& [order, n] : counts) chi += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chi, 20.5);
}

class LayerTest : public EngineTest {};

TEST_F(LayerTest, SetsTheObjectAndEveryDescendant) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", a);
    // Inactive objects must get the layer too; b is also two levels down, so setting only direct
    // children would fail.
    b->SetActive(false);
    GameObject* c = GameObject::Create("c", root);
    Utility::SetLayerObjAndChild(root, 9);
    for (GameObject* go : {root, a, b, c}) EXPECT_EQ(go->layer(), 9) << go->name();
    Utility::SetLayerObjAndChild(nullptr, 3);  // nothing to do, nothing thrown
}

TEST(DiskFullTextTest, ByCodeWhenThereIsOneElseByTheWordFull) {
    EXPECT_TRUE(Utility::IsDiskFull(io::IoStatus::FromErrno(ENOSPC, "write", "/data/a.dat")));
    EXPECT_TRUE(Utility::IsDiskFull(io::IoStatus::FromErrno(EDQUOT, "write", "/data/a.dat")));
    // The error code decides here: the word "full" in the path must not count.
    EXPECT_FALSE(Utility::IsDiskFull(io::IoStatus::FromErrno(EACCES, "write", "/x/full/y.dat")));
    EXPECT_FALSE(Utility::IsDiskFull(io::IoStatus::Ok()));

    struct Case {
        const char* message;
        bool full;
    };
    // Text without a code is matched with regard to case, and "full" inside a path, as in
    // "fullsize" or "full.dat", doesn't count. The system's own wordings for no space and exceeded
    // quota count although they lack the word.
    for (Case c : {Case{"Disk full", true}, Case{"the storage is full.", true}, Case{"DISK FULL", false},
                   Case{"write /data/a.dat: No space left on device", true}, Case{"Disk quota exceeded", true},
                   Case{"/x/fullsize/y: Permission denied", false}, Case{"open /data/full.dat: Permission denied", false},
                   Case{"disk full: write /data/a.dat", true},
                   Case{"", false}})
        EXPECT_EQ(Utility::IsDiskFull(std::string_view(c.message)), c.full) << c.message;
}

TEST(EnumNameTest, OnlyTheExactMemberNameConverts) {
    Fruit f = Fruit::PEAR;
    EXPECT_TRUE(TryConvertEnumToEnum("APPLE", f));
    EXPECT_EQ(f, Fruit::APPLE);
    EXPECT_FALSE(TryConvertEnumToEnum("apple", f));
    // A failed conversion overwrites the variable, which held APPLE, so callers can't rely on
    // keeping their earlier value.
    EXPECT_EQ(f, Fruit::NONE);
    EXPECT_FALSE(TryConvertEnumToEnum("APPLE ", f));
    EXPECT_EQ(EnumToName(Fruit::PEAR), "PEAR");
}

// Works in a folder named after the process id, so test programs running side by side don't share
// files. It is cleared before and after each test.
class CopyAllFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("mw-copy-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    void Write(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        io::DefaultFiles().WriteText(p.string(), text);
    }
    // Doesn't report a failed read; the comparison with the expected text has to show it.
    std::string Read(const std::filesystem::path& p) {
        std::string s;
        io::DefaultFiles().ReadText(p.string(), s);
        return s;
    }
    std::filesystem::path root;
};

TEST_F(CopyAllFilesTest, KeepsPathsBelowTheSourceEvenWhenTheyRepeatItsName) {
    const auto src = root / "temp";
    Write(src / "a.txt", "a");
    Write(src / "temp" / "b.txt", "b");  // a sub-folder named like the source's own path part
    Write(src / "x" / "temp" / "c.txt", "c");
    std::filesystem::create_directories(src / "empty");
    const auto dst = root / "JsonData";
    Write(dst / "a.txt", "old");
    Write(dst / "keep.txt", "keep");
    // Relative folders, as the package's are: "temp" then also stands inside the paths below it.
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process. Back restores it on every way out,
    // including the early return of a failed ASSERT_TRUE, and before TearDown removes the folder.
    std::filesystem::current_path(root);
    struct Back {
        std::filesystem::path to;
        ~Back() { std::filesystem::current_path(to); }
    } back{previous};
    // With false the target is merged into: a.txt is replaced, while keep.txt, which the source
    // lacks, stays.
    ASSERT_TRUE(Utility::CopyAllFiles("temp", "JsonData", false));
    EXPECT_EQ(Read(dst / "a.txt"), "a");
    EXPECT_EQ(Read(dst / "temp" / "b.txt"), "b");
    EXPECT_EQ(Read(dst / "x" / "temp" / "c.txt"), "c");
    EXPECT_TRUE(std::filesystem::is_directory(dst / "empty"));
    EXPECT_EQ(Read(dst / "keep.txt"), "keep");
    // Replacing every "temp" in a path, not just the leading one, would send temp/temp/b.txt to
    // JsonData/JsonData/b.txt.
    EXPECT_FALSE(std::filesystem::exists(root / "JsonData" / "JsonData"));
}

TEST_F(CopyAllFilesTest, DeleteFlagEmptiesTheTargetFirst) {
    const auto src = root / "src";
    Write(src / "a.txt", "a");
    const auto dst = root / "dst";
    Write(dst / "stale.txt", "stale");
    ASSERT_TRUE(Utility::CopyAllFiles(src.string(), dst.string(), true));
    EXPECT_FALSE(std::filesystem::exists(dst / "stale.txt"));
    EXPECT_EQ(Read(dst / "a.txt"), "a");
}

TEST_F(CopyAllFilesTest, AMissingSourceIsReported) {
    io::IoStatus s = Utility::CopyAllFiles((root / "nothing").string(), (root / "dst").string(), false);
    EXPECT_FALSE(s.ok());
}

// Each test gets a new label. Frames last 1/60 s unless the test sets another delta.
class AnimateNumberTest : public EngineTest {
protected:
    void SetUp() override {
        GameObject::Create("PellmoorDK")->AddComponent<PellmoorDK>();
        label = GameObject::Create("Label")->AddComponent<ui::Text>();
    }
    ui::Text* label = nullptr;
};

TEST_F(AnimateNumberTest, StartNowInterpolatedFramesThenTheTargetAtSevenTenths) {
    harness.SetDefaultDelta(0.1);
    int done = 0;
    Utility::AnimateNumber(label, 0, 1000, true, [&] { ++done; });
    EXPECT_EQ(label->text(), "0");  // in the frame of the call
    std::vector<std::string> seen;
    for (int i = 0; i < 7; ++i) {
        harness.Step();
        seen.push_back(label->text());
    }
    // t = 0.1 .. 0.6 give the truncated interpolation; the frame where t reaches 0.7 shows the target.
    EXPECT_EQ(seen, (std::vector<std::string>{"142", "285", "428", "571", "714", "857", "1,000"}));
    EXPECT_EQ(done, 1);
    harness.Step(3);
    EXPECT_EQ(done, 1);
}

TEST_F(AnimateNumberTest, CountsDownAndHandlesEqualEnds) {
    // Half of the 0.7 s run, so the first frame shows 10 - 10 * 0.5 = 5 and the second reaches the
    // end.
    harness.SetDefaultDelta(0.35);
    Utility::AnimateNumber(label, 10, 0, false);
    harness.Step();
    EXPECT_EQ(label->text(), "5");
    harness.Step();
    EXPECT_EQ(label->text(), "0");

    int done = 0;
    // Equal ends don't shorten the run to nothing: the value shows at once and the completion
    // still comes, exactly once, within the two frames.
    Utility::AnimateNumber(label, 7, 7, false, [&] { ++done; });
    EXPECT_EQ(label->text(), "7");
    harness.Step(2);
    EXPECT_EQ(label->text(), "7");
    EXPECT_EQ(done, 1);
}

TEST_F(AnimateNumberTest, AGoneLabelStillGetsItsCompletion) {
    int done = 0;
    Utility::AnimateNumber(label, 0, 50, false, [&] { ++done; });
    DestroyImmediate(label->gameObject());
    // Sixty frames of 1/60 s make about one second, well past the 0.7 s the count takes.
    harness.Step(60);
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace test
}  // namespace mw
