#pragma once
// The game's error log: every error leaves a breadcrumb in the crash reporter's log first, then goes to
// the engine's error log. Callable from any thread: the text is formatted locally, not in the shared
// string builder, and each sink is called once per line.
#include <concepts>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Scoped.h"

namespace mw {

class Debug {
public:
    using Breadcrumbs = std::function<void(const std::string& line)>;

    // The message's text form: strings as they are, numbers and anything printable as they print.
    template <class T>
    static void LogError(const T& message) {
        LogErrorText(TextOf(message));
    }
    static void LogErrorText(std::string_view text);

    // Appends "RecordCustomException::<text>" to the crash reporter's log.
    static void RecordCustomException(std::string_view text);

    // Where breadcrumbs go (the crash reporter's log operation) while the scope lasts; null drops them.
    [[nodiscard]] static Scoped<std::shared_ptr<Breadcrumbs>> InstallBreadcrumbs(Breadcrumbs sink);

    template <class T>
    static std::string TextOf(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            return std::string(std::string_view(value));
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (std::is_arithmetic_v<T>) {
            std::ostringstream out;
            out << +value;
            return out.str();
        } else if constexpr (requires(std::ostream& o, const T& v) { o << v; }) {
            std::ostringstream out;
            out << value;
            return out.str();
        } else {
            static_assert(requires(const T& v) { ToString(v); }, "Debug::LogError needs a text form");
            return ToString(value);
        }
    }
};

}  // namespace mw
