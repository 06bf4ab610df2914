/*
 * Helpers for text, animated numbers, layers, the device id and files. Format walks a composite
 * format string, lets FormatOne write each item according to the argument's type, and pads the
 * result; an item that cannot be written is copied through as it stands, and the first problem is
 * logged at the end. GetAnimateNumber builds its grouped text the same way, and AnimateNumber
 * shows that text in a label from frame to frame. The file helpers judge and pass on IoStatus
 * values.
 */
#include "shell/util/Utility.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/core/MainThread.h"
#include "platform/device/DeviceId.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"
#include "shell/app/PellmoorDK.h"
#include "shell/log/Debug.h"

namespace mw {

namespace {

// One buffer for each thread, so calls of Format on different threads do not mix their text.
thread_local std::string t_builder;

constexpr char kGroupSeparator = ',';

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "1234567" -> "1,234,567"
std::string Group(std::string_view digits) {
    std::string out;
    const std::size_t n = digits.size();
    out.reserve(n + n / 3);
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes in where the number of digits left is a multiple of three: with 7
        // digits that is before i = 1 and i = 4. The test on i keeps 123456 from starting with a
        // comma.
        if (i > 0 && (n - i) % 3 == 0) out += kGroupSeparator;
        out += digits[i];
    }
    return out;
}

std::string UnsignedText(uint64_t v) {
    // The largest 64-bit value has 20 digits, so the buffer always suffices.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Fixed notation with `decimals` digits after the point, rounded half away from zero on the exact value
// (every double has a finite decimal expansion; 1100 digits hold any fraction in full).
std::string FixedText(double v, int decimals) {
    // A double has at most 309 digits before the point; with the point and 1100 decimals that
    // makes 1410 characters.
    static thread_local char buf[1600];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, 1100);
    if (r.ec != std::errc()) return "";
    std::string_view exact(buf, static_cast<std::size_t>(r.ptr - buf));
    // The value must be finite, since the text of infinity or NaN has no point to find. The
    // callers test this first.
    const std::size_t point = exact.find('.');
    std::string digits(exact.substr(0, point));
    digits += exact.substr(point + 1, static_cast<std::size_t>(decimals));
    // Because the digits are exact, the next one alone decides: 0.125 with two decimals becomes
    // 0.13, while 1.005 is stored slightly below its written value, has a 4 here and becomes 1.00.
    if (exact[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
        std::size_t i = digits.size();
        // Carries leftwards through the nines. For 9.96 with one decimal the digits are 99 and the
        // next is 6: both turn to 0, a 1 goes in front, and 100 is split into 10.0.
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
                continue;
            }
            ++digits[i];
            break;
        }
        // The index is also 0 when the first digit was simply raised, but then that digit is not
        // 0; a zero here means that the carry ran past the front.
        if (i == 0 && digits[0] == '0') digits.insert(0, "1");
    }
    // Counted from the right, because a carry may have made the whole part one digit longer.
    const std::size_t whole = digits.size() - static_cast<std::size_t>(decimals);
    std::string text = digits.substr(0, whole);
    if (decimals > 0) text += "." + digits.substr(whole);
    bool zero = true;
    for (char c : digits)
        if (c != '0') zero = false;
    // A value that rounds to zero loses its sign: -0.004 with two decimals gives 0.00.
    return (std::signbit(v) && !zero) ? "-" + text : text;
}

// Number with digit groups and `decimals` decimals.
std::string GroupedText(double v, int decimals) {
    std::string fixed = FixedText(v, decimals);
    if (fixed.empty()) return fixed;
    // The sign is set aside because Group counts characters: -123456 passed whole would come out
    // as -,123,456.
    bool negative = fixed[0] == '-';
    std::string_view body(fixed);
    if (negative) body.remove_prefix(1);
    std::size_t point = body.find('.');
    std::string out = negative ? "-" : "";
    out += Group(body.substr(0, point));
    if (point != std::string_view::npos) out += body.substr(point);
    return out;
}

