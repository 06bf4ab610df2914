// The HTTP client against real servers on loopback, started by the tests on free ports. Waits are for a
// condition; their bounds only matter when something is broken, never on a slow machine.
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/net/Http.h"
#include "platform/net/Reachability.h"
#include "support/LoopbackPort.h"

namespace mw::net {
namespace {

using namespace std::chrono_literals;
using test::LoopbackPort;

// Far beyond any transfer here, so only a request that never ends runs into it.
constexpr auto kPatience = 30s;

// Polls every millisecond until the request ends or the limit passes. The final isDone() call
// decides the result, so a request that ends just at the deadline still counts as done.
bool WaitDone(const HttpRequest& r, std::chrono::milliseconds limit = kPatience) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!r.isDone() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    return r.isDone();
}

// The end state must never change once reached.
void ExpectStaysIn(const HttpRequest& r, HttpState state) {
    EXPECT_EQ(r.state(), state) << HttpStateName(r.state()) << " " << r.errorText();
    // The pause gives a late callback or a second completion time to overwrite the state before it
    // is read again.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(r.state(), state);
}

// A gate the server's handlers wait on, so a test can hold a transfer half-way.
class Gate {
public:
    void Open() {
        std::lock_guard lock(m_);
        // The flag is set under the lock, so a waiter cannot miss the wake-up between testing it
        // and going to sleep. It is not cleared again, so later waits return at once.
        open_ = true;
        cv_.notify_all();
    }
    bool Wait(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_);
        // With a predicate, wait_for returns the predicate's last value: true once the gate is
        // open, false if the limit ran out first. Spurious wake-ups are absorbed.
        return cv_.wait_for(lock, limit, [&] { return open_; });
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Owns an httplib server and the thread that runs its accept loop. Start binds a free port and
// launches the thread; Stop ends the loop and joins. Url gives a usable address only after Start,
// because the port is 0 until then. Routes are added through the arrow operator.
class LoopbackServer {
public:
    // The server can be passed in ready-made, which lets the TLS test supply an SSLServer and
    // reuse the start and stop logic.
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {}
    ~LoopbackServer() { Stop(); }

    httplib::Server& operator*() { return *server_; }
    httplib::Server* operator->() { return server_.get(); }

