/*
 * Runs HTTP transfers and local file reads on a worker thread and publishes each result through
 * the request object. Send checks the URL, marks the request InProgress and queues it under the
 * worker's mutex; the worker loop starts it, lets libcurl move the bytes, and ends it through End
 * and then Finish, which stores the end state last. Aborts travel the same way, as a pointer and
 * generation pair that the worker matches against its active transfers. The curl handles stay with
 * the worker thread, so other threads reach it only through the queues, the stop flag and a
 * wakeup.
 */
#include "platform/net/Http.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <thread>

#include "platform/core/Log.h"
#include "platform/io/Files.h"

namespace mw::net {

const char* HttpStateName(HttpState state) {
    switch (state) {
        case HttpState::Idle: return "idle";
        case HttpState::InProgress: return "in progress";
        case HttpState::Finished: return "finished";
        case HttpState::HttpError: return "http error";
        case HttpState::NetworkError: return "network error";
        case HttpState::Aborted: return "aborted";
        case HttpState::TimedOut: return "timed out";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new state lacks a name.
    return "?";
}

namespace {

void GlobalInit() {
    // Clients may be created on several threads, and libcurl's global setup must happen once
    // before other curl calls.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsLoopbackHost(std::string host) {
    if (host == "localhost") return true;
    // An IPv6 host in a URL comes in brackets, which inet_pton does not accept: "[::1]" becomes
    // "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

// The local file a download URL names, or "" when it is not a local file.
std::string LocalFilePath(const std::string& url) {
    if (url.rfind("file://", 0) == 0) {
        std::string rest = url.substr(7);
        return rest.empty() || rest.front() != '/' ? std::string() : rest;
    }
    if (!url.empty() && url.front() == '/') return url;
    return "";
}

// At least 1 ms, because libcurl reads 0 as "use the default" or "no limit": 0.0004 s would
// otherwise truncate from 0.4 to 0.
long ToMillis(double seconds) { return static_cast<long>(std::max(1.0, seconds * 1000.0)); }

// Unique in the process, not per request: a late abort of a request that is gone never matches a new
// request that happens to live at the same address.
std::uint64_t NextGeneration() {
    // Starts at 1 for the first Send, so 0 stays the mark of a request that was never sent.
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

}  // namespace

bool IsAllowedUrl(const std::string& url, std::string* why) {
    // Only fills in the reason; ok is already false in the branches below that ignore the return
    // value.
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    CURLU* u = curl_url();
    if (!u) return refuse("out of memory");
    bool ok = false;
    char* scheme = nullptr;
    char* host = nullptr;
    // With no flags libcurl does not guess a scheme, so "example.com/a" is refused here rather
    // than read as http.
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
        refuse("not a valid URL");
    } else if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK ||
               curl_url_get(u, CURLUPART_HOST, &host, 0) != CURLUE_OK) {
        refuse("URL without scheme or host");
    } else if (std::string(scheme) == "https") {
        ok = true;
    } else if (std::string(scheme) == "http") {
        ok = IsLoopbackHost(host);
        if (!ok) refuse("plain http is only allowed to this machine; use https");
    } else {
        refuse("only http and https URLs");
    }
    // Both strings belong to libcurl and may still be null here, which curl_free accepts. The
    // single exit lets every branch release them.
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return ok;
}

// ---- request ---------------------------------------------------------------------------------------

bool HttpRequest::Editable() const { return state() != HttpState::InProgress; }

// Goes through the same in-flight check as the setters, since the worker reads these fields
// without a lock while a transfer runs.
bool HttpRequest::Reset() {
    if (!Editable()) return false;
    url_.clear();
    method_ = HttpMethod::Get;
    headers_.clear();
    requestBody_.clear();
    connectTimeout_ = totalTimeout_ = 0;
    body_.clear();
    received_ = 0;
    // -1 means the length is not known yet; progress() gives 0 for it.
    expected_ = -1;
    {
        std::lock_guard lock(resultMutex_);
        status_ = 0;
        error_.clear();
    }
    state_.store(HttpState::Idle, std::memory_order_release);
    return true;
}

bool HttpRequest::SetUrl(std::string url) {
    if (!Editable()) return false;
    url_ = std::move(url);
    return true;
}

bool HttpRequest::SetMethod(HttpMethod method) {
    if (!Editable()) return false;
    method_ = method;
    return true;
}

bool HttpRequest::AddHeader(std::string name, std::string value) {
    if (!Editable()) return false;
    // A line break would start a header of its own.
    auto bad = [](const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; };
    // A colon in the name would move the split between name and value: "A:b" with value "c" would
    // be sent as header A. An empty name is refused as well, and nothing is added.
    if (name.empty() || bad(name) || bad(value) || name.find(':') != std::string::npos) return false;
    headers_.emplace_back(std::move(name), std::move(value));
    return true;
}

bool HttpRequest::ClearHeaders() {
    if (!Editable()) return false;
    headers_.clear();
    return true;
}

bool HttpRequest::SetBody(std::string body) {
    if (!Editable()) return false;
    requestBody_ = std::move(body);
    return true;
}

bool HttpRequest::SetTimeouts(double connectSeconds, double totalSeconds) {
    if (!Editable()) return false;
    connectTimeout_ = connectSeconds;
    totalTimeout_ = totalSeconds;
    return true;
}

// 250 of 1000 bytes gives 0.25. Finished is tested first, so a download of unknown length or an
// empty file still ends at 1. The two counters are read separately and without ordering, which is
// enough for a display value.
float HttpRequest::progress() const {
    if (state() == HttpState::Finished) return 1.0f;
    std::int64_t expected = expected_.load(std::memory_order_relaxed);
    if (expected <= 0) return 0.0f;
    double p = static_cast<double>(received_.load(std::memory_order_relaxed)) / static_cast<double>(expected);
    return static_cast<float>(std::clamp(p, 0.0, 1.0));
}

long HttpRequest::statusCode() const {
    std::lock_guard lock(resultMutex_);
    return status_;
}

std::string HttpRequest::errorText() const {
    std::lock_guard lock(resultMutex_);
    return error_;
}

std::string HttpRequest::TakeBody() {
    // While the request is in flight the worker may be appending to body_, so moving it out is
    // allowed only after the end state is visible.
    if (!isDone()) return {};
    // Hands the bytes over without a copy; body() no longer holds them afterwards.
    return std::move(body_);
}

// The last step of every request, called by the worker, by Send for a refused URL and by the
// client's destructor. The two locks are taken one after the other, never nested.
void HttpRequest::Finish(HttpState state, long status, std::string error) {
    {
        std::lock_guard lock(resultMutex_);
        status_ = status;
        error_ = std::move(error);
    }
    {
        std::lock_guard lock(clientMutex_);
        // From here on Abort finds no client and does nothing, so it cannot reach a client that
        // has since been destroyed.
        client_ = nullptr;
    }
    // Published last: whoever sees the end state also sees the body and the status.
    state_.store(state, std::memory_order_release);
}

void HttpRequest::Abort() {
    // Held across the call on purpose: a client being destroyed must pass through Finish, which
    // needs this lock, before it can go away. The abort is only queued, so the state changes
    // later, on the worker.
    std::lock_guard lock(clientMutex_);
    if (client_) client_->RequestAbort(this, generation_);
}

// ---- worker ----------------------------------------------------------------------------------------

struct HttpClient::Worker {
    // One running transfer. It shares ownership of the request, so the caller may drop its own
    // pointer while libcurl is still writing.
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        char error[CURL_ERROR_SIZE] = {};
        // Set after the first look at the length, even if the server gave none, so later chunks do
        // not ask again.
        bool expectedKnown = false;
        // Copy of the request's generation at the start, compared with the one an abort carries.
        std::uint64_t generation = 0;
    };

    HttpOptions options;
    CURLM* multi = nullptr;
    std::thread thread;

    // Guards stop, submitted, aborts and inFlight, which other threads share with the worker.
    mutable std::mutex mutex;
    bool stop = false;
    std::vector<std::shared_ptr<HttpRequest>> submitted;
    // The pointers are only compared as keys and not followed, since the request may be gone by
    // the time the worker looks.
    std::vector<std::pair<HttpRequest*, std::uint64_t>> aborts;
    // Goes up in Send and down in End, so it includes requests still waiting in submitted.
    std::size_t inFlight = 0;

    // Worker thread only.
    std::map<HttpRequest*, std::unique_ptr<Transfer>> active;

    // Called by libcurl inside curl_multi_perform with each piece of the body, including the body
    // of a 404 or 500.
    static size_t OnWrite(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        std::size_t n = size * count;
        t->request->body_.append(data, n);
        t->request->received_.fetch_add(n, std::memory_order_relaxed);
        if (!t->expectedKnown) {
            // Asked for at the first piece because the response headers have been read by then.
            // libcurl gives -1 when there is no Content-Length, and expected_ then keeps its own
            // -1.
            curl_off_t length = -1;
            if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0) {
                t->request->expected_.store(length, std::memory_order_relaxed);
            }
            t->expectedKnown = true;
        }
        // Any other count would make libcurl fail the transfer with a write error.
        return n;
    }

