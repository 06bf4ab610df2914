/*
 * Answers the start-up requests from a local script instead of a network. Config, Verify and User
 * share Send, which records the packet, takes the answer from the server object and hands a
 * closure to the dispatcher to report it. The environment joins the parts: it is read once when
 * sending and again when the reply runs.
 */
#include "online/standin/NetworkManager.h"

#include <cerrno>

#include "platform/core/Log.h"
#include "platform/engine/StaticState.h"
#include "platform/io/Files.h"
#include "platform/json/JsonRecord.h"
#include "shell/services/StartupServices.h"

namespace mw {

MW_JSON_FIELDS(GameServerScript::Error, packet, code)
MW_JSON_FIELDS(GameServerScript, configVersion, forceUpdate, errors)

namespace {
// The object is created once and never freed. A static reset assigns defaults into the same
// object, so references handed out earlier stay valid.
NetworkEnvironment& Environment() {
    static NetworkEnvironment* env = [] {
        auto* e = new NetworkEnvironment();
        RegisterStaticReset([e] { *e = NetworkEnvironment(); });
        return e;
    }();
    return *env;
}
}  // namespace

Scoped<NetworkEnvironment> InstallNetworkEnvironment(NetworkEnvironment environment) {
    return Scoped<NetworkEnvironment>(Environment(), std::move(environment));
}
const NetworkEnvironment& GetNetworkEnvironment() { return Environment(); }

GameServerStandIn::GameServerStandIn(GameServerScript script) : script_(std::move(script)) {
    for (const GameServerScript::Error& e : script_.errors) {
        NetworkManager::E_Packet packet{};
        // Unknown names and NONE are dropped with a warning; the other errors keep their script
        // order, which Answer relies on.
        if (!TryConvertEnumToEnum(e.packet, packet) || packet == NetworkManager::E_Packet::NONE) {
            log::Warning("game server stand-in: no packet \"" + e.packet + "\"; error ignored");
            continue;
        }
        errors_.emplace_back(packet, e.code);
    }
}

GameServerScript GameServerStandIn::LoadScript(const std::string& path) {
    GameServerScript script;
    std::string text;
    io::IoStatus io = io::DefaultFiles().ReadText(path, text);
    if (!io) {
        // The script is optional, so a missing file is not logged; other read errors are.
        if (io.code != ENOENT) log::Error("game server stand-in: " + io.message);
        return script;
    }
    // Parsed into a second record, so a file that fails halfway cannot leave some of its values in
    // the defaults returned.
    GameServerScript loaded;
    json::Status s = json::Read(text, loaded);
    if (!s) {
        log::Error("game server stand-in: " + path + ": " + (s.field.empty() ? s.message : s.field + ": " + s.message));
        return script;
    }
    log::Info("game server stand-in: answers from " + path);
    return loaded;
}

int32_t GameServerStandIn::Answer(NetworkManager::E_Packet packet) {
    // The first match in script order is used up. With USER 1004 and USER 1013 scripted, the first
    // USER request gets 1004, the second 1013 and the third 0.
    for (auto it = errors_.begin(); it != errors_.end(); ++it) {
        if (it->first != packet) continue;
        const int32_t code = it->second;
        errors_.erase(it);
        return code;
    }
    return 0;
}

int8_t NetworkManager::ForceUpdateFor(int32_t serverVersion, int32_t serverForceUpdate) {
    // Version 42 gives 0 whatever the force value; version 43 gives 2 for force 0 and 1 for force
    // 1.
    if (serverVersion < CONFIG_VERSION_FOR_UPDATE) return 0;
    return serverForceUpdate <= 0 ? 2 : 1;
}

void NetworkManager::Config(DelegateOnSuccess onSuccess, DelegateOnFail onFail) {
    Send(E_Packet::CONFIG, std::move(onSuccess), std::move(onFail));
}
void NetworkManager::Verify(DelegateOnSuccess onSuccess, DelegateOnFail onFail) {
    Send(E_Packet::VERIFY, std::move(onSuccess), std::move(onFail));
}
void NetworkManager::User(DelegateOnSuccess onSuccess, DelegateOnFail onFail) {
    Send(E_Packet::USER, std::move(onSuccess), std::move(onFail));
}

void NetworkManager::Send(E_Packet packet, DelegateOnSuccess onSuccess, DelegateOnFail onFail) {
    sent_.push_back(packet);
    const NetworkEnvironment& env = GetNetworkEnvironment();
    std::shared_ptr<GameServerStandIn> server = env.server;
    // The error is taken when the request is sent, so errors follow the order of sending. No
    // server counts as success.
    const int32_t code = server ? server->Answer(packet) : 0;
    const std::string name(EnumToName(packet));
    // The closure holds no pointer to this client and shares ownership of the server, so it can
    // still run after the client is gone.
    auto reply = [packet, code, name, server, onSuccess = std::move(onSuccess), onFail = std::move(onFail)] {
        const NetworkEnvironment& e = GetNetworkEnvironment();
        if (code != 0) {
            log::Warning("NetworkManager: " + name + " answered with error " + std::to_string(code));
            if (code == ERROR_RESTART) {
                // Only the restart message; its OK (or closing it) restarts the game.
                services::MessageBoxRequest box;
                box.stringId = STRING_RESTART;
                box.onOk = e.reconnect;
                box.onClose = e.reconnect;
                services::StartupServices::Get().messageBoxes->Show(std::move(box));
            }
            // Runs for the restart error too, right after its message is requested.
            if (onFail) onFail();
            return;
        }
        // Set before onSuccess, so the callback already finds the new value in place.
        if (packet == E_Packet::CONFIG && e.setForceUpdate && server) {
            const GameServerScript& s = server->script();
            e.setForceUpdate(ForceUpdateFor(s.configVersion, s.forceUpdate));
        }
        if (onSuccess) onSuccess();
    };
    Dispatch(env.mainThread, std::move(reply));
}

}  // namespace mw
