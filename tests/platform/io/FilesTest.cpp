/*
 * Tests the file layer on real folders: tree operations, whole-file replacement and the error
 * codes handed back. Failures are brought about by giving Files another FileOps, either one that
 * fails or runs full on request or one that kills its own process. After a failed or interrupted
 * write the tests read the target again and list its folder, since the old content has to survive.
 * Cases that need a dying process or a private mount run in a forked child, and the parent judges
 * them by the wait status.
 */
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "platform/io/FaultyFileOps.h"
#include "platform/io/Files.h"

namespace mw::io {
namespace {

using test::TestFolder;

// A failed read is recorded but does not end the test; the caller then compares whatever text was
// left.
std::string ReadAll(const Files& files, const std::string& path) {
    std::string text;
    EXPECT_TRUE(files.ReadText(path, text).ok()) << path;
    return text;
}

std::vector<std::string> Names(const Files& files, const std::string& folder) {
    std::vector<DirEntry> entries;
    EXPECT_TRUE(files.List(folder, entries).ok());
    std::vector<std::string> out;
    // Cuts the folder and the slash after it, so "/t/src/a/b" listed under "/t/src" becomes
    // "a/b/". The folder must be passed without a trailing slash, or the first letter of the name
    // is lost.
    for (const auto& e : entries) out.push_back(e.path.substr(folder.size() + 1) + (e.isDirectory ? "/" : ""));
    return out;
}

TEST(FilesTest, CreatesListsCopiesAndDeletesTrees) {
    TestFolder dir;
    Files files;
    ASSERT_TRUE(files.CreateDirectories(dir / "src/a/b").ok());
    ASSERT_TRUE(files.CreateDirectories(dir / "src/a/b").ok()) << "an existing folder is success";
    ASSERT_TRUE(files.WriteText(dir / "src/top.txt", "top").ok());
    ASSERT_TRUE(files.WriteText(dir / "src/a/b/deep.txt", "deep").ok());
    ASSERT_TRUE(files.CreateDirectories(dir / "src/empty").ok());

    // The vector is compared in order, so the listing has to be recursive and sorted, with a
    // folder ahead of its contents.
    EXPECT_EQ(Names(files, dir / "src"),
              (std::vector<std::string>{"a/", "a/b/", "a/b/deep.txt", "empty/", "top.txt"}));

    // The target keeps its own files; same-named ones are replaced.
    ASSERT_TRUE(files.CreateDirectories(dir / "dst").ok());
    ASSERT_TRUE(files.WriteText(dir / "dst/top.txt", "old").ok());
    ASSERT_TRUE(files.WriteText(dir / "dst/mine.txt", "mine").ok());
    ASSERT_TRUE(files.CopyTree(dir / "src", dir / "dst").ok());
    EXPECT_EQ(ReadAll(files, dir / "dst/top.txt"), "top");
    EXPECT_EQ(ReadAll(files, dir / "dst/a/b/deep.txt"), "deep");
    EXPECT_EQ(ReadAll(files, dir / "dst/mine.txt"), "mine");
    EXPECT_TRUE(files.IsDirectory(dir / "dst/empty"));

    ASSERT_TRUE(files.DeleteTree(dir / "dst").ok());
    EXPECT_FALSE(files.Exists(dir / "dst"));
    EXPECT_TRUE(files.DeleteTree(dir / "dst").ok()) << "a missing folder is success";
    EXPECT_TRUE(files.DeleteFile(dir / "nothing.txt").ok()) << "a missing file is success";
}

TEST(FilesTest, CopyTreeMapsOnlyTheLeadingPrefix) {
    // A sub-path that repeats the source folder's text must not be rewritten.
    TestFolder dir;
    Files files;
    std::string src = dir / "pack";
    // If src were /t/pack, this makes /t/pack/x/t/pack. The copy must land in /t/out/x/t/pack;
    // replacing each occurrence of the source path would give /t/out/x/t/out.
    ASSERT_TRUE(files.CreateDirectories(src + "/x" + src).ok());
    ASSERT_TRUE(files.WriteText(src + "/x" + src + "/f.txt", "f").ok());
    ASSERT_TRUE(files.CopyTree(src, dir / "out").ok());
    EXPECT_EQ(ReadAll(files, dir / "out/x" + src + "/f.txt"), "f");
}

TEST(FilesTest, WriteReplacesWholeFileAndLeavesNoTemporaryFile) {
    TestFolder dir;
    Files files;
    std::string path = dir / "rec.dat";
    ASSERT_TRUE(files.WriteText(path, std::string(1000, 'x')).ok());
    // The second text is much shorter than the first, so writing over the old bytes without
    // cutting the file would leave a tail of x behind.
    ASSERT_TRUE(files.WriteText(path, "short").ok());
    EXPECT_EQ(ReadAll(files, path), "short");
    EXPECT_EQ(Names(files, dir.path()), std::vector<std::string>{"rec.dat"});

    ASSERT_TRUE(files.WriteText(dir / "copy.dat", "older and longer").ok());
    ASSERT_TRUE(files.CopyFile(path, dir / "copy.dat").ok());
    EXPECT_EQ(ReadAll(files, dir / "copy.dat"), "short");
}

TEST(FilesTest, ReadErrorsCarryTheErrno) {
    TestFolder dir;
    Files files;
    // Filled beforehand, so that the empty check below shows a failed read clears the target.
    Bytes out{1, 2, 3};
    IoStatus missing = files.ReadFile(dir / "missing", out);
    EXPECT_EQ(missing.code, ENOENT);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(missing.message.find(dir / "missing"), std::string::npos);
    EXPECT_EQ(files.ReadFile(dir.path(), out).code, EISDIR);
    EXPECT_EQ(files.Rename(dir / "missing", dir / "x").code, ENOENT);
}

TEST(FilesTest, DiskFullIsKnownByCodeAndSaysFull) {
    struct Case {
        int code;
        const char* path;
        bool full;
    };
    const Case cases[] = {
        {ENOSPC, "/data/rec.dat", true},
        {EDQUOT, "/data/rec.dat", true},
        {EACCES, "/data/fullsize/rec.dat", false},  // "full" in a path is not a full disk
        {EIO, "/data/rec.dat", false},
    };
    for (const Case& c : cases) {
        IoStatus s = IoStatus::FromErrno(c.code, "write", c.path);
        EXPECT_EQ(s.code, c.code);
        EXPECT_EQ(s.diskFull(), c.full) << c.code;
        // Checked in one direction: the EACCES message holds "full" as part of its path, so the
        // word alone does not tell a full disk.
        if (c.full) {
            EXPECT_NE(s.message.find("full"), std::string::npos) << s.message;
        }
        EXPECT_NE(s.message.find(c.path), std::string::npos);
    }
}

// Each failure point of the atomic replace: the error comes back with its code, the old file is
// untouched and no temporary file is left beside it.
TEST(FilesTest, FailedWriteKeepsTheOldFile) {
    using Op = FaultyFileOps::Op;
    struct Case {
        const char* name;
        Op op;
        int code;
        bool full;
    };
    const Case cases[] = {
        {"write", Op::Write, ENOSPC, true},
        {"write quota", Op::Write, EDQUOT, true},
        {"fsync", Op::Fsync, ENOSPC, true},
        {"create", Op::Open, ENOSPC, true},
        {"rename", Op::Rename, EIO, false},
    };
    for (const Case& c : cases) {
        TestFolder dir;
        FaultyFileOps ops;
        Files files(ops);
        std::string path = dir / "deco_list.dat";
        ASSERT_TRUE(files.WriteText(path, "old record").ok());
        // Armed after the first write, so that the failure hits the replacement and an old record
        // exists to be kept.
        ops.FailNext(c.op, c.code);
        IoStatus s = files.WriteText(path, "new record that is longer");
        EXPECT_EQ(s.code, c.code) << c.name;
        EXPECT_EQ(s.diskFull(), c.full) << c.name;
        // The word must appear exactly when the disk is full. This works because the file's name
        // does not contain it.
        EXPECT_EQ(s.message.find("full") != std::string::npos, c.full) << c.name << ": " << s.message;
        EXPECT_EQ(ReadAll(files, path), "old record") << c.name;
        EXPECT_EQ(Names(files, dir.path()), std::vector<std::string>{"deco_list.dat"}) << c.name;
    }
}

TEST(FilesTest, DiskThatFillsMidWriteReportsFull) {
    TestFolder dir;
    FaultyFileOps ops;
    Files files(ops);
    std::string path = dir / "big.dat";
    ASSERT_TRUE(files.WriteText(path, "before").ok());
    // Of the 4096 bytes below, 100 are accepted and the rest refused. The 6 bytes of "before" were
    // written earlier and are not part of the count checked.
    ops.FillDiskAfter(100);
    IoStatus s = files.WriteFile(path, Bytes(4096, 7));
    EXPECT_TRUE(s.diskFull());
    EXPECT_EQ(ops.BytesWritten(), 100u) << "the short write went through first";
    EXPECT_EQ(ReadAll(files, path), "before");

    // The disk is still full here, and the target did not exist before, so a failed copy must not
    // leave a partial file under its name.
    IoStatus copy = files.CopyFile(path, dir / "copy.dat");
    EXPECT_TRUE(copy.diskFull());
    EXPECT_FALSE(files.Exists(dir / "copy.dat"));
    EXPECT_TRUE(files.CreateDirectories(dir / "still/fine").ok()) << "folders need no data blocks here";
}

// A writer that dies at a chosen point, in a child process.
class DyingOps : public FileOps {
public:
    enum class Point { MidWrite, BeforeRename };
    explicit DyingOps(Point point) : point_(point) {}
    long Write(int fd, const void* data, std::size_t size) override {
        // Half of the data reaches the file before the signal; a size of 1 has no half to write
        // and goes through whole. SIGKILL cannot be caught, so no clean-up code of the writer
        // runs.
        if (point_ == Point::MidWrite && size > 1) {
            FileOps::Write(fd, data, size / 2);
            ::raise(SIGKILL);
        }
        return FileOps::Write(fd, data, size);
    }
    int Rename(const std::string& from, const std::string& to) override {
        // At this point the new data has been written but the target's name still belongs to the
        // old file.
        if (point_ == Point::BeforeRename) ::raise(SIGKILL);
        return FileOps::Rename(from, to);
    }

private:
    Point point_;
};

TEST(FilesTest, WriterKilledHalfWayLeavesTheOldFileIntact) {
    for (DyingOps::Point point : {DyingOps::Point::MidWrite, DyingOps::Point::BeforeRename}) {
        TestFolder dir;
        Files files;
        std::string path = dir / "timers.dat";
        // Old and new content differ in both length and letter, so a mixture or a cut file would
        // not compare equal.
        const std::string old(5000, 'o');
        ASSERT_TRUE(files.WriteText(path, old).ok());

        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DyingOps ops(point);
            Files dying(ops);
            dying.WriteText(path, std::string(20000, 'n'));
            ::_exit(0);  // not reached: the writer is killed first
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Also proves that the chosen point was reached: a child that got through the write would
        // exit normally with 0 and fail here.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        EXPECT_EQ(ReadAll(files, path), old);
        // The dead writer's temporary file may remain, hidden beside the target; the target is whole.
        for (const std::string& name : Names(files, dir.path())) {
            if (name != "timers.dat") {
                EXPECT_EQ(name.front(), '.') << name;
            }
        }
    }
}

// The kernel's own ENOSPC on a tiny tmpfs, in a child with its own mount namespace. Skipped where
// namespaces or mounts are not permitted.
TEST(FilesTest, RealFullFileSystemReportsFull) {
    TestFolder dir;
    ASSERT_FALSE(dir.path().empty());
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The plain call needs privileges; the second tries to gain them inside a new user
        // namespace. Exit code 77 tells the parent to skip the test.
        if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        // The mount hides the folder's content inside the child's namespace only, so the parent's
        // view of it does not change.
        if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0) ::_exit(77);
        Files files;
        std::string path = dir / "prefs.dat";
        if (!files.WriteText(path, "kept").ok()) ::_exit(2);
        // 1 MiB cannot fit into the 64 KiB file system.
        IoStatus s = files.WriteFile(path, Bytes(1 << 20, 1));
        std::string text;
        files.ReadText(path, text);
        // The result is folded into the exit code, because a test expectation failing in the child
        // would not be seen by the parent. 0 means good, 1 a wrong result and 2 that even the
        // small first write failed.
        bool good = s.diskFull() && s.message.find("full") != std::string::npos && text == "kept";
        ::umount(dir.path().c_str());
        ::_exit(good ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no permission to mount a tmpfs here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FilesTest, JoinPathDoesNotDoubleSlashes) {
    EXPECT_EQ(JoinPath("a/b", "c"), "a/b/c");
    EXPECT_EQ(JoinPath("a/b/", "c"), "a/b/c");
    EXPECT_EQ(JoinPath("a/b/", "/c"), "a/b/c");
    // An empty folder adds no slash, which would turn a relative path into an absolute one.
    EXPECT_EQ(JoinPath("", "c"), "c");
}

}  // namespace
}  // namespace mw::io
