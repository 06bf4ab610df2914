/*
 * Reads the run flags and steps the engine frame by frame: through a script, for a fixed count, or
 * until the game quits. RunAll seeds the random numbers, parses the whole script before running
 * any of it, and passes the commands to Execute, which pushes input and runs the frames in which
 * the game reacts. A failed command is counted and the script goes on; the final dump and
 * screenshot can add to the count. The exit code is 0 without failures, 1 with some, and 2 when
 * the script cannot be read or parsed.
 */
#include "platform/runner/HeadlessRunner.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/GameObject.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/Screen.h"
#include "platform/runner/GameHooks.h"
#include "platform/runner/SceneDump.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mw::runner {

// Arguments it does not know are no error; they go to rest in their order for the caller. On
// false, error holds the reason and o may already carry the flags read before it.
bool ParseRunFlags(int argc, char** argv, RunOptions& o, std::vector<std::string>& rest, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own index, so the value is not read again as a flag.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // Seconds in (0, most].
        auto seconds = [&](float most, float& out) {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            const float s = std::strtof(v.c_str(), &end);
            // Written as !(s > 0) so that NaN is refused too, which s <= 0 would let through. The
            // end check refuses trailing text such as "0.5s".
            if (end != v.c_str() + v.size() || !(s > 0) || s > most) {
                error = a + " needs seconds in (0, " + std::to_string(static_cast<int>(most)) + "]: " + v;
                return false;
            }
            out = s;
            return true;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--dump") {
            if (!value(o.dump)) return false;
        } else if (a == "--screenshot-dir") {
            if (!value(o.screenshotDir)) return false;
        } else if (a == "--fixed-dt") {
            if (!seconds(1, o.fixedDt)) return false;
            o.fixedDtGiven = true;
        } else if (a == "--frames") {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            // RunAll takes a negative count to mean "until the game quits", so one cannot be asked
            // for here; 0 is valid and runs no frames.
            if (end != v.c_str() + v.size() || n < 0 || n > 100'000'000) {
                error = "--frames needs a count: " + v;
                return false;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            // strtoull sets errno on overflow but never resets it, so an old ERANGE would fail a
            // good seed. It also accepts "-1" and wraps it to a huge value, hence the check for
            // the sign.
            errno = 0;
            const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || v[0] == '-' || end != v.c_str() + v.size() || errno == ERANGE) {
                error = "--seed needs a whole number: " + v;
                return false;
            }
            o.seeded = true;
            o.seed = n;
        } else if (a == "--until-seconds") {
            if (!seconds(3600, o.untilSeconds)) return false;
        } else {
            rest.push_back(a);
        }
    }
    return true;
}

// Gives the point to tap for an object, in pixels from the bottom left. False means the object is
// missing or inactive, and screen is then unchanged. A point outside the screen is not refused.
bool ScreenPointOf(GameObject* go, Vector2& screen) {
    if (!go || !go->activeInHierarchy()) return false;
    const float W = static_cast<float>(render::Screen::width()), H = static_cast<float>(render::Screen::height());
    Vector3 world = go->transform()->position();
    render::Camera* cam = nullptr;
    bool overlay = false;
    if (auto* rt = go->GetComponent<ui::RectTransform>()) {
        render::Rect r = rt->rect();
        // Aims at the middle of the rectangle, since the object's own position is its pivot and
        // may lie on an edge.
        world = go->transform()->TransformPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f, 0});
        if (auto* canvas = go->GetComponentInParent<ui::Canvas>()) {
            cam = canvas->drawingCamera();
            overlay = cam == nullptr;
        }
    } else {
        // A touch box can sit away from the object's origin, so its centre is the target when
        // there is one.
        if (auto* box = go->GetComponent<input::BoxCollider2D>()) {
            render::Rect a;
            box->HitArea(a);
            world = go->transform()->TransformPoint({a.x + a.w * 0.5f, a.y + a.h * 0.5f, 0});
        }
        // Searched from the back: when several cameras show the layer, the last in the list
        // decides.
        auto cams = render::Camera::AllCameras();
        for (auto it = cams.rbegin(); it != cams.rend() && !cam; ++it)
            if (render::LayerMask::Contains((*it)->cullingMask(), go->layer())) cam = *it;
        if (!cam) overlay = true;
    }
    if (overlay || !cam) {
        // Without a camera, world units count as pixels from the screen's centre: on a 1080 by
        // 1920 screen the origin maps to 540, 960. A UI object outside any canvas ends up here
        // too.
        screen = {world.x + W * 0.5f, world.y + H * 0.5f};
    } else {
        Vector3 s = cam->WorldToScreenPoint(world);
        screen = {s.x, s.y};
    }
    return true;
}

ScriptRunner::ScriptRunner(Engine& engine, Presentation& presentation, RunOptions options)
    : engine_(engine), presentation_(presentation), options_(std::move(options)) {}

void ScriptRunner::Frames(int n) {
    for (int i = 0; i < n && !engine_.quitRequested(); ++i) engine_.Frame(options_.fixedDt);
}

