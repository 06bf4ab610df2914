#pragma once
// The device identifier: the owner id of the record stores and preferences, so it must be stable for
// the machine and safe inside a path. Only [A-Za-z0-9_-], 1 to 64 characters.
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/Files.h"

namespace mw::device {

bool IsPathSafeId(std::string_view id);

struct DeviceIdSources {
    // A settings override; used when path-safe, refused with a logged error otherwise.
    std::string overrideId;
    // The machine id files, first readable one wins; hashed, so the raw machine id never leaves here.
    std::vector<std::string> machineIdFiles = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
    // Where a generated id is kept when the machine has none (empty: no fallback file).
    std::string fallbackFile;
};

// 32 lower-case hex digits derived from the machine id, or the override.
std::string ResolveDeviceId(const DeviceIdSources& sources, io::Files& files = io::DefaultFiles());

}  // namespace mw::device
