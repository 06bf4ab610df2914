/*
 * Writes record bytes to disk and keeps those that failed, keyed by path, until a later write or a
 * retry succeeds. WriteBytes and RetryPendingWrites both go through WriteOnce, and a full disk
 * leads either of them to AskForSpace, whose handler can call the retry again. The file layer, the
 * handler and the waiting writes are shared by all stores, so one retry serves every store.
 */
#include "shell/records/LocalManagerBase.h"

#include <map>

#include "platform/core/MainThread.h"
#include "platform/device/DeviceId.h"
#include "platform/engine/StaticState.h"

namespace mw {

namespace {

struct SharedState {
    io::Files* files = nullptr;
    LocalStoreShared::DiskFullHandler diskFull;
    // path -> the newest bytes asked for whose write failed
    std::map<std::string, std::shared_ptr<const io::Bytes>> pending;
};

SharedState& State() {
    static SharedState* state = [] {
        auto* s = new SharedState();  // never destroyed: safe at process exit
        // The file layer and the handler go with their scopes; the waiting writes are the stores' own.
        RegisterStaticReset([s] { s->pending.clear(); });
        return s;
    }();
    return *state;
}

// "a/b.dat" gives "a"; a bare "b.dat" gives the empty string, for which WriteOnce creates no
// folder.
std::string ParentOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void AskForSpace() {
    SharedState& s = State();
    if (!s.diskFull) {
        Debug::LogError("record store: the disk is full and no disk-full message is installed");
        return;
    }
    // The retry captures nothing: it writes what is waiting when it runs, not what was waiting
    // when the message appeared.
    s.diskFull([] { LocalStoreShared::RetryPendingWrites(); });
}

// One attempt; the caller decides what a failure means.
io::IoStatus WriteOnce(const std::string& path, const io::Bytes& bytes) {
    io::Files& f = LocalStoreShared::files();
    std::string folder = ParentOf(path);
    // Checked on each attempt, since a retry may come long after the store created its folder.
    if (!folder.empty() && !f.IsDirectory(folder)) {
        io::IoStatus made = f.CreateDirectories(folder);
        if (!made) return made;
    }
    return f.WriteFile(path, bytes);
}

}  // namespace

Scoped<LocalStoreShared::DiskFullHandler> LocalStoreShared::InstallDiskFullHandler(DiskFullHandler handler) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<DiskFullHandler>(State().diskFull, std::move(handler));
}

Scoped<io::Files*> LocalStoreShared::InstallFiles(io::Files* files) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<io::Files*>(State().files, files);
}

io::Files& LocalStoreShared::files() {
    io::Files* f = State().files;
    return f ? *f : io::DefaultFiles();
}

// The empty id passes here without reaching the device check.
bool LocalStoreShared::IsPathSafeOwnerId(std::string_view uid) { return uid.empty() || device::IsPathSafeId(uid); }

std::size_t LocalStoreShared::pendingRetryCount() { return State().pending.size(); }

io::IoStatus LocalStoreShared::WriteBytes(const std::string& path, std::shared_ptr<const io::Bytes> bytes) {
    io::IoStatus s = WriteOnce(path, *bytes);
    SharedState& state = State();
    if (s) {
        // Drops older bytes still waiting for this path; a later retry would otherwise write them
        // over this newer record.
        state.pending.erase(path);
        return s;
    }
    Debug::LogError("record store: " + s.message);
    // Queued before asking for space, because the handler may run the retry within the call and
    // must find this record. Assignment replaces older waiting bytes.
    state.pending[path] = std::move(bytes);
    if (s.diskFull()) AskForSpace();
    return s;
}

void LocalStoreShared::ForgetPending(const std::string& path) { State().pending.erase(path); }

void LocalStoreShared::RetryPendingWrites() {
    // Take the list first: a write below may fail again and queue its record anew.
    std::map<std::string, std::shared_ptr<const io::Bytes>> waiting;
    waiting.swap(State().pending);
    bool full = false;
    for (auto& [path, bytes] : waiting) {
        io::IoStatus s = WriteOnce(path, *bytes);
        if (s) continue;
        Debug::LogError("record store: " + s.message);
        // Unlike the assignment in WriteBytes, emplace leaves an entry already queued for this
        // path, so these older bytes cannot displace it.
        State().pending.emplace(path, bytes);
        full = full || s.diskFull();
    }
    // Asked once after the loop: three records failing on a full disk give one message, and a
    // retry run inside the handler sees the complete list.
    if (full) AskForSpace();
}

}  // namespace mw
