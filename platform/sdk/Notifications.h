#pragma once
// Local notifications. Linux shows none: the stand-in records what was scheduled and cancelled.
#include <mutex>
#include <string>
#include <vector>

namespace mw::sdk {

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void Schedule(const std::string& title, const std::string& text, int id, double seconds) = 0;
    // Cancelling an id that is not scheduled does nothing.
    virtual void Cancel(int id) = 0;
};

class RecordingNotifications : public LocalNotifications {
public:
    struct Scheduled {
        std::string title;
        std::string text;
        int id = 0;
        double seconds = 0;
    };

    void Schedule(const std::string& title, const std::string& text, int id, double seconds) override;
    void Cancel(int id) override;

    std::vector<Scheduled> scheduled() const;  // still pending
    std::vector<int> cancelled() const;        // every Cancel call, in order

private:
    mutable std::mutex mutex_;
    std::vector<Scheduled> scheduled_;
    std::vector<int> cancelled_;
};

}  // namespace mw::sdk
