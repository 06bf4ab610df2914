/*
 * Answers a game client's JSON packets over loopback HTTP and keeps accounts, goods, posts and
 * purchases in SQLite. Serve takes a packet, applies a hook that may delay, hold or alter the
 * answer, lets Handle do the work, then logs and sends the reply. Handle works under the database
 * mutex: auth/verify finds or creates an account and issues a signed token, and the player packets
 * must bring that token back. Several write packets store the client's own balances first and the
 * server's adjustment second, and depend on that order. Hooks and token settings share a separate
 * mutex.
 */
#include "tools/game_server/GameServer.h"

#include <httplib.h>

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Hash.h"
#include "platform/json/JsonRecord.h"

namespace mw::tools {

using Json = nlohmann::ordered_json;

namespace {

// Codes of the game's error table the server answers with.
constexpr int32_t kErrRestart = 1004;     // bad, expired or foreign token: the client restarts and verifies
constexpr int32_t kErrBadRequest = 1005;  // a body that is not a JSON object, or a field of the wrong kind
constexpr int32_t kErrRefused = 1006;     // an unknown post, shop row or exchange row
constexpr int32_t kErrGoods = 1013;       // the request does not fit the server's goods (the copy comes back)
constexpr int32_t kErrReceipt = 1015;     // a receipt whose signature does not hold

// Wall-clock seconds since 1970, used for token times and account dates.
int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// An integer field of a request, refusing other kinds; absent gives the fallback.
bool IntField(const Json& body, const char* name, int64_t& out, int64_t fallback = 0) {
    // Null counts as absent, and a boolean becomes 0 or 1. Numbers outside 32 bits are refused, so
    // 2147483648 gives false, and so does 3.0, which JSON parsing keeps as a float. out may
    // already hold a value when the result is false, so test the result first.
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) {
        out = fallback;
        return true;
    }
    if (it->is_number_integer()) {
        out = it->get<int64_t>();
        return out >= INT32_MIN && out <= INT32_MAX;
    }
    if (it->is_boolean()) {
        out = it->get<bool>() ? 1 : 0;
        return true;
    }
    return false;
}
std::string TextField(const Json& body, const char* name) {
    // A missing field and one of another kind both come back empty, so a caller that needs the
    // field tests for empty.
    auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

struct Shop {
    int32_t id;
    int32_t coin;
    const char* productId;
    float price;
    std::vector<std::array<int32_t, 3>> package;  // r_idx, r_type, r_cnt
};
// The rows live in one static vector, so the row pointer kept by shop/buy/coin stays valid. The
// shop packet lists these same rows, which keeps the ids offered and the ids accepted in step.
const std::vector<Shop>& ShopRows() {
    static const std::vector<Shop> rows = {
        {2001, 100, "mw_coin_100", 0.99f, {}},
        {2002, 550, "mw_coin_550", 4.99f, {}},
        {2003, 1200, "mw_coin_1200", 9.99f, {}},
        {2004, 2600, "mw_coin_2600", 19.99f, {}},
        {2005, 7000, "mw_coin_7000", 49.99f, {}},
        {2101, 0, "mw_pack_line", 4.99f, {{1, 4, 5}}},
        {2102, 0, "mw_pack_range", 9.99f, {{2, 4, 5}}},
        {2103, 0, "mw_pack_color", 9.99f, {{3, 4, 5}}},
        {2104, 0, "mw_pack_items", 19.99f, {{101, 5, 3}, {102, 5, 3}, {103, 5, 3}, {104, 5, 3}}},
        {2105, 0, "mw_pack_starter", 2.99f, {{101, 5, 1}, {102, 5, 1}, {103, 5, 1}, {0, 2, 500}}},
        {2106, 0, "mw_pack_deco", 19.99f, {{508, 6, 1}, {0, 2, 1000}}},
        {2107, 0, "mw_pack_noads", 4.99f, {{0, 7, 1}}},
        {2108, 0, "mw_pack_hearts", 9.99f, {{1, 1, 3600}}},
        {2109, 0, "mw_pack_allads", 49.99f, {{0, 7, 2}}},
    };
    return rows;
}

// The check-in reward of each day of a run of seven.
std::vector<std::array<int32_t, 3>> DailyRewards(int day) {
    // Day 7 falls to the default, the one case with two rewards.
    switch (day) {
        case 1: return {{101, 5, 1}};
        case 2: return {{0, 2, 10}};
        case 3: return {{102, 5, 1}};
        case 4: return {{0, 2, 20}};
        case 5: return {{103, 5, 1}};
        case 6: return {{0, 2, 30}};
        default: return {{104, 5, 1}, {0, 2, 60}};
    }
}

}  // namespace

// ---- storage ----

struct GameServer::Db {
    // One connection serves all worker threads. Handle holds the mutex from before its first query
    // until it returns, and the helpers that take a raw sqlite3 pointer rely on that.
    sqlite3* db = nullptr;
    std::mutex mutex;

    ~Db() {
        if (db) sqlite3_close(db);
    }

    // One statement with bound values; every value from outside goes in as a parameter, never as text.
    struct Stmt {
        // Stays null when the SQL does not compile, and Step and Run then report false. Int and
        // Text read the current row, so they belong after a Step that returned true.
        sqlite3_stmt* s = nullptr;
        int index = 0;
        Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
        ~Stmt() { sqlite3_finalize(s); }
        Stmt& Bind(int64_t v) {
            // SQLite numbers parameters from 1, hence the increment before use. Bind calls must
            // follow the order of the placeholders, or of their ?1, ?2 numbers.
            sqlite3_bind_int64(s, ++index, v);
            return *this;
        }
        Stmt& Bind(const std::string& v) {
            // SQLITE_TRANSIENT makes SQLite take its own copy. Callers bind temporaries, such as
            // the TextField result for a tag, which are gone before the statement runs.
            sqlite3_bind_text(s, ++index, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
            return *this;
        }
        // False means the end of the rows or an error alike.
        bool Step() { return s && sqlite3_step(s) == SQLITE_ROW; }
        // For writes: a statement that yields no row ends in SQLITE_DONE, which Step would report
        // as false.
        bool Run() {
            if (!s) return false;
            const int rc = sqlite3_step(s);
            return rc == SQLITE_DONE || rc == SQLITE_ROW;
        }
        int64_t Int(int col) { return sqlite3_column_int64(s, col); }
        std::string Text(int col) {
            const unsigned char* t = sqlite3_column_text(s, col);
            // A NULL column gives a null pointer, and a std::string must not be built from one.
            return t ? reinterpret_cast<const char*>(t) : "";
        }
    };