// Waits in real time, one frame per fixed delta, so that what answers from other threads or processes (the
// network, the content server) has the same game time to do it in as for a player.
bool ScriptRunner::Until(const ScriptCommand& c) {
    using Clock = std::chrono::steady_clock;
    // With an expected text, an active object that has no Text component counts as not reached, so
    // the wait goes on.
    auto reached = [&] {
        GameObject* go = GameObject::Find(c.text);
        if (!go || !go->activeInHierarchy()) return false;
        if (!c.hasExpected) return true;
        const ui::Text* t = go->GetComponent<ui::Text>();
        return t && (c.contains ? t->text().find(c.expected) != std::string::npos : t->text() == c.expected);
    };
    auto span = [](float seconds) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(seconds));
    };
    const auto start = Clock::now(), limit = start + span(options_.untilSeconds);
    const auto step = span(options_.fixedDt);
    // Deadlines are counted from the start, not from the end of the last frame. With a 20 ms step,
    // a frame that takes 50 ms is followed by frames without sleep until the schedule is met
    // again, so game time keeps up with real time.
    auto next = start;
    std::string what = "'" + c.text + "'";
    if (c.hasExpected) what += (c.contains ? " holding \"" : " reading \"") + c.expected + "\"";
    // Checked before the first frame, so a condition that already holds costs no frames. The time
    // limit is tested between frames and cannot interrupt one.
    while (!reached()) {
        if (engine_.quitRequested()) {
            log::Error("script line " + std::to_string(c.line) + ": the game quit before " + what + " showed");
            return false;
        }
        if (Clock::now() >= limit) {
            log::Error("script line " + std::to_string(c.line) + ": " + what + " did not show within " +
                       std::to_string(options_.untilSeconds) + " s");
            return false;
        }
        next += step;
        std::this_thread::sleep_until(next);
        engine_.Frame(options_.fixedDt);
    }
    return true;
}

bool ScriptRunner::Execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const float H = static_cast<float>(render::Screen::height());
    // Press and release fall in separate frames, so the game sees the pointer held for one frame.
    // A tap therefore takes two frames, which the failing tap commands also run.
    auto tap = [&](Vector2 p) {
        input::Input::PushPointerDown(p);
        Frames(1);
        input::Input::PushPointerUp(p);
        Frames(1);
    };
    switch (c.kind) {
        case K::TapPath: {
            Vector2 p;
            if (!ScreenPointOf(GameObject::Find(c.text), p)) {
                log::Error("script line " + std::to_string(c.line) + ": no active object '" + c.text + "'");
                Frames(2);  // keep the timing of the script as written
                return false;
            }
            tap(p);
            return true;
        }
        // Script points count y from the top and input from the bottom: at height 1920, y 100
        // becomes 1820. Points from ScreenPointOf and the cell hook already count from the bottom
        // and are not flipped.
        case K::TapPoint: tap({c.x, H - c.y}); return true;
        case K::TapCell: {
            Vector2 p;
            // This reason is logged when no hook is installed; an installed hook replaces it with
            // its own.
            std::string why = "the game has no board";
            const GameHooks& hooks = GetGameHooks();
            if (!hooks.cellScreenPoint ||
                !hooks.cellScreenPoint(static_cast<int>(c.x), static_cast<int>(c.y), p, why)) {
                log::Error("script line " + std::to_string(c.line) + ": cannot tap cell " +
                           std::to_string(static_cast<int>(c.x)) + " " + std::to_string(static_cast<int>(c.y)) +
                           ": " + why);
                Frames(2);
                return false;
            }
            tap(p);
            return true;
        }
        case K::Back:
            input::Input::PushBackKey();
            Frames(1);
            return true;
        // Runs no frame itself, so the game's next update comes with a later command.
        case K::Focus: engine_.SetApplicationFocus(c.on); return true;
        case K::WaitFrames: Frames(c.frames); return true;
        case K::WaitSeconds: Frames(WaitFrames(c.seconds, options_.fixedDt)); return true;
        case K::Until: return Until(c);
        case K::Screenshot: {
            if (options_.screenshotDir.empty()) {
                // Counts as success, so the same script also passes in a run that keeps no
                // pictures.
                log::Warning("script line " + std::to_string(c.line) + ": screenshot without --screenshot-dir, skipped");
                return true;
            }
            std::string path = (std::filesystem::path(options_.screenshotDir) / (c.text + ".png")).string();
            return presentation_.SaveScreenshot(path);
        }
        case K::Dump: return WriteDump(c.text);
    }
    return false;
}

// Gives the number of failed commands. Those left over after a quit request are skipped and not
// counted.
int ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
    int failed = 0;
    for (const auto& c : commands) {
        if (engine_.quitRequested()) break;
        if (!Execute(c)) ++failed;
    }
    return failed;
}

int ScriptRunner::RunAll() {
    // Comes before the first frame run here, so the frames draw their random numbers from the
    // given seed.
    if (options_.seeded) random::Seed(options_.seed);
    int failed = 0;
    if (!options_.script.empty()) {
        std::ifstream in(options_.script);
        if (!in) {
            log::Error("runner: cannot read script " + options_.script);
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        ScriptParseResult parsed = ParseScript(ss.str());
        for (const auto& e : parsed.errors) log::Error("script " + options_.script + " " + e);
        // One bad line stops the run before any command executes, so a script is never half played
        // because of a typing error.
        if (!parsed.errors.empty()) return 2;
        failed = Run(parsed.commands);
        Frames(1);  // let the last command's effects settle into a frame
    } else if (options_.frames >= 0) {
        // Reached only without a script; when both are given the script decides and the frame
        // count is ignored.
        Frames(options_.frames);
    } else {
        // Until the game quits.
        while (!engine_.quitRequested()) {
            // Headless, each frame advances the game by the fixed step and nothing here sleeps, so
            // game time does not depend on how fast the machine is.
            if (presentation_.windowed())
                engine_.Frame();
            else
                engine_.Frame(options_.fixedDt);
        }
    }
    // Written after failed commands and after a quit too, so a failing run still leaves its last
    // state to look at. Each output that cannot be written counts as one more failure.
    if (!options_.dump.empty() && !WriteDump(options_.dump)) ++failed;
    if (!options_.screenshotDir.empty() &&
        !presentation_.SaveScreenshot((std::filesystem::path(options_.screenshotDir) / "exit.png").string()))
        ++failed;
    return failed == 0 ? 0 : 1;
}

}  // namespace mw::runner
