/*
 * Feeds one engine's frame phases with input, tweens, animation, audio and drawing, and points the
 * asset libraries at their folders before any of that runs. Window events become pointer and
 * back-key pushes. A null window_ is what marks a run as headless, and such a run skips rendering
 * unless asked. The frame buffer is shared by per-frame drawing and screenshots. The tween runner,
 * audio back end and input state are process-wide, so the destructor has to clear them.
 */
#include "platform/runner/Presentation.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <SDL.h>

#include "platform/anim/AnimData.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Sprite.h"
#include "platform/engine/SdlWindow.h"
#include "platform/render/Screen.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"

namespace mw::runner {

std::string DefaultContentFolder() {
    namespace fs = std::filesystem;
    // The error_code overload reports a folder that can't be examined as absent instead of
    // throwing, so the search moves on to the next choice.
    std::error_code ec;
    if (const char* src = std::getenv("MW_SOURCE_DIR"); src && fs::exists(fs::path(src) / "content", ec))
        return (fs::path(src) / "content").string();
    if (fs::exists("content", ec)) return "content";
#ifdef MW_SOURCE_ROOT
    return std::string(MW_SOURCE_ROOT) + "/content";
#else
    // Last resort: the path may not exist, and callers get it unchecked.
    return "content";
#endif
}

std::string BuiltContentFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An override is returned without checking that it exists; a variable set to nothing counts as
    // unset.
    if (const char* dir = std::getenv("MW_BUILT_CONTENT_DIR"); dir && *dir) return dir;
    std::string base;
    // SDL hands over the string, so it is copied and freed here. Null leaves base empty, which
    // ends the search below.
    if (char* p = SDL_GetBasePath()) {
        base = p;
        SDL_free(p);
    }
    // The base path ends in a separator, so the first parent_path() only drops that and the second
    // leaves the program's folder: /b/app/ gives /b/app, then /b, and so /b/package/content.
    if (base.empty()) return {};
    // The program sits in its own folder of the build tree (app/, tests/, bench/) or beside the package.
    for (const fs::path& candidate : {fs::path(base) / "package" / "content",
                                      fs::path(base).parent_path().parent_path() / "package" / "content"})
        if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
    return {};
}

void UseContentFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string built = BuiltContentFolder();
    std::vector<std::string> spriteFolders{(fs::path(dir) / "sprites").string()};
    if (!built.empty()) spriteFolders.push_back((fs::path(built) / "sprites").string());
    render::SpriteLibrary::Instance().SetFolders(std::move(spriteFolders));
    anim::AnimLibrary::Instance().SetFolder((fs::path(dir) / "anim").string());
    // The built clip table sits beside the synthesised clips; without a build the content's own plays silence.
    const fs::path builtClips = built.empty() ? fs::path() : fs::path(built) / "audio" / "clips.json";
    // Just one clip table is loaded, the built one first. If neither file exists, the table is
    // left as it was.
    const fs::path clips = fs::path(dir) / "audio" / "clips.json";
    if (!builtClips.empty() && fs::exists(builtClips, ec))
        audio::ClipTable::Instance().LoadFile(builtClips.string());
    else if (fs::exists(clips, ec))
        audio::ClipTable::Instance().LoadFile(clips.string());
}

