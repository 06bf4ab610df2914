#pragma once
// The per-device record stores: one record per file, in a folder of its own for each owner id,
//   {persistent data folder}/localdata/uid_{owner id}/{subfolder}/{record name}.dat
// Records are written whole through the closed record encoding (platform/io/RecordCodec.h) and
// replaced atomically, so a crash mid-write leaves the previous record. A missing, empty, damaged or
// wrong-typed file reads as false with the default value and is left as it is on disk until the next
// good write replaces it.
//
// A write that fails is logged and reported in its RecordWrite. When the disk is full the disk-full
// handler (the app's disk-full message) is given a retry action; the retry writes again every record
// whose last write failed, each in the newest state that was asked for, so a record changed while the
// message showed is not lost, and one written successfully meanwhile is not overwritten with older data.
//
// Main thread only.
#include <cerrno>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "shell/log/Debug.h"
#include "platform/io/Files.h"
#include "platform/io/RecordCodec.h"
#include "shell/Singleton.h"
#include "shell/records/SerializableList.h"

namespace mw {

// What a write did. The path is given back also when the write failed (callers delete by it).
struct RecordWrite {
    std::string path;
    io::IoStatus status;

    bool ok() const { return status.ok(); }
    explicit operator bool() const { return ok(); }
};

template <class T>
struct IsSerializableList : std::false_type {};
template <class T>
struct IsSerializableList<SerializableList<T>> : std::true_type {};

// The name a record is saved under by the forms without a name: the short name of its type, with
// every SerializableList sharing the generic name "SerializableList`1".
template <class R>
std::string RecordTypeName() {
    if constexpr (IsSerializableList<R>::value) {
        return "SerializableList`1";
    } else if constexpr (std::is_same_v<R, io::DateTime>) {
        return "DateTime";
    } else {
        return std::string(fields::RecordName<R>());
    }
}

// What both stores share: the file layer, the disk-full handler and the failed writes waiting for a retry.
class LocalStoreShared {
public:
    using RetryAction = std::function<void()>;
    // Shows the disk-full message; its button runs the retry.
    using DiskFullHandler = std::function<void(RetryAction retry)>;

    // Each installed while the scope lasts.
    [[nodiscard]] static Scoped<DiskFullHandler> InstallDiskFullHandler(DiskFullHandler handler);
    // The file layer the stores use; null: the process's.
    [[nodiscard]] static Scoped<io::Files*> InstallFiles(io::Files* files);
    static io::Files& files();

    // An owner id goes into a folder name: only letters, digits, '_' and '-' (or the empty id).
    static bool IsPathSafeOwnerId(std::string_view uid);

    // Records whose last write failed and that a retry would write.
    static std::size_t pendingRetryCount();
    // The retry the disk-full handler is given: writes every waiting record again.
    static void RetryPendingWrites();

protected:
    static io::IoStatus WriteBytes(const std::string& path, std::shared_ptr<const io::Bytes> bytes);
    static void ForgetPending(const std::string& path);
};

template <class T>
class LocalManagerBase : public Singleton<T>, public LocalStoreShared {
public:
    virtual ~LocalManagerBase() = default;

    // Sets the owner id and the folder, and creates the folder. An id that is not path-safe is refused
    // with a logged error and leaves the store not ready.
    void SetUID(const std::string& uid) {
        if (!IsPathSafeOwnerId(uid)) {
            LogError("record store: owner id refused, it is not safe in a path");
            _strUID.clear();
            _strFolderPath.clear();
            return;
        }
        const std::string root = io::GetFolders().persistentData;
        if (root.empty()) {
            LogError("record store: the persistent data folder is not set");
            _strUID.clear();
            _strFolderPath.clear();
            return;
        }
        _strUID = uid;
        SetFolderPath();
        _strFolderPath = io::JoinPath(root, "localdata/uid_" + _strUID + "/" + _strSubFolderPath);
        CreateDirectory();
    }

    bool isReady() const { return !_strFolderPath.empty(); }
    const std::string& folderPath() const { return _strFolderPath; }
    const std::string& uid() const { return _strUID; }

    void CreateDirectory() {
        if (!isReady()) return;
        io::Files& f = files();
        if (f.IsDirectory(_strFolderPath)) return;
        io::IoStatus s = f.CreateDirectories(_strFolderPath);
        if (!s) LogError("record store: " + s.message);
    }

    // "{folder}/{name}.dat"; not ready: logs and gives the empty string.
    std::string GetPath(std::string_view name) const {
        if (!isReady()) {
            LogError("uid에 따라 각 데이터를 저장하기 때문에 SetUID()를 먼저 호출하여야 합니다.");
            return {};
        }
        return io::JoinPath(_strFolderPath, std::string(name) + ".dat");
    }

    // ---- writes ----
    template <class R>
    RecordWrite Write(const R& t) {
        return Write(t, RecordTypeName<R>());
    }
    template <class R>
    RecordWrite Write(const R& t, std::string_view name) {
        return Write(GetPath(name), t);
    }
    template <class R>
    RecordWrite Write(const std::string& path, const R& t) {
        if (path.empty()) return {path, io::IoStatus{EINVAL, "record store not ready"}};
        CreateDirectory();
        return {path, WriteBytes(path, std::make_shared<const io::Bytes>(io::EncodeRecord(t)))};
    }

    // ---- reads: false and t = R{} when there is no good record ----
    template <class R>
    bool Open(R& t) {
        return Open(t, RecordTypeName<R>());
    }
    template <class R>
    bool Open(R& t, std::string_view name) {
        return Open(GetPath(name), t);
    }
    template <class R>
    bool Open(const std::string& path, R& t) {
        t = R{};
        if (path.empty()) return false;
        io::IoStatus io;
        io::DecodeStatus s = io::ReadRecordFile(files(), path, t, &io);
        switch (s) {
            case io::DecodeStatus::Ok: return true;
            case io::DecodeStatus::Empty:
                if (!io && io.code != ENOENT) LogError("record store: " + io.message);
                return false;
            case io::DecodeStatus::Damaged:
            case io::DecodeStatus::WrongType:
                LogError("record store: " + path + " is " + io::DecodeStatusName(s) + "; read as missing");
                return false;
        }
        return false;
    }

    // Deletes the file if it exists; a failed write of it waiting for a retry is dropped too.
    void Delete(const std::string& path) {
        if (path.empty()) return;
        ForgetPending(path);
        io::Files& f = files();
        if (!f.Exists(path)) return;
        io::IoStatus s = f.DeleteFile(path);
        if (!s) LogError("record store: " + s.message);
    }

    // Forgets the owner id and the folder; the subfolder name and every file stay.
    void Reset() {
        _strUID.clear();
        _strFolderPath.clear();
    }

protected:
    LocalManagerBase() = default;

    // Each store names its subfolder here.
    virtual void SetFolderPath() { LogError("자식클래스에서 오버라이드하여 구현하세요."); }

    static void LogError(const std::string& text) { Debug::LogError(text); }

    std::string _strUID;
    std::string _strSubFolderPath;
    std::string _strFolderPath;
};

}  // namespace mw
