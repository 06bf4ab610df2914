/*
 * Tests a typed key-value store kept in one file. Most cases change values through one Preferences
 * object and read them through another on the same path, which shows what reached the disk and not
 * just memory. By default a change is saved at once; with auto-save off it waits for Save.
 * LogCapture counts the errors logged when loading or saving fails.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "platform/core/Log.h"
#include "platform/io/FaultyFileOps.h"
#include "platform/io/Preferences.h"

namespace mw::io {
namespace {

// Collects errors logged during a test.
class LogCapture {
public:
    LogCapture() {
        // The sink holds a pointer to this object, so the capture must stay in place until its
        // destructor puts the old sink back. Nested captures have to end in reverse order.
        old_ = log::SetSink([this](const log::Entry& e) {
            if (e.level == log::Level::Error) errors.push_back(e.text);
        });
    }
    ~LogCapture() { log::SetSink(std::move(old_)); }
    std::vector<std::string> errors;

private:
    log::Sink old_;
};

TEST(PreferencesTest, ValuesPersistAcrossReopening) {
    test::TestFolder dir;
    std::string path = dir / "prefs/store.dat";  // the folder is made on first save
    {
        Preferences p(path);
        p.SetInt("A1_coin", 5);
        p.SetFloat("volume", 0.25f);
        p.SetString("appVersion", "2.3.0");
        // An empty string is a stored value: after reopening, the key exists and the given default
        // is not used.
        p.SetString("empty", "");
    }
    Preferences p(path);
    EXPECT_EQ(p.GetInt("A1_coin"), 5);
    EXPECT_FLOAT_EQ(p.GetFloat("volume"), 0.25f);
    EXPECT_EQ(p.GetString("appVersion", "0.0.0"), "2.3.0");
    EXPECT_TRUE(p.HasKey("empty"));
    EXPECT_EQ(p.GetString("empty", "default"), "");
}

TEST(PreferencesTest, MissingKeyOrOtherKindGivesTheDefault) {
    test::TestFolder dir;
    Preferences p(dir / "store.dat");
    p.SetString("ad_id", "0");
    p.SetInt("coin", 9);
    p.SetFloat("ratio", 1.5f);
    // No conversion takes place between kinds: the text "0" does not read as an int, nor does the
    // int 9 read as the float 9.
    EXPECT_EQ(p.GetInt("ad_id", 7), 7);
    EXPECT_EQ(p.GetString("coin", "x"), "x");
    EXPECT_EQ(p.GetInt("ratio", -1), -1);
    EXPECT_FLOAT_EQ(p.GetFloat("coin", 2.0f), 2.0f);
    EXPECT_EQ(p.GetInt("missing"), 0);
    EXPECT_EQ(p.GetString("missing"), "");
    // Setting another kind replaces the value.
    p.SetInt("ad_id", 3);
    EXPECT_EQ(p.GetInt("ad_id", 7), 3);
    EXPECT_EQ(p.GetString("ad_id", "none"), "none");
}

TEST(PreferencesTest, DeletesAreSavedToo) {
    test::TestFolder dir;
    std::string path = dir / "store.dat";
    {
        Preferences p(path);
        p.SetInt("a", 1);
        p.SetInt("b", 2);
        p.DeleteKey("a");
    }
    {
        Preferences p(path);
        EXPECT_FALSE(p.HasKey("a"));
        EXPECT_EQ(p.GetInt("b"), 2);
        // Nothing is set after this, so the last reader can find "b" gone only if the delete
        // itself was saved.
        p.DeleteAll();
    }
    Preferences p(path);
    EXPECT_FALSE(p.HasKey("b"));
}

TEST(PreferencesTest, DamagedFileReadsAsEmptyAndIsLogged) {
    test::TestFolder dir;
    std::string path = dir / "store.dat";
    Files files;
    {
        Preferences p(path);
        p.SetInt("cleared_lv", 41);
        p.SetString("session_date", "2024-01-01");
    }
    Bytes good;
    ASSERT_TRUE(files.ReadFile(path, good).ok());

    std::vector<Bytes> damaged;
    Bytes flipped = good;
    // Changes a single bit in the middle of the file, the smallest damage there is. The next two
    // cases are a file cut by 3 bytes and one in a foreign format.
    flipped[flipped.size() / 2] ^= 0x10;
    damaged.push_back(flipped);
    damaged.push_back(Bytes(good.begin(), good.begin() + static_cast<long>(good.size()) - 3));
    damaged.push_back(Bytes{'{', '}'});
    for (const Bytes& bad : damaged) {
        ASSERT_TRUE(files.WriteFile(path, bad).ok());
        // Created after the damaged file is written and before the store opens it, so the one
        // error counted comes from the store.
        LogCapture capture;
        Preferences p(path);
        EXPECT_FALSE(p.HasKey("cleared_lv"));
        EXPECT_EQ(p.GetInt("cleared_lv", -1), -1);
        EXPECT_EQ(p.GetString("session_date"), "");
        EXPECT_EQ(capture.errors.size(), 1u);
    }
}

TEST(PreferencesTest, FullDiskKeepsTheValueAndTheOldFileUntilASaveSucceeds) {
    test::TestFolder dir;
    std::string path = dir / "store.dat";
    FaultyFileOps ops;
    Files files(ops);
    // The store works through files and ops, which are declared before it and so are destroyed
    // after it.
    Preferences p(path, files);
    p.SetInt("coin", 10);

    // With no bytes left, the save started by the next SetInt fails.
    ops.FillDiskAfter(0);
    LogCapture capture;
    p.SetInt("coin", 20);
    ASSERT_EQ(capture.errors.size(), 1u);
    EXPECT_NE(capture.errors[0].find("full"), std::string::npos);
    EXPECT_EQ(p.GetInt("coin"), 20) << "the change stays in memory";
    // This second store uses the default file operations, so the simulated full disk does not
    // affect its read.
    EXPECT_EQ(Preferences(path).GetInt("coin"), 10) << "the file still holds the last good save";

    ops.Clear();
    // Save writes the value held in memory, so the 20 refused earlier reaches the file without
    // being set again.
    EXPECT_TRUE(p.Save().ok());
    EXPECT_EQ(Preferences(path).GetInt("coin"), 20);
}

TEST(PreferencesTest, WithoutAutoSaveOnlySaveWrites) {
    test::TestFolder dir;
    std::string path = dir / "store.dat";
    Preferences p(path);
    p.SetAutoSave(false);
    p.SetInt("x", 1);
    EXPECT_FALSE(Preferences(path).HasKey("x"));
    ASSERT_TRUE(p.Save().ok());
    EXPECT_EQ(Preferences(path).GetInt("x"), 1);
}

}  // namespace
}  // namespace mw::io
