/*
 * Implements file access that reports errors as IoStatus values and replaces files atomically.
 * FileOps turns system calls into results where a negative number is the negated errno, and the
 * writer and most Files operations go through it so that another layer can be substituted.
 * Existence checks, listing and DeleteTree ask the system directly. Writes and copies go through
 * AtomicFileWriter: Open creates a temporary file, Write fills it, and Commit renames it over the
 * target. Folder settings are kept apart, behind their own mutex.
 */
#include "platform/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/core/MainThread.h"

namespace mw::io {
namespace fs = std::filesystem;

bool IsDiskFullCode(int code) { return code == ENOSPC || code == EDQUOT; }

IoStatus IoStatus::FromErrno(int code, std::string_view operation, std::string_view path) {
    IoStatus s;
    // A zero code becomes EIO, so a status built for a failure never carries the value that means
    // no error.
    s.code = code == 0 ? EIO : code;
    if (IsDiskFullCode(s.code)) s.message = "disk full: ";
    s.message.append(operation).append(" ").append(path).append(": ").append(std::strerror(s.code));
    return s;
}

// ---- system calls ----------------------------------------------------------------------------------

namespace {
// Captures errno right after the call, before a later one such as close can overwrite it.
int Neg(int r) { return r < 0 ? -errno : r; }
long NegL(long r) { return r < 0 ? -static_cast<long>(errno) : r; }
}  // namespace

int FileOps::Open(const std::string& path, int flags, int mode) { return Neg(::open(path.c_str(), flags, mode)); }
long FileOps::Read(int fd, void* buffer, std::size_t size) { return NegL(::read(fd, buffer, size)); }
long FileOps::Write(int fd, const void* data, std::size_t size) { return NegL(::write(fd, data, size)); }
int FileOps::Fsync(int fd) { return Neg(::fsync(fd)); }
int FileOps::Close(int fd) { return Neg(::close(fd)); }
int FileOps::Rename(const std::string& from, const std::string& to) { return Neg(::rename(from.c_str(), to.c_str())); }
int FileOps::Unlink(const std::string& path) { return Neg(::unlink(path.c_str())); }
int FileOps::Mkdir(const std::string& path, int mode) { return Neg(::mkdir(path.c_str(), static_cast<mode_t>(mode))); }

FileOps& RealFileOps() {
    static FileOps ops;
    return ops;
}

namespace {

// Gives "a" for "a/b.txt", "/" for "/b.txt" and "." for a bare name. A trailing slash is not
// dropped first: "a/b/" gives "a/b".
std::string ParentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A rename is durable only once the folder entry itself is on disk.
int SyncFolder(FileOps& ops, const std::string& folder) {
    // Read-only access is enough to fsync a folder, and O_DIRECTORY makes the open fail if the
    // path is something else.
    int fd = ops.Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return fd;
    int r = ops.Fsync(fd);
    ops.Close(fd);
    // Some file systems refuse fsync on a folder; the data itself is already synced.
    return (r == -EINVAL || r == -EROFS) ? 0 : r;
}

// Repeats until all bytes are accepted, since a write may take only part: if 10 bytes are offered
// and 4 taken, the next call starts at byte 4. Empty data succeeds without a call.
IoStatus WriteAll(FileOps& ops, int fd, std::span<const std::uint8_t> data, const std::string& path) {
    std::size_t done = 0;
    while (done < data.size()) {
        long n = ops.Write(fd, data.data() + done, data.size() - done);
        if (n == -EINTR) continue;
        if (n < 0) return IoStatus::FromErrno(static_cast<int>(-n), "write", path);
        // A write that makes no progress is treated as an error; otherwise the loop could spin
        // forever.
        if (n == 0) return IoStatus::FromErrno(EIO, "write", path);
        done += static_cast<std::size_t>(n);
    }
    return IoStatus::Ok();
}

std::atomic<unsigned> g_tempCounter{0};

}  // namespace

// ---- atomic writer ---------------------------------------------------------------------------------

AtomicFileWriter::AtomicFileWriter(FileOps& ops, std::string target) : ops_(ops), target_(std::move(target)) {}

// Removes the temporary file of a writer that was not committed. After a successful Commit there
// is no descriptor or temporary path left, so this does nothing.
AtomicFileWriter::~AtomicFileWriter() { Abort(); }

IoStatus AtomicFileWriter::Open() {
    // Reopening discards an unfinished earlier attempt, including its temporary file.
    Abort();
    committed_ = false;
    // Hidden, unique per writer: two writers of one target never share a temporary file.
    tempPath_ = JoinPath(ParentOf(target_), "." + NameOf(target_) + "." + std::to_string(::getpid()) + "-" +
                                                std::to_string(g_tempCounter.fetch_add(1)) + ".tmp");
    // O_EXCL makes the open fail if the name already exists, rather than write into another file.
    int fd = ops_.Open(tempPath_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        IoStatus s = IoStatus::FromErrno(-fd, "create", tempPath_);
        // Forgotten so that a later Abort does not delete a file this writer did not create.
        tempPath_.clear();
        return s;
    }
    fd_ = fd;
    return IoStatus::Ok();
}

// A failure leaves the temporary file open; the caller ends the attempt with Abort or by
// destroying the writer. The target is untouched either way.
IoStatus AtomicFileWriter::Write(std::span<const std::uint8_t> data) {
    if (fd_ < 0) return IoStatus::FromErrno(EBADF, "write", target_);
    return WriteAll(ops_, fd_, data, target_);
}

// The order matters: the content is synced before the rename, so after a crash the target name
// does not point to half-written data. A failure up to and including the rename removes the
// temporary file and leaves the old target in place.
IoStatus AtomicFileWriter::Commit() {
    if (fd_ < 0) return IoStatus::FromErrno(EBADF, "commit", target_);
    int r = ops_.Fsync(fd_);
    if (r < 0) {
        IoStatus s = IoStatus::FromErrno(-r, "fsync", target_);
        Abort();
        return s;
    }
    r = ops_.Close(fd_);
    // Cleared even if the close failed, so Abort does not close the number again when it may
    // already belong to another file.
    fd_ = -1;
    if (r < 0) {
        IoStatus s = IoStatus::FromErrno(-r, "close", target_);
        Abort();
        return s;
    }
    r = ops_.Rename(tempPath_, target_);
    if (r < 0) {
        IoStatus s = IoStatus::FromErrno(-r, "rename", target_);
        Abort();
        return s;
    }
    // Set before the folder sync because the target is already replaced by then. An error from
    // that sync means the new content is in place but may not survive a power loss.
    committed_ = true;
    tempPath_.clear();
    r = SyncFolder(ops_, ParentOf(target_));
    if (r < 0) return IoStatus::FromErrno(-r, "fsync folder of", target_);
    return IoStatus::Ok();
}

void AtomicFileWriter::Abort() {
    if (fd_ >= 0) {
        ops_.Close(fd_);
        fd_ = -1;
    }
    if (!committed_ && !tempPath_.empty()) ops_.Unlink(tempPath_);
    tempPath_.clear();
}

// ---- files -----------------------------------------------------------------------------------------

bool Files::Exists(const std::string& path) const {
    struct stat st;
    // stat follows symbolic links, so a link to a missing file counts as absent and a link to a
    // folder counts as a folder.
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool Files::IsFile(const std::string& path) const {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::IsDirectory(const std::string& path) const {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

IoStatus Files::CreateDirectories(const std::string& path) {
    if (path.empty()) return IoStatus::FromErrno(ENOENT, "create folder", path);
    if (IsDirectory(path)) return IoStatus::Ok();
    std::string parent = ParentOf(path);
    // Missing parents are created first, from the top down: "a/b/c" leads to "a", then "a/b", then
    // itself. The root and the current folder end the recursion.
    if (parent != path && parent != "." && parent != "/" && !IsDirectory(parent)) {
        IoStatus s = CreateDirectories(parent);
        if (!s) return s;
    }
    int r = ops_.Mkdir(path, 0755);
    // An existing folder is success, whether someone else made it in the meantime or the path ends
    // in a slash: for "a/b/" the parent step has already created "a/b".
    if (r < 0 && !(r == -EEXIST && IsDirectory(path))) return IoStatus::FromErrno(-r, "create folder", path);
    return IoStatus::Ok();
}

IoStatus Files::List(const std::string& path, std::vector<DirEntry>& out) const {
    out.clear();
    std::error_code ec;
    // The walk yields the contents at every depth but not the starting folder itself, and does not
    // descend into linked folders.
    fs::recursive_directory_iterator it(path, ec), end;
    if (ec) return IoStatus::FromErrno(ec.value(), "list", path);
    for (; it != end; it.increment(ec)) {
        if (ec) return IoStatus::FromErrno(ec.value(), "list", path);
        std::error_code typeEc;
        // A link to a folder is listed as a non-directory, in line with the walk not entering it.
        bool dir = it->is_directory(typeEc) && !it->is_symlink(typeEc);
        out.push_back(DirEntry{it->path().string(), dir});
    }
    // A failed increment turns the iterator into the end iterator, so the loop stops and the error
    // is seen here.
    if (ec) return IoStatus::FromErrno(ec.value(), "list", path);
    // A folder's path is a prefix of its contents' paths and therefore sorts before them, which
    // lets CopyTree create it first.
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.path < b.path; });
    return IoStatus::Ok();
}

IoStatus Files::ReadFile(const std::string& path, Bytes& out) const {
    out.clear();
    int fd = ops_.Open(path, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return IoStatus::FromErrno(-fd, "open", path);
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        // Opening a folder for reading succeeds, so it is rejected here with a clear error.
        if (S_ISDIR(st.st_mode)) {
            ops_.Close(fd);
            return IoStatus::FromErrno(EISDIR, "read", path);
        }
        // The size is only a hint for the allocation. Reading goes on until Read returns 0, so a
        // file that grows or reports size 0 is still read to its end.
        if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    }
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        long n = ops_.Read(fd, buffer, sizeof buffer);
        if (n == -EINTR) continue;
        if (n < 0) {
            ops_.Close(fd);
            out.clear();
            return IoStatus::FromErrno(static_cast<int>(-n), "read", path);
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ops_.Close(fd);
    return IoStatus::Ok();
}

// Passes the file to sink piece by piece; a false return stops early and still counts as success.
// The buffer is reused, so a span is valid only during its call. After a read error, pieces
// already delivered are not taken back.
IoStatus Files::ReadChunks(const std::string& path,
                           const std::function<bool(std::span<const std::uint8_t>)>& sink,
                           std::size_t chunkSize) const {
    int fd = ops_.Open(path, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return IoStatus::FromErrno(-fd, "open", path);
    // A size of 0 becomes 1, because a read into an empty buffer returns 0 and would look like the
    // end of the file.
    std::vector<std::uint8_t> buffer(chunkSize == 0 ? 1 : chunkSize);
    IoStatus s;
    for (;;) {
        long n = ops_.Read(fd, buffer.data(), buffer.size());
        if (n == -EINTR) continue;
        if (n < 0) {
            s = IoStatus::FromErrno(static_cast<int>(-n), "read", path);
            break;
        }
        if (n == 0 || !sink(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)))) break;
    }
    ops_.Close(fd);
    return s;
}

IoStatus Files::ReadText(const std::string& path, std::string& out) const {
    Bytes bytes;
    IoStatus s = ReadFile(path, bytes);
    // After a failed read the bytes are empty, so out is emptied too and keeps no old text.
    out.assign(bytes.begin(), bytes.end());
    return s;
}

// Each step runs only if the one before succeeded; on failure the writer's destructor clears up
// the temporary file.
IoStatus Files::WriteFile(const std::string& path, std::span<const std::uint8_t> data) {
    AtomicFileWriter writer(ops_, path);
    IoStatus s = writer.Open();
    if (s) s = writer.Write(data);
    if (s) s = writer.Commit();
    return s;
}

IoStatus Files::WriteText(const std::string& path, std::string_view text) {
    return WriteFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

IoStatus Files::CopyFile(const std::string& from, const std::string& to) {
    int fd = ops_.Open(from, O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return IoStatus::FromErrno(-fd, "open", from);
    AtomicFileWriter writer(ops_, to);
    IoStatus s = writer.Open();
    std::uint8_t buffer[64 * 1024];
    // If the writer could not open, the loop is skipped, but the source descriptor is still closed
    // below.
    while (s) {
        long n = ops_.Read(fd, buffer, sizeof buffer);
        if (n == -EINTR) continue;
        if (n < 0) {
            s = IoStatus::FromErrno(static_cast<int>(-n), "read", from);
            break;
        }
        if (n == 0) break;
        s = writer.Write(std::span(buffer, static_cast<std::size_t>(n)));
    }
    ops_.Close(fd);
    // Commits only after the whole source was read, so a partial copy never replaces the target.
    if (s) s = writer.Commit();
    return s;
}

IoStatus Files::CopyTree(const std::string& from, const std::string& to) {
    std::vector<DirEntry> entries;
    // The list is complete before the target folder is made, so copying into a subfolder of the
    // source does not copy the copy. The first error ends the work and leaves what was already
    // copied.
    IoStatus s = List(from, entries);
    if (!s) return s;
    s = CreateDirectories(to);
    if (!s) return s;
    std::string prefix = from;
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    // Ends the prefix with a single slash, so "src" and "src/" both give "src/". The entry
    // "src/src/a" then maps to "src/a" under the target.
    prefix += '/';
    for (const DirEntry& e : entries) {
        // Map by the leading prefix only: a sub-path that repeats the source's text stays intact.
        if (e.path.compare(0, prefix.size(), prefix) != 0) continue;
        std::string target = JoinPath(to, std::string_view(e.path).substr(prefix.size()));
        s = e.isDirectory ? CreateDirectories(target) : CopyFile(e.path, target);
        if (!s) return s;
    }
    return IoStatus::Ok();
}

IoStatus Files::Rename(const std::string& from, const std::string& to) {
    int r = ops_.Rename(from, to);
    if (r < 0) return IoStatus::FromErrno(-r, "rename", from);
    SyncFolder(ops_, ParentOf(to));
    return IoStatus::Ok();
}

IoStatus Files::DeleteFile(const std::string& path) {
    int r = ops_.Unlink(path);
    // A file that is already gone counts as deleted.
    if (r < 0 && r != -ENOENT) return IoStatus::FromErrno(-r, "delete", path);
    return IoStatus::Ok();
}

IoStatus Files::DeleteTree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec && ec.value() != ENOENT) return IoStatus::FromErrno(ec.value(), "delete folder", path);
    return IoStatus::Ok();
}

Files& DefaultFiles() {
    static Files files(RealFileOps());
    return files;
}

namespace {
std::mutex g_foldersMutex;
Folders g_folders;
}  // namespace

Scoped<Folders> InstallFolders(Folders folders) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<Folders>(g_folders, std::move(folders), g_foldersMutex);
}

Folders GetFolders() {
    std::lock_guard lock(g_foldersMutex);
    // Returns a copy made under the lock, so the caller's value stays usable while another thread
    // installs new folders.
    return g_folders;
}

// Puts one slash between the parts: "a/" and "/b" give "a/b". An empty folder returns the name
// unchanged, so a leading slash there is kept.
std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (out.empty()) return std::string(name);
    if (out.back() != '/') out += '/';
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    out.append(name);
    return out;
}

}  // namespace mw::io
