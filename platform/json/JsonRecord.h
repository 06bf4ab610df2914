#pragma once
// Plain records to and from JSON by field name, in declaration order (nlohmann ordered_json).
// A record describes its fields once with MW_JSON_FIELDS (the same description the record files use):
//
//     struct ItemResData { int32_t item_id = 0; int32_t cnt = 0; };
//     MW_JSON_FIELDS(ItemResData, item_id, cnt)
//
// Writing gives {"item_id":101,"cnt":2}; a record without fields gives {} and an empty list [].
// Reading matches keys to field names: a missing key (or null) keeps the field's default, an unknown key
// is ignored (or reported, see ReadOptions), and a value of the wrong kind refuses the whole read with
// an error that names the field ("user.level", "list[2].id"); the record is left as it was.
// Field types: bool, integers (range-checked), float, double, std::string, std::optional<T>,
// std::vector<T>, nested records, and Json (kept as it stands).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/io/Fields.h"

#define MW_JSON_FIELDS(Type, ...) MW_FIELDS(Type, __VA_ARGS__)
#define MW_JSON_FIELDS_EMPTY(Type) MW_FIELDS_EMPTY(Type)

namespace mw::json {

using Json = nlohmann::ordered_json;

struct Status {
    bool ok = true;
    std::string field;    // where reading failed; empty for a parse error
    std::string message;  // never quotes the input text

    explicit operator bool() const { return ok; }
    static Status Error(std::string field, std::string message) { return Status{false, std::move(field), std::move(message)}; }
};

// The nesting allowed in JSON from outside the game (files, bundles, servers). What the game writes
// stays near ten levels; the parse refuses deeper text before anything recursive (dump, copy, the
// record readers) walks it and runs out of stack.
inline constexpr std::size_t kMaxDepth = 64;

struct ReadOptions {
    // Objects and arrays nested deeper than this refuse the parse.
    std::size_t maxDepth = kMaxDepth;
    // When set, receives the path of every key that no field took ("sdk.colour").
    std::vector<std::string>* unknownKeys = nullptr;
};

// Parses text with bounded nesting depth. No exception escapes; on failure out is null.
Status Parse(std::string_view text, Json& out, std::size_t maxDepth = kMaxDepth);
// The same into the unordered json the data readers use.
Status Parse(std::string_view text, nlohmann::json& out, std::size_t maxDepth = kMaxDepth);

// A JSON object read into a string dictionary: string values as they stand, any other value as its
// JSON text (so a nested object can be parsed again later). Used for store receipts.
Status ReadDictionary(std::string_view text, std::map<std::string, std::string>& out,
                      std::size_t maxDepth = kMaxDepth);

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

std::string KindName(const Json& j);
std::string JoinPath(const std::string& parent, std::string_view name);
double FloatForJson(float v);

template <class T>
Json ToJsonValue(const T& v) {
    if constexpr (std::is_same_v<T, Json>) {
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return Json(FloatForJson(v));
    } else if constexpr (std::is_same_v<T, double>) {
        return Json(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json(v);
    } else if constexpr (IsOptional<T>::value) {
        return v ? ToJsonValue(*v) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& item : v) a.push_back(ToJsonValue(item));
        return a;
    } else if constexpr (fields::Record<T>) {
        Json o = Json::object();
        MwVisitFields(v, [&](std::string_view name, const auto& field) { o[std::string(name)] = ToJsonValue(field); });
        return o;
    } else {
        static_assert(sizeof(T) == 0, "this type has no JSON mapping");
    }
}

template <class T>
Status FromJsonValue(const Json& j, T& v, const std::string& path, const ReadOptions& options);

template <class T>
Status ReadInteger(const Json& j, T& v, const std::string& path) {
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(Limits::max())) return Status::Error(path, "integer out of range");
        v = static_cast<T>(u);
        return {};
    }
    if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (i < static_cast<std::int64_t>(Limits::min()) || i > static_cast<std::int64_t>(Limits::max()))
                return Status::Error(path, "integer out of range");
        } else {
            if (i < 0 || static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(Limits::max()))
                return Status::Error(path, "integer out of range");
        }
        v = static_cast<T>(i);
        return {};
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d)) return Status::Error(path, "expected an integer, got a fraction");
        if (d < static_cast<double>(Limits::min()) || d > static_cast<double>(Limits::max()))
            return Status::Error(path, "integer out of range");
        v = static_cast<T>(d);
        return {};
    }
    return Status::Error(path, "expected an integer, got " + KindName(j));
}