    // Runs a whole script of statements but binds nothing, so it suits fixed text such as the
    // schema, BEGIN and COMMIT.
    bool Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // Runs on each Open. IF NOT EXISTS leaves tables that are there alone, so a column added here
    // does not reach an existing database file. The primary keys carry logic: goods and deco are
    // upserted on theirs, and purchase.tx allows one row per store transaction. daily_day starts
    // at -1 to stand for no check-in yet.
    bool Create() {
        return Exec(
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE IF NOT EXISTS account(uid INTEGER PRIMARY KEY AUTOINCREMENT, device_id TEXT,"
            " facebook_id TEXT, verify_id TEXT, level INTEGER DEFAULT 1, room INTEGER DEFAULT 0,"
            " life_time INTEGER DEFAULT 0, coin INTEGER DEFAULT 300, credit INTEGER DEFAULT 0,"
            " pay_cnt INTEGER DEFAULT 0, ad INTEGER DEFAULT 0, reg_date INTEGER DEFAULT 0,"
            " login_date INTEGER DEFAULT 0, tag TEXT DEFAULT '', daily_check INTEGER DEFAULT 0,"
            " daily_day INTEGER DEFAULT -1, ch_step INTEGER DEFAULT 0, ch_reward INTEGER DEFAULT 0,"
            " ch_time INTEGER DEFAULT 0);"
            "CREATE INDEX IF NOT EXISTS account_device ON account(device_id);"
            "CREATE TABLE IF NOT EXISTS goods(uid INTEGER, kind INTEGER, id INTEGER, cnt INTEGER,"
            " PRIMARY KEY(uid, kind, id));"
            "CREATE TABLE IF NOT EXISTS deco(uid INTEGER, object_id INTEGER, room INTEGER, pos_x INTEGER,"
            " pos_y INTEGER, placement INTEGER, PRIMARY KEY(uid, object_id));"
            "CREATE TABLE IF NOT EXISTS post(id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER, r_idx INTEGER,"
            " r_type INTEGER, r_cnt INTEGER, msg_type INTEGER);"
            "CREATE TABLE IF NOT EXISTS purchase(tx TEXT PRIMARY KEY, uid INTEGER, reply TEXT);");
    }
};

namespace {

// These two values are stored in goods.kind, so changing one would detach the rows already written
// under it.
constexpr int kItem = 0;
constexpr int kBooster = 1;

}  // namespace

// Nothing is opened or bound yet. Open and Start can fail and say so by their result.
GameServer::GameServer(GameServerOptions options) : options_(std::move(options)), db_(std::make_unique<Db>()) {}

GameServer::~GameServer() { Stop(); }

bool GameServer::Open(std::string* error) {
    if (sqlite3_open(options_.database.c_str(), &db_->db) != SQLITE_OK || !db_->Create()) {
        // sqlite3_open normally sets a handle even when it fails, which is why the message can be
        // read from it. ~Db closes that handle as well.
        if (error) *error = std::string("cannot open ") + options_.database + ": " + sqlite3_errmsg(db_->db);
        return false;
    }
    // A statement waits up to two seconds for a lock that another connection holds on the file
    // before it fails.
    sqlite3_busy_timeout(db_->db, 2000);
    return true;
}

int GameServer::Start(int port) {
    // Opens the database when the caller has not done so.
    if (!db_->db && !Open()) return -1;
    server_ = std::make_unique<httplib::Server>();
    // A worker stays with its request while a hook delays or holds it, so the pool size bounds how
    // many can hang while others are still answered.
    server_->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // Headers and body go out as separate writes: without this each reply waits for a delayed ACK.
    server_->set_tcp_nodelay(true);
    // The group holds the packet path without the version: "/v3/game/end" reaches Serve as
    // "game/end", so the version number has no effect on the answer.
    server_->Post(R"(/v\d+/(.*))", [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); });
    server_->Post("/test/hook", [this](const httplib::Request& req, httplib::Response& res) {
        // With testHooks off the route answers 404, as if it did not exist.
        if (!options_.testHooks) {
            res.status = 404;
            return;
        }
        if (req.body == "clear") {
            ClearHooks();
            res.set_content("{}", "application/json");
            return;
        }
        std::string path, error;
        GameServerHook hook;
        if (!ParseHook(req.body, path, hook, &error)) {
            res.status = 400;
            res.set_content(error, "text/plain");
            return;
        }
        SetHook(path, hook);
        res.set_content("{}", "application/json");
    });
    server_->Post("/test/token", [this](const httplib::Request& req, httplib::Response& res) {
        Json j;
        if (!options_.testHooks || !json::Parse(req.body, j) || !j.is_object()) {
            res.status = options_.testHooks ? 400 : 404;
            return;
        }
        SetTokenLifetime(j.value("lifetime", int64_t{3600}), j.value("alphabet", std::string("std")) == "url");
        res.set_content("{}", "application/json");
    });
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ < 0) return -1;
    // Cleared before the thread starts, or the wait below could end on the flag left by an earlier
    // run.
    listenEnded_ = false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listenEnded_ = true;
    });
    while (!server_->is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The accept loop ended by itself, so the thread is joined here and the caller gets -1.
    if (listenEnded_) {
        thread_.join();
        port_ = -1;
    }
    return port_;
}

