// The game's run: flags, the engine, the app, then the frame loop (windowed) or the script (headless).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/GameApp.h"
#include "app/GameMain.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/runner/HeadlessRunner.h"
#include "platform/runner/Presentation.h"

namespace {

// Both strings stay empty when their flag is absent, which GameAppOptions reads as "keep the
// settings' data folder" and "use the compiled-in defaults".
struct Options {
    mw::runner::RunOptions run;
    std::string dataDir, settings;
};

void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: mirthwell [--headless] [--frames N] [--fixed-dt SECONDS] [--data-dir DIR]\n"
                 "                 [--settings FILE] [--script FILE] [--dump FILE] [--screenshot-dir DIR] [--seed N]\n");
}

// The runner takes its own flags; the game's are what is left. False (after printing why) on a bad line.
bool Parse(int argc, char** argv, Options& o) {
    std::vector<std::string> rest;
    std::string error;
    if (!mw::runner::ParseRunFlags(argc, argv, o.run, rest, error)) {
        std::fprintf(stderr, "mirthwell: %s\n", error.c_str());
        return false;
    }
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        if (a == "--data-dir" || a == "--settings") {
            // The value is the next argument whatever it looks like, and the ++i below steps over
            // it so that it is not read as an option itself. With {"--data-dir", "/tmp/a"}, i goes
            // from 0 to 1 and the loop ends. A repeated flag overwrites the earlier value.
            if (i + 1 >= rest.size()) {
                std::fprintf(stderr, "mirthwell: %s needs a value\n", a.c_str());
                return false;
            }
            (a == "--data-dir" ? o.dataDir : o.settings) = rest[++i];
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            // Ends the process here with code 0, before the engine or the app exists, so there is
            // nothing of theirs to undo.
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

int mw::RunGame(int argc, char** argv, std::function<services::StartupServices(services::StartupServices)> decorate) {
    Options options;
    if (!Parse(argc, argv, options)) return 2;

    // The engine is declared before the app, so on every return the app goes first and undoes its
    // installs while the engine still exists.
    mw::Engine engine;
    // The values follow the field order of GameAppOptions. The three strings share a type, so a
    // swap would compile unnoticed.
    mw::GameApp game({options.run.headless, options.dataDir, options.settings, "", std::move(decorate)});
    if (!game.Start(engine)) return 1;

    mw::runner::PresentationOptions presentation;
    presentation.window = !options.run.headless;
    presentation.audioDevice = !options.run.headless;
    auto& pres = mw::runner::InstallPresentation(engine, presentation);
    if (!options.run.headless && !pres.windowed()) return 1;

    // Headless frames are a fixed step (1/60 s unless told), so a run is reproducible.
    mw::runner::RunOptions& run = options.run;
    // A script takes this branch even with a window, which leaves the paced loop below to windowed
    // runs without one.
    if (run.headless || !run.script.empty()) {
        int code = mw::runner::ScriptRunner(engine, pres, run).RunAll();
        if (!engine.quitRequested()) engine.RequestQuit();
        return code;
    }

    mw::Clock& clock = mw::Clock::Current();
    // A negative frame count means no limit, so only a quit request ends the loop; a count of 0
    // runs no frame at all.
    for (long n = 0; (run.frames < 0 || n < run.frames) && !engine.quitRequested(); ++n) {
        const double begin = clock.MonotonicSeconds();
        if (run.fixedDtGiven)
            engine.Frame(run.fixedDt);
        else
            engine.Frame();
        const int fps = mw::Time::targetFrameRate();
        // Sleeps away what the frame left of its share: at 60 fps a frame of 10 ms leaves about
        // 6.7 ms. A late frame gives a negative rest and no sleep, and its delay is not made up
        // later. A rate of 0 or less means no pacing here.
        if (fps > 0) {
            const double left = 1.0 / fps - (clock.MonotonicSeconds() - begin);
            if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
        }
    }
    // The exit dump and screenshot of a windowed run.
    run.frames = 0;
    // The script is empty on this path and the frame count was just set to 0, so that the runner
    // does not repeat what the loop has already run. Its result is the exit code.
    int code = mw::runner::ScriptRunner(engine, pres, run).RunAll();
    if (!engine.quitRequested()) engine.RequestQuit();
    return code;
}
