/*
 * Keeps a list of pending notifications and a log of cancelled ids behind one mutex. Nothing here
 * counts the seconds down, so an entry stays until its id is cancelled or scheduled again.
 */
#include "platform/sdk/Notifications.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace mw::sdk {

void RecordingNotifications::Schedule(const std::string& title, const std::string& text, int id, double seconds) {
    log::Info("notification " + std::to_string(id) + " scheduled in " + std::to_string(seconds) + " s: " + title);
    std::lock_guard lock(mutex_);
    // A new schedule of the same id replaces the old one, as on the phone.
    std::erase_if(scheduled_, [id](const Scheduled& s) { return s.id == id; });
    // Goes to the end, so scheduling 1, 2 and then 1 again leaves the order 2, 1.
    scheduled_.push_back(Scheduled{title, text, id, seconds});
}

void RecordingNotifications::Cancel(int id) {
    std::lock_guard lock(mutex_);
    // Logged before the lookup, so ids that were not pending, and repeats, are kept too.
    cancelled_.push_back(id);
    std::erase_if(scheduled_, [id](const Scheduled& s) { return s.id == id; });
}

std::vector<RecordingNotifications::Scheduled> RecordingNotifications::scheduled() const {
    std::lock_guard lock(mutex_);
    return scheduled_;
}

std::vector<int> RecordingNotifications::cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

}  // namespace mw::sdk