void GameServer::Stop() {
    {
        // The flag changes under stopMutex_ so that a request between testing it and falling
        // asleep cannot miss the wake-up.
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    // Waiting requests are woken before the join. The accept thread waits for its workers when it
    // ends, and one held by a "never" hook would keep it there.
    stopCv_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

// Ends in "/v" on purpose: the caller appends the version number and the packet path, as in
// "1/config".
std::string GameServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v"; }

void GameServer::SetHook(const std::string& path, GameServerHook hook) {
    std::lock_guard lock(hookMutex_);
    // A path has one hook at a time; a new one replaces the old together with its remaining count.
    hooks_[path] = std::move(hook);
}

void GameServer::ClearHooks() {
    std::lock_guard lock(hookMutex_);
    hooks_.clear();
}

void GameServer::SetTokenLifetime(int64_t seconds, bool urlSafe) {
    std::lock_guard lock(hookMutex_);
    // Applies to tokens issued from now on, since the expiry is written into each token. A
    // lifetime of -1 yields tokens that are already expired when they are issued.
    options_.tokenLifetimeSeconds = seconds;
    options_.urlSafeTokens = urlSafe;
}

bool GameServer::SetRequestLog(const std::string& file) {
    std::lock_guard lock(logMutex_);
    // Opened for appending; the earlier log is let go. When opening fails, LogRequest finds no
    // file and writes nothing.
    log_.reset(std::fopen(file.c_str(), "a"));
    return static_cast<bool>(log_);
}

bool GameServer::ParseHook(const std::string& text, std::string& path, GameServerHook& hook, std::string* error) {
    Json j;
    if (!json::Parse(text, j) || !j.is_object()) {
        if (error) *error = "a hook is a JSON object";
        return false;
    }
    // at, get and value throw on a missing "path" or a field of the wrong kind, and the catch
    // turns that into a message. path and hook may be partly filled when the result is false.
    try {
        path = j.at("path").get<std::string>();
        if (j.contains("error")) hook.error = j["error"].get<int32_t>();
        hook.status = j.value("status", 200);
        hook.body = j.value("body", std::string());
        if (j.contains("drop_fields")) hook.dropFields = j["drop_fields"].get<std::vector<std::string>>();
        hook.delayMs = j.value("delay_ms", 0);
        hook.never = j.value("never", false);
        hook.drop = j.value("drop", false);
        // TakeHook counts down positive values only, so -1 keeps the hook until it is replaced or
        // cleared.
        hook.times = j.value("times", -1);
    } catch (const std::exception& e) {
        if (error) *error = std::string("hook: ") + e.what();
        return false;
    }
    if (hook.status < 100 || hook.status > 599 || hook.delayMs < 0 ||
        (!hook.body.empty() && hook.body != "empty" && hook.body != "nonjson")) {
        if (error) *error = "hook: status 100..599, delay_ms >= 0, body \"empty\" or \"nonjson\"";
        return false;
    }
    return true;
}

std::optional<GameServerHook> GameServer::TakeHook(const std::string& path) {
    std::lock_guard lock(hookMutex_);
    auto it = hooks_.find(path);
    // A hook for the exact path wins; "*" serves the paths that have none of their own.
    if (it == hooks_.end()) it = hooks_.find("*");
    if (it == hooks_.end()) return std::nullopt;
    // Copied first, because erase destroys the entry. With times at 2 the first request lowers it
    // to 1 and the second removes the hook, yet both get the copy.
    GameServerHook hook = it->second;
    if (it->second.times > 0 && --it->second.times == 0) hooks_.erase(it);
    return hook;
}

void GameServer::LogRequest(const std::string& path, bool token, const std::string& body, const std::string& reply) {
    std::lock_guard lock(logMutex_);
    if (!log_) return;
    Json line;
    line["path"] = path;
    line["token"] = token;  // whether one came; the token itself is a secret and is never written
    Json parsed;
    // A body that parses is logged as JSON and any other as a plain string, so a malformed request
    // still leaves its line.
    if (json::Parse(body, parsed)) {
        line["body"] = parsed;
    } else {
        line["body"] = body;
    }
    Json r;
    // Read from the reply after the hook changed it. The value is null when the reply is not a
    // JSON object or has no error field.
    line["error"] = json::Parse(reply, r) && r.is_object() && r.contains("error") ? r["error"] : Json();
    // With the default handler dump throws on invalid UTF-8, which a raw body may contain; replace
    // substitutes those bytes. The indent of -1 keeps each record on one line.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::fwrite(text.data(), 1, text.size(), log_.get());
    std::fflush(log_.get());
}

void GameServer::Serve(const httplib::Request& req, httplib::Response& res) {
    const std::string path = req.matches[1];
    const std::string auth = req.get_header_value("Authorization");
    // Taking the hook uses up one of its times, even if this request is then held and never
    // handled.
    std::optional<GameServerHook> hook = TakeHook(path);
    if (hook && hook->delayMs > 0) {
        std::unique_lock lock(stopMutex_);
        // A wait on the condition variable rather than a sleep, so that Stop cuts the delay short.
        stopCv_.wait_for(lock, std::chrono::milliseconds(hook->delayMs), [this] { return stopping_; });
    }
    if (hook && hook->never) {
        std::unique_lock lock(stopMutex_);
        stopCv_.wait(lock, [this] { return stopping_; });
        // Reached once the server is stopping. The packet is neither handled nor logged.
        res.status = 503;
        return;
    }
    // The packet takes full effect before the hook touches the answer. The database has therefore
    // changed even when the client sees an error or half a reply, which lets a test play a lost
    // reply and the retry after it.
    Reply reply = Handle(path, auth, req.body);
    if (hook) {
        if (hook->error || !hook->dropFields.empty()) {
            Json j;
            if (json::Parse(reply.body, j) && j.is_object()) {
                if (hook->error) j["error"] = *hook->error;
                for (const std::string& f : hook->dropFields) j.erase(f);
                reply.body = j.dump();
            }
        }
        // These two replace the whole text, so they come after the field edits and win over them.
        if (hook->body == "empty") reply.body.clear();
        if (hook->body == "nonjson") reply.body = "<html>502 Bad Gateway</html>";
        // The hook's status replaces the one from Handle, including the 404 of an unknown route.
        reply.status = hook->status;
    }
    LogRequest(path, !auth.empty(), req.body, reply.body);
    res.status = reply.status;
    if (hook && hook->drop) {
        // Announce the whole body, send half of it, and end the connection.
        auto body = std::make_shared<std::string>(reply.body.empty() ? std::string(64, ' ') : reply.body);
        // A body of 64 bytes sends 32 at offset 0; the next call comes with offset 32 and returns
        // false, which makes httplib drop the connection. An empty reply was swapped for 64 spaces
        // so that there is something to cut.
        res.set_content_provider(body->size(), "application/json",
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0) sink.write(body->data(), body->size() / 2);
                                     return offset == 0;
                                 });
        return;
    }
    res.set_content(reply.body, "application/json");
}

// ---- tokens ----

std::string GameServer::IssueToken(int64_t uid) {
    int64_t lifetime;
    bool urlSafe;
    {
        // Both settings are copied together, as SetTokenLifetime may change them while requests
        // run. Handle calls this with the database mutex held, so code that holds hookMutex_ must
        // not go on to take that one.
        std::lock_guard lock(hookMutex_);
        lifetime = options_.tokenLifetimeSeconds;
        urlSafe = options_.urlSafeTokens;
    }
    const int64_t now = NowSeconds();
    const std::string header = crypto::Base64Encode(R"({"alg":"HS256","typ":"token"})", urlSafe);
    Json payload;
    payload["uid"] = uid;
    payload["iat"] = now;
    payload["exp"] = now + lifetime;
    const std::string body = header + "." + crypto::Base64Encode(payload.dump(), urlSafe);
    // The signature covers the encoded header and payload with the dot between them, the same text
    // CheckToken cuts out before the second dot.
    const crypto::Digest256 mac = crypto::HmacSha256(options_.signingKey, body);
    return body + "." + crypto::Base64Encode(std::string(mac.begin(), mac.end()), urlSafe);
}

