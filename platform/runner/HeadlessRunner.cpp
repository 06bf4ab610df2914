#include "platform/runner/HeadlessRunner.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/Screen.h"
#include "platform/runner/SceneDump.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace mw::runner {

bool ParseRunFlags(int argc, char** argv, RunOptions& o, std::vector<std::string>& rest, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--dump") {
            if (!value(o.dump)) return false;
        } else if (a == "--screenshot-dir") {
            if (!value(o.screenshotDir)) return false;
        } else if (a == "--fixed-dt") {
            if (!value(v)) return false;
            char* end = nullptr;
            float dt = std::strtof(v.c_str(), &end);
            if (end != v.c_str() + v.size() || !(dt > 0) || dt > 1) {
                error = "--fixed-dt needs seconds in (0, 1]: " + v;
                return false;
            }
            o.fixedDt = dt;
            o.fixedDtGiven = true;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            char* end = nullptr;
            long n = std::strtol(v.c_str(), &end, 10);
            if (end != v.c_str() + v.size() || n < 0 || n > 100'000'000) {
                error = "--frames needs a count: " + v;
                return false;
            }
            o.frames = static_cast<int>(n);
        } else {
            rest.push_back(a);
        }
    }
    return true;
}

bool ScreenPointOf(GameObject* go, Vector2& screen) {
    if (!go || !go->activeInHierarchy()) return false;
    const float W = static_cast<float>(render::Screen::width()), H = static_cast<float>(render::Screen::height());
    Vector3 world = go->transform()->position();
    render::Camera* cam = nullptr;
    bool overlay = false;
    if (auto* rt = go->GetComponent<ui::RectTransform>()) {
        render::Rect r = rt->rect();
        world = go->transform()->TransformPoint({r.x + r.w * 0.5f, r.y + r.h * 0.5f, 0});
        if (auto* canvas = go->GetComponentInParent<ui::Canvas>()) {
            cam = canvas->drawingCamera();
            overlay = cam == nullptr;
        }
    } else {
        if (auto* box = go->GetComponent<input::BoxCollider2D>()) {
            render::Rect a;
            box->HitArea(a);
            world = go->transform()->TransformPoint({a.x + a.w * 0.5f, a.y + a.h * 0.5f, 0});
        }
        auto cams = render::Camera::AllCameras();
        for (auto it = cams.rbegin(); it != cams.rend() && !cam; ++it)
            if (render::LayerMask::Contains((*it)->cullingMask(), go->layer())) cam = *it;
        if (!cam) overlay = true;
    }
    if (overlay || !cam) {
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

bool ScriptRunner::Execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const float H = static_cast<float>(render::Screen::height());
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
        case K::TapPoint: tap({c.x, H - c.y}); return true;
        case K::Back:
            input::Input::PushBackKey();
            Frames(1);
            return true;
        case K::Focus: engine_.SetApplicationFocus(c.on); return true;
        case K::WaitFrames: Frames(c.frames); return true;
        case K::WaitSeconds: Frames(static_cast<int>(std::ceil(c.seconds / options_.fixedDt - 1e-4))); return true;
        case K::Screenshot: {
            if (options_.screenshotDir.empty()) {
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

int ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
    int failed = 0;
    for (const auto& c : commands) {
        if (engine_.quitRequested()) break;
        if (!Execute(c)) ++failed;
    }
    return failed;
}

int ScriptRunner::RunAll() {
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
        if (!parsed.errors.empty()) return 2;
        failed = Run(parsed.commands);
        Frames(1);  // let the last command's effects settle into a frame
    } else if (options_.frames >= 0) {
        Frames(options_.frames);
    } else {
        // Until the game quits.
        while (!engine_.quitRequested()) {
            if (presentation_.windowed())
                engine_.Frame();
            else
                engine_.Frame(options_.fixedDt);
        }
    }
    if (!options_.dump.empty() && !WriteDump(options_.dump)) ++failed;
    if (!options_.screenshotDir.empty() &&
        !presentation_.SaveScreenshot((std::filesystem::path(options_.screenshotDir) / "exit.png").string()))
        ++failed;
    return failed == 0 ? 0 : 1;
}

}  // namespace mw::runner
