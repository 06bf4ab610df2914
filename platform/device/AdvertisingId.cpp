/*
 * Plays back a preset answer or refusal and counts the requests, with one mutex over all three.
 */
#include "platform/device/AdvertisingId.h"

namespace mw::device {

void ScriptedAdvertisingId::SetRefused(bool refused) {
    std::lock_guard lock(mutex_);
    refused_ = refused;
}

void ScriptedAdvertisingId::SetAnswer(AdvertisingIdAnswer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

int ScriptedAdvertisingId::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool ScriptedAdvertisingId::Request(Callback onAnswer) {
    AdvertisingIdAnswer answer;
    {
        std::lock_guard lock(mutex_);
        // Counted before the refusal check, so refused requests count too.
        ++requests_;
        if (refused_) return false;
        answer = answer_;
    }
    // Dispatched after the lock is released, so a callback may use this object without deadlock.
    Dispatch(dispatcher_, [onAnswer = std::move(onAnswer), answer = std::move(answer)] {
        if (onAnswer) onAnswer(answer);
    });
    return true;
}

}  // namespace mw::device
