#pragma once
// The file layer: the persistent data folder, the read-only package folder, and the few operations the
// game does on them. Every write replaces its target atomically (temporary file beside it, flush, fsync,
// rename, fsync of the folder), so a crash mid-write leaves the old file, never a torn one.
// Errors carry the errno; ENOSPC and EDQUOT count as "disk full" and say so in the message.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Scoped.h"

namespace mw::io {

using Bytes = std::vector<std::uint8_t>;

bool IsDiskFullCode(int code);

// Outcome of a file operation. code is an errno value, 0 on success.
struct IoStatus {
    int code = 0;
    std::string message;

    bool ok() const { return code == 0; }
    explicit operator bool() const { return ok(); }
    bool diskFull() const { return IsDiskFullCode(code); }

    static IoStatus Ok() { return {}; }
    // "write /a/b: No space left on device", prefixed "disk full: " for ENOSPC and EDQUOT.
    static IoStatus FromErrno(int code, std::string_view operation, std::string_view path);
};

// The system calls the file layer is built on, virtual so tests can make them fail (see FaultyFileOps).
// Each returns a non-negative result or -errno.
class FileOps {
public:
    virtual ~FileOps() = default;
    virtual int Open(const std::string& path, int flags, int mode);
    virtual long Read(int fd, void* buffer, std::size_t size);
    virtual long Write(int fd, const void* data, std::size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Unlink(const std::string& path);
    virtual int Mkdir(const std::string& path, int mode);
};

FileOps& RealFileOps();

// Streams one file into place. Nothing is visible at the target until Commit succeeds; a writer
// destroyed without a successful Commit removes its temporary file and leaves the target untouched.
class AtomicFileWriter {
public:
    AtomicFileWriter(FileOps& ops, std::string target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    IoStatus Open();
    IoStatus Write(std::span<const std::uint8_t> data);
    IoStatus Commit();
    void Abort();

    const std::string& target() const { return target_; }
    const std::string& tempPath() const { return tempPath_; }

private:
    FileOps& ops_;
    std::string target_;
    std::string tempPath_;
    int fd_ = -1;
    bool committed_ = false;
};

struct DirEntry {
    std::string path;  // full path
    bool isDirectory = false;
};

class Files {
public:
    explicit Files(FileOps& ops = RealFileOps()) : ops_(ops) {}

    bool Exists(const std::string& path) const;
    bool IsFile(const std::string& path) const;
    bool IsDirectory(const std::string& path) const;

    // Creates the folder and every missing parent; an existing folder is success.
    IoStatus CreateDirectories(const std::string& path);
    // Every folder and file below path, at every depth, sorted by path. Folders are listed too.
    IoStatus List(const std::string& path, std::vector<DirEntry>& out) const;

    IoStatus ReadFile(const std::string& path, Bytes& out) const;
    IoStatus ReadText(const std::string& path, std::string& out) const;
    // Reads the file in chunks, handing each to sink; sink returns false to stop early (still success).
    IoStatus ReadChunks(const std::string& path, const std::function<bool(std::span<const std::uint8_t>)>& sink,
                        std::size_t chunkSize = 64 * 1024) const;

    // Atomic whole-file replace. The folder must exist.
    IoStatus WriteFile(const std::string& path, std::span<const std::uint8_t> data);
    IoStatus WriteText(const std::string& path, std::string_view text);

    // Copies one file over the target (atomically replaced).
    IoStatus CopyFile(const std::string& from, const std::string& to);
    // Copies every file below from to the same relative place below to, creating folders and
    // replacing files of the same name; files only in the target stay.
    IoStatus CopyTree(const std::string& from, const std::string& to);

    // Replaces to. A missing from is an error.
    IoStatus Rename(const std::string& from, const std::string& to);
    // A missing file is success.
    IoStatus DeleteFile(const std::string& path);
    // Deletes a folder with everything in it; a missing folder is success.
    IoStatus DeleteTree(const std::string& path);

    FileOps& ops() { return ops_; }

private:
    FileOps& ops_;
};

// The process-wide file layer (real system calls).
Files& DefaultFiles();

// The two roots the game stores and reads under, installed by the app from the settings for as long as
// it runs.
struct Folders {
    std::string persistentData;  // writable, survives restarts
    std::string package;         // read-only data shipped with the game
};
[[nodiscard]] Scoped<Folders> InstallFolders(Folders folders);
Folders GetFolders();

// "a/b" joined with "c" as "a/b/c", without doubling a trailing "/".
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace mw::io
