// mirthwell: the game. Registers the main scene "Container", loads it and runs the frame loop, in a
// window until it is closed, or headless for a number of frames.
//
//   mirthwell [--headless] [--frames N] [--fixed-dt SECONDS]
//             [--data-dir DIR] [--settings FILE] [--script FILE] [--dump FILE] [--screenshot-dir DIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "app/GameApp.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/runner/HeadlessRunner.h"
#include "platform/runner/Presentation.h"

namespace {

struct Options {
    bool headless = false;
    long frames = -1;  // < 0: until quit
    std::optional<double> fixedDelta;
    std::string dataDir, settings, script, dump, screenshotDir;
};

void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: mirthwell [--headless] [--frames N] [--fixed-dt SECONDS] [--data-dir DIR]\n"
                 "                 [--settings FILE] [--script FILE] [--dump FILE] [--screenshot-dir DIR]\n");
}

// Returns false (after printing why) on a bad command line.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "mirthwell: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.frames = std::strtol(v.c_str(), &end, 10);
            if (!end || *end || o.frames < 0) {
                std::fprintf(stderr, "mirthwell: --frames wants a count, not '%s'\n", v.c_str());
                return false;
            }
        } else if (a == "--fixed-dt") {
            if (!value(v)) return false;
            char* end = nullptr;
            double dt = std::strtod(v.c_str(), &end);
            if (!end || *end || !(dt > 0)) {
                std::fprintf(stderr, "mirthwell: --fixed-dt wants seconds, not '%s'\n", v.c_str());
                return false;
            }
            o.fixedDelta = dt;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--settings") {
            if (!value(o.settings)) return false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--dump") {
            if (!value(o.dump)) return false;
        } else if (a == "--screenshot-dir") {
            if (!value(o.screenshotDir)) return false;
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            std::exit(0);
        } else {
            std::fprintf(stderr, "mirthwell: unknown option '%s'\n", a.c_str());
            Usage(stderr);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) return 2;

    mw::Engine engine;
    mw::GameApp game({options.headless, options.dataDir, options.settings, ""});
    if (!game.Start(engine)) return 1;

    mw::runner::PresentationOptions presentation;
    presentation.window = !options.headless;
    presentation.audioDevice = !options.headless;
    auto& pres = mw::runner::InstallPresentation(engine, presentation);
    if (!options.headless && !pres.windowed()) return 1;

    mw::runner::RunOptions run;
    run.headless = options.headless;
    run.script = options.script;
    run.dump = options.dump;
    run.screenshotDir = options.screenshotDir;
    run.frames = options.frames < 0 ? -1 : static_cast<int>(options.frames);
    // Headless frames are a fixed step (1/60 s unless told), so a run is reproducible.
    run.fixedDt = static_cast<float>(options.fixedDelta.value_or(1.0 / 60.0));
    if (options.headless || !options.script.empty()) {
        int code = mw::runner::ScriptRunner(engine, pres, run).RunAll();
        if (!engine.quitRequested()) engine.RequestQuit();
        return code;
    }

    mw::Clock& clock = mw::Clock::Current();
    for (long n = 0; (options.frames < 0 || n < options.frames) && !engine.quitRequested(); ++n) {
        const double begin = clock.MonotonicSeconds();
        if (options.fixedDelta)
            engine.Frame(*options.fixedDelta);
        else
            engine.Frame();
        const int fps = mw::Time::targetFrameRate();
        if (fps > 0) {
            const double left = 1.0 / fps - (clock.MonotonicSeconds() - begin);
            if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
    }
    // The exit dump and screenshot of a windowed run.
    run.frames = 0;
    int code = mw::runner::ScriptRunner(engine, pres, run).RunAll();
    if (!engine.quitRequested()) engine.RequestQuit();
    return code;
}