std::optional<int64_t> GameServer::CheckToken(const std::string& authorization) {
    static const std::string kBearer = "Bearer ";
    // An empty or short header fails here too, since compare then works on fewer characters.
    if (authorization.compare(0, kBearer.size(), kBearer) != 0) return std::nullopt;
    const std::string token = authorization.substr(kBearer.size());
    const size_t a = token.find('.');
    // Exactly two dots are accepted. When the first is missing, b takes over npos and the next
    // test refuses the token.
    const size_t b = a == std::string::npos ? a : token.find('.', a + 1);
    if (b == std::string::npos || token.find('.', b + 1) != std::string::npos) return std::nullopt;
    const std::optional<std::string> sig = crypto::Base64Decode(token.substr(b + 1));
    // The signature is computed over the text as received, and the payload is decoded only once it
    // matches. The fields inside the header are not consulted.
    const crypto::Digest256 mac = crypto::HmacSha256(options_.signingKey, std::string_view(token).substr(0, b));
    if (!sig || sig->size() != mac.size() ||
        !crypto::EqualConstantTime(std::span(reinterpret_cast<const uint8_t*>(sig->data()), sig->size()), mac))
        return std::nullopt;
    const std::optional<std::string> payload = crypto::Base64Decode(token.substr(a + 1, b - a - 1));
    Json p;
    if (!payload || !json::Parse(*payload, p) || !p.is_object()) return std::nullopt;
    int64_t uid = 0, exp = 0;
    // exp is read as 64 bits because IntField would refuse a time past 2147483647. It must be
    // present, while IntField alone would let it default.
    if (!IntField(p, "uid", uid) || !p.contains("exp") || !p["exp"].is_number_integer()) return std::nullopt;
    exp = p["exp"].get<int64_t>();
    // exp is the last valid second: issued at 1000 with a lifetime of 3600, a token passes at 4600
    // and fails at 4601.
    if (NowSeconds() > exp) return std::nullopt;
    return uid;
}

// ---- packets ----

namespace {

// The connection and the player a packet acts for. Handle fills uid from the checked token, not
// from the body, and the helpers put it in their WHERE clauses and inserts.
struct Ctx {
    sqlite3* db;
    int64_t uid;
};

Json UserJson(Ctx c) {
    // The column numbers below follow the SELECT list, so the two must change together. Without a
    // matching account the result stays JSON null.
    Json u;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c.db,
                       "SELECT uid, level, room, life_time, coin, credit, pay_cnt, login_date, reg_date, ad FROM account "
                       "WHERE uid = ?",
                       -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, c.uid);
    if (sqlite3_step(s) == SQLITE_ROW) {
        u["uid"] = sqlite3_column_int64(s, 0);
        u["level"] = sqlite3_column_int64(s, 1);
        u["room"] = sqlite3_column_int64(s, 2);
        u["life_time"] = sqlite3_column_int64(s, 3);
        u["coin"] = sqlite3_column_int64(s, 4);
        u["credit"] = sqlite3_column_int64(s, 5);
        u["pay_total"] = 0.0;
        u["pay_cnt"] = sqlite3_column_int64(s, 6);
        u["pay_date"] = 0;
        u["login_date"] = sqlite3_column_int64(s, 7);
        u["reg_date"] = sqlite3_column_int64(s, 8);
        u["ad"] = sqlite3_column_int64(s, 9);
    }
    sqlite3_finalize(s);
    return u;
}

Json GoodsJson(Ctx c, int kind) {
    Json list = Json::array();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c.db, "SELECT id, cnt FROM goods WHERE uid = ? AND kind = ? ORDER BY id", -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, c.uid);
    sqlite3_bind_int64(s, 2, kind);
    while (sqlite3_step(s) == SQLITE_ROW) {
        Json e;
        // Items and boosters share one table and differ in the reply by the name of their id
        // field.
        e[kind == kItem ? "item_id" : "booster_id"] = sqlite3_column_int64(s, 0);
        e["cnt"] = sqlite3_column_int64(s, 1);
        list.push_back(e);
    }
    sqlite3_finalize(s);
    return list;
}

Json DecoJson(Ctx c) {
    Json list = Json::array();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c.db, "SELECT room, object_id, pos_x, pos_y, placement FROM deco WHERE uid = ? ORDER BY object_id",
                       -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, c.uid);
    while (sqlite3_step(s) == SQLITE_ROW) {
        Json e;
        e["room"] = sqlite3_column_int64(s, 0);
        e["object_id"] = sqlite3_column_int64(s, 1);
        e["pos_x"] = sqlite3_column_int64(s, 2);
        e["pos_y"] = sqlite3_column_int64(s, 3);
        e["placement"] = sqlite3_column_int64(s, 4);
        list.push_back(e);
    }
    sqlite3_finalize(s);
    return list;
}

Json ChallengeJson(Ctx c) {
    Json ch;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c.db, "SELECT ch_step, ch_reward, ch_time FROM account WHERE uid = ?", -1, &s, nullptr);
    sqlite3_bind_int64(s, 1, c.uid);
    if (sqlite3_step(s) == SQLITE_ROW) {
        ch["step"] = sqlite3_column_int64(s, 0);
        ch["reward"] = sqlite3_column_int64(s, 1);
        ch["client_time"] = sqlite3_column_int64(s, 2);
    }
    sqlite3_finalize(s);
    return ch;
}

bool Exec(sqlite3* db, const char* sql, std::initializer_list<int64_t> values) {
    sqlite3_stmt* s = nullptr;
    // Binds the values in the order of the placeholders and runs the statement once. SQL that does
    // not compile gives false.
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    int i = 0;
    for (int64_t v : values) sqlite3_bind_int64(s, ++i, v);
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

int64_t QueryInt(sqlite3* db, const char* sql, std::initializer_list<int64_t> values, int64_t fallback = 0) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return fallback;
    int i = 0;
    for (int64_t v : values) sqlite3_bind_int64(s, ++i, v);
    // Only the first column of the first row counts. The fallback covers a missing row, not a NULL
    // column, which SQLite reads as 0.
    const int64_t out = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : fallback;
    sqlite3_finalize(s);
    return out;
}

