/*
 * Turns JSON text into a nlohmann value or a flat string map, and reports a failed parse as a
 * Status instead of an exception. Both Parse overloads run one bounded template, which checks
 * nesting while the text is read. ReadDictionary builds on Parse, and the detail helpers serve the
 * header's templates when they write floats or name a field and a kind in an error.
 */
#include "platform/json/JsonRecord.h"

namespace mw::json {

namespace {
// Thrown from the parse callback, because its return value can drop an element but not stop the
// parse.
struct TooDeep {};

template <class J>
Status ParseBounded(std::string_view text, J& out, std::size_t maxDepth) {
    // The parser itself does not recurse, but everything that walks the result does: refuse deep input
    // while it is read, before it is built.
    typename J::parser_callback_t limit = [maxDepth](int depth, typename J::parse_event_t event, J&) {
        // depth counts the containers already open, so the outermost has 0: with maxDepth 2, [[1]]
        // passes and [[[1]]] is refused at its third bracket.
        if ((event == J::parse_event_t::object_start || event == J::parse_event_t::array_start) &&
            static_cast<std::size_t>(depth) >= maxDepth) {
            throw TooDeep{};
        }
        return true;
    };
    try {
        out = J::parse(text.begin(), text.end(), limit);
    } catch (const TooDeep&) {
        // The throw came before the assignment, so out still holds the caller's old value until it
        // is cleared here.
        out = J();
        return Status::Error("", "nested deeper than " + std::to_string(maxDepth) + " levels");
    } catch (const typename J::parse_error& e) {
        // The library's text quotes the input; the reply may carry a token, so give only the place.
        out = J();
        return Status::Error("", "not well-formed JSON (byte " + std::to_string(e.byte) + ")");
    } catch (const std::exception&) {
        // Takes the library's other errors, such as a number too large for a double.
        out = J();
        return Status::Error("", "not well-formed JSON");
    }
    return {};
}

}  // namespace

Status Parse(std::string_view text, Json& out, std::size_t maxDepth) { return ParseBounded(text, out, maxDepth); }

Status Parse(std::string_view text, nlohmann::json& out, std::size_t maxDepth) {
    return ParseBounded(text, out, maxDepth);
}

Status ReadDictionary(std::string_view text, std::map<std::string, std::string>& out, std::size_t maxDepth) {
    Json j;
    Status s = Parse(text, j, maxDepth);
    if (!s) return s;
    if (!j.is_object()) return Status::Error("", "expected an object, got " + detail::KindName(j));
    std::map<std::string, std::string> result;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // {"a":"x","b":{"c":1}} gives a = x, without quotes, and b = {"c":1}.
        result[it.key()] = it->is_string() ? it->get<std::string>()
                                           : it->dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    out = std::move(result);
    return {};
}

namespace detail {

std::string KindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        default: return "an unsupported value";
    }
}

std::string JoinPath(const std::string& parent, std::string_view name) {
    // No leading dot at the top level: "" and "user" give "user", "list[2]" and "id" give
    // "list[2].id".
    if (parent.empty()) return std::string(name);
    std::string out = parent;
    out += '.';
    out.append(name);
    return out;
}

double FloatForJson(float v) {
    // Write a float as its shortest decimal (0.1f as 0.1, not 0.10000000149011612).
    if (!std::isfinite(v)) return 0.0;
    // Enough for any float in shortest form, such as -1.1754944e-38.
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    double d = 0;
    std::from_chars(buffer, r.ptr, d);
    return d;
}

}  // namespace detail
}  // namespace mw::json
