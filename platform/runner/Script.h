#pragma once
// The headless script: one command per line, '#' starts a comment.
//   tap PATH            press and release over the object at that path (e.g. Canvas/Popup/OK)
//   tap X Y             the same at design pixels, x from the left, y from the top (as in a screenshot)
//   back                the back key (Escape)
//   focus off|on        the application loses or regains focus
//   wait N              N frames
//   wait Ss             S seconds of frames at the fixed delta, e.g. "wait 1.5s"
//   screenshot NAME     saves NAME.png in the screenshot folder
//   dump FILE           writes the scene tree as JSON
#include <optional>
#include <string>
#include <vector>

namespace mw::runner {

struct ScriptCommand {
    enum class Kind { TapPath, TapPoint, Back, Focus, WaitFrames, WaitSeconds, Screenshot, Dump } kind;
    std::string text;  // path, name or file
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

}  // namespace mw::runner
