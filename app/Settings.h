#pragma once
// Loads the settings file (JSON) over the compiled-in defaults of mw::Settings.
#include <string>
#include <vector>

#include "platform/settings/Settings.h"

namespace mw {

struct SettingsLoad {
    bool ok = true;
    bool fileFound = false;
    std::string error;                  // names the key at fault
    std::vector<std::string> unknownKeys;  // ignored, each logged as a warning
};

// A missing file gives the defaults. Unknown keys are ignored with a warning. A value of the wrong type,
// a file that is not JSON, or a value the game cannot use (a bundle password that is not 8 characters,
// a device id that is not path-safe, a time-out that is not positive or is over a day) is an error; settings then stay
// at the defaults, nothing half-applied.
SettingsLoad LoadSettings(const std::string& path, Settings& settings);

// Fills folders the file left empty: the data folder under $XDG_DATA_HOME (or ~/.local/share)/mirthwell,
// the package folder "package" beside the program, or the one a level up when only that exists (a build
// tree, where the program sits in app/).
void ResolveFolders(Settings& settings, const std::string& programFolder);

}  // namespace mw