    void Start(const std::shared_ptr<HttpRequest>& request) {
        const std::string file = LocalFilePath(request->url_);
        // Read in full right here, so a large file holds up the other transfers of this client
        // until it is done.
        if (!file.empty()) {
            ReadLocalFile(request, file);
            return;
        }
        // On the heap because libcurl keeps pointers to it and to its error buffer; moving the
        // unique_ptr into the map leaves the address as it is.
        auto t = std::make_unique<Transfer>();
        t->request = request;
        {
            std::lock_guard lock(request->clientMutex_);
            t->generation = request->generation_;
        }
        t->easy = curl_easy_init();
        if (!t->easy) {
            End(*t, HttpState::NetworkError, 0, "cannot create a transfer");
            return;
        }
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, request->url_.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect never leads to plain http: that is only for this machine, and only when asked for.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 8L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // libcurl must not use signals for its time-outs in a program with several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.c_str());
        // A request value of 0 or less falls back to the client's: with connect 0 and total 60 on
        // default options, the limits are 10 s and 60 s.
        double connect = request->connectTimeout_ > 0 ? request->connectTimeout_ : options.connectTimeoutSeconds;
        double total = request->totalTimeout_ > 0 ? request->totalTimeout_ : options.timeoutSeconds;
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ToMillis(connect));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ToMillis(total));
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        // Lets Completed get from the easy handle back to the key in active.
        curl_easy_setopt(e, CURLOPT_PRIVATE, request.get());
        if (request->method_ == HttpMethod::Post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // Must come before COPYPOSTFIELDS, which copies this many bytes; without it libcurl
            // would measure with strlen and cut the body at its first zero byte.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->requestBody_.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request->requestBody_.c_str());
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        // No "Expect: 100-continue" round trip for larger bodies.
        t->headers = curl_slist_append(t->headers, "Expect:");
        for (const auto& [name, value] : request->headers_) {
            // libcurl takes "Name:" as an order to drop the header, while "Name;" sends it with an
            // empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            t->headers = curl_slist_append(t->headers, line.c_str());
        }
        // libcurl does not copy the list, so it is kept in the transfer and freed in End after the
        // easy handle.
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            End(*t, HttpState::NetworkError, 0, "cannot start the transfer");
            return;
        }
        HttpRequest* key = request.get();
        // Stored only after libcurl accepted the handle, so each entry in active is one that
        // libcurl is driving.
        active[key] = std::move(t);
    }

    void ReadLocalFile(const std::shared_ptr<HttpRequest>& request, const std::string& path) {
        io::Bytes bytes;
        io::IoStatus s = io::DefaultFiles().ReadFile(path, bytes);
        // Has no curl handles, so End skips the cleanup and only counts down and publishes.
        Transfer t;
        t.request = request;
        if (!s) {
            End(t, HttpState::NetworkError, 0, s.message);
            return;
        }
        request->expected_.store(static_cast<std::int64_t>(bytes.size()), std::memory_order_relaxed);
        request->received_.store(bytes.size(), std::memory_order_relaxed);
        request->body_.assign(bytes.begin(), bytes.end());
        // Reported as status 200, so callers can treat a local file like a successful download.
        End(t, HttpState::Finished, 200, "");
    }

    // Frees the transfer's handles and publishes the end state.
    void End(Transfer& t, HttpState state, long status, std::string error) {
        if (t.easy) {
            // The handle leaves the multi before it is cleaned up, the order libcurl requires.
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headers) {
            curl_slist_free_all(t.headers);
            t.headers = nullptr;
        }
        // Keeps the request alive through Finish even if this was the last reference to it.
        std::shared_ptr<HttpRequest> request = std::move(t.request);
        {
            std::lock_guard lock(mutex);
            // Counted down before the end state is published, so whoever sees the request done no
            // longer finds it in InFlight(). The mutex is released before Finish takes the
            // request's locks, because Abort takes clientMutex_ first and then this one.
            --inFlight;
        }
        request->Finish(state, status, std::move(error));
    }

    void Completed(CURL* easy, CURLcode code) {
        HttpRequest* key = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&key));
        auto it = active.find(key);
        if (it == active.end()) return;
        // Taken out of the map but still owned here, so the handle stays valid for the getinfo
        // calls below until End frees it.
        std::unique_ptr<Transfer> t = std::move(it->second);
        active.erase(it);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // The error buffer has the more specific text but may be empty; then the general text for
        // the code is used. It is copied before End.
        std::string detail = t->error[0] ? t->error : curl_easy_strerror(code);
        if (code == CURLE_OK) {
            // libcurl reports success for any complete response, so the status decides: 304 is
            // Finished, 404 is HttpError with "HTTP 404" and its body kept.
            End(*t, status >= 400 ? HttpState::HttpError : HttpState::Finished, status,
                status >= 400 ? "HTTP " + std::to_string(status) : "");
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            curl_off_t connectedAt = 0;
            curl_easy_getinfo(easy, CURLINFO_CONNECT_TIME_T, &connectedAt);
            // A connect time of 0 is taken as never having connected. status is not 0 if the
            // response headers had already arrived.
            End(*t, HttpState::TimedOut, status, (connectedAt == 0 ? "connect timed out: " : "timed out: ") + detail);
        } else {
            End(*t, HttpState::NetworkError, status, detail);
        }
    }

    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<HttpRequest>> starting;
            std::vector<std::pair<HttpRequest*, std::uint64_t>> aborting;
            bool stopping;
            {
                // Holds the lock just long enough to swap the queues out, so Send and Abort do not
                // wait for network work.
                std::lock_guard lock(mutex);
                starting.swap(submitted);
                aborting.swap(aborts);
                stopping = stop;
            }
            // Starts come before aborts: a request sent and aborted before this pass must be in
            // active for its abort to find it.
            for (auto& r : starting) Start(r);
            for (auto [r, generation] : aborting) {
                auto it = active.find(r);
                // The generation matters when the same object was sent again: an abort made for 7
                // must not end the transfer numbered 8.
                if (it == active.end() || it->second->generation != generation) continue;  // ended meanwhile
                std::unique_ptr<Transfer> t = std::move(it->second);
                active.erase(it);
                End(*t, HttpState::Aborted, 0, "aborted");
            }
            if (stopping) {
                // Runs after the starts above, so requests picked up in this last pass are ended
                // too.
                while (!active.empty()) {
                    std::unique_ptr<Transfer> t = std::move(active.begin()->second);
                    active.erase(active.begin());
                    End(*t, HttpState::Aborted, 0, "aborted: client closed");
                }
                return;
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                // The handle and result are passed as copies, because End removes the handle and
                // msg is not valid after that.
                if (msg->msg == CURLMSG_DONE) Completed(msg->easy_handle, msg->data.result);
            }
            // Waits for socket activity or a wakeup, at most 100 ms with transfers running and 1 s
            // when idle. A wakeup sent before this call is remembered and makes it return at once,
            // so work queued since the swap is not delayed.
            curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 100, nullptr);
        }
    }
};

