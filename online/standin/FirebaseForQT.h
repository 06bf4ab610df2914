#pragma once
// Stand-in of the analytics and crash-report service: every call becomes one JSON line in a file in the
// data folder ("analytics.jsonl"), so a run can be read back. The start's dependency check runs on a
// thread of its own, which posts the completion through the given dispatcher, as the real service does;
// the call returns once it has posted, so the completion runs in the same frame on every run.
// All calls are safe from any thread.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"

namespace mw {

class FirebaseForQT {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Lines go to path (appended); an empty path keeps them in memory only.
    explicit FirebaseForQT(std::string path);
    ~FirebaseForQT();
    FirebaseForQT(const FirebaseForQT&) = delete;
    FirebaseForQT& operator=(const FirebaseForQT&) = delete;

    // The completion is posted through post from the check's thread, whatever the check reports.
    void Initialize(Dispatcher post, std::function<void()> completion);
    void SetUserId(const std::string& id);
    // The crash reporter's custom key "zone" := "REAL".
    void SetZone();
    void SetUserProperty(const std::string& name, const std::string& value);
    // One line of the crash reporter's log, sent with the next crash report.
    void CrashlyticsLog(const std::string& text);
    // An analytics event with text parameters.
    void LogEvent(const std::string& name, const std::map<std::string, std::string>& parameters = {});

    // The lines written so far (also kept in memory).
    std::vector<std::string> lines() const;
    const std::string& path() const { return path_; }

private:
    void Write(const std::string& kind, const std::map<std::string, std::string>& fields);

    std::string path_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace mw
