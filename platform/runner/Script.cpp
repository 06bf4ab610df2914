/*
 * Parses script text into commands, one line at a time, and converts waits in seconds into frame
 * counts. A bad line adds an error with its number and parsing goes on, so one pass reports the
 * bad lines together and still returns the good commands. Each line is kept both as its trimmed
 * remainder, for paths and texts with spaces, and as separate words, for commands with a fixed
 * number of arguments.
 */
#include "platform/runner/Script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace mw::runner {

namespace {
// The whole string must be a number, so "1.5x" fails; "inf", "nan" and overflowing values are
// refused as well. `out` may be written even on failure.
bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}
// Accepts 0 to kMaxWaitFrames, for cell coordinates as well as waits. strtol clamps on overflow,
// so huge numbers still land outside the range. `out` is untouched on failure.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || v < 0 || v > kMaxWaitFrames) return false;
    out = static_cast<int>(v);
    return true;
}
// Dropping '\r' lets scripts with Windows line endings parse.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}
}  // namespace

ScriptParseResult ParseScript(const std::string& text) {
    ScriptParseResult out;
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        ++n;
        // The cut is made at the first '#' wherever it stands, so paths and texts can't contain
        // one. Without a '#', substr takes the whole line.
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string cmd;
        words >> cmd;
        std::string rest;
        std::getline(words, rest);
        rest = Trim(rest);
        std::vector<std::string> args;
        {
            std::istringstream a(rest);
            std::string w;
            while (a >> w) args.push_back(w);
        }
        ScriptCommand c{};
        c.line = n;
        // Only records the error; the branch must then `continue`, or the half-filled command
        // would be pushed below.
        auto bad = [&](const std::string& why) { out.errors.push_back("line " + std::to_string(n) + ": " + why + ": " + line); };
        // Tested before the plain tap, which would otherwise take "cell 3 4" as an object path.
        if (cmd == "tap" && !args.empty() && args[0] == "cell") {
            int cx, cy;
            if (args.size() != 3 || !ParseInt(args[1], cx) || !ParseInt(args[2], cy)) {
                bad("tap cell needs a cell's x and y, counted from 0");
                continue;
            }
            c.kind = ScriptCommand::Kind::TapCell, c.x = static_cast<float>(cx), c.y = static_cast<float>(cy);
        } else if (cmd == "tap") {
            float x, y;
            // Exactly two numbers make a point; anything else that isn't empty is a path.
            if (args.size() == 2 && ParseFloat(args[0], x) && ParseFloat(args[1], y)) {
                c.kind = ScriptCommand::Kind::TapPoint, c.x = x, c.y = y;
            } else if (!rest.empty()) {
                c.kind = ScriptCommand::Kind::TapPath, c.text = rest;  // paths may hold spaces
            } else {
                bad("tap needs an object path or x y");
                continue;
            }
        } else if (cmd == "back" && args.empty()) {
            c.kind = ScriptCommand::Kind::Back;
        } else if (cmd == "focus" && args.size() == 1 && (args[0] == "on" || args[0] == "off")) {
            c.kind = ScriptCommand::Kind::Focus, c.on = args[0] == "on";
        } else if (cmd == "wait" && args.size() == 1) {
            const std::string& a = args[0];
            float s;
            int f;
            // "1.5s" loses its suffix and parses as 1.5. A lone "s", or a negative or too long
            // time, falls through to ParseInt, which refuses it.
            if (a.size() > 1 && a.back() == 's' && ParseFloat(a.substr(0, a.size() - 1), s) && s >= 0 &&
                s <= kMaxWaitSeconds) {
                c.kind = ScriptCommand::Kind::WaitSeconds, c.seconds = s;
            } else if (ParseInt(a, f)) {
                c.kind = ScriptCommand::Kind::WaitFrames, c.frames = f;
            } else {
                bad("wait needs a frame count (up to " + std::to_string(kMaxWaitFrames) +
                    ") or seconds such as 1.5s (up to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) + ")");
                continue;
            }
        } else if (cmd == "until" && !rest.empty()) {
            // "PATH = TEXT" waits for that text, "PATH ~ TEXT" for a text holding it.
            c.kind = ScriptCommand::Kind::Until;
            c.text = rest;
            // The first operator splits, so the text itself may hold either.
            auto opAt = [&](char op) {
                // An operator counts only with spaces around it. `rest` is trimmed, so one at the
                // very start has lost its leading space and is matched separately; it gives
                // position 0, hence an empty path and the error below.
                const std::string mid = std::string(" ") + op + " ";
                return rest.rfind(mid.substr(1), 0) == 0 ? 0 : rest.find(mid);
            };
            // npos is the largest size_t, so the minimum is the first operator present, or npos
            // when there is neither.
            const size_t eq = opAt('='), has = opAt('~'), at = std::min(eq, has);
            if (at != std::string::npos) {
                c.text = Trim(rest.substr(0, at));
                // The search from at + 1 finds the space after the operator: in "A/B = 10", `at`
                // is 3, that space is 5, and the text starts at 6.
                c.expected = Trim(rest.substr(rest.find(' ', at + 1) + 1));
                c.hasExpected = true;
                // "A ~ b = c" splits at the '~', so it waits for a text holding "b = c".
                c.contains = at == has;
            }
            if (c.text.empty()) {
                bad("until needs an object path");
                continue;
            }
        } else if (cmd == "screenshot" && args.size() == 1 && args[0].find('/') == std::string::npos &&
                   args[0].find("..") == std::string::npos) {
            c.kind = ScriptCommand::Kind::Screenshot, c.text = args[0];
        } else if (cmd == "dump" && args.size() == 1) {
            c.kind = ScriptCommand::Kind::Dump, c.text = args[0];
        } else {
            bad("unknown or malformed command");
            continue;
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}

// Rounds up, so a wait is never cut short by a part frame. The small slack absorbs float error in
// the division: 1.5 seconds at 1/60 gives 90 frames, not 91.
int WaitFrames(float seconds, float fixedDt) {
    // A tiny fixed step can make even an allowed wait more frames than an int holds.
    const double frames = std::ceil(seconds / fixedDt - 1e-4);
    // Written as a negation so that NaN, as from 0 / 0, also gives no frames.
    if (!(frames > 0)) return 0;
    // Compared as a double before the cast, because converting a value too large for an int is
    // undefined.
    return frames < kMaxWaitFrames ? static_cast<int>(frames) : kMaxWaitFrames;
}

}  // namespace mw::runner
