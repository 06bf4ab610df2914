#pragma once
// The local game server: the game's seventeen packets over HTTP on loopback, accounts and goods in
// SQLite, bearer tokens signed with a key of its own. The player of every authorised packet is the one
// the token names; a body's `uid` or a path's user id that names another player is refused.
//
// Tests (and a curious developer) can make it misbehave per path through hooks: an error code, another
// HTTP status, an empty or non-JSON body, missing fields, a delay, never answering, a dropped connection.
// Hooks are set with SetHook, or over HTTP at POST /test/hook when the server was started with them on.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace mw::tools {

struct GameServerOptions {
    // The key tokens are signed with. The default is for local runs only; a shared server takes its own.
    std::string signingKey = "mirthwell-local-token-key";
    // The key the simulated store signs receipts with (hex HMAC-SHA256 of the receipt text).
    std::string storeKey = "mirthwell-local-store-key";
    // SQLite file; ":memory:" keeps nothing after the process.
    std::string database = ":memory:";
    int64_t tokenLifetimeSeconds = 3600;
    bool urlSafeTokens = false;  // the token's parts in the URL-safe Base64 alphabet
    bool testHooks = false;      // POST /test/hook and /test/token are served
    // A new account's balances: the game's own first-start ones (config rows 11 and 16), so the first
    // login, which takes the server's copy, leaves a new player's wallet as the phone began it.
    int32_t startCoin = 500;
    int32_t startCredit = 100;
    // The spin price in coins (the game's config row 33).
    int32_t spinPrice = 100;
    // CONFIG's answer: a version above the game's 42 offers (force 0) or forces (force 1) an update.
    int32_t configVersion = 42;
    int32_t configForceUpdate = 0;
};

// What a hooked path answers instead of its packet's reply.
struct GameServerHook {
    std::optional<int32_t> error;          // the reply's `error` (the packet's reply, with this code)
    int status = 200;                      // the HTTP status of the reply
    std::string body;                      // "empty", "nonjson", or "" for the packet's own body
    std::vector<std::string> dropFields;   // top-level fields removed from the reply ("error", "user")
    int delayMs = 0;                       // before answering
    bool never = false;                    // holds the request until the server stops
    bool drop = false;                     // announces a body and closes the connection half-way
    int times = -1;                        // how many requests it serves; -1: until cleared
};

class GameServer {
public:
    explicit GameServer(GameServerOptions options = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // False with a message when the database cannot be opened.
    bool Open(std::string* error = nullptr);
    // Listens on 127.0.0.1 only; port 0 takes a free one. The port in use, or -1.
    int Start(int port = 0);
    void Stop();
    // "http://127.0.0.1:<port>/v"
    std::string BaseUrl() const;

    // path: the packet path after the version ("user/{uid}" hooks "user/17", "*" every path).
    void SetHook(const std::string& path, GameServerHook hook);
    void ClearHooks();
    void SetTokenLifetime(int64_t seconds, bool urlSafe);
    // Appends one JSON line per request: path, whether it carried a token, the body, the reply's error.
    bool SetRequestLog(const std::string& file);

    // The packet's reply for a body, as the HTTP handler gives it (tests call it directly too).
    // authorization is the header's value; "" when none.
    struct Reply {
        int status = 200;
        std::string body;
    };
    Reply Handle(const std::string& path, const std::string& authorization, const std::string& body);

    // A token for the player, signed with the server's key (for tests of the token check).
    std::string IssueToken(int64_t uid);
    // The uid a token names, when its signature holds and it has not expired.
    std::optional<int64_t> CheckToken(const std::string& authorization);

    static bool ParseHook(const std::string& json, std::string& path, GameServerHook& hook, std::string* error);

private:
    struct Db;
    void Serve(const httplib::Request& req, httplib::Response& res);
    std::optional<GameServerHook> TakeHook(const std::string& path);
    void LogRequest(const std::string& path, bool token, const std::string& body, const std::string& reply);

    GameServerOptions options_;
    std::unique_ptr<Db> db_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = -1;

    std::mutex hookMutex_;
    std::map<std::string, GameServerHook> hooks_;
    std::mutex stopMutex_;
    std::condition_variable stopCv_;
    bool stopping_ = false;
    std::mutex logMutex_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> log_{nullptr, &std::fclose};
};

}  // namespace mw::tools
