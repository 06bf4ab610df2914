/*
 * Turns the members of a JSON object into typed fields. Each ReadField overload finds the value
 * with Member, checks its type and reports a mismatch through Fail. The target is written only
 * after the check has passed, so the caller's preset value survives both a missing member and an
 * error.
 */
#include "data/asset/JsonRead.h"

#include <limits>

namespace mw::jsonread {
namespace {

// Null counts as missing. If obj is not an object, every key counts as missing too, so such a
// record reads as all defaults without an error.
const nlohmann::json* Member(const nlohmann::json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    return &*it;
}

bool Fail(std::string& err, std::string_view key, std::string_view what) {
    err = "field \"" + std::string(key) + "\" is not " + std::string(what);
    return false;
}

}  // namespace

bool AsInt32(const nlohmann::json& value, int32_t& out) {
    constexpr auto kMin = std::numeric_limits<int32_t>::min();
    constexpr auto kMax = std::numeric_limits<int32_t>::max();
    // Unsigned values are tested first because is_number_integer is true for them as well. Read as
    // int64_t, 18446744073709551615 would become -1 and pass the range check below.
    if (value.is_number_unsigned()) {
        const auto v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(kMax)) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<int64_t>();
        if (v < kMin || v > kMax) return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    if (value.is_number_float()) {
        // The map editor may write 3.0 for an integer property; a fraction is an error.
        const double d = value.get<double>();
        // The range test comes first because converting a double that does not fit int64_t is
        // undefined, and its negated form also rejects NaN. 3.0 converts to 3 and matches; 3.5
        // converts to 3, differs and fails.
        if (!(d >= kMin && d <= kMax) || static_cast<double>(static_cast<int64_t>(d)) != d) return false;
        out = static_cast<int32_t>(d);
        return true;
    }
    return false;
}

bool ReadField(const nlohmann::json& obj, std::string_view key, int32_t& out, std::string& err) {
    const auto* m = Member(obj, key);
    if (!m) return true;
    if (!AsInt32(*m, out)) return Fail(err, key, "a 32-bit integer");
    return true;
}

bool ReadField(const nlohmann::json& obj, std::string_view key, bool& out, std::string& err) {
    const auto* m = Member(obj, key);
    if (!m) return true;
    if (!m->is_boolean()) return Fail(err, key, "a boolean");
    out = m->get<bool>();
    return true;
}

bool ReadField(const nlohmann::json& obj, std::string_view key, std::string& out, std::string& err) {
    const auto* m = Member(obj, key);
    if (!m) return true;
    if (!m->is_string()) return Fail(err, key, "a string");
    out = m->get<std::string>();
    return true;
}

bool ReadField(const nlohmann::json& obj, std::string_view key, std::vector<int32_t>& out, std::string& err) {
    const auto* m = Member(obj, key);
    if (!m) return true;
    if (!m->is_array()) return Fail(err, key, "a list of 32-bit integers");
    // Collected apart from out, so that [1, 2, "x"] fails without leaving out half filled.
    std::vector<int32_t> values;
    values.reserve(m->size());
    for (const auto& e : *m) {
        int32_t v = 0;
        if (!AsInt32(e, v)) return Fail(err, key, "a list of 32-bit integers");
        values.push_back(v);
    }
    out = std::move(values);
    return true;
}

}  // namespace mw::jsonread