template <class T>
Status FromJsonValue(const Json& j, T& v, const std::string& path, const ReadOptions& options) {
    if constexpr (std::is_same_v<T, Json>) {
        v = j;
        return {};
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            v.reset();
            return {};
        }
        typename T::value_type inner{};
        Status s = FromJsonValue(j, inner, path, options);
        if (s) v = std::move(inner);
        return s;
    } else {
        // null reads like a missing key: the default stays.
        if (j.is_null()) return {};
        if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) return Status::Error(path, "expected a boolean, got " + KindName(j));
            v = j.get<bool>();
            return {};
        } else if constexpr (std::is_enum_v<T>) {
            std::underlying_type_t<T> raw{};
            Status s = ReadInteger(j, raw, path);
            if (s) v = static_cast<T>(raw);
            return s;
        } else if constexpr (std::is_integral_v<T>) {
            return ReadInteger(j, v, path);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number()) return Status::Error(path, "expected a number, got " + KindName(j));
            // A number past the type's range (3.5e38 for a float) has no value there: refused, not infinity.
            const double d = j.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
                return Status::Error(path, "number out of range");
            v = static_cast<T>(d);
            return {};
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!j.is_string()) return Status::Error(path, "expected a string, got " + KindName(j));
            v = j.get<std::string>();
            return {};
        } else if constexpr (IsVector<T>::value) {
            if (!j.is_array()) return Status::Error(path, "expected an array, got " + KindName(j));
            T out;
            out.reserve(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                typename T::value_type item{};
                Status s = FromJsonValue(j[i], item, path + "[" + std::to_string(i) + "]", options);
                if (!s) return s;
                out.push_back(std::move(item));
            }
            v = std::move(out);
            return {};
        } else if constexpr (fields::Record<T>) {
            if (!j.is_object()) return Status::Error(path, "expected an object, got " + KindName(j));
            // Keys in the text's order, so unknown keys are reported as they appear.
            Status result;
            for (auto it = j.begin(); it != j.end() && result; ++it) {
                bool known = false;
                MwVisitFields(v, [&](std::string_view name, auto& field) {
                    if (known || name != it.key()) return;
                    known = true;
                    result = FromJsonValue(*it, field, JoinPath(path, name), options);
                });
                if (!known && options.unknownKeys) options.unknownKeys->push_back(JoinPath(path, it.key()));
            }
            return result;
        } else {
            static_assert(sizeof(T) == 0, "this type has no JSON mapping");
        }
    }
}

}  // namespace detail

template <class T>
Json ToJson(const T& value) {
    return detail::ToJsonValue(value);
}

// Compact text, keys in declaration order, UTF-8.
template <class T>
std::string Write(const T& value) {
    return ToJson(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// value is changed only when the whole read succeeds.
template <class T>
Status FromJson(const Json& j, T& value, const ReadOptions& options = {}) {
    if constexpr (fields::Record<T>) {
        if (!j.is_object()) return Status::Error("", "expected an object, got " + detail::KindName(j));
    }
    T copy = value;
    std::vector<std::string> unknown;
    ReadOptions local = options;
    if (options.unknownKeys) local.unknownKeys = &unknown;
    Status s = detail::FromJsonValue(j, copy, "", local);
    if (!s) return s;
    if (options.unknownKeys) options.unknownKeys->insert(options.unknownKeys->end(), unknown.begin(), unknown.end());
    value = std::move(copy);
    return s;
}

template <class T>
Status Read(std::string_view text, T& value, const ReadOptions& options = {}) {
    Json j;
    Status s = Parse(text, j, options.maxDepth);
    if (!s) return s;
    return FromJson(j, value, options);
}

}  // namespace mw::json