// ---- client ----------------------------------------------------------------------------------------

HttpClient::HttpClient(HttpOptions options) : options_(std::move(options)), worker_(std::make_unique<Worker>()) {
    // Must run before curl_multi_init.
    GlobalInit();
    worker_->options = options_;
    worker_->multi = curl_multi_init();
    // Started last, since the thread reads options and multi without a lock. The raw pointer stays
    // valid because the destructor joins the thread before worker_ is freed.
    worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->stop = true;
    }
    // Cuts short a poll that could otherwise wait up to a second.
    curl_multi_wakeup(worker_->multi);
    worker_->thread.join();
    // Requests sent but never started by the worker end here.
    for (auto& r : worker_->submitted) r->Finish(HttpState::Aborted, 0, "aborted: client closed");
    worker_->submitted.clear();
    // Only after the join, when the worker no longer uses the multi handle and has removed its
    // transfers.
    curl_multi_cleanup(worker_->multi);
}

bool HttpClient::Send(const std::shared_ptr<HttpRequest>& request) {
    if (!request || request->state() == HttpState::InProgress) return false;
    request->body_.clear();
    request->received_ = 0;
    request->expected_ = -1;
    {
        std::lock_guard lock(request->resultMutex_);
        request->status_ = 0;
        request->error_.clear();
    }
    // Set before the request is queued: the setters refuse from here on, and a fast worker's end
    // state cannot be overwritten by InProgress.
    request->state_.store(HttpState::InProgress, std::memory_order_release);

    std::string why;
    if (LocalFilePath(request->url_).empty() && !IsAllowedUrl(request->url_, &why)) {
        log::Error("http: request refused: " + why);
        // Ends before the request is queued or counted, so InFlight() does not change. The call
        // still returns true, and the caller learns of the refusal from the state.
        request->Finish(HttpState::NetworkError, 0, why);
        return true;
    }
    {
        // Both are set together and before queueing, so Start copies the generation that an Abort
        // of this send will carry.
        std::lock_guard lock(request->clientMutex_);
        request->client_ = this;
        request->generation_ = NextGeneration();
    }
    {
        std::lock_guard lock(worker_->mutex);
        worker_->submitted.push_back(request);
        ++worker_->inFlight;
    }
    curl_multi_wakeup(worker_->multi);
    return true;
}

std::size_t HttpClient::InFlight() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->inFlight;
}

void HttpClient::RequestAbort(HttpRequest* request, std::uint64_t generation) {
    {
        std::lock_guard lock(worker_->mutex);
        // Queued even if the transfer has just ended; the worker then finds no match and ignores
        // it.
        worker_->aborts.emplace_back(request, generation);
    }
    curl_multi_wakeup(worker_->multi);
}

}  // namespace mw::net
