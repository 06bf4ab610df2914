/*
 * Picks an id from the first source that works: the override, a hash of a machine id file, the id
 * kept in the fallback file, or a new random id that is written there for later runs. With no
 * fallback file or no randomness it settles for a fixed id.
 */
#include "platform/device/DeviceId.h"

#include <openssl/rand.h>

#include <array>

#include "platform/core/Log.h"
#include "platform/crypto/Hash.h"

namespace mw::device {

bool IsPathSafeId(std::string_view id) {
    // The length limit and the character set keep out '/' and '.', so an id stays a single path
    // component.
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

namespace {

// Without this, the newline that ends an id file would change the hash or fail the path check.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

std::string FromMachineId(const std::string& machineId) {
    // Salted so the id we hand to servers cannot be matched with the machine's own id.
    auto digest = crypto::Sha256("mirthwell-device:" + machineId);
    // 16 of the 32 digest bytes give 32 hex digits, the same length as a random id.
    return crypto::ToHex(std::span(digest).first(16));
}

}  // namespace

std::string ResolveDeviceId(const DeviceIdSources& sources, io::Files& files) {
    if (!sources.overrideId.empty()) {
        if (IsPathSafeId(sources.overrideId)) return sources.overrideId;
        log::Error("device id override refused: only letters, digits, '_' and '-' are allowed");
    }
    for (const std::string& path : sources.machineIdFiles) {
        std::string text;
        if (!files.ReadText(path, text)) continue;
        text = Trim(text);
        if (!text.empty()) return FromMachineId(text);
    }
    if (sources.fallbackFile.empty()) {
        log::Error("device id: no machine id and no fallback file; using a fixed id");
        return FromMachineId("");
    }
    std::string stored;
    if (files.ReadText(sources.fallbackFile, stored)) {
        stored = Trim(stored);
        if (IsPathSafeId(stored)) return stored;
        log::Error("device id: " + sources.fallbackFile + " is damaged; making a new id");
    }
    std::array<std::uint8_t, 16> random{};
    if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
        log::Error("device id: no system randomness; using a fixed id");
        return FromMachineId("");
    }
    std::string id = crypto::ToHex(random);
    auto slash = sources.fallbackFile.find_last_of('/');
    // No slash means the current directory and a slash at 0 the root; neither needs creating.
    if (slash != std::string::npos && slash > 0) files.CreateDirectories(sources.fallbackFile.substr(0, slash));
    io::IoStatus s = files.WriteText(sources.fallbackFile, id + "\n");
    // The id still serves this run, but the next one would make another.
    if (!s) log::Error("device id: cannot keep the new id: " + s.message);
    return id;
}

}  // namespace mw::device
