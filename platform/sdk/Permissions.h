#pragma once
// Runtime permissions. Linux asks nobody: the stand-in grants at once, inside the call, unless a test
// or the settings script a refusal. A scripted answer can also be delivered later through a Dispatcher
// (the real service answers on another thread).
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Dispatch.h"

namespace mw::sdk {

enum class PermissionAnswer { Granted, Denied, DeniedForever };

// "granted", "denied", "denied_forever"; nothing for any other text.
std::optional<PermissionAnswer> ParsePermissionAnswer(std::string_view text);

class Permissions {
public:
    virtual ~Permissions() = default;
    virtual bool IsGranted(const std::string& permission) const = 0;
    virtual void Request(const std::string& permission, std::function<void(PermissionAnswer)> onAnswer) = 0;
};

class StandInPermissions : public Permissions {
public:
    explicit StandInPermissions(PermissionAnswer answer = PermissionAnswer::Granted, Dispatcher dispatcher = {})
        : defaultAnswer_(answer), dispatcher_(std::move(dispatcher)) {}

    // The answer for one permission (others get the default answer).
    void Script(const std::string& permission, PermissionAnswer answer);
    std::vector<std::string> requested() const;

    bool IsGranted(const std::string& permission) const override;
    void Request(const std::string& permission, std::function<void(PermissionAnswer)> onAnswer) override;

private:
    PermissionAnswer defaultAnswer_;
    Dispatcher dispatcher_;
    mutable std::mutex mutex_;
    std::map<std::string, PermissionAnswer> scripted_;
    std::set<std::string> granted_;
    std::vector<std::string> requested_;
};

}  // namespace mw::sdk
