/*
 * Answers permission requests from a table of scripted answers, falling back to the default one.
 * Each request is logged, a grant is remembered for IsGranted, and the answer goes to the caller
 * through the dispatcher.
 */
#include "platform/sdk/Permissions.h"

namespace mw::sdk {

std::optional<PermissionAnswer> ParsePermissionAnswer(std::string_view text) {
    if (text == "granted") return PermissionAnswer::Granted;
    if (text == "denied") return PermissionAnswer::Denied;
    if (text == "denied_forever") return PermissionAnswer::DeniedForever;
    return std::nullopt;
}

void StandInPermissions::Script(const std::string& permission, PermissionAnswer answer) {
    std::lock_guard lock(mutex_);
    scripted_[permission] = answer;
}

std::vector<std::string> StandInPermissions::requested() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

bool StandInPermissions::IsGranted(const std::string& permission) const {
    std::lock_guard lock(mutex_);
    return granted_.count(permission) != 0;
}

void StandInPermissions::Request(const std::string& permission, std::function<void(PermissionAnswer)> onAnswer) {
    PermissionAnswer answer;
    {
        std::lock_guard lock(mutex_);
        requested_.push_back(permission);
        auto it = scripted_.find(permission);
        answer = it != scripted_.end() ? it->second : defaultAnswer_;
        // IsGranted reads this set alone, so even a default of Granted counts only once the
        // permission has been requested.
        if (answer == PermissionAnswer::Granted) granted_.insert(permission);
    }
    // Runs outside the lock, because the callback may come inside this call and ask IsGranted,
    // which takes the same mutex.
    Dispatch(dispatcher_, [onAnswer = std::move(onAnswer), answer] {
        if (onAnswer) onAnswer(answer);
    });
}

}  // namespace mw::sdk