// Absolute counts of the request's item, booster and deco arrays, merged by id. False on a wrong kind.
bool StoreGoods(Ctx c, const Json& body) {
    // An id the request does not name keeps its count. With 101 at 3 and 102 at 1 stored, an item
    // array holding only 101 with cnt 5 leaves 5 and 1. An entry without cnt sets that count to 0,
    // because IntField falls back to 0.
    for (const auto& [key, kind, idName] : {std::tuple{"item", kItem, "item_id"}, std::tuple{"booster", kBooster, "booster_id"}}) {
        auto it = body.find(key);
        if (it == body.end() || it->is_null()) continue;
        if (!it->is_array()) return false;
        for (const Json& e : *it) {
            int64_t id = 0, cnt = 0;
            if (!e.is_object() || !IntField(e, idName, id) || !IntField(e, "cnt", cnt) || cnt < 0) return false;
            Exec(c.db, "INSERT INTO goods(uid, kind, id, cnt) VALUES(?, ?, ?, ?) ON CONFLICT(uid, kind, id) DO UPDATE SET cnt = excluded.cnt",
                 {c.uid, kind, id, cnt});
        }
    }
    auto it = body.find("deco");
    if (it != body.end() && !it->is_null()) {
        if (!it->is_array()) return false;
        for (const Json& e : *it) {
            int64_t room = 0, id = 0, x = 0, y = 0, placement = 0;
            if (!e.is_object() || !IntField(e, "room", room) || !IntField(e, "object_id", id) || !IntField(e, "pos_x", x) ||
                !IntField(e, "pos_y", y) || !IntField(e, "placement", placement))
                return false;
            // One row per object: placing an object again moves its row instead of adding a
            // second.
            Exec(c.db,
                 "INSERT INTO deco(uid, object_id, room, pos_x, pos_y, placement) VALUES(?, ?, ?, ?, ?, ?) "
                 "ON CONFLICT(uid, object_id) DO UPDATE SET room = excluded.room, pos_x = excluded.pos_x, "
                 "pos_y = excluded.pos_y, placement = excluded.placement",
                 {c.uid, id, room, x, y, placement});
        }
    }
    return true;
}

// The balances a write packet carries; a field it lacks keeps the stored value.
bool StoreProfile(Ctx c, const Json& body, bool levelOnlyUp) {
    static const char* const fields[] = {"room", "life_time", "coin", "credit"};
    for (const char* f : fields) {
        // This test has to come first, since IntField reports an absent field as 0 and the balance
        // would be overwritten with it.
        if (!body.contains(f)) continue;
        int64_t v = 0;
        // coin and credit may not be negative; room and life_time take any 32-bit value.
        if (!IntField(body, f, v) || ((std::string(f) == "coin" || std::string(f) == "credit") && v < 0)) return false;
        // A column name cannot be a bound parameter, so the text is joined from the fixed list
        // above and only the value is bound.
        const std::string sql = std::string("UPDATE account SET ") + f + " = ? WHERE uid = ?";  // f is ours
        Exec(c.db, sql.c_str(), {v, c.uid});
    }
    if (body.contains("level")) {
        int64_t level = 0;
        if (!IntField(body, "level", level) || level < 1) return false;
        // With levelOnlyUp a late packet cannot lower progress: 9 sent against a stored 12 leaves
        // 12. Without it the level becomes 9.
        Exec(c.db, levelOnlyUp ? "UPDATE account SET level = MAX(level, ?) WHERE uid = ?" : "UPDATE account SET level = ? WHERE uid = ?",
             {level, c.uid});
    }
    return true;
}

void AddPost(Ctx c, int64_t rIdx, int64_t rType, int64_t rCnt, int64_t msgType) {
    // A post holds a reward until user/{uid}/post/get collects it. msgType is 1 for a check-in and
    // 2 for a spin.
    Exec(c.db, "INSERT INTO post(uid, r_idx, r_type, r_cnt, msg_type) VALUES(?, ?, ?, ?, ?)", {c.uid, rIdx, rType, rCnt, msgType});
}

Json Reward(int64_t rIdx, int64_t rType, int64_t rCnt) {
    Json r;
    r["r_type"] = rType;
    r["r_idx"] = rIdx;
    r["r_cnt"] = rCnt;
    return r;
}

Json ErrorOnly(int32_t code) {
    Json j;
    j["error"] = code;
    return j;
}

// The reply that carries the server's copy with an error, so the client can reconcile.
Json GoodsError(Ctx c, int32_t code) {
    // Reads the tables at the time of the call, so it also shows what the same packet has stored
    // up to then.
    Json j = ErrorOnly(code);
    j["user"] = UserJson(c);
    j["item"] = GoodsJson(c, kItem);
    j["booster"] = GoodsJson(c, kBooster);
    j["deco"] = DecoJson(c);
    return j;
}

}  // namespace

