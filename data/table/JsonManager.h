#pragma once
// Reads the JSON text assets of the data bundle (tables, level maps, tile sets) into new records.
// Keeps nothing: every Load returns a new object owned by the caller.
//
// A record type T is read by a function found by argument-dependent lookup:
//     bool ReadJson(const nlohmann::json& j, T& out, JsonReadReport& report);
// which returns false (with report.error set) when the text is not that record.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Scoped.h"
#include "shell/Singleton.h"

namespace mw {

struct JsonReadReport {
    std::string error;                  // why the record could not be read
    std::vector<std::string> warnings;  // parts that were skipped (bad or repeated table rows)
};

class JsonManager : public Singleton<JsonManager> {
public:
    // Fetches and parses the asset; nothing (and logged) when it is missing or is not JSON.
    std::optional<nlohmann::json> LoadJson(std::string_view strAssetName) const;

    // A new T read from the named asset, or nothing: a missing asset logs "<name> json is null", text
    // that is not a T logs "<name>.json  Parse error[<help link>]" with what was wrong.
    template <class T>
    std::unique_ptr<T> Load(std::string_view strAssetName, std::vector<std::string>* warnings = nullptr) const {
        auto j = LoadJson(strAssetName);
        if (!j) return nullptr;
        auto out = std::make_unique<T>();
        JsonReadReport report;
        if (!ReadJson(*j, *out, report)) {
            LogParseError(strAssetName, report.error);
            return nullptr;
        }
        if (warnings) {
            for (auto& w : report.warnings) warnings->push_back(std::move(w));
        }
        return out;
    }

    // The help link shown in parse errors; another one may be installed while a scope lasts.
    [[nodiscard]] static Scoped<std::string> InstallParseErrorHelpLink(std::string link);
    static std::string GetParseErrorHelpLink();

    static void LogParseError(std::string_view strAssetName, std::string_view detail);
};

}  // namespace mw
