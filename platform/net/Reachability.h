#pragma once
// Internet reachability, judged by fetching a probe address: verified when it answers (with the
// expected text, when one is given), mismatch when something else answers in its place (a captive
// portal), error when it answers with an HTTP error or too late, offline when nothing can be reached.
// Poll it from the frame loop; listeners hear every change of state.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Http.h"

namespace mw::net {

enum class ReachabilityState { Offline, Pending, Error, Mismatch, Verified };
const char* ReachabilityStateName(ReachabilityState state);

class ReachabilityChecker {
public:
    ReachabilityChecker(HttpClient& client, std::string probeUrl, std::string expectedBody = "",
                        double timeoutSeconds = 5.0);

    // Starts a probe unless one is running. The state turns Pending until it ends.
    void Check();
    // Reads the probe's outcome; returns true when the state changed.
    bool Poll();
    ReachabilityState state() const { return state_; }
    void OnChange(std::function<void(ReachabilityState)> listener);

private:
    void SetState(ReachabilityState state);

    HttpClient& client_;
    std::string probeUrl_;
    std::string expectedBody_;
    double timeoutSeconds_;
    std::shared_ptr<HttpRequest> probe_ = HttpRequest::Create();
    bool probing_ = false;
    ReachabilityState state_ = ReachabilityState::Pending;
    std::vector<std::function<void(ReachabilityState)>> listeners_;
};

}  // namespace mw::net
