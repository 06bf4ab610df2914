#pragma once
// The advertising identifier, asked for asynchronously as on a phone: the platform may refuse the
// request (no answer ever comes), or answer with the id, the tracking flag and an error text.
// Linux has none, so the stand-in answers what it was told (from settings or a test).
#include <functional>
#include <mutex>
#include <string>

#include "platform/core/Dispatch.h"

namespace mw::device {

struct AdvertisingIdAnswer {
    std::string id;
    bool trackingEnabled = false;
    std::string error;  // empty on success
};

class AdvertisingIdSource {
public:
    using Callback = std::function<void(const AdvertisingIdAnswer&)>;
    virtual ~AdvertisingIdSource() = default;
    // false: refused, and onAnswer never runs. true: onAnswer runs once, later.
    virtual bool Request(Callback onAnswer) = 0;
};

class ScriptedAdvertisingId : public AdvertisingIdSource {
public:
    explicit ScriptedAdvertisingId(Dispatcher dispatcher = {}) : dispatcher_(std::move(dispatcher)) {}

    void SetRefused(bool refused);
    void SetAnswer(AdvertisingIdAnswer answer);
    int requests() const;

    bool Request(Callback onAnswer) override;

private:
    Dispatcher dispatcher_;
    mutable std::mutex mutex_;
    bool refused_ = false;
    AdvertisingIdAnswer answer_;
    int requests_ = 0;
};

}  // namespace mw::device