std::string GroupedInteger(int64_t v, bool isUnsigned, uint64_t u, int decimals) {
    std::string out;
    // Subtracting from zero in unsigned arithmetic gives the right magnitude even for the smallest
    // int64_t, whose signed negation would overflow. The flag tells which of the two arguments
    // holds the value.
    uint64_t magnitude = isUnsigned ? u : (v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
    if (!isUnsigned && v < 0) out += '-';
    out += Group(UnsignedText(magnitude));
    if (decimals > 0) out += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return out;
}

std::string ShortestText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // value, so 0.1 stays 0.1.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Separate from the double version, because 0.1f widened to double would print as
// 0.10000000149011612.
std::string ShortestText(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// yyyy MM dd HH mm ss; any other character stands as it is.
bool DateText(const FormatArg::TimePoint& t, std::string_view pattern, std::string& out) {
    using namespace std::chrono;
    // Rounding down rather than towards zero puts a time before 1970 on its own day, with a time
    // of day that is not negative.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{floor<seconds>(t - day)};
    if (pattern.empty()) pattern = "MM/dd/yyyy HH:mm:ss";
    for (std::size_t i = 0; i < pattern.size();) {
        std::string_view rest = pattern.substr(i);
        // The tests are case-sensitive, which is what tells the month MM from the minutes mm.
        if (rest.starts_with("yyyy")) {
            out += std::to_string(static_cast<int>(ymd.year()));
            i += 4;
        } else if (rest.starts_with("MM")) {
            out += TwoDigits(static_cast<int>(static_cast<unsigned>(ymd.month())));
            i += 2;
        } else if (rest.starts_with("dd")) {
            out += TwoDigits(static_cast<int>(static_cast<unsigned>(ymd.day())));
            i += 2;
        } else if (rest.starts_with("HH")) {
            out += TwoDigits(static_cast<int>(hms.hours().count()));
            i += 2;
        } else if (rest.starts_with("mm")) {
            out += TwoDigits(static_cast<int>(hms.minutes().count()));
            i += 2;
        } else if (rest.starts_with("ss")) {
            out += TwoDigits(static_cast<int>(hms.seconds().count()));
            i += 2;
        } else if (std::isalpha(static_cast<unsigned char>(rest[0]))) {
            return false;  // a pattern letter this formatter does not know
        } else {
            out += rest[0];
            ++i;
        }
    }
    return true;
}

// A standard numeric format: a letter and an optional precision of up to two digits.
bool ParseNumeric(std::string_view spec, char& kind, int& precision) {
    if (spec.empty()) {
        // No letter at all means the plain form; FormatOne tests for this 0 before it looks at the
        // precision.
        kind = 0;
        return true;
    }
    // Folding the case makes n0 and N0 the same format. A precision of -1 stands for "not given",
    // which differs from an explicit 0.
    kind = static_cast<char>(std::toupper(static_cast<unsigned char>(spec[0])));
    precision = -1;
    std::string_view digits = spec.substr(1);
    // Two digits limit the precision to 99, which keeps the digit FixedText looks at for rounding
    // well inside its 1100 decimals.
    if (digits.size() > 2) return false;
    for (char c : digits)
        if (!IsDigit(c)) return false;
    if (!digits.empty()) precision = std::atoi(std::string(digits).c_str());
    return true;
}

// One argument by its format; false for a format the argument cannot take.
bool FormatOne(const FormatArg& arg, std::string_view spec, std::string& out) {
    return std::visit(
        [&](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                // Text and booleans ignore the format, so any format is accepted for them.
                out += v;
                return true;
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "True" : "False";
                return true;
            } else if constexpr (std::is_same_v<T, FormatArg::TimePoint>) {
                return DateText(v, spec, out);
            } else {
                char kind = 0;
                int precision = -1;
                if (!ParseNumeric(spec, kind, precision)) return false;
                constexpr bool integral = std::is_integral_v<T>;
                if (kind == 0) {
                    if constexpr (integral) {
                        if constexpr (std::is_signed_v<T>) {
                            // Negated as unsigned, so the smallest value of the type is written
                            // correctly too.
                            out += v < 0 ? "-" + UnsignedText(0 - static_cast<uint64_t>(v))
                                         : UnsignedText(static_cast<uint64_t>(v));
                        } else {
                            out += UnsignedText(v);
                        }
                    } else {
                        out += ShortestText(v);
                    }
                    return true;
                }
                if (kind == 'D') {
                    if constexpr (integral) {
                        bool negative = false;
                        uint64_t magnitude = 0;
                        if constexpr (std::is_signed_v<T>) {
                            negative = v < 0;
                            magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                        } else {
                            magnitude = v;
                        }
                        std::string digits = UnsignedText(magnitude);
                        // The padding counts digits and leaves out the sign: -5 with D3 becomes
                        // -005. A number already long enough is not cut.
                        if (precision > 0 && static_cast<int>(digits.size()) < precision)
                            digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
                        out += negative ? "-" + digits : digits;
                        return true;
                    }
                    return false;  // D is for integers only
                }
                // N and F without a precision get two decimals.
                const int decimals = precision < 0 ? 2 : precision;
                if (kind == 'N') {
                    // Integers keep to integer arithmetic, since a double holds every whole number
                    // exactly only up to 2 to the power of 53.
                    if constexpr (integral) {
                        if constexpr (std::is_signed_v<T>) {
                            out += GroupedInteger(v, false, 0, decimals);
                        } else {
                            out += GroupedInteger(0, true, v, decimals);
                        }
                    } else {
                        if (!std::isfinite(v)) {
                            out += ShortestText(v);
                        } else {
                            out += GroupedText(static_cast<double>(v), decimals);
                        }
                    }
                    return true;
                }
                if (kind == 'F') {
                    if constexpr (integral) {
                        // The empty format writes the plain digits, and the decimals are added as
                        // zeros: 7 with F2 becomes 7.00.
                        FormatOne(arg, "", out);
                        if (decimals > 0) out += "." + std::string(static_cast<std::size_t>(decimals), '0');
                    } else {
                        out += std::isfinite(v) ? FixedText(static_cast<double>(v), decimals) : ShortestText(v);
                    }
                    return true;
                }
                // An unknown letter is refused, which makes Format copy the whole item into the
                // output.
                return false;
            }
        },
        arg.value());
}

}  // namespace

