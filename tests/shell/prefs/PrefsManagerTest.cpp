/*
 * Checks how values that belong to an owner id reach the key/value store underneath. The manager
 * is static: SetUID sets the id, the Set and Get calls join it to the key as "id_key", and the
 * result goes to the store that InstallStore put in place. The tests write through the manager and
 * look again through the raw store, where the joined key shows. Reset clears the id and leaves the
 * values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/io/Preferences.h"
#include "shell/prefs/PrefsManager.h"
#include "support/EngineHarness.h"
#include "../records/TempDataFolder.h"

namespace mw::test {
namespace {

constexpr const char* kNoUidError = "_strUID가 설정되지 않았습니다.";

class Prefs : public EngineTest {
protected:
    void SetUp() override {
        path = folder.path() + "/prefs.dat";
        store = std::make_unique<io::Preferences>(path);
        installed = PrefsManager::InstallStore(store.get());
    }

    // Members are destroyed from last to first, so the manager lets go of the store before the
    // store dies, and the folder is removed after the store whose file lies in it.
    TempDataFolder folder;
    std::string path;
    std::unique_ptr<io::Preferences> store;
    Scoped<io::Preferences*> installed;
};

TEST_F(Prefs, EachOwnerIdHasValuesOfItsOwn) {
    PrefsManager::SetUID("A1");
    PrefsManager::SetInt(PrefsManager::COIN, 5);
    PrefsManager::SetString(PrefsManager::SESSION_DATE, "20240301");
    EXPECT_EQ(PrefsManager::GetInt(PrefsManager::COIN, 0), 5);
    EXPECT_EQ(store->GetInt("A1_coin", -1), 5);
    EXPECT_EQ(store->GetString("A1_session_date"), "20240301");

    PrefsManager::SetUID("B2");
    // The 5 lies under A1_coin; B2_coin does not exist, so the default passed in comes back.
    EXPECT_EQ(PrefsManager::GetInt(PrefsManager::COIN, 7), 7);
    EXPECT_EQ(PrefsManager::GetString(PrefsManager::SESSION_DATE), "");

    // A restart clears the id; the values wait for it, also in the next run of the app.
    PrefsManager::Reset();
    auto next = std::make_unique<io::Preferences>(path);
    // Installed before the move below, because that move destroys the first store and the manager
    // must not be left pointing at it.
    installed = PrefsManager::InstallStore(next.get());
    store = std::move(next);
    PrefsManager::SetUID("A1");
    EXPECT_EQ(PrefsManager::GetInt(PrefsManager::COIN, 0), 5);
    EXPECT_EQ(PrefsManager::GetString(PrefsManager::SESSION_DATE), "20240301");
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(Prefs, WithoutAnOwnerIdEveryCallLogsAndUsesTheBareKey) {
    auto useAll = [] {
        PrefsManager::SetInt(PrefsManager::COIN, 3);
        EXPECT_EQ(PrefsManager::GetInt(PrefsManager::COIN), 3);
        PrefsManager::SetString(PrefsManager::AD_ID, "x");
        EXPECT_EQ(PrefsManager::GetString(PrefsManager::AD_ID), "x");
    };
    useAll();  // before SetUID
    // SetInt, GetInt, SetString and GetString log once each, which makes four; the values are
    // stored all the same.
    EXPECT_EQ(harness.errorCount(), 4u);
    EXPECT_TRUE(harness.LoggedError(kNoUidError));
    EXPECT_EQ(store->GetInt("_coin", -1), 3);

    PrefsManager::SetUID("A1");
    harness.ClearLog();
    // The 3 written without an id stays under "_coin", so A1_coin is still missing and gives 0.
    EXPECT_EQ(PrefsManager::GetInt(PrefsManager::COIN, 0), 0);
    EXPECT_EQ(harness.errorCount(), 0u);

    PrefsManager::Reset();
    useAll();
    EXPECT_EQ(harness.errorCount(), 4u);
    EXPECT_EQ(PrefsManager::GetKeyByUID("coin"), "_coin");
}

TEST_F(Prefs, MissingOrOtherKindGivesTheDefault) {
    PrefsManager::SetUID("A1");
    PrefsManager::SetString(PrefsManager::DALY_CHECK_DAY, "20240301");
    PrefsManager::SetInt(PrefsManager::LIFE, 4);
    EXPECT_EQ(PrefsManager::GetInt(PrefsManager::CLEARED_LEVEL, -1), -1);
    EXPECT_EQ(PrefsManager::GetInt(PrefsManager::CLEARED_LEVEL), 0);
    EXPECT_EQ(PrefsManager::GetString(PrefsManager::AD_ID, "none"), "none");
    EXPECT_EQ(PrefsManager::GetString(PrefsManager::AD_ID), "");
    EXPECT_EQ(PrefsManager::GetInt(PrefsManager::DALY_CHECK_DAY, -999), -999);  // holds a string
    EXPECT_EQ(PrefsManager::GetString(PrefsManager::LIFE, "d"), "d");           // holds an integer
}

TEST_F(Prefs, CompositeKeysTakeThePrefixAfterTheirParts) {
    PrefsManager::SetUID("A1");
    EXPECT_EQ(PrefsManager::DecoNewKey("FOOD"), "deco_new_FOOD");
    EXPECT_EQ(PrefsManager::ZibstagramHeartKey(3), "zibstaheart3");
    // The composite key is built first and the id goes in front of the whole: "deco_new_" +
    // "FOOD", then "A1_" before it.
    PrefsManager::SetInt(PrefsManager::DecoNewKey("FOOD"), 1);
    EXPECT_EQ(store->GetInt("A1_deco_new_FOOD"), 1);
}

TEST_F(Prefs, DeviceWideKeysIgnoreTheOwnerId) {
    PrefsManager::SetUID("A1");
    // Store() hands out the store itself, so the key goes in without an id and both owners read
    // the same value.
    PrefsManager::Store().SetString(std::string(PrefsManager::LOCAL_LANG), "ko");
    PrefsManager::SetUID("B2");
    EXPECT_EQ(PrefsManager::Store().GetString(std::string(PrefsManager::LOCAL_LANG)), "ko");
    EXPECT_FALSE(store->HasKey("A1_localLang"));
}

TEST_F(Prefs, WithoutAStoreOrADataFolderValuesStayInMemoryAndNoFileAppears) {
    installed.Restore();
    io::Folders none = io::GetFolders();
    none.persistentData.clear();
    const Scoped<io::Folders> folders = io::InstallFolders(none);
    const auto cwd = std::filesystem::current_path();
    // A file opened by a relative path would now land in the empty test folder, where the is_empty
    // check below finds it.
    std::filesystem::current_path(folder.path());

    PrefsManager::SetUID("A1");
    PrefsManager::SetInt("stars", 3);
    EXPECT_EQ(PrefsManager::GetInt("stars", 0), 3);
    EXPECT_TRUE(PrefsManager::Store().Save());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "nothing is written where the program runs";
    EXPECT_TRUE(harness.Logged(log::Level::Warning, "kept in memory only"));

    // The working folder belongs to the whole process; it has to be put back before the fixture
    // removes the folder it points to.
    std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace mw::test
