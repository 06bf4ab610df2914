#pragma once
// Stand-in of the analytics and crash-report service: every call becomes one JSON line in a file in the
// data folder ("analytics.jsonl"), so a run can be read back. The file is opened once (appending) and each
// line is written to it whole as it comes; only the last lines stay in memory. The start's dependency check runs on a
// thread of its own, which posts the completion through the given dispatcher, as the real service does;
// the call returns once it has posted, so the completion runs in the same frame on every run.
// All calls are safe from any thread.
#include <cstddef>
#include <deque>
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
    // How many of the latest lines lines() keeps.
    static constexpr std::size_t kKeptLines = 64;

    // Lines go to path (appended); an empty path keeps only the latest lines, in memory.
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
    // The service's event forms: no parameter, one text parameter, one integer parameter (written as its
    // decimal text, as every parameter of the sink is).
    void AnalyticsLogEvent(const std::string& name) { LogEvent(name); }
    void AnalyticsLogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
        LogEvent(name, {{parameter, value}});
    }
    void AnalyticsLogEvent(const std::string& name, const std::string& parameter, int value) {
        LogEvent(name, {{parameter, std::to_string(value)}});
    }

    // The latest lines (at most kKeptLines), oldest first; the file holds them all.
    std::vector<std::string> lines() const;
    const std::string& path() const { return path_; }

private:
    void Write(const std::string& kind, const std::map<std::string, std::string>& fields);

    std::string path_;
    mutable std::mutex mutex_;
    int fd_ = -1;             // opened at the first line
    bool openTried_ = false;  // a file that would not open is not retried per line
    std::deque<std::string> lines_;
};

}  // namespace mw