GameServer::Reply GameServer::Handle(const std::string& path, const std::string& authorization, const std::string& text) {
    Reply reply;
    Json body;
    // Tested before the lock and before the token, so a malformed body gets this code whoever sent
    // it.
    if (!json::Parse(text, body) || !body.is_object()) {
        reply.body = ErrorOnly(kErrBadRequest).dump();
        return reply;
    }
    // Held until the return, so packets are handled one at a time and a read followed by a write
    // cannot interleave with another packet.
    std::lock_guard lock(db_->mutex);
    sqlite3* db = db_->db;
    auto done = [&](const Json& j) {
        reply.body = j.dump();
        return reply;
    };

    // Answered without a token, as a client may ask before it has verified.
    if (path == "config") {
        Json j = ErrorOnly(0);
        j["config"] = {{"version", options_.configVersion}, {"force_update", options_.configForceUpdate}, {"title", ""}, {"message", ""}, {"link", ""}};
        return done(j);
    }
    if (path == "auth/verify") {
        const std::string device = TextField(body, "device_id");
        const std::string facebook = TextField(body, "facebook_id");
        const std::string games = TextField(body, "verify_id");
        int64_t clientTime = 0;
        // device_id is the one id that must be there; the other two may be missing.
        if (device.empty() || !IntField(body, "client_time", clientTime)) return done(ErrorOnly(kErrBadRequest));
        // A social or games-service id finds the account first (another phone of the same player).
        int64_t uid = -1;
        // The sort prefers a facebook_id match, then verify_id, then the lowest uid. If account 5
        // has the device and account 9 the facebook_id, a request with both gets 9. The tests
        // against '' stop accounts without a linked id from matching a request without one.
        Db::Stmt find(db,
                      "SELECT uid FROM account WHERE (?1 <> '' AND facebook_id = ?1) OR (?2 <> '' AND verify_id = ?2) "
                      "OR device_id = ?3 ORDER BY (?1 <> '' AND facebook_id = ?1) DESC, (?2 <> '' AND verify_id = ?2) DESC, uid LIMIT 1");
        find.Bind(facebook).Bind(games).Bind(device);
        if (find.Step()) uid = find.Int(0);
        // uid is still -1 when no row was found.
        const bool created = uid < 0;
        if (created) {
            Db::Stmt add(db, "INSERT INTO account(device_id, facebook_id, verify_id, reg_date, coin, credit) VALUES(?, ?, ?, ?, ?, ?)");
            add.Bind(device).Bind(facebook).Bind(games).Bind(NowSeconds()).Bind(int64_t{options_.startCoin}).Bind(int64_t{options_.startCredit});
            if (!add.Run()) return done(ErrorOnly(kErrBadRequest));
            // The row id belongs to the connection's latest insert; the mutex held here keeps that
            // the one above.
            uid = sqlite3_last_insert_rowid(db);
        } else {
            // A request without an id leaves the stored link alone, and one with an id replaces
            // it. Each id is bound twice because every plain ? takes its own parameter.
            Db::Stmt upd(db,
                         "UPDATE account SET facebook_id = CASE WHEN ? <> '' THEN ? ELSE facebook_id END, "
                         "verify_id = CASE WHEN ? <> '' THEN ? ELSE verify_id END, login_date = ? WHERE uid = ?");
            upd.Bind(facebook).Bind(facebook).Bind(games).Bind(games).Bind(NowSeconds()).Bind(uid);
            upd.Run();
        }
        // Days are counted from the client's clock: 86399 is day 0 and 86400 is day 1. The daily
        // packet divides the same way, so daily_bonus is 1 when that day's check-in is already
        // done.
        const int64_t day = clientTime / 86400;
        const int64_t lastDay = QueryInt(db, "SELECT daily_day FROM account WHERE uid = ?", {uid}, -1);
        Json j = ErrorOnly(0);
        j["uid"] = uid;
        j["newmember"] = created ? 1 : 0;
        j["daily_bonus"] = lastDay == day ? 1 : 0;
        j["access_token"] = IssueToken(uid);
        return done(j);
    }

    // Every other packet names its player by the token alone.
    const std::optional<int64_t> tokenUid = CheckToken(authorization);
    if (!tokenUid) return done(ErrorOnly(kErrRestart));
    Ctx c{db, *tokenUid};
    // A token can be correctly signed and still name an account that this database does not hold.
    if (QueryInt(db, "SELECT COUNT(*) FROM account WHERE uid = ?", {c.uid}) == 0) return done(ErrorOnly(kErrRestart));
    // A body's uid or a path's user id naming someone else is refused.
    int64_t bodyUid = c.uid;
    // The token's uid is the fallback, so a body without one passes the comparison below.
    if (!IntField(body, "uid", bodyUid, c.uid)) return done(ErrorOnly(kErrBadRequest));
    if (bodyUid != c.uid) return done(ErrorOnly(kErrRestart));
    std::string route = path;
    if (path.rfind("user/", 0) == 0) {
        // For "user/12/post/get" the slash is found at 7, the id is "12" and the route becomes
        // "user/{uid}/post/get". The branches below can then compare fixed text.
        const size_t end = path.find('/', 5);
        const std::string id = path.substr(5, end == std::string::npos ? std::string::npos : end - 5);
        // The order of these tests matters: std::stoll throws on an empty id or one too large for
        // 64 bits, so digits and length come first. Eighteen digits always fit.
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || id.size() > 18 ||
            std::stoll(id) != c.uid)
            return done(ErrorOnly(kErrRestart));
        route = "user/{uid}" + (end == std::string::npos ? std::string() : path.substr(end));
    }
    db_->Exec("BEGIN");
    struct Commit {
        Db* d;
        // Runs on each return below, refusals included. Locals go in reverse order, so a branch's
        // Stmt objects are finalized before COMMIT, and the mutex, taken earlier, is released
        // after it.
        ~Commit() { d->Exec("COMMIT"); }
    } commit{db_.get()};

    auto userAndGoods = [&](Json j, bool deco) {
        // Called after the writes, so the reply shows the balances as stored.
        j["user"] = UserJson(c);
        j["item"] = GoodsJson(c, kItem);
        j["booster"] = GoodsJson(c, kBooster);
        if (deco) j["deco"] = DecoJson(c);
        return j;
    };

    if (route == "user/{uid}") {
        Json j = ErrorOnly(0);
        j["user"] = UserJson(c);
        j["booster"] = GoodsJson(c, kBooster);
        j["item"] = GoodsJson(c, kItem);
        j["deco"] = DecoJson(c);
        j["challenge"] = ChallengeJson(c);
        return done(j);
    }
    if (route == "auth/tag") {
        Db::Stmt tag(db, "UPDATE account SET tag = ? WHERE uid = ?");
        tag.Bind(TextField(body, "tag")).Bind(c.uid);
        tag.Run();
        return done(ErrorOnly(0));
    }
    if (route == "user/{uid}/update") {
        // The false lets this packet lower the level, unlike game/end. StoreGoods is not run when
        // the profile is refused.
        if (!StoreProfile(c, body, false) || !StoreGoods(c, body)) return done(GoodsError(c, kErrBadRequest));
        Json j = ErrorOnly(0);
        j["user"] = UserJson(c);
        j["booster"] = GoodsJson(c, kBooster);
        j["item"] = GoodsJson(c, kItem);
        j["deco"] = DecoJson(c);
        return done(j);
    }
    if (route == "game/end") {
        if (!StoreProfile(c, body, true) || !StoreGoods(c, body)) return done(GoodsError(c, kErrGoods));
        return done(userAndGoods(ErrorOnly(0), true));
    }
    if (route == "game/end_bonus") {
        int64_t reward = 0, skip = 0;
        if (!IntField(body, "reward", reward) || !IntField(body, "skip", skip) || reward < 0 ||
            !StoreProfile(c, body, true))
            return done(GoodsError(c, kErrGoods));
        // Added to the credit StoreProfile has just written: with credit 40 and reward 5 in the
        // body the account ends at 45, or at 40 when skip is set.
        if (!skip) Exec(db, "UPDATE account SET credit = credit + ? WHERE uid = ?", {reward, c.uid});
        Json j = ErrorOnly(0);
        j["user"] = UserJson(c);
        return done(j);
    }
    // Stores nothing from the body and only returns the current copy.
    if (route == "game/ad_reward") return done(userAndGoods(ErrorOnly(0), true));
    if (route == "game/challenge") {
        int64_t step = 0, clientTime = 0, reward = 0;
        if (!IntField(body, "step", step) || !IntField(body, "client_time", clientTime) || !IntField(body, "reward", reward) ||
            !StoreProfile(c, body, true) || !StoreGoods(c, body)) {
            // The refusal carries the stored challenge as well, so the client can put that back
            // along with its goods.
            Json j = GoodsError(c, kErrGoods);
            j["challenge"] = ChallengeJson(c);
            return done(j);
        }
        Exec(db, "UPDATE account SET ch_step = ?, ch_reward = ?, ch_time = ? WHERE uid = ?", {step, reward, clientTime, c.uid});
        Json j = userAndGoods(ErrorOnly(0), true);
        j["challenge"] = ChallengeJson(c);
        return done(j);
    }
    if (route == "shop") {
        Json j = ErrorOnly(0);
        Json list = Json::array();
        for (const Shop& s : ShopRows()) {
            Json row;
            row["id"] = s.id;
            row["price_tier"] = 0;
            row["name"] = s.productId;
            row["price_ori"] = s.price;
            row["price"] = s.price;
            row["coin"] = s.coin;
            row["product_id"] = s.productId;
            Json pack = Json::array();
            for (const auto& p : s.package) pack.push_back({{"r_idx", p[0]}, {"r_type", p[1]}, {"r_cnt", p[2]}});
            row["package"] = pack;
            list.push_back(row);
        }
        j["list"] = list;
        return done(j);
    }
    if (route == "shop/buy/coin") {
        const std::string purchase = TextField(body, "purchase");
        const std::string signature = TextField(body, "signature");
        // The signature is the hex HMAC of the purchase text exactly as sent, so it is checked on
        // the string before anything is parsed from it.
        const crypto::Digest256 mac = crypto::HmacSha256(options_.storeKey, purchase);
        const std::string expected = crypto::ToHex(mac);
        if (purchase.empty() || signature.size() != expected.size() ||
            !crypto::EqualConstantTime(std::span(reinterpret_cast<const uint8_t*>(signature.data()), signature.size()),
                                       std::span(reinterpret_cast<const uint8_t*>(expected.data()), expected.size())))
            return done(GoodsError(c, kErrReceipt));
        Json receipt;
        if (!json::Parse(purchase, receipt) || !receipt.is_object() || !receipt.contains("orderId") ||
            !receipt["orderId"].is_string())
            return done(GoodsError(c, kErrReceipt));
        const std::string tx = receipt["orderId"].get<std::string>();
        // The same store transaction again (a retry after a lost reply) gets the first answer back.
        {
            Db::Stmt seen(db, "SELECT uid, reply FROM purchase WHERE tx = ?");
            seen.Bind(tx);
            if (seen.Step()) {
                // The transaction belongs to the account that first used it; another account gets
                // a receipt error.
                if (seen.Int(0) != c.uid) return done(GoodsError(c, kErrReceipt));
                // The saved text goes out unchanged and nothing is stored again, so a retry does
                // not grant the coins twice.
                reply.body = seen.Text(1);
                return reply;
            }
        }
        int64_t id = 0, coin = 0;
        if (!IntField(body, "id", id) || !IntField(body, "coin", coin) || coin < 0) return done(GoodsError(c, kErrBadRequest));
        const std::string productId = receipt.value("productId", std::string());
        const Shop* row = nullptr;
        for (const Shop& s : ShopRows()) {
            if (s.id == id || (!productId.empty() && productId == s.productId)) row = &s;
            if (row) break;
        }
        if (!row) return done(GoodsError(c, kErrRefused));
        // The balance starts from the coin the client sent. Row 2105 with coin 300 gives 300 + 0 +
        // 500 = 800, the 500 coming from its package entry of r_type 2.
        int64_t coins = coin + row->coin;
        int64_t ad = QueryInt(db, "SELECT ad FROM account WHERE uid = ?", {c.uid});
        for (const auto& p : row->package) {
            if (p[1] == 2) coins += p[2];
            // max keeps the higher level: an account with ad at 2 stays at 2 after buying row
            // 2107, which grants 1.
            if (p[1] == 7) ad = std::max<int64_t>(ad, p[2] >= 2 ? 2 : 1);
        }
        // These come before the UPDATE below. StoreProfile writes the coin from the body, and in
        // the other order it would undo the purchase.
        StoreProfile(c, body, false);
        StoreGoods(c, body);
        // Capped because IntField refuses larger values, so the client could not send such a
        // balance back.
        Exec(db, "UPDATE account SET coin = ?, ad = ?, pay_cnt = pay_cnt + 1 WHERE uid = ?", {std::min<int64_t>(coins, INT32_MAX), ad, c.uid});
        Json j = ErrorOnly(0);
        j["id"] = row->id;
        j = userAndGoods(j, true);
        const std::string text = j.dump();
        // Saved in the same transaction as the new balance, so the grant and the record that stops
        // a second one are committed together.
        Db::Stmt keep(db, "INSERT INTO purchase(tx, uid, reply) VALUES(?, ?, ?)");
        keep.Bind(tx).Bind(c.uid).Bind(text);
        keep.Run();
        reply.body = text;
        return reply;
    }
    if (route == "shop/exchange") {
        int64_t id = 0, coin = 0, credit = 0;
        if (!IntField(body, "id", id) || !IntField(body, "coin", coin) || !IntField(body, "credit", credit))
            return done(ErrorOnly(kErrBadRequest));
        // Each row holds the coin taken and the credit given. Id 2 with coin 700 and credit 20
        // leaves coin 200 and credit 75.
        static const int64_t rows[][2] = {{100, 10}, {500, 55}, {1000, 120}};
        // Tested before id - 1 is used as an index. A missing id reads as 0 and is refused here.
        if (id < 1 || id > 3) return done(ErrorOnly(kErrRefused));
        if (coin < rows[id - 1][0]) return done(ErrorOnly(kErrGoods));
        Exec(db, "UPDATE account SET coin = ?, credit = ? WHERE uid = ?", {coin - rows[id - 1][0], credit + rows[id - 1][1], c.uid});
        Json j = ErrorOnly(0);
        j["id"] = id;
        j["user"] = UserJson(c);
        return done(j);
    }
    if (route == "user/{uid}/post/list") {
        Json list = Json::array();
        Db::Stmt posts(db, "SELECT id, r_idx, r_type, r_cnt, msg_type FROM post WHERE uid = ? ORDER BY id");
        posts.Bind(c.uid);
        while (posts.Step())
            list.push_back({{"id", posts.Int(0)}, {"r_idx", posts.Int(1)}, {"r_type", posts.Int(2)}, {"r_cnt", posts.Int(3)}, {"msg_type", posts.Int(4)}});
        Json j = ErrorOnly(0);
        j["list"] = list;
        return done(j);
    }
    if (route == "user/{uid}/post/get") {
        int64_t id = 0;
        if (!IntField(body, "id", id)) return done(ErrorOnly(kErrBadRequest));
        // The uid in the condition refuses a post of another player just like one that does not
        // exist.
        Db::Stmt post(db, "SELECT r_idx, r_type, r_cnt FROM post WHERE id = ? AND uid = ?");
        post.Bind(id).Bind(c.uid);
        if (!post.Step()) return done(ErrorOnly(kErrRefused));
        Json j = ErrorOnly(0);
        j["reward"] = Reward(post.Int(0), post.Int(1), post.Int(2));
        // Deleting the row makes a second request for it fail with kErrRefused. The reward itself
        // is only reported; the counts stored below are those the client sent.
        Exec(db, "DELETE FROM post WHERE id = ? AND uid = ?", {id, c.uid});
        StoreProfile(c, body, true);
        StoreGoods(c, body);
        return done(j);
    }
    if (route == "user/{uid}/daily") {
        int64_t clientTime = 0;
        if (!IntField(body, "client_time", clientTime)) return done(ErrorOnly(kErrBadRequest));
        const int64_t day = clientTime / 86400;
        int64_t check = QueryInt(db, "SELECT daily_check FROM account WHERE uid = ?", {c.uid});
        const int64_t lastDay = QueryInt(db, "SELECT daily_day FROM account WHERE uid = ?", {c.uid}, -1);
        Json j = ErrorOnly(0);
        // With the last check-in on day 100 and check at 3, day 101 gives 4 and day 103 gives 1.
        // From check 7, day 101 gives 1 too. The same day again posts nothing and answers with
        // daily set to 1.
        if (day != lastDay) {
            // A run of seven days; a missed day or a finished run starts a new one.
            check = (lastDay >= 0 && day == lastDay + 1 && check < 7) ? check + 1 : 1;
            Exec(db, "UPDATE account SET daily_check = ?, daily_day = ? WHERE uid = ?", {check, day, c.uid});
            // The rewards wait as posts and are not added to the balances. Day 7 makes two of
            // them.
            for (const auto& r : DailyRewards(static_cast<int>(check))) AddPost(c, r[0], r[1], r[2], 1);
            j["check"] = check;
            j["daily"] = 0;
        } else {
            j["check"] = check;
            j["daily"] = 1;
        }
        Json list = Json::array();
        for (int d = 1; d <= 7; ++d) {
            // The list has room for one reward a day, so day 7 shows its last one, {0, 2, 60}.
            const auto r = DailyRewards(d).back();
            list.push_back({{"day", d}, {"reward", Reward(r[0], r[1], r[2])}});
        }
        j["list"] = list;
        return done(j);
    }
    if (route == "user/{uid}/nacho") {
        int64_t coin = 0, offered = 0, rTime = 0;
        if (!IntField(body, "coin", coin) || !IntField(body, "r_coin", offered) || !IntField(body, "r_time", rTime) || coin < 0)
            return done(ErrorOnly(kErrBadRequest));
        // The away-time grant is bounded here: never negative, never more than a day's worth.
        const int64_t grant = std::clamp<int64_t>(offered, 0, 1000);
        StoreProfile(c, body, true);
        StoreGoods(c, body);
        // Follows StoreProfile because that writes the body's coin without the grant.
        Exec(db, "UPDATE account SET coin = ? WHERE uid = ?", {std::min<int64_t>(coin + grant, INT32_MAX), c.uid});
        Json j = ErrorOnly(0);
        j["user"] = UserJson(c);
        j["booster"] = GoodsJson(c, kBooster);
        j["item"] = GoodsJson(c, kItem);
        return done(j);
    }
    if (route == "user/{uid}/spin") {
        // Anything but "ad" counts as a coin spin, a missing spin_type included. An ad spin costs
        // nothing and stores nothing from the body.
        const bool coinSpin = TextField(body, "spin_type") != "ad";
        if (coinSpin) {
            int64_t coin = 0;
            if (!IntField(body, "coin", coin) || coin < 0) return done(ErrorOnly(kErrBadRequest));
            // The refusal returns the server's copy, so the client can correct its balance.
            if (coin < options_.spinPrice) return done(GoodsError(c, kErrGoods));
            StoreProfile(c, body, true);
            StoreGoods(c, body);
            // The client takes the reply's balance, so the price is spent here.
            Exec(db, "UPDATE account SET coin = ? WHERE uid = ?", {coin - options_.spinPrice, c.uid});
        }
        // Each row is r_idx, r_type, r_cnt, and the six are equally likely.
        static const int64_t prizes[6][3] = {{1, 4, 1}, {1, 1, 1800}, {2, 4, 1}, {0, 2, 200}, {3, 4, 1}, {0, 2, 150}};
        // Shared by the worker threads without a lock of its own; the database mutex held by
        // Handle keeps them from using it together.
        static std::mt19937 rng(std::random_device{}());
        const auto& p = prizes[std::uniform_int_distribution<int>(0, 5)(rng)];
        // The prize is handed over as a post. The reply names it, but the balances in it do not
        // include it yet.
        AddPost(c, p[0], p[1], p[2], 2);
        Json j = ErrorOnly(0);
        j["reward"] = Reward(p[0], p[1], p[2]);
        j["user"] = UserJson(c);
        j["booster"] = GoodsJson(c, kBooster);
        j["item"] = GoodsJson(c, kItem);
        return done(j);
    }
    // Only a request with a valid token gets this far; without one an unknown path is answered
    // with kErrRestart.
    reply.status = 404;
    return done(ErrorOnly(kErrBadRequest));
}

}  // namespace mw::tools