void Utility::ClearStringBuilder() { t_builder.clear(); }

std::string Utility::Format(std::string_view format, std::span<const FormatArg> args) {
    ClearStringBuilder();
    std::string& sb = t_builder;
    // Holds the first problem only, so a call logs at most one error however many items fail.
    std::string problem;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            // A doubled brace stands for one literal brace; a single closing one is still written
            // out but counts as a problem.
            if (i + 1 < format.size() && format[i + 1] == '}') {
                sb += '}';
                i += 2;
            } else {
                if (problem.empty()) problem = "a lone '}'";
                sb += '}';
                ++i;
            }
            continue;
        }
        if (c != '{') {
            sb += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            sb += '{';
            i += 2;
            continue;
        }
        // The first closing brace ends the item, so a format inside an item cannot contain one.
        const std::size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            if (problem.empty()) problem = "an item without '}'";
            // With no end to the item, the rest of the text is copied unchanged and the walk
            // stops.
            sb += format.substr(i);
            break;
        }
        const std::string_view item = format.substr(i + 1, close - i - 1);
        const std::string_view whole = format.substr(i, close - i + 1);
        i = close + 1;

        // index[,alignment][:format]
        std::size_t p = 0;
        while (p < item.size() && IsDigit(item[p])) ++p;
        // The item is taken apart from left to right: "0,-8:N2" gives the index 0, the alignment
        // -8 and the format N2.
        std::string_view indexText = item.substr(0, p);
        std::string_view rest = item.substr(p);
        int alignment = 0;
        // Six digits at most keep atoi within the range of int; a longer index makes the item
        // malformed.
        bool ok = !indexText.empty() && indexText.size() <= 6;
        if (ok && !rest.empty() && rest[0] == ',') {
            std::size_t q = 1;
            if (q < rest.size() && rest[q] == '-') ++q;
            std::size_t digitsBegin = q;
            while (q < rest.size() && IsDigit(rest[q])) ++q;
            // At least one digit must follow the comma, and the limit of four bounds the padding
            // at 9999.
            ok = q > digitsBegin && q - digitsBegin <= 4;
            if (ok) alignment = std::atoi(std::string(rest.substr(1, q - 1)).c_str());
            rest = rest.substr(q);
        }
        std::string_view spec;
        if (ok && !rest.empty()) {
            // After the index and alignment only a colon may follow, so "0 " with a trailing blank
            // fails here.
            ok = rest[0] == ':';
            spec = rest.substr(1);
        }
        const std::size_t index = ok ? static_cast<std::size_t>(std::atoi(std::string(indexText).c_str())) : 0;
        if (ok && index >= args.size()) ok = false;
        // Written apart from the output, so what a formatter added before it failed is dropped.
        std::string piece;
        if (ok) ok = FormatOne(args[index], spec, piece);
        if (!ok) {
            if (problem.empty()) problem = "cannot format " + std::string(whole);
            sb += whole;
            continue;
        }
        // The width is a minimum, and longer text is left whole. For 42, an alignment of 5 puts
        // three blanks in front and -5 puts them behind.
        const std::size_t width = static_cast<std::size_t>(alignment < 0 ? -alignment : alignment);
        if (piece.size() < width) {
            if (alignment > 0) {
                piece.insert(0, width - piece.size(), ' ');
            } else {
                piece.append(width - piece.size(), ' ');
            }
        }
        sb += piece;
    }
    // Copied out before logging, so a Format call made on this thread while the error is logged
    // cannot change the result.
    std::string result = sb;
    if (!problem.empty()) Debug::LogError("Utility.UseStringBuilder: " + problem + " in \"" + std::string(format) + "\"");
    return result;
}

