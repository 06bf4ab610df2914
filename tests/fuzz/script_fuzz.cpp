// The headless runner's input: its script (a line per command) and, from the first line "%%" on, its
// command-line flags, one a line. Every wait must come to a frame count the loop can run.
#include <string>
#include <vector>

#include "platform/runner/HeadlessRunner.h"
#include "platform/runner/Script.h"
#include "FuzzSupport.h"

// Flags are parsed before the script, because the fixed step they may set is one of the steps the
// timed waits are checked with.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw::runner;
    const auto pieces = mw::fuzz::SplitInput(mw::fuzz::Text(data, size), 2);
    RunOptions options;
    if (pieces.size() > 1) {
        // The first entry takes the program name's place in argv; the limit of 32 counts it, so at
        // most 31 flags follow.
        std::vector<std::string> args{"mirthwell"};
        std::string_view flags = pieces[1];
        while (!flags.empty() && args.size() < 32) {
            const size_t end = flags.find('\n');
            args.emplace_back(flags.substr(0, end));
            flags.remove_prefix(end == std::string_view::npos ? flags.size() : end + 1);
        }
        // These pointers lead into the strings of args, so args must be complete by now: growing
        // it later could move them.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> rest;
        std::string error;
        // A failed parse may have filled in some options, so they go back to the defaults.
        if (!ParseRunFlags(static_cast<int>(args.size()), argv.data(), options, rest, error)) options = RunOptions{};
    }
    const ScriptParseResult script = ParseScript(std::string(pieces[0]));
    for (const ScriptCommand& c : script.commands) {
        if (c.kind == ScriptCommand::Kind::WaitFrames) {
            mw::fuzz::Require(c.frames >= 0 && c.frames <= kMaxWaitFrames, "a frame wait is within its bound");
        }
        if (c.kind != ScriptCommand::Kind::WaitSeconds) continue;
        // The tiny step makes counts large: one second at 1e-6 is about a million frames.
        for (float dt : {options.fixedDt, 1.0f / 60.0f, 1e-6f}) {
            // Written this way round, the test skips NaN as well as zero and negative steps.
            if (!(dt > 0)) continue;
            const int frames = WaitFrames(c.seconds, dt);
            mw::fuzz::Require(frames >= 0 && frames <= kMaxWaitFrames, "a timed wait is within its bound");
        }
    }
    return 0;
}
