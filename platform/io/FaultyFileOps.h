#pragma once
// A file layer whose system calls fail on request, for tests of disk-full and I/O error paths.
// Calls that are not told to fail go to the real system.
#include <cerrno>
#include <cstddef>
#include <map>
#include <mutex>

#include "platform/io/Files.h"

namespace mw::io {

class FaultyFileOps : public FileOps {
public:
    enum class Op { Open, Read, Write, Fsync, Close, Rename, Unlink, Mkdir };

    // A disk with this many bytes free: the write that would go past it fails with code.
    void FillDiskAfter(std::size_t freeBytes, int code = ENOSPC);
    // After skip successful calls of op, the next count calls fail with code.
    void FailNext(Op op, int code, int count = 1, int skip = 0);
    void Clear();
    int Calls(Op op) const;
    std::size_t BytesWritten() const;

    int Open(const std::string& path, int flags, int mode) override;
    long Read(int fd, void* buffer, std::size_t size) override;
    long Write(int fd, const void* data, std::size_t size) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    int Mkdir(const std::string& path, int mode) override;

private:
    struct Plan {
        int code = 0;
        int skip = 0;
        int count = 0;
    };
    // Counts the call and returns the errno it must fail with, or 0.
    int Take(Op op);

    mutable std::mutex mutex_;
    std::map<Op, Plan> plans_;
    std::map<Op, int> calls_;
    bool diskLimited_ = false;
    std::size_t freeBytes_ = 0;
    int diskCode_ = ENOSPC;
    std::size_t written_ = 0;
};

}  // namespace mw::io
