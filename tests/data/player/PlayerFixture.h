/*
 * Gives each test a player running on the real tables, with a pinned clock and recorded callbacks.
 * SetUp sets the clock, loads the tables, installs the callbacks and opens both stores, but starts
 * no player, so a test can plant stored values before it calls Start(). What the player asks of
 * the outside lands as text in PlayerCalls, where the test looks it up. The table, preference and
 * local-data managers are singletons or static state shared between tests, which is why TearDown
 * detaches the stores and the asset source again.
 */
#pragma once
// A player on the shipped tables, over stores kept in a folder of the test's own. Relaunch() is an app
// restart: the stores are read again from their files and a fresh UserInfo initialises from them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/asset/PackageFolderAssetSource.h"
#include "data/player/PlayerServices.h"
#include "data/player/UserInfo.h"
#include "data/table/TableManager.h"
#include "platform/io/Preferences.h"
#include "shell/prefs/PrefsManager.h"
#include "shell/records/LocalDataManager.h"
#include "support/EngineHarness.h"
#include "support/TestPaths.h"
#include "tests/shell/records/TempDataFolder.h"

namespace mw::test {

// What the player asked of the layers above it, one line per call.
struct PlayerCalls {
    // In call order. Relaunch() does not clear it, so a line may date from before the restart.
    std::vector<std::string> lines;
    // Read back through currentLife, so the player sees the effect of its own increase and
    // decrease calls.
    int32_t lives = 5;
    bool levelShown = false;

    // The callbacks hold this object's address, so it must stay in place and outlive every use of
    // the returned services.
    PlayerServices Services() {
        PlayerServices s;
        auto add = [this](std::string line) { lines.push_back(std::move(line)); };
        s.setGoods = [add](E_GoodsType t, int32_t v) {
            add("bar " + std::to_string(static_cast<int>(t)) + "=" + std::to_string(v));
        };
        // Only the goods type is recorded. The passed Action is never run, so nothing that depends
        // on it happens in these tests.
        s.playGoodsAni = [add](E_GoodsType t, float, float, PlayerServices::Action) {
            add("fly " + std::to_string(static_cast<int>(t)));
        };
        s.coinSpent = [add](int32_t n, const std::string& c, const std::string& t, const std::string& w) {
            add("coin spent " + std::to_string(n) + " " + c + " | " + t + " | " + w);
        };
        s.creditSpent = [add](int32_t n, const std::string& c, const std::string& t) {
            add("credit spent " + std::to_string(n) + " " + c + " | " + t);
        };
        s.coinEarned = [add](int32_t n, const std::string& t) { add("coin earned " + std::to_string(n) + " " + t); };
        s.creditEarned = [add](int32_t n, int32_t paid, const std::string& t) {
            add("credit earned " + std::to_string(n) + " " + std::to_string(paid) + " " + t);
        };
        s.currentLife = [this] { return lives; };
        s.increaseLife = [this, add](int32_t n) {
            lives += n;
            add("lives +" + std::to_string(n));
        };
        s.decreaseLife = [this, add] {
            --lives;
            add("lives -1");
        };
        s.addInfiniteTime = [add](int32_t sec) { add("infinite +" + std::to_string(sec)); };
        // The cast drops the decimals that to_string would print for a double, so 1709300000.0 is
        // recorded as "infinite until 1709300000".
        s.setInfiniteGoalTime = [add](double end) { add("infinite until " + std::to_string(static_cast<int64_t>(end))); };
        // Only the size is kept. An empty list still records "decos 0", which tells it apart from
        // no call at all.
        s.replaceDecorations = [add](const std::vector<DecoResData>& d) { add("decos " + std::to_string(d.size())); };
        s.addDecoration = [add](int32_t id) { add("deco +" + std::to_string(id)); };
        s.isLevelShown = [this] { return levelShown; };
        s.userUpdate = [add] { add("user update"); };
        s.showChallengeReward = [add](const Table_dailylevelRow&, int32_t step) {
            add("challenge reward " + std::to_string(step));
        };
        return s;
    }
    // Matches a whole line exactly; a prefix is not enough.
    bool Has(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
};

class PlayerTest : public EngineTest {
protected:
    // Used both as the store owner and in ChangeSetPath(), which must name the same folder.
    static constexpr const char* kOwner = "device-1";

    void SetUp() override {
        // 2024-03-01 12:00 UTC, nine hours ahead locally.
        SetLocal(2024, 3, 1, 21, 0, 0);
        SetDataAssetSource(PackageFolderAssetSource::ForContentFolder(std::filesystem::path(TestSourceDir()) / "content"));
        ASSERT_TRUE(TableManager::Instance()->LoadAllData(nullptr).ok);
        hooks = PlayerServices::Install(calls.Services());
        OpenStores();
    }
    void TearDown() override {
        PrefsManager::Reset();
        LocalDataManager::Instance()->Reset();
        SetDataAssetSource(nullptr);
    }

    // The local wall time (UTC offset +9 h) the clock reads.
    void SetLocal(int y, unsigned m, unsigned d, int hh, int mm, int ss, double fraction = 0) {
        using namespace std::chrono;
        // Example: 2 March 08:30 local is stored as 1 March 23:30 UTC. The fraction of a second is
        // cut to the clock's own tick.
        const auto local = sys_days{year{y} / month{m} / day{d}} + hours{hh} + minutes{mm} + seconds{ss} +
                           duration_cast<system_clock::duration>(duration<double>(fraction));
        harness.clock().SetUtcOffset(hours{9});
        harness.clock().SetUtc(local - hours{9});
    }

    void OpenStores() {
        prefs = std::make_unique<io::Preferences>(PrefsPath());
        prefsScope = PrefsManager::InstallStore(prefs.get());
        PrefsManager::SetUID(kOwner);
        LocalDataManager::Instance()->SetUID(kOwner);
    }
    // An app restart: the stores are read again from their files and a new player starts on them.
    UserInfo& Relaunch() {
        // The installed raw pointer is withdrawn before the object behind it is destroyed. Tests
        // that damage the files run these two steps themselves first, so both must bear being
        // repeated.
        prefsScope.Restore();
        prefs.reset();
        PrefsManager::Reset();
        LocalDataManager::Instance()->Reset();
        OpenStores();
        return Start();
    }
    // Replaces the singleton, so a reference from an earlier Start() or Relaunch() must not be
    // used afterwards.
    UserInfo& Start() {
        UserInfo::NewInstance();
        UserInfo::Instance()->Initialize();
        return *UserInfo::Instance();
    }
    std::string PrefsPath() const { return folder.path() + "/preferences.dat"; }
    std::string ChangeSetPath() const {
        return folder.path() + "/localdata/uid_" + kOwner + "/data/" + UpdateUserLocalData::FILE_NAME + ".dat";
    }
    // The odd fallback makes a key that was never stored differ from a stored 0.
    int32_t StoredInt(std::string_view key, int32_t fallback = -12345) { return PrefsManager::GetInt(key, fallback); }

    // The order of these members matters, because they are destroyed from the last to the first:
    // the scope before the preferences it points to, the hooks before the calls they write into,
    // and the folder after everything that may hold a file in it.
    TempDataFolder folder;
    PlayerCalls calls;
    Scoped<PlayerServices> hooks;
    std::unique_ptr<io::Preferences> prefs;
    Scoped<io::Preferences*> prefsScope;
};

}  // namespace mw::test
