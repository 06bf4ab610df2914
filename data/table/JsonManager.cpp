/*
 * Turns a named text asset into a JSON tree, and logs one line for each way that can fail before
 * returning nothing. The help link quoted in parse errors is shared state, kept in a
 * function-local static with a mutex of its own.
 */
#include "data/table/JsonManager.h"

#include <mutex>

#include "data/asset/IAssetSource.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/json/JsonRecord.h"

namespace mw {
namespace {

std::mutex& LinkMutex() {
    static std::mutex m;
    return m;
}

std::string& HelpLink() {
    static std::string link = "https://www.json.org/json-en.html";
    return link;
}

}  // namespace

std::optional<nlohmann::json> JsonManager::LoadJson(std::string_view strAssetName) const {
    std::optional<std::string> text;
    // Without a data source the text stays unset, so that case ends in the same log line as a
    // missing asset.
    if (auto source = GetDataAssetSource()) text = source->GetTextAsset(strAssetName);
    if (!text) {
        log::Error(std::string(strAssetName) + " json is null");
        return std::nullopt;
    }
    nlohmann::json j;
    if (const json::Status s = json::Parse(*text, j); !s) {
        LogParseError(strAssetName, "not valid JSON text (" + s.message + ")");
        return std::nullopt;
    }
    return j;
}

Scoped<std::string> JsonManager::InstallParseErrorHelpLink(std::string link) {
    MW_ASSERT_MAIN_THREAD();
    return Scoped<std::string>(HelpLink(), std::move(link), LinkMutex());
}

std::string JsonManager::GetParseErrorHelpLink() {
    std::lock_guard lock(LinkMutex());
    // The returned copy is made before the lock is released, so callers hold their own string.
    return HelpLink();
}

void JsonManager::LogParseError(std::string_view strAssetName, std::string_view detail) {
    std::string text = std::string(strAssetName) + ".json  Parse error[" + GetParseErrorHelpLink() + "]";
    if (!detail.empty()) {
        text += ": ";
        text += detail;
    }
    log::Error(text);
}

}  // namespace mw
