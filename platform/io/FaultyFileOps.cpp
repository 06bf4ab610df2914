/*
 * Puts planned failures in front of the real file calls. Each override first asks Take whether
 * this call must fail and returns the negated error code if so; otherwise it forwards to FileOps.
 * Write also applies a simulated limit on free space. One mutex guards the plans and counters and
 * is not held during the real call.
 */
#include "platform/io/FaultyFileOps.h"

namespace mw::io {

void FaultyFileOps::FillDiskAfter(std::size_t freeBytes, int code) {
    std::lock_guard lock(mutex_);
    diskLimited_ = true;
    freeBytes_ = freeBytes;
    diskCode_ = code;
    // The limit counts bytes from this call on, not those written earlier.
    written_ = 0;
}

void FaultyFileOps::FailNext(Op op, int code, int count, int skip) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier plan for the same operation, including what was left of it.
    plans_[op] = Plan{code, skip, count};
}

void FaultyFileOps::Clear() {
    std::lock_guard lock(mutex_);
    plans_.clear();
    calls_.clear();
    diskLimited_ = false;
    written_ = 0;
}

int FaultyFileOps::Calls(Op op) const {
    std::lock_guard lock(mutex_);
    auto it = calls_.find(op);
    return it == calls_.end() ? 0 : it->second;
}

std::size_t FaultyFileOps::BytesWritten() const {
    std::lock_guard lock(mutex_);
    return written_;
}

// Counts the call whether or not it fails. With skip 1 and count 2, the first call passes, the
// second and third fail, and the fourth passes again.
int FaultyFileOps::Take(Op op) {
    std::lock_guard lock(mutex_);
    ++calls_[op];
    auto it = plans_.find(op);
    if (it == plans_.end() || it->second.count <= 0) return 0;
    if (it->second.skip > 0) {
        --it->second.skip;
        return 0;
    }
    --it->second.count;
    return it->second.code;
}

int FaultyFileOps::Open(const std::string& path, int flags, int mode) {
    if (int e = Take(Op::Open)) return -e;
    return FileOps::Open(path, flags, mode);
}

long FaultyFileOps::Read(int fd, void* buffer, std::size_t size) {
    if (int e = Take(Op::Read)) return -e;
    return FileOps::Read(fd, buffer, size);
}

long FaultyFileOps::Write(int fd, const void* data, std::size_t size) {
    if (int e = Take(Op::Write)) return -e;
    {
        std::lock_guard lock(mutex_);
        if (diskLimited_) {
            // The comparison keeps the unsigned subtraction from wrapping. With 100 bytes free and
            // 80 written, a write of 50 is cut to 20, and the next one fails.
            std::size_t room = freeBytes_ > written_ ? freeBytes_ - written_ : 0;
            if (room == 0) return -diskCode_;
            // Like a real disk: a short write first, the error on the next call.
            if (size > room) size = room;
        }
    }
    long n = FileOps::Write(fd, data, size);
    // Only bytes the real call accepted use up the space.
    if (n > 0) {
        std::lock_guard lock(mutex_);
        written_ += static_cast<std::size_t>(n);
    }
    return n;
}

int FaultyFileOps::Fsync(int fd) {
    if (int e = Take(Op::Fsync)) return -e;
    return FileOps::Fsync(fd);
}

int FaultyFileOps::Close(int fd) {
    // The descriptor is released even when the close is told to fail, so tests leak nothing.
    int e = Take(Op::Close);
    int r = FileOps::Close(fd);
    return e ? -e : r;
}

int FaultyFileOps::Rename(const std::string& from, const std::string& to) {
    if (int e = Take(Op::Rename)) return -e;
    return FileOps::Rename(from, to);
}

int FaultyFileOps::Unlink(const std::string& path) {
    if (int e = Take(Op::Unlink)) return -e;
    return FileOps::Unlink(path);
}

int FaultyFileOps::Mkdir(const std::string& path, int mode) {
    if (int e = Take(Op::Mkdir)) return -e;
    return FileOps::Mkdir(path, mode);
}

}  // namespace mw::io
