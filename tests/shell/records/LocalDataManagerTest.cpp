/*
 * Checks the record stores that keep one value per file under localdata/uid_<id>/data or packet. A
 * store needs SetUID before it can write; Write then encodes a value and replaces its file, and
 * Open decodes the file or resets the target to its default and returns false. Failures are
 * produced by a faulty file layer installed in the state both stores share, which also holds the
 * writes waiting for a retry after a full disk. Files are inspected directly as well, so that a
 * check does not depend on the store's own answer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/FaultyFileOps.h"
#include "platform/io/Files.h"
#include "shell/records/LocalDataManager.h"
#include "shell/records/LocalPacketManager.h"
#include "shell/records/SerializableList.h"
#include "shell/timer/TimerManager.h"
#include "support/EngineHarness.h"
#include "TempDataFolder.h"

namespace mw::test {
namespace {

namespace fs = std::filesystem;

// The shapes of the game's other saved records.
struct DecoResData {
    int32_t room = 0;
    int32_t object_id = 0;
    int32_t pos_x = 0;
    int32_t pos_y = 0;
    int32_t placement = 0;
    // The defaulted comparison covers each field, so a field lost or swapped on the way to disk
    // makes the round trip fail.
    friend bool operator==(const DecoResData&, const DecoResData&) = default;
};
MW_FIELDS(DecoResData, room, object_id, pos_x, pos_y, placement)

struct UpdateLocalData {
    // Optional, because an absent key and an empty one are different values and must stay so in
    // the file.
    std::optional<std::string> key;
    bool modified = false;
    friend bool operator==(const UpdateLocalData&, const UpdateLocalData&) = default;
};
MW_FIELDS(UpdateLocalData, key, modified)

struct AuthTagReq {
    int32_t uid = 0;
    std::optional<std::string> device;
    std::optional<std::string> tag;
    friend bool operator==(const AuthTagReq&, const AuthTagReq&) = default;
};
MW_FIELDS(AuthTagReq, uid, device, tag)

using TimerList = SerializableList<TimerItem>;
using DecoList = SerializableList<DecoResData>;

// A file that cannot be opened gives empty bytes, the same as an empty file; callers that care
// must check that it exists.
io::Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return io::Bytes(std::istreambuf_iterator<char>(in), {});
}

// Bypasses the store to plant content as it is. The stream closes on return, so the next Open sees
// the complete bytes.
void WriteBytes(const std::string& path, const io::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Throws when the folder does not exist, so a passing check also proves that the folder is there.
// The order of entries is unspecified, which is why callers compare with no more than one name.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

// Gives ids 0 to n-1 with times in steps of 10.5: Timers(3) is {0, 0}, {1, 10.5}, {2, 21}. Lists
// of different length are unequal, so the length alone tells which write is on disk.
TimerList Timers(int n) {
    TimerList list;
    for (int i = 0; i < n; ++i) list.Add(TimerItem{i, 10.5f * static_cast<float>(i)});
    return list;
}

class RecordStore : public EngineTest {
protected:
    // The folder member is built before SetUp runs, so the store's paths are made below the
    // temporary folder.
    void SetUp() override { data().SetUID("A1"); }

    // Looks the instance up on each call; a reference kept across NewInstance would still mean the
    // old object.
    static LocalDataManager& data() { return *LocalDataManager::Instance(); }
    static LocalPacketManager& packets() { return *LocalPacketManager::Instance(); }
    // Fixed to owner A1, whichever id a test sets later.
    std::string DataDir() const { return folder.path() + "/localdata/uid_A1/data"; }

    TempDataFolder folder;
};

// ---- what is written comes back equal ----

template <class R>
void ExpectRoundTrip(LocalDataManager& store, const R& value, const std::string& name, const std::string& file) {
    // The fatal checks below leave only this helper, not the calling test; the trace names the
    // file that failed.
    SCOPED_TRACE(file);
    // An empty name selects the overload that takes the file name from the value's type. The same
    // choice must be made for Open, or it would look for another file.
    RecordWrite w = name.empty() ? store.Write(value) : store.Write(value, name);
    ASSERT_TRUE(w.ok()) << w.status.message;
    EXPECT_EQ(fs::path(w.path).filename().string(), file);
    EXPECT_TRUE(fs::is_regular_file(w.path));
    R back{};
    ASSERT_TRUE(name.empty() ? store.Open(back) : store.Open(back, name));
    EXPECT_EQ(back, value);
}

TEST_F(RecordStore, EveryRecordKindComesBackEqual) {
    // An odd tick count far above 2^53: a detour through a double could not keep its last digit.
    const io::DateTime saved{638'400'000'123'456'789, io::DateTimeKind::Utc};
    ExpectRoundTrip(data(), saved, "", "DateTime.dat");
    ExpectRoundTrip(data(), TimerList{{1999999997, 1799.5f}, {100, -3.25f}, {12, 30}}, "", "SerializableList`1.dat");
    ExpectRoundTrip(data(), TimerList{}, "", "SerializableList`1.dat");
    ExpectRoundTrip(data(), DecoList{{1, 2001, -40, 85, 1}, {3, 7, 0, 0, 0}}, "deco_list", "deco_list.dat");
    // An absent key stays absent, an empty one stays empty.
    ExpectRoundTrip(data(), SerializableList<UpdateLocalData>{{std::nullopt, true}, {"", false}, {"LINE", true}},
                    "modified", "modified.dat");

    const AuthTagReq req{7, std::nullopt, "tag-한글"};
    // Each store holds its own owner id; the one set on data() in SetUp does not make packets()
    // ready.
    packets().SetUID("A1");
    RecordWrite w = packets().Write(req, "AUTH_TAG");
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.path, folder.path() + "/localdata/uid_A1/packet/AUTH_TAG.dat");
    AuthTagReq back;
    ASSERT_TRUE(packets().Open(back, "AUTH_TAG"));
    EXPECT_EQ(back, req);
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(RecordStore, AShorterListReplacesALongerOneWhole) {
    ASSERT_TRUE(data().Write(Timers(10)));
    // The shorter content must not leave the tail of the ten-item file behind it.
    ASSERT_TRUE(data().Write(Timers(2)));
    TimerList back;
    ASSERT_TRUE(data().Open(back));
    EXPECT_EQ(back, Timers(2));
}

TEST_F(RecordStore, ListsSavedByTypeNameShareOneFile) {
    ASSERT_TRUE(data().Write(Timers(3)));
    // The type name used for the file leaves out the element type, so this write replaces the
    // timers. Lists that must live side by side need names of their own, as "deco_list" has.
    ASSERT_TRUE(data().Write(DecoList{{1, 2, 3, 4, 5}}));
    EXPECT_EQ(FilesIn(DataDir()), std::vector<std::string>{"SerializableList`1.dat"});
    // Starts non-empty, so the comparison below proves that a failed Open clears the target
    // instead of leaving it alone.
    TimerList timers{{9, 9}};
    EXPECT_FALSE(data().Open(timers));  // the file now holds the other list
    EXPECT_EQ(timers, TimerList{});
}

// ---- bad files read as missing, stay as they are, and the next good write repairs them ----

TEST_F(RecordStore, AMissingRecordReadsAsDefaultAndMakesNoFile) {
    io::DateTime when{42, io::DateTimeKind::Utc};
    EXPECT_FALSE(data().Open(when));
    EXPECT_EQ(when, io::DateTime{});
    TimerList list{{1, 1}};
    EXPECT_FALSE(data().Open(list, "nothing_here"));
    EXPECT_EQ(list, TimerList{});
    // The folder exists already because SetUID makes it; only the record file is missing.
    EXPECT_TRUE(FilesIn(DataDir()).empty());
    EXPECT_EQ(harness.errorCount(), 0u);
}

TEST_F(RecordStore, ADamagedRecordReadsAsDefaultUntilTheNextGoodWrite) {
    const io::Bytes good = io::EncodeRecord(Timers(4));
    io::Bytes truncated(good.begin(), good.end() - 1);
    io::Bytes flipped = good;
    // Changes a single bit in the middle and leaves the length alone, so a length check by itself
    // would not notice it.
    flipped[flipped.size() / 2] ^= 0x20;
    io::Bytes longer = good;
    longer.push_back(0);
    const std::string garbage = "not a record at all";
    struct Case {
        const char* what;
        io::Bytes bytes;
        bool logged;  // an empty file is an ordinary "no record"; the others are damage worth a line
    };
    const std::vector<Case> cases = {
        {"empty file", {}, false},
        {"garbage", io::Bytes(garbage.begin(), garbage.end()), true},
        {"cut short", truncated, true},
        {"one byte changed", flipped, true},
        {"bytes after the end", longer, true},
        {"another record type", io::EncodeRecord(DecoList{{1, 2, 3, 4, 5}}), true},
    };
    // The type's name without ".dat"; GetPath adds the folder and the extension, so the planted
    // bytes lie exactly where Open(list) looks.
    const std::string path = data().GetPath("SerializableList`1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness.ClearLog();
        WriteBytes(path, c.bytes);

        TimerList read = Timers(1);
        EXPECT_FALSE(data().Open(read));
        EXPECT_EQ(read, TimerList{});
        EXPECT_EQ(harness.errorCount() > 0, c.logged);
        // Reading did not touch it: the damage is still there for a look, nothing was "repaired" to empty.
        EXPECT_EQ(ReadBytes(path), c.bytes);
        // A second read must fail in the same way, as the first one has changed nothing on disk.
        EXPECT_FALSE(data().Open(read));

        // A write does not need a readable old file. The next case then plants its damage over
        // this good record.
        ASSERT_TRUE(data().Write(Timers(3)));
        ASSERT_TRUE(data().Open(read));
        EXPECT_EQ(read, Timers(3));
    }
}

TEST_F(RecordStore, AWriteThatFailsHalfwayLeavesThePreviousRecord) {
    // Declared in this order so that the shared file layer is put back before files and ops, which
    // it uses, are destroyed.
    io::FaultyFileOps ops;
    io::Files files(ops);
    const Scoped<io::Files*> installed = LocalStoreShared::InstallFiles(&files);
    ASSERT_TRUE(data().Write(Timers(5)));

    // These are the steps of a replacing write: fill a temporary file, flush it, rename it over
    // the record. Until the rename succeeds the old record is untouched, so Timers(5) must survive
    // a failure at each of them.
    for (auto op : {io::FaultyFileOps::Op::Write, io::FaultyFileOps::Op::Fsync, io::FaultyFileOps::Op::Rename}) {
        SCOPED_TRACE(static_cast<int>(op));
        ops.FailNext(op, EIO);
        RecordWrite w = data().Write(Timers(2));
        EXPECT_FALSE(w.ok());
        // EIO is not a lack of space, so it must not be taken for a full disk.
        EXPECT_FALSE(w.status.diskFull());
        EXPECT_EQ(w.path, DataDir() + "/SerializableList`1.dat");
        TimerList back;
        ASSERT_TRUE(data().Open(back));
        EXPECT_EQ(back, Timers(5));
        EXPECT_EQ(FilesIn(DataDir()), std::vector<std::string>{"SerializableList`1.dat"});  // no temporary left
    }
    EXPECT_TRUE(harness.LoggedError("record store"));
}

// ---- owner id and readiness ----

TEST_F(RecordStore, NotReadyBeforeSetUidAndAfterReset) {
    // The new instance has no owner id; the one made ready in SetUp is replaced.
    LocalDataManager::NewInstance();
    EXPECT_FALSE(data().isReady());
    EXPECT_EQ(data().GetPath("x"), "");
    EXPECT_TRUE(harness.LoggedError("SetUID()를 먼저 호출하여야 합니다."));
    EXPECT_FALSE(data().Write(Timers(1)).ok());
    TimerList list;
    EXPECT_FALSE(data().Open(list));
    data().Delete(data().GetPath("SerializableList`1"));
    // uid_A1 comes from SetUp. The calls made while not ready have added no folder and no file.
    EXPECT_EQ(FilesIn(folder.path() + "/localdata"), std::vector<std::string>{"uid_A1"});
    EXPECT_TRUE(FilesIn(DataDir()).empty());

    data().SetUID("A1");
    ASSERT_TRUE(data().isReady());
    ASSERT_TRUE(data().Write(Timers(2)));
    data().Reset();
    EXPECT_FALSE(data().isReady());
    EXPECT_FALSE(data().Open(list));
    EXPECT_TRUE(fs::exists(DataDir() + "/SerializableList`1.dat"));  // Reset deletes nothing

    data().SetUID("B2");
    EXPECT_FALSE(data().Open(list));  // another owner has records of its own
    data().SetUID("A1");
    ASSERT_TRUE(data().Open(list));
    EXPECT_EQ(list, Timers(2));
}

TEST_F(RecordStore, AnOwnerIdThatIsNotSafeInAPathIsRefused) {
    // The length 3 is needed for the id with the NUL inside; without it the string would end after
    // "x".
    const std::vector<std::string> refused = {"../../escape", "a/b", "..", std::string("x\0y", 3), "with space"};
    for (const std::string& uid : refused) {
        SCOPED_TRACE(uid);
        harness.ClearLog();
        // Makes the store ready again before each bad id, so that isReady() turning false is the
        // work of the refusal.
        data().SetUID("A1");
        data().SetUID(uid);
        EXPECT_FALSE(data().isReady());  // and not still writing into the previous owner's folder
        EXPECT_TRUE(harness.LoggedError("owner id refused"));
        EXPECT_FALSE(data().Write(Timers(1)).ok());
    }
    std::vector<std::string> top = FilesIn(folder.path());
    EXPECT_EQ(top, std::vector<std::string>{"localdata"});
    EXPECT_EQ(FilesIn(folder.path() + "/localdata"), std::vector<std::string>{"uid_A1"});
}

TEST_F(RecordStore, WithoutADataFolderTheStoreIsNotReady) {
    io::Folders none = io::GetFolders();
    none.persistentData.clear();
    const Scoped<io::Folders> folders = io::InstallFolders(none);
    // The data folder is looked up when SetUID is called, so the id is set again after the folder
    // has been taken away.
    data().SetUID("A1");
    EXPECT_FALSE(data().isReady());  // not a folder "/localdata" at the root or below the working folder
    EXPECT_TRUE(harness.LoggedError("persistent data folder"));
}

TEST_F(RecordStore, TheEmptyOwnerIdIsAFolderOfItsOwn) {
    data().SetUID("");
    EXPECT_TRUE(data().isReady());
    EXPECT_TRUE(data().folderPath().ends_with("localdata/uid_/data"));
    // No record has been written yet: SetUID alone creates the folder.
    EXPECT_TRUE(fs::is_directory(data().folderPath()));
}

TEST_F(RecordStore, DeletingRemovesTheFileAndAMissingFileIsNothing) {
    RecordWrite w = packets().Write(AuthTagReq{1, "d", "t"}, "AUTH_TAG");
    EXPECT_FALSE(w.ok());  // the packet store has no owner id yet
    packets().SetUID("A1");
    w = packets().Write(AuthTagReq{1, "d", "t"}, "AUTH_TAG");
    ASSERT_TRUE(w.ok());
    packets().Delete(w.path);
    EXPECT_FALSE(fs::exists(w.path));
    packets().Delete(w.path);
    EXPECT_EQ(harness.errorCount(), 1u);  // only the not-ready write above
}

// ---- a full disk ----

class RecordStoreDiskFull : public RecordStore {
protected:
    // The faulty layer goes in before the base SetUp, so that the store already works through it
    // when SetUID makes the folder.
    void SetUp() override {
        installedFiles = LocalStoreShared::InstallFiles(&files);
        diskFull = LocalStoreShared::InstallDiskFullHandler([this](LocalStoreShared::RetryAction retry) {
            retries.push_back(std::move(retry));
        });
        RecordStore::SetUp();
    }
    // Uses EXPECT because gtest's fatal ASSERT cannot be used in a function that returns a value;
    // a failed read also gives an empty list.
    TimerList OnDisk() {
        TimerList back;
        EXPECT_TRUE(data().Open(back));
        return back;
    }

    // The order matters: files refers to ops, and the handler fills retries. The two Scoped
    // members come last, so they are undone first, while the objects behind them still live.
    io::FaultyFileOps ops;
    io::Files files{ops};
    std::vector<LocalStoreShared::RetryAction> retries;
    Scoped<io::Files*> installedFiles;
    Scoped<LocalStoreShared::DiskFullHandler> diskFull;
};

TEST_F(RecordStoreDiskFull, TheFailureIsReportedAndTheRetryWritesTheNewestRecord) {
    ASSERT_TRUE(data().Write(Timers(1)));
    // With room for 0 more bytes each write fails until Clear() is called.
    ops.FillDiskAfter(0);
    RecordWrite w = data().Write(Timers(2));
    EXPECT_FALSE(w.ok());
    EXPECT_TRUE(w.status.diskFull());
    EXPECT_EQ(w.path, DataDir() + "/SerializableList`1.dat");
    ASSERT_EQ(retries.size(), 1u);
    EXPECT_EQ(OnDisk(), Timers(1));

    // Changed again while the message shows, and still no space.
    EXPECT_FALSE(data().Write(Timers(3)).ok());
    // Both failures concern the same file, so the newer value takes the place of the waiting one
    // instead of queueing behind it.
    EXPECT_EQ(LocalStoreShared::pendingRetryCount(), 1u);

    ops.Clear();
    // The action does not carry the record it was made for: it writes what is waiting now. That is
    // why the message for Timers(2) saves Timers(3).
    retries.front()();  // the first message's button
    EXPECT_EQ(OnDisk(), Timers(3));
    EXPECT_EQ(LocalStoreShared::pendingRetryCount(), 0u);
}

TEST_F(RecordStoreDiskFull, ARetryAfterALaterGoodWriteChangesNothing) {
    ops.FillDiskAfter(0);
    EXPECT_FALSE(data().Write(Timers(2)).ok());
    ops.Clear();
    ASSERT_TRUE(data().Write(Timers(4)));
    ASSERT_EQ(retries.size(), 1u);
    // The good write of Timers(4) has dropped the waiting Timers(2); otherwise this old action
    // would put outdated data back.
    retries[0]();
    EXPECT_EQ(OnDisk(), Timers(4));
}

TEST_F(RecordStoreDiskFull, ARetryWritesEveryWaitingRecordAndAsksAgainWhenStillFull) {
    ops.FillDiskAfter(0);
    EXPECT_FALSE(data().Write(Timers(2)).ok());
    EXPECT_FALSE(data().Write(DecoList{{1, 1, 1, 1, 1}}, "deco_list").ok());
    ASSERT_EQ(retries.size(), 2u);

    retries[0]();  // still full
    // Two records fail again but only one new request arrives, so the count goes from 2 to 3, not
    // to 4. Both records stay waiting.
    ASSERT_EQ(retries.size(), 3u);
    EXPECT_EQ(LocalStoreShared::pendingRetryCount(), 2u);

    ops.Clear();
    // One action is enough for both files, whichever failure it came from.
    retries[2]();
    EXPECT_EQ(OnDisk(), Timers(2));
    DecoList deco;
    ASSERT_TRUE(data().Open(deco, "deco_list"));
    EXPECT_EQ(deco, (DecoList{{1, 1, 1, 1, 1}}));
}

TEST_F(RecordStoreDiskFull, ADeletedRecordIsNotBroughtBackByTheRetry) {
    packets().SetUID("A1");
    ops.FillDiskAfter(0);
    RecordWrite w = packets().Write(AuthTagReq{1, "d", "t"}, "AUTH_TAG");
    EXPECT_FALSE(w.ok());
    // Delete also drops the waiting write for that path, although the file itself was never
    // created.
    packets().Delete(w.path);  // answered meanwhile
    ops.Clear();
    ASSERT_EQ(retries.size(), 1u);
    retries[0]();
    EXPECT_FALSE(fs::exists(w.path));
}

TEST_F(RecordStoreDiskFull, OtherErrorsAreReportedWithoutTheDiskFullMessage) {
    ops.FailNext(io::FaultyFileOps::Op::Open, EACCES);
    RecordWrite w = data().Write(Timers(2));
    EXPECT_FALSE(w.ok());
    // The system's error code reaches the caller unchanged, and no retry is offered for it.
    EXPECT_EQ(w.status.code, EACCES);
    EXPECT_TRUE(retries.empty());
    EXPECT_TRUE(harness.LoggedError("record store"));
}

TEST_F(RecordStoreDiskFull, WithoutAMessageInstalledAFullDiskIsLogged) {
    diskFull.Restore();
    ops.FillDiskAfter(0);
    EXPECT_FALSE(data().Write(Timers(2)).ok());
    EXPECT_TRUE(harness.LoggedError("no disk-full message"));
}

// ---- a restart of the app ----

TEST_F(RecordStore, ARecordWrittenByOneRunIsReadByTheNext) {
    const TimerList saved{{1999999997, 1234.5f}, {12, -7}};
    // The child inherits the installed data folder and writes into the same place. A real second
    // process makes sure that the parent can know the records only from disk.
    pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // The child must leave through _exit: returning would run the rest of the tests twice, and
    // normal cleanup would remove the folder before the parent reads it. For the same reason it
    // reports by exit code and not by gtest checks.
    if (child == 0) {
        // The earlier run of the app: its own store object, then gone.
        LocalDataManager::NewInstance();
        LocalDataManager::Instance()->SetUID("A1");
        const bool ok = LocalDataManager::Instance()->Write(saved).ok() &&
                        LocalDataManager::Instance()->Write(io::DateTime{5, io::DateTimeKind::Utc}).ok();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only after a normal exit, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    LocalDataManager::NewInstance();
    data().SetUID("A1");
    TimerList list;
    io::DateTime when;
    ASSERT_TRUE(data().Open(list));
    ASSERT_TRUE(data().Open(when));
    EXPECT_EQ(list, saved);
    EXPECT_EQ(when, (io::DateTime{5, io::DateTimeKind::Utc}));
}

// ---- the list type ----

TEST(SerializableListTest, ListOperations) {
    // From {1, 2, 3}: inserting 4 at index 3, equal to the count, appends; index 9 is refused.
    // Remove goes by value and gives {1, 3, 4}; RemoveAt(0) gives {3, 4}, where index 2 is already
    // past the end.
    SerializableList<int> list{1, 2, 3};
    EXPECT_TRUE(list.Insert(3, 4));
    EXPECT_FALSE(list.Insert(9, 5));
    EXPECT_TRUE(list.Remove(2));
    EXPECT_FALSE(list.Remove(2));
    EXPECT_TRUE(list.RemoveAt(0));
    EXPECT_FALSE(list.RemoveAt(2));
    EXPECT_EQ(list, (SerializableList<int>{3, 4}));
    EXPECT_TRUE(list.Contains(4));
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_THROW(list[2], std::out_of_range);
}

}  // namespace
}  // namespace mw::test