std::string Utility::GetAnimateNumber(int32_t number, bool comma) {
    return comma ? UseStringBuilder("{0:n0}", number) : std::to_string(number);
}

namespace {

Routine AnimateNumberRoutine(Ref<ui::Text> label, int32_t start, int32_t target, bool comma, float duration,
                             std::function<void()> completion) {
    // Summed frame deltas miss an exact total by a hair; the engine's waits allow the same.
    constexpr double kTolerance = 1e-6;
    double t = 0;
    // A duration of zero or less skips the loop, so the division below does not meet a zero and
    // the target is shown at once.
    while (t + kTolerance < duration) {
        float fraction = static_cast<float>(t / duration);
        fraction = fraction < 0 ? 0 : (fraction > 1 ? 1 : fraction);
        // The difference is taken in float because target - start can exceed the range of int32_t.
        // Halfway from 0 to 100 the value is 50.
        const float value = static_cast<float>(start) + (static_cast<float>(target) - static_cast<float>(start)) * fraction;
        // The label may disappear while the count runs; the frames then pass without it, and the
        // completion still comes.
        if (label) label->SetText(Utility::GetAnimateNumber(static_cast<int32_t>(value), comma));
        co_await WaitForNextFrame{};
        t += Time::deltaTime();
    }
    // Written from the integer itself, since a float holds every whole number exactly only up to
    // 16777216 and the last step may stop short.
    if (label) label->SetText(Utility::GetAnimateNumber(target, comma));
    if (completion) completion();
}

}  // namespace

void Utility::AnimateNumber(Ref<ui::Text> label, int32_t start, int32_t target, bool comma,
                            std::function<void()> completion) {
    PellmoorDK::StartRoutine(
        AnimateNumberRoutine(std::move(label), start, target, comma, kAnimateNumberSeconds, std::move(completion)));
}

void Utility::SetLayerObjAndChild(GameObject* object, int32_t layer) {
    if (!object) return;
    // Depth first: the object takes the layer, then each child does the same for its own children.
    object->SetLayer(layer);
    for (std::size_t i = 0; i < object->childCount(); ++i)
        if (GameObject* child = object->GetChild(i)) SetLayerObjAndChild(child, layer);
}

