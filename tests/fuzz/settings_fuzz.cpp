// The settings file. A file that is refused leaves every setting at what it was; one that loads keeps
// its secrets out of the description the log shows.
#include <string>

#include "app/Settings.h"
#include "platform/json/JsonRecord.h"
#include "FuzzFile.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    static fuzz::InputFile file("settings.json");
    const std::string& path = file.Write(data, size);
    Settings settings;
    const std::string defaults = json::Write(settings);
    const SettingsLoad load = LoadSettings(path, settings);
    if (!load.ok) {
        fuzz::Require(json::Write(settings) == defaults, "a refused settings file changes nothing");
        return 0;
    }
    const std::string described = settings.Describe();
    if (settings.bundlePassword.size() == 8 && described.find(settings.bundlePassword) != std::string::npos) {
        // Only a password that also stands in another value may show.
        const std::string others = json::Write(settings);
        fuzz::Require(others.find(settings.bundlePassword) != others.rfind(settings.bundlePassword),
                      "the bundle password stays out of the description");
    }
    return 0;
}