Presentation::Presentation(const PresentationOptions& options) : options_(options) {
    UseContentFolder(options_.contentDir.empty() ? DefaultContentFolder() : options_.contentDir);
    if (options_.window) {
        window_ = std::make_unique<SdlWindow>();
        if (!window_->Open("Mirthwell")) {
            // Dropping the unopened window matters: OnInput, OnDraw and windowed() judge by the
            // pointer alone.
            window_.reset();
            log::Warning("presentation: no window, running headless");
        } else {
            // The window maps the mouse into design pixels (y down); input wants y up.
            window_->AddEventListener([](const SDL_Event& e) {
                // Read at each event, so the flip follows the current screen height. At height
                // 1000, a press at y 200 is pushed as y 800.
                const float h = static_cast<float>(render::Screen::height());
                switch (e.type) {
                    case SDL_MOUSEBUTTONDOWN:
                        if (e.button.button == SDL_BUTTON_LEFT)
                            input::Input::PushPointerDown({static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)});
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (e.button.button == SDL_BUTTON_LEFT)
                            input::Input::PushPointerUp({static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)});
                        break;
                    case SDL_MOUSEMOTION:
                        input::Input::PushPointerMove({static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)});
                        break;
                    case SDL_KEYDOWN:
                        // Key repeats are skipped, so holding Escape counts as one back press.
                        if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) input::Input::PushBackKey();
                        break;
                    default: break;
                }
            });
        }
    }
    if (options_.audioDevice) {
        // When Create returns null, the back end already in place stays.
        if (auto sdl = audio::SdlAudio::Create()) audio::SetBackend(std::move(sdl));
    } else {
        audio::SetBackend(std::make_unique<audio::SilentAudio>());
    }
}

// Members are destroyed after this body, so the window and renderer still exist while the shared
// state is cleared.
Presentation::~Presentation() {
    tween::TweenRunner::Instance().Reset();
    audio::SetBackend(nullptr);
    input::Input::Reset();
}

void Presentation::OnInput() {
    if (window_) window_->PumpEvents(Engine::Current());
}

void Presentation::OnTweens() { tween::TweenRunner::Instance().Update(Time::deltaTime(), Time::unscaledDeltaTime()); }

void Presentation::OnAnimation() {
    const float dt = Time::deltaTime();
    // Snapshots: an event handler may enable, disable or destroy animators.
    std::vector<Ref<Component>> list;
    for (anim::Animator* a : anim::Animator::All()) list.emplace_back(a);
    // Each entry is checked again right before its tick, because an earlier tick in this pass may
    // have destroyed or disabled it. Components created during the pass wait for the next frame.
    for (auto& r : list)
        if (auto* a = static_cast<anim::Animator*>(r.get()); a && a->isActiveAndEnabled()) a->Tick(dt);
    // This second snapshot is taken after the animators have run, so it sees the particle systems
    // as their events left them.
    list.clear();
    for (anim::ParticleSystem* p : anim::ParticleSystem::All()) list.emplace_back(p);
    for (auto& r : list)
        if (auto* p = static_cast<anim::ParticleSystem*>(r.get()); p && p->isActiveAndEnabled()) p->Tick(dt);
    audio::Backend().Update(Time::unscaledDeltaTime());
}

void Presentation::OnDraw() {
    if (!window_ && !options_.drawEveryFrame) {
        // No pictures, but layouts stay as a drawn frame would leave them.
        for (ui::Canvas* c : ui::Canvas::All())
            if (c->isActiveAndEnabled()) c->FitToScreen();
        return;
    }
    renderer_.Render(frame_);
    // The last argument is the row length in bytes, four per pixel: a frame 100 wide passes 400.
    if (window_)
        window_->Present(reinterpret_cast<const uint8_t*>(frame_.Data()), frame_.Width(), frame_.Height(), frame_.Width() * 4);
}

// The reference is to the shared frame buffer, which the next render overwrites; copy the image to
// keep it.
const render::Image& Presentation::RenderNow() {
    renderer_.Render(frame_);
    return frame_;
}

// Renders afresh instead of reusing the last frame, since a headless run may not have drawn one.
bool Presentation::SaveScreenshot(const std::string& path) {
    RenderNow();
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent to create. A failure here is not reported by itself; the
    // result of SavePng decides.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return frame_.SavePng(path);
}

// The presentation is added first because the input system is constructed with its renderer.
Presentation& InstallPresentation(Engine& engine, const PresentationOptions& options) {
    auto& p = engine.AddSystem<Presentation>(options);
    engine.AddSystem<input::InputSystem>(p.sceneRenderer());
    return p;
}

}  // namespace mw::runner
