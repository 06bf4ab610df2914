/*
 * Runs one HTTP probe at a time and turns its outcome into a state. Check sends the single request
 * object, which is reused for each probe, and Poll has to be called repeatedly to notice that it
 * is done and to map its result. Both change the state through SetState, so listeners run inside
 * those two calls, on the caller's thread.
 */
#include "platform/net/Reachability.h"

namespace mw::net {

const char* ReachabilityStateName(ReachabilityState state) {
    switch (state) {
        case ReachabilityState::Offline: return "offline";
        case ReachabilityState::Pending: return "pending";
        case ReachabilityState::Error: return "error";
        case ReachabilityState::Mismatch: return "mismatch";
        case ReachabilityState::Verified: return "verified";
    }
    return "?";
}

ReachabilityChecker::ReachabilityChecker(HttpClient& client, std::string probeUrl, std::string expectedBody,
                                         double timeoutSeconds)
    : client_(client), probeUrl_(std::move(probeUrl)), expectedBody_(std::move(expectedBody)), timeoutSeconds_(timeoutSeconds) {}

void ReachabilityChecker::Check() {
    if (probing_) return;
    probe_->Reset();
    probe_->SetUrl(probeUrl_);
    probe_->SetTimeouts(timeoutSeconds_, timeoutSeconds_);
    probing_ = client_.Send(probe_);
    SetState(ReachabilityState::Pending);
}

bool ReachabilityChecker::Poll() {
    if (!probing_ || !probe_->isDone()) return false;
    // Cleared before the listeners run, so a listener that calls Check can start the next probe at
    // once.
    probing_ = false;
    ReachabilityState next = ReachabilityState::Error;
    switch (probe_->state()) {
        case HttpState::Finished:
            // The match is exact over the whole body: with "ok" expected, "ok" plus a newline is a
            // Mismatch.
            next = expectedBody_.empty() || probe_->body() == expectedBody_ ? ReachabilityState::Verified
                                                                             : ReachabilityState::Mismatch;
            break;
        case HttpState::NetworkError: next = ReachabilityState::Offline; break;
        default: next = ReachabilityState::Error; break;
    }
    ReachabilityState before = state_;
    SetState(next);
    // Pending -> result is a change too, and the one listeners wait for.
    return before != next;
}

void ReachabilityChecker::OnChange(std::function<void(ReachabilityState)> listener) {
    listeners_.push_back(std::move(listener));
}

void ReachabilityChecker::SetState(ReachabilityState state) {
    // Repeats are silent. The state starts as Pending, so the first Check notifies nobody.
    if (state == state_) return;
    state_ = state;
    // A snapshot: a listener may subscribe another.
    auto listeners = listeners_;
    // Growing listeners_ during the loop would invalidate its iterators; a listener added here
    // first hears the next change.
    for (auto& l : listeners) l(state);
}

}  // namespace mw::net
