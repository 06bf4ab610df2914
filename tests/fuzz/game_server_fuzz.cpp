// The game server's packet handling: an input is a path, an Authorization value and a body, kept apart
// by the separator line. A token the server did not sign must never name a player; "@token" in the
// authorization piece stands for a real one of player 1, so the signed paths are reached too.
#include <string>

#include "platform/json/JsonRecord.h"
#include "tools/game_server/GameServer.h"
#include "FuzzSupport.h"

namespace {

mw::tools::GameServer& Server() {
    static mw::tools::GameServer* server = [] {
        auto* s = new mw::tools::GameServer();  // one in-memory database for the whole run
        std::string error;
        if (!s->Open(&error)) {
            std::fprintf(stderr, "the game server did not open: %s\n", error.c_str());
            std::abort();
        }
        return s;
    }();
    return *server;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    Server();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using mw::fuzz::Require;
    if (size > 16384) return 0;
    const auto pieces = mw::fuzz::SplitInput(mw::fuzz::Text(data, size), 3);
    const std::string path(pieces[0]);
    std::string auth(pieces.size() > 1 ? pieces[1] : std::string_view{});
    const std::string body(pieces.size() > 2 ? pieces[2] : std::string_view{});
    mw::tools::GameServer& server = Server();
    const bool issued = auth.rfind("@token", 0) == 0;
    if (issued) auth = "Bearer " + server.IssueToken(1) + auth.substr(6);
    if (!issued) Require(!server.CheckToken(auth).has_value(), "a token the server did not sign names a player");
    const mw::tools::GameServer::Reply reply = server.Handle(path, auth, body);
    Require(reply.status >= 100 && reply.status <= 599, "a reply's status is an HTTP status");
    mw::json::Json parsed;
    Require(mw::json::Parse(reply.body, parsed) && parsed.is_object() && parsed.contains("error"),
            "every reply is a JSON object with an error code");
    return 0;
}
