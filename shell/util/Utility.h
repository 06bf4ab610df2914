#pragma once
// Shared helpers: the composite formatter every key, path and label goes through, shuffles, render
// layers, the number count-up, the device's identity, the disk-full test and the folder copy.
//
//   Utility::UseStringBuilder("{0}_{1}", uid, "coin")     -> "A1_coin"
//   Utility::UseStringBuilder("{0:D2}:{1:D2}", 5, 7)      -> "05:07"
//   Utility::UseStringBuilder("{0:n0}", 1234567)          -> "1,234,567"
//
// Formats: "{index[,alignment][:format]}", "{{" and "}}" for braces. Integers take D<n> (at least n
// digits), N<n> (digit groups, n decimals, 2 by default), F<n> (n decimals); floating numbers take N and
// F; texts and flags ignore the format; time points take a custom date pattern of yyyy, MM, dd, HH, mm,
// ss ("{0:MM/dd/yyyy}"). Digit groups use "," (the culture the game runs under). An argument is never
// read as a format. A bad item (index out of range, unknown format) is logged and written as it stands.
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/core/Scoped.h"
#include <vector>

#include "platform/core/Random.h"
#include "platform/engine/Object.h"
#include "platform/io/Files.h"

namespace mw {

class GameObject;
namespace ui {
class Text;
}

// One argument of a composite format.
class FormatArg {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Value = std::variant<int64_t, uint64_t, double, float, bool, std::string, TimePoint>;

    template <class T>
    FormatArg(const T& v) : value_(Convert(v)) {}

    const Value& value() const { return value_; }

private:
    template <class T>
    static Value Convert(const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            return v;
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<int64_t>(v);
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            return static_cast<int64_t>(v);
        } else if constexpr (std::is_integral_v<T>) {
            return static_cast<uint64_t>(v);
        } else if constexpr (std::is_same_v<T, float>) {
            return v;
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<double>(v);
        } else if constexpr (std::is_convertible_v<const T&, TimePoint>) {
            return static_cast<TimePoint>(v);
        } else {
            static_assert(std::is_convertible_v<const T&, std::string_view>, "no composite format for this type");
            return std::string(std::string_view(v));
        }
    }

    Value value_;
};

class Utility {
public:
    Utility() = delete;

    // ---- formatting ----
    // Empties the builder, appends the format with its arguments and returns the text. The builder is
    // per thread, so a call on another thread cannot tear the main thread's text.
    template <class... Args>
    static std::string UseStringBuilder(std::string_view format, const Args&... args) {
        const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};  // the extra one keeps the array non-empty
        return Format(format, std::span<const FormatArg>(list, sizeof...(Args)));
    }
    static std::string Format(std::string_view format, std::span<const FormatArg> args);
    static void ClearStringBuilder();

    // The count-up's text: with comma "{0:n0}" (1,234,567), else the plain number.
    static std::string GetAnimateNumber(int32_t number, bool comma);
    // Counts the label from start to target over 0.7 s on the SDK object: the start shows now, the target
    // last; then the completion runs, also when the label is gone by then.
    static void AnimateNumber(Ref<ui::Text> label, int32_t start, int32_t target, bool comma,
                              std::function<void()> completion = {});
    static constexpr float kAnimateNumberSeconds = 0.7f;

    // ---- order and layers ----
    // For i from 0 to n-1, swaps item i with a uniform index in [i, n) of the global generator.
    template <class T>
    static void ShuffleList(std::vector<T>& list) {
        Shuffle(std::span<T>(list));
    }
    template <class T>
    static void ShuffleArray(std::span<T> array) {
        Shuffle(array);
    }
    // Sets the layer of the object and, depth first, of every descendant; skips a missing object.
    static void SetLayerObjAndChild(GameObject* object, int32_t layer);

    // ---- device ----
    // The device's identifier (path-safe): the owner id of the stores and preferences and the analytics
    // user id. The app installs it from the settings and the machine for as long as it runs; without
    // that, the machine's own.
    static std::string GetDeviceID();
    [[nodiscard]] static Scoped<std::string> InstallDeviceID(std::string id);
    // The platform name the game server knows.
    static std::string GetPlatform() { return "android"; }

    // ---- files ----
    // Whether a failed write means the storage is full: by the error code when there is one, else by
    // the message.
    static bool IsDiskFull(const io::IoStatus& status);
    // The message holds the word "full" (case-sensitive; not inside a longer word such as "fullsize" nor
    // inside a path), or the system's own text for a full disk or quota.
    static bool IsDiskFull(std::string_view message);
    // Copies the tree below source to target (deleting target first when asked): folders and files keep
    // their path below the source, so only the leading source path is replaced. Files already in the
    // target are overwritten. Returns the first failure; the copy goes on past it.
    static io::IoStatus CopyAllFiles(const std::string& source, const std::string& target, bool deleteTarget,
                                     io::Files& files = io::DefaultFiles());

private:
    template <class T>
    static void Shuffle(std::span<T> items) {
        const int n = static_cast<int>(items.size());
        for (int i = 0; i < n; ++i) {
            const int j = random::Range(i, n);
            if (j != i) std::swap(items[i], items[j]);
        }
    }
};

}  // namespace mw
