/*
 * Turns the settings into log text by walking their JSON form, one line per value, with nested
 * objects giving dotted names such as "sdk.openLinks".
 */
#include "platform/settings/Settings.h"

#include <algorithm>

#include "platform/json/JsonRecord.h"

namespace mw {

const std::vector<std::string>& SecretSettingNames() {
    static const std::vector<std::string> names = {"bundlePassword", "attributionKey", "storePublicKey"};
    return names;
}

namespace {

void DescribeObject(const json::Json& object, const std::string& prefix, std::string& out) {
    const auto& secrets = SecretSettingNames();
    for (auto it = object.begin(); it != object.end(); ++it) {
        std::string name = prefix + it.key();
        if (it->is_object()) {
            DescribeObject(*it, name + ".", out);
            continue;
        }
        out += name;
        out += " = ";
        // The match is on the full dotted name: a secret that is renamed or moved into a nested
        // object prints in plain text until the list is updated.
        if (std::find(secrets.begin(), secrets.end(), name) != secrets.end()) {
            out += (it->is_string() && it->get<std::string>().empty()) ? "<empty>" : "<redacted>";
        } else {
            // Invalid UTF-8 is replaced, as dump would otherwise throw on it.
            out += it->dump(-1, ' ', false, json::Json::error_handler_t::replace);
        }
        out += '\n';
    }
}

}  // namespace

std::string Settings::Describe() const {
    std::string out;
    DescribeObject(json::ToJson(*this), "", out);
    return out;
}

}  // namespace mw
