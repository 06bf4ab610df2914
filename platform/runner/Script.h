#pragma once
// The headless script: one command per line, '#' starts a comment.
//   tap PATH            press and release over the object at that path (e.g. Canvas/Popup/OK)
//   tap X Y             the same at design pixels, x from the left, y from the top (as in a screenshot)
//   tap cell X Y        the same on the board's block at that cell, x from the left, y from the bottom
//   back                the back key (Escape)
//   focus off|on        the application loses or regains focus
//   wait N              N frames
//   wait Ss             S seconds of frames at the fixed delta, e.g. "wait 1.5s"
//   until PATH          frames, at real-time pace, until the object at PATH is active
//   until PATH = TEXT   the same, until that object's text reads TEXT
//   until PATH ~ TEXT   the same, until that object's text holds TEXT
//                       (both give up after the run's until limit, a minute unless told)
//   screenshot NAME     saves NAME.png in the screenshot folder
//   dump FILE           writes the scene tree as JSON
#include <optional>
#include <string>
#include <vector>

namespace mw::runner {

struct ScriptCommand {
    enum class Kind { TapPath, TapPoint, TapCell, Back, Focus, WaitFrames, WaitSeconds, Until, Screenshot, Dump } kind;
    std::string text;  // path, name or file
    std::string expected;  // until: the text to wait for
    bool hasExpected = false;
    bool contains = false;  // until: the text need only hold `expected`
    float x = 0, y = 0;
    int frames = 0;
    float seconds = 0;
    bool on = false;
    int line = 0;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::vector<std::string> errors;  // "line N: ..." for every line that is not a command
};

ScriptParseResult ParseScript(const std::string& text);

// The longest waits a script may ask for: frames, and seconds (more than a day).
inline constexpr int kMaxWaitFrames = 10'000'000;
inline constexpr float kMaxWaitSeconds = 100'000;

// The frames a wait of that many seconds takes at the fixed step, at most kMaxWaitFrames.
int WaitFrames(float seconds, float fixedDt);

}  // namespace mw::runner