namespace {
std::string& DeviceIdSlot() {
    // Allocated once and not freed, so the slot stays usable while other static objects are
    // destroyed at exit.
    static auto* id = new std::string();
    return *id;
}
}  // namespace

std::string Utility::GetDeviceID() {
    std::string& id = DeviceIdSlot();
    // Resolved on first use and then kept. An empty result is not remembered as an answer, so the
    // next call resolves again.
    if (id.empty()) id = device::ResolveDeviceId(device::DeviceIdSources{});
    return id;
}

Scoped<std::string> Utility::InstallDeviceID(std::string id) {
    // The slot is shared and has no lock.
    MW_ASSERT_MAIN_THREAD();
    return Scoped<std::string>(DeviceIdSlot(), std::move(id));
}

bool Utility::IsDiskFull(const io::IoStatus& status) {
    if (status.ok()) return false;
    // A status with an error code is judged by that code alone; the message is searched only when
    // the code is 0.
    if (status.code != 0) return status.diskFull();
    return IsDiskFull(status.message);
}

bool Utility::IsDiskFull(std::string_view message) {
    if (message.find("No space left on device") != std::string_view::npos) return true;
    if (message.find("Disk quota exceeded") != std::string_view::npos) return true;
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    // The word must stand alone, so "disk full" and "full." count while "fully" does not. Moving
    // on by one character lets a later occurrence decide when an earlier one is rejected.
    for (std::size_t at = message.find("full"); at != std::string_view::npos; at = message.find("full", at + 1)) {
        const bool startsWord = at == 0 || !letter(message[at - 1]);
        const bool endsWord = at + 4 >= message.size() || !letter(message[at + 4]);
        if (!startsWord || !endsWord) continue;
        // Not inside a path ("/data/full/a.dat"): a path names a file, it does not say why a write failed.
        std::size_t begin = at, end = at + 4;
        while (begin > 0 && !space(message[begin - 1])) --begin;
        while (end < message.size() && !space(message[end])) ++end;
        // The hit is widened to the blanks around it, and a slash in that stretch marks a path. In
        // "/data/full/a.dat: disk full" the first hit is passed over and the second answers true.
        if (message.substr(begin, end - begin).find('/') == std::string_view::npos) return true;
    }
    return false;
}

io::IoStatus Utility::CopyAllFiles(const std::string& source, const std::string& target, bool deleteTarget,
                                   io::Files& files) {
    // The copy goes on after a failure, so one bad file does not hold back the others; the caller
    // gets the earliest error.
    io::IoStatus first;
    auto keep = [&first](io::IoStatus s) {
        if (!s && first) first = std::move(s);
    };
    if (deleteTarget && files.Exists(target)) keep(files.DeleteTree(target));
    keep(files.CreateDirectories(target));
    std::vector<io::DirEntry> entries;
    io::IoStatus listed = files.List(source, entries);
    // Without a listing there is nothing to copy. An error from preparing the target still takes
    // precedence over this one.
    if (!listed) {
        keep(std::move(listed));
        return first;
    }
    // Trailing slashes go, so that cutting off the prefix and one more character leaves a relative
    // path: with the source "/a/b/", the entry "/a/b/c/d.txt" becomes "c/d.txt".
    std::string prefix = source;
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    for (const io::DirEntry& e : entries) {
        if (e.path.compare(0, prefix.size(), prefix) != 0) continue;  // List gives paths below the source
        const std::string to = io::JoinPath(target, std::string_view(e.path).substr(prefix.size() + 1));
        if (e.isDirectory) {
            // Directories are made for their own sake too, so empty ones also appear in the
            // target.
            keep(files.CreateDirectories(to));
        } else {
            // The file's parent is made here as well, so the copy does not depend on List giving a
            // directory before its files.
            keep(files.CreateDirectories(to.substr(0, to.rfind('/'))));
            keep(files.CopyFile(e.path, to));
        }
    }
    return first;
}

}  // namespace mw
