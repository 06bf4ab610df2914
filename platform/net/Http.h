#pragma once
// HTTP on libcurl. One worker thread per HttpClient drives every transfer through the multi interface;
// the frame loop only polls the request objects (isDone, state, progress), so nothing here blocks it.
//
// A request ends in exactly one state: Finished (any status below 400), HttpError (400 and above, with
// the status and the body), NetworkError (no connection, refused, TLS failure, a refused address),
// Aborted, or TimedOut (connect time-out or overall time-out). Certificates are always verified.
// Plain http:// is accepted only for this machine (localhost, 127.0.0.0/8, ::1), where the local game
// and content servers run; anything else must be https://. Redirects are followed to https:// only.
//
// The download API also reads local files: a "file://" URL or an absolute path is read on the worker
// and ends Finished with its bytes, or NetworkError when it cannot be read.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace mw::net {

enum class HttpState { Idle, InProgress, Finished, HttpError, NetworkError, Aborted, TimedOut };
const char* HttpStateName(HttpState state);
inline bool IsEndState(HttpState s) { return s != HttpState::Idle && s != HttpState::InProgress; }

enum class HttpMethod { Get, Post };

class HttpClient;

// A request object, reusable: Reset it once it is done and send it again.
// Setters work only while the request is not in flight. The result getters may be read from any thread;
// body() is stable once isDone() is true.
class HttpRequest {
public:
    static std::shared_ptr<HttpRequest> Create() { return std::shared_ptr<HttpRequest>(new HttpRequest()); }

    // Back to Idle with no URL, headers, body or result. Refused (false) while in flight.
    bool Reset();
    bool SetUrl(std::string url);
    bool SetMethod(HttpMethod method);
    bool AddHeader(std::string name, std::string value);
    bool ClearHeaders();
    bool SetBody(std::string body);
    // Seconds; 0 keeps the client's.
    bool SetTimeouts(double connectSeconds, double totalSeconds);

    // Ends the request as Aborted unless it has already ended. Safe from any thread.
    void Abort();

    HttpState state() const { return state_.load(std::memory_order_acquire); }
    bool isDone() const { return IsEndState(state()); }
    // 0..1 from Content-Length while downloading (0 when the length is unknown), 1 once Finished.
    float progress() const;
    std::uint64_t bytesReceived() const { return received_.load(std::memory_order_relaxed); }
    long statusCode() const;
    std::string errorText() const;
    const std::string& body() const { return body_; }
    std::string TakeBody();

    const std::string& url() const { return url_; }
    HttpMethod method() const { return method_; }

private:
    friend class HttpClient;
    HttpRequest() = default;
    bool Editable() const;
    void Finish(HttpState state, long status, std::string error);

    // Setup (main thread, while not in flight).
    std::string url_;
    HttpMethod method_ = HttpMethod::Get;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string requestBody_;
    double connectTimeout_ = 0;
    double totalTimeout_ = 0;

    // Results, written by the worker until the end state is published.
    std::atomic<HttpState> state_{HttpState::Idle};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::int64_t> expected_{-1};
    std::string body_;
    mutable std::mutex resultMutex_;
    long status_ = 0;
    std::string error_;

    std::mutex clientMutex_;
    HttpClient* client_ = nullptr;  // set while in flight
    std::uint64_t generation_ = 0;  // new on every Send, so a late abort never hits the next transfer
};

struct HttpOptions {
    double connectTimeoutSeconds = 10.0;
    double timeoutSeconds = 20.0;
    std::string userAgent = "mirthwell/2.3.0";
};

class HttpClient {
public:
    explicit HttpClient(HttpOptions options = {});
    // Aborts everything still in flight.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request. false, with the request unchanged, when it is already in flight. A URL that is
    // refused (bad scheme, plain http to another machine) ends the request as NetworkError at once.
    bool Send(const std::shared_ptr<HttpRequest>& request);
    std::size_t InFlight() const;

    const HttpOptions& options() const { return options_; }

private:
    friend class HttpRequest;
    struct Worker;
    void RequestAbort(HttpRequest* request, std::uint64_t generation);

    HttpOptions options_;
    std::unique_ptr<Worker> worker_;
};

// True for http:// and https:// URLs, with http:// only to this machine.
bool IsAllowedUrl(const std::string& url, std::string* why = nullptr);

}  // namespace mw::net
