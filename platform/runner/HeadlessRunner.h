#pragma once
// Runs the frame loop from the command line: --headless, --script FILE, --dump FILE, --screenshot-dir DIR,
// --fixed-dt SECONDS, --frames N, --until-seconds S, --seed N. A script drives input and waits (see Script.h);
// without one the loop runs N frames, or until the game quits.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Vector.h"
#include "platform/runner/Presentation.h"
#include "platform/runner/Script.h"

namespace mw::runner {

struct RunOptions {
    bool headless = false;
    std::string script;
    std::string dump;
    std::string screenshotDir;
    float fixedDt = 1.0f / 60.0f;
    bool fixedDtGiven = false;  // a windowed run keeps real time unless told
    int frames = -1;  // without a script: frames to run, -1 until the game quits
    float untilSeconds = 60.0f;  // how long, in real time, a script's "until" waits before it fails
    // The random generator's seed for the run, so that a script meets the same boards every time.
    bool seeded = false;
    uint64_t seed = 0;
};

// Takes the runner's flags out of argv; the rest (and their values) stay in `rest`. False, with a message in
// `error`, for a flag without its value or a bad number.
bool ParseRunFlags(int argc, char** argv, RunOptions& options, std::vector<std::string>& rest, std::string& error);

// Where a tap on an object lands, in screen pixels (origin bottom left): the centre of its rectangle, touch box
// or position, seen through the camera (or overlay) that draws it. False for null or inactive objects.
bool ScreenPointOf(GameObject* go, Vector2& screen);

class ScriptRunner {
public:
    ScriptRunner(Engine& engine, Presentation& presentation, RunOptions options);
    // Runs the commands; returns how many failed (unknown objects, unwritable files).
    int Run(const std::vector<ScriptCommand>& commands);
    // The whole run: script (or frame count), then the exit dump and screenshot. Returns a process exit code.
    int RunAll();

private:
    void Frames(int n);
    bool Until(const ScriptCommand& c);
    bool Execute(const ScriptCommand& c);

    Engine& engine_;
    Presentation& presentation_;
    RunOptions options_;
};

}  // namespace mw::runner