    void Start() {
        // One request per connection makes the server close it after the reply, so an idle
        // kept-alive connection cannot hold up Stop.
        server_->set_keep_alive_max_count(1);
        port_ = server_->bind_to_any_port("127.0.0.1");
        // On a failed bind this assertion leaves Start before the thread exists, and Stop then has
        // nothing to join.
        ASSERT_GT(port_, 0);
        // The thread uses this object, so it has to be joined before the members go away; the
        // destructor does that through Stop.
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // A stop before the loop runs would be lost, and the join would wait for ever.
        auto end = std::chrono::steady_clock::now() + kPatience;
        while (!server_->is_running() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(server_->is_running());
    }
    void Stop() {
        // Makes Stop repeatable: TearDown calls it and the destructor calls it again, by which
        // time the thread is already joined.
        if (!thread_.joinable()) return;
        server_->stop();
        thread_.join();
    }
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// 262144 bytes, sent as 16 chunks of 16384. The halfway point, 131072, falls exactly on a chunk
// boundary, which the gate check in the handler depends on.
constexpr std::size_t kDownloadSize = 256 * 1024;

// Gives each test a running server with a set of routes and a client of its own. Handlers run on
// server threads, so the gate is the means by which a test holds and releases a download.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Echoes what actually arrived as JSON, so the test can compare the received headers and
        // body with what it sent.
        server_->Post("/v1/user/17/daily", [](const httplib::Request& req, httplib::Response& res) {
            nlohmann::json echo = {{"contentType", req.get_header_value("Content-Type")},
                                   {"authorization", req.get_header_value("Authorization")},
                                   {"body", req.body}};
            res.set_content(echo.dump(), "application/json");
        });
        server_->Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such file", "text/plain");
        });
        server_->Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        server_->Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // Sends half, waits for the test to open the gate, then sends the rest.
        server_->Get("/Android", [this](const httplib::Request&, httplib::Response& res) {
            // Passing the full size makes the server announce a Content-Length, from which the
            // client can compute progress. The provider is called repeatedly with the offset
            // reached so far.
            res.set_content_provider(kDownloadSize, "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         // Eight chunks bring the offset to 131072, so the ninth
                                         // call is the one that waits. Returning false gives up
                                         // the transfer if the gate stays shut.
                                         if (offset == kDownloadSize / 2 && !gate_.Wait(kPatience)) return false;
                                         // Each chunk is filled with one letter chosen by its
                                         // index: offset 0 gives 'a' and offset 131072 gives index
                                         // 8, so 'i'.
                                         std::string chunk(16 * 1024, static_cast<char>('a' + offset / 16384 % 26));
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        server_.Start();
    }
    void TearDown() override {
        // The gate opens first, since a handler still waiting on it would keep the server from
        // stopping for up to kPatience. The client closes next, and the server goes last, after
        // its clients have gone.
        gate_.Open();
        client_.reset();
        server_.Stop();
    }

    HttpOptions Options() {
        HttpOptions o;
        o.connectTimeoutSeconds = 10;
        o.timeoutSeconds = 30;
        return o;
    }

    // Members are destroyed in reverse order, so the gate outlives the server whose handlers use
    // it.
    Gate gate_;
    LoopbackServer server_;
    // Held by pointer so that a test can close the client midway with reset(). Options() reads no
    // members, so calling it during construction is fine.
    std::unique_ptr<HttpClient> client_ = std::make_unique<HttpClient>(Options());
};

TEST_F(HttpTest, PostCarriesHeadersAndBody) {
    auto r = HttpRequest::Create();
    r->SetUrl(server_.Url("/v1/user/17/daily"));
    r->SetMethod(HttpMethod::Post);
    r->AddHeader("Content-Type", "application/json");
    r->AddHeader("Authorization", "Bearer a.b.c");
    const std::string body = R"({"client_time":1700000000,"name":"한글"})";
    r->SetBody(body);
    // Send only starts the transfer. The reply is read after WaitDone reports the end.
    ASSERT_TRUE(client_->Send(r));
    ASSERT_TRUE(WaitDone(*r));
    ExpectStaysIn(*r, HttpState::Finished);
    EXPECT_EQ(r->statusCode(), 200);
    auto echo = nlohmann::json::parse(r->body());
    EXPECT_EQ(echo["contentType"], "application/json");
    EXPECT_EQ(echo["authorization"], "Bearer a.b.c");
    // The body holds non-ASCII text, so this also shows that its UTF-8 bytes arrive unchanged.
    EXPECT_EQ(echo["body"], body);
    EXPECT_FLOAT_EQ(r->progress(), 1.0f);
    EXPECT_EQ(client_->InFlight(), 0u);
}

TEST_F(HttpTest, RequestObjectIsReusedAfterReset) {
    auto r = HttpRequest::Create();
    r->SetUrl(server_.Url("/missing"));
    ASSERT_TRUE(client_->Send(r));
    ASSERT_TRUE(WaitDone(*r));
    // A reply did arrive, so a 404 counts as HttpError with status and body, unlike a failed
    // connection, which is a NetworkError with status 0.
    ExpectStaysIn(*r, HttpState::HttpError);
    EXPECT_EQ(r->statusCode(), 404);
    EXPECT_EQ(r->body(), "no such file") << "an error reply keeps its body";

    // Reset must drop the old reply as well as the state, or "no such file" could be left in front
    // of the next body.
    ASSERT_TRUE(r->Reset());
    EXPECT_EQ(r->state(), HttpState::Idle);
    EXPECT_TRUE(r->body().empty());
    r->SetUrl(server_.Url("/ping"));
    ASSERT_TRUE(client_->Send(r));
    ASSERT_TRUE(WaitDone(*r));
    ExpectStaysIn(*r, HttpState::Finished);
    EXPECT_EQ(r->body(), "ok");
}

TEST_F(HttpTest, RefusedConnectionIsANetworkError) {
    LoopbackPort refusing;
    ASSERT_GT(refusing.port(), 0);
    auto r = HttpRequest::Create();
    r->SetUrl(refusing.url() + "Android");
    ASSERT_TRUE(client_->Send(r));
    ASSERT_TRUE(WaitDone(*r));
    ExpectStaysIn(*r, HttpState::NetworkError);
    // No reply came, so there is no status to report and the error text is what explains the
    // failure.
    EXPECT_EQ(r->statusCode(), 0);
    EXPECT_FALSE(r->errorText().empty());
}

TEST_F(HttpTest, ServerThatNeverAnswersTimesOut) {
    // Connections complete in the kernel's backlog, but nothing is ever read or answered.
    LoopbackPort silent(LoopbackPort::Kind::Silent);
    ASSERT_GT(silent.port(), 0);
    // The client's own limits are far longer than the wait below: only the request's own can end it.
    HttpOptions patient;
    // Three times 30 seconds gives 90 for both limits, while WaitDone gives up after 30.
    patient.connectTimeoutSeconds = patient.timeoutSeconds = 3 * std::chrono::duration<double>(kPatience).count();
    HttpClient client(patient);
    auto r = HttpRequest::Create();
    r->SetUrl(silent.url() + "v1/config");
    r->SetMethod(HttpMethod::Post);
    r->SetBody("{}");
    // These limits, in seconds, belong to this request and must override the client's 90.
    r->SetTimeouts(1.0, 0.3);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.Send(r));
    ASSERT_TRUE(WaitDone(*r)) << "the request's own time-out did not apply";
    auto took = std::chrono::steady_clock::now() - start;
    ExpectStaysIn(*r, HttpState::TimedOut);
    // The bound sits slightly under the 0.3 seconds set above to allow for timer rounding, yet
    // still fails a request that gives up immediately.
    EXPECT_GE(took, 250ms);
    EXPECT_EQ(r->errorText().find("connect"), std::string::npos) << "it did connect: " << r->errorText();
}

TEST_F(HttpTest, DownloadReportsProgressFromContentLength) {
    auto r = HttpRequest::Create();
    r->SetUrl(server_.Url("/Android"));
    ASSERT_TRUE(client_->Send(r));
    // The refused second Send must not disturb the running transfer, whose byte count and progress
    // are checked below.
    EXPECT_FALSE(client_->Send(r)) << "a request in flight cannot be sent again";
    EXPECT_FALSE(r->SetUrl("http://127.0.0.1/other")) << "nor changed";

    // The server holds the second half back until the gate opens.
    auto end = std::chrono::steady_clock::now() + kPatience;
    while (r->bytesReceived() < kDownloadSize / 2 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    // The count can be compared exactly because the server cannot send past the eighth chunk while
    // the gate is shut. Progress is then 131072 / 262144 = 0.5.
    ASSERT_EQ(r->bytesReceived(), kDownloadSize / 2);
    EXPECT_FALSE(r->isDone());
    EXPECT_FLOAT_EQ(r->progress(), 0.5f);
    gate_.Open();

    float last = 0.5f;
    while (!r->isDone() && std::chrono::steady_clock::now() < end) {
        float p = r->progress();
        // Progress is sampled while the second half arrives and may stand still between samples
        // but not go back.
        EXPECT_GE(p, last);
        last = p;
    }
    ASSERT_TRUE(WaitDone(*r));
    ExpectStaysIn(*r, HttpState::Finished);
    EXPECT_EQ(r->bytesReceived(), kDownloadSize);
    EXPECT_EQ(r->body().size(), kDownloadSize);
    EXPECT_FLOAT_EQ(r->progress(), 1.0f);
}

TEST_F(HttpTest, AbortedDownloadEndsAbortedOnce) {
    auto r = HttpRequest::Create();
    r->SetUrl(server_.Url("/Android"));
    ASSERT_TRUE(client_->Send(r));
    auto end = std::chrono::steady_clock::now() + kPatience;
    while (r->bytesReceived() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    // Waiting for the first bytes makes sure the abort hits a transfer already under way, not one
    // that has yet to start.
    ASSERT_GT(r->bytesReceived(), 0u);
    r->Abort();
    ASSERT_TRUE(WaitDone(*r)) << "the abort must not wait for the held half";
    // Opened only after the request has ended, so the opening cannot be what ended it. It also
    // frees the server's waiting handler.
    gate_.Open();
    ExpectStaysIn(*r, HttpState::Aborted);
    EXPECT_EQ(client_->InFlight(), 0u);
    r->Abort();  // after the end: nothing changes
    EXPECT_EQ(r->state(), HttpState::Aborted);
}

TEST_F(HttpTest, ClosingTheClientAbortsWhatIsInFlight) {
    auto r = HttpRequest::Create();
    r->SetUrl(server_.Url("/Android"));
    ASSERT_TRUE(client_->Send(r));
    auto end = std::chrono::steady_clock::now() + kPatience;
    while (r->bytesReceived() == 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
    // Destroying the client must end its transfers before it returns, because the state is checked
    // right after without another wait. The gate is still shut, so the download cannot have
    // finished, and r keeps the request object alive.
    client_.reset();
    ExpectStaysIn(*r, HttpState::Aborted);
}

TEST_F(HttpTest, AbortsFromAnotherThreadEndEveryRequestOnce) {
    // Quick requests that may finish first, and downloads held half-way that cannot.
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < 12; ++i) {
        auto r = HttpRequest::Create();
        // Odd indexes ask for /ping and even ones for /Android, six of each.
        r->SetUrl(server_.Url(i % 2 ? "/ping" : "/Android"));
        ASSERT_TRUE(client_->Send(r));
        requests.push_back(r);
    }
    // The thread reads the shared vector by reference, so it is joined before the vector is
    // cleared and refilled.
    std::thread aborter([&requests] {
        for (auto& r : requests) r->Abort();
    });
    aborter.join();
    for (const auto& r : requests) {
        ASSERT_TRUE(WaitDone(*r)) << r->url();
        if (r->url().ends_with("/Android")) {
            ExpectStaysIn(*r, HttpState::Aborted);
        } else {
            // A ping may complete before its abort arrives, so both end states are valid here.
            // What matters is that the request ends and leaves the in-flight count.
            EXPECT_TRUE(r->state() == HttpState::Finished || r->state() == HttpState::Aborted) << HttpStateName(r->state());
        }
    }
    EXPECT_EQ(client_->InFlight(), 0u);

    // Aborts keep coming while the client closes: every request still ends once, as Aborted.
    requests.clear();
    for (int i = 0; i < 4; ++i) {
        auto r = HttpRequest::Create();
        r->SetUrl(server_.Url("/Android"));
        ASSERT_TRUE(client_->Send(r));
        requests.push_back(r);
    }
    std::atomic<bool> closed{false};
    // Loops over the requests until told to stop. The vector is not changed while this thread
    // runs, so it needs no lock; just the flag is shared for writing, and it is atomic.
    std::thread late([&] {
        while (!closed)
            for (auto& r : requests) r->Abort();
    });
    client_.reset();
    // Set after the client is gone, so the aborts overlap the whole of its shutdown and some may
    // come after it.
    closed = true;
    late.join();
    for (const auto& r : requests) ExpectStaysIn(*r, HttpState::Aborted);
}

TEST_F(HttpTest, PlainHttpToAnotherMachineAndOtherSchemesAreRefused) {
    for (const char* url : {"http://example.com/v1/config", "http://10.1.2.3/x", "ftp://127.0.0.1/x", "gopher://x/",
                            "not a url"}) {
        auto r = HttpRequest::Create();
        r->SetUrl(url);
        // Send accepts even a refused address and reports the refusal through the request's state.
        // That state is already final when Send returns, so there is no wait here.
        ASSERT_TRUE(client_->Send(r));
        EXPECT_EQ(r->state(), HttpState::NetworkError) << url << ": refused at once, nothing sent";
        EXPECT_FALSE(r->errorText().empty());
    }
    EXPECT_TRUE(IsAllowedUrl("https://example.com/v"));
    EXPECT_TRUE(IsAllowedUrl("http://localhost:8765/v"));
    // An IPv6 host is written in brackets, so the colons inside it must not be taken for the start
    // of the port.
    EXPECT_TRUE(IsAllowedUrl("http://[::1]:8765/v"));
    // The host has to match as a whole. This one merely begins with the loopback address and
    // belongs to another domain.
    EXPECT_FALSE(IsAllowedUrl("http://127.0.0.1.example.com/"));
}

TEST_F(HttpTest, RedirectsNeverLeadToPlainHttp) {
    // Atomic because the handler counts on a server thread while the test reads the value on its
    // own.
    std::atomic<int> pings{0};
    server_->Get("/moved", [this](const httplib::Request&, httplib::Response& res) {
        // The target is plain HTTP on loopback, an address that could be requested directly.
        // Following a redirect to it is still refused, so the rule for redirects is stricter than
        // the one for first addresses.
        res.set_redirect(server_.Url("/counted"));
    });
    server_->Get("/counted", [&](const httplib::Request&, httplib::Response& res) {
        ++pings;
        res.set_content("ok", "text/plain");
    });
    auto r = HttpRequest::Create();
    r->SetUrl(server_.Url("/moved"));
    ASSERT_TRUE(client_->Send(r));
    ASSERT_TRUE(WaitDone(*r));
    ExpectStaysIn(*r, HttpState::NetworkError);
    // The error state alone would not show that the second request was held back; the zero count
    // does.
    EXPECT_EQ(pings.load(), 0);
}

TEST_F(HttpTest, HeadersCannotSmuggleLines) {
    auto r = HttpRequest::Create();
    EXPECT_FALSE(r->AddHeader("X-A", "1\r\nX-Injected: yes"));
    EXPECT_FALSE(r->AddHeader("X-A\nB", "1"));
    // A colon ends a header name, so this would be sent as the header X-A with the value "B: 1".
    EXPECT_FALSE(r->AddHeader("X-A: B", "1"));
    EXPECT_TRUE(r->AddHeader("X-A", "1"));
}

TEST_F(HttpTest, LocalFilesAreReadThroughTheSameApi) {
    // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer rather
    // than a temporary string.
    std::string pattern = (std::filesystem::temp_directory_path() / "mw-http-XXXXXX").string();
    std::string dir = ::mkdtemp(pattern.data());
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the client reads them.
    std::ofstream(dir + "/tables") << "bundle bytes";
    // The same file is asked for as a file URL and as a bare absolute path, and both must give the
    // same result.
    for (const std::string& url : {"file://" + dir + "/tables", dir + "/tables"}) {
        auto r = HttpRequest::Create();
        r->SetUrl(url);
        ASSERT_TRUE(client_->Send(r));
        ASSERT_TRUE(WaitDone(*r));
        ExpectStaysIn(*r, HttpState::Finished);
        EXPECT_EQ(r->body(), "bundle bytes");
        EXPECT_FLOAT_EQ(r->progress(), 1.0f);
    }
    auto missing = HttpRequest::Create();
    missing->SetUrl("file://" + dir + "/absent");
    ASSERT_TRUE(client_->Send(missing));
    ASSERT_TRUE(WaitDone(*missing));
    // A missing file has no HTTP status to carry, so it ends like a failed connection and not as
    // an HttpError.
    ExpectStaysIn(*missing, HttpState::NetworkError);
    std::filesystem::remove_all(dir);
}

// A certificate nobody vouches for: the transfer must fail, never go through unverified.
TEST(HttpTlsTest, UntrustedCertificateIsRefused) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ASSERT_NE(key, nullptr);
    X509* cert = X509_new();
    // X.509 versions are stored counting from zero, so 2 means version 3.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from now for 3600 seconds, so the dates give no reason for the refusal.
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same name and the certificate is signed with its own key, so no
    // known authority stands behind it. Signing comes last because the signature covers the fields
    // set above.
    X509_set_issuer_name(cert, name);
    ASSERT_GT(X509_sign(cert, key, EVP_sha256()), 0);

    {
        // The inner block destroys the client and the server before the certificate and key they
        // were built from are freed below.
        LoopbackServer server(std::make_unique<httplib::SSLServer>(cert, key));
        ASSERT_TRUE(server->is_valid());
        server->Get("/ping", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        server.Start();
        HttpClient client;
        auto r = HttpRequest::Create();
        r->SetUrl(server.Url("/ping", "https"));
        ASSERT_TRUE(client.Send(r));
        ASSERT_TRUE(WaitDone(*r));
        ExpectStaysIn(*r, HttpState::NetworkError);
        // Checking the text separates a refused certificate from other network errors, such as a
        // server that never started.
        EXPECT_NE(r->errorText().find("certificate"), std::string::npos) << r->errorText();
        EXPECT_TRUE(r->body().empty());
    }
    X509_free(cert);
    EVP_PKEY_free(key);
}

// Runs one checker per case against a live route or a refusing port. Check starts the probe and
// Poll is called until it reports the end, after which the state and the last notification must
// agree.
TEST_F(HttpTest, ReachabilityFollowsWhatTheProbeFinds) {
    LoopbackPort refusing;
    ASSERT_GT(refusing.port(), 0);
    struct Case {
        std::string url;
        std::string expected;
        ReachabilityState state;
    };
    // The reply "ok" against an expected "pong" is a Mismatch, a 500 reply is an Error, and a
    // refused connection means Offline.
    const Case cases[] = {
        {server_.Url("/ping"), "ok", ReachabilityState::Verified},
        {server_.Url("/ping"), "", ReachabilityState::Verified},
        {server_.Url("/ping"), "pong", ReachabilityState::Mismatch},
        {server_.Url("/broken"), "", ReachabilityState::Error},
        {refusing.url() + "ping", "", ReachabilityState::Offline},
    };
    for (const Case& c : cases) {
        ReachabilityChecker checker(*client_, c.url, c.expected, 10.0);
        std::vector<ReachabilityState> seen;
        checker.OnChange([&](ReachabilityState s) { seen.push_back(s); });
        checker.Check();
        // Still Pending right after Check, however fast the server is, so the outcome has to be
        // picked up by the Poll loop below.
        EXPECT_EQ(checker.state(), ReachabilityState::Pending);
        auto end = std::chrono::steady_clock::now() + kPatience;
        while (!checker.Poll() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
        EXPECT_EQ(checker.state(), c.state) << c.url << " " << ReachabilityStateName(checker.state());
        ASSERT_FALSE(seen.empty());
        // Earlier notifications are allowed, so only the last one is compared with the final
        // state.
        EXPECT_EQ(seen.back(), c.state);
    }
}

}  // namespace
}  // namespace mw::net
