#pragma once
// Plugs the presentation layer into an engine's frame loop:
//   Input      window events (windowed) and pointer routing
//   Tweens     the tween runner, in scaled and real time
//   Animation  animators and particles (scaled time), audio voices (real time)
//   Draw       the frame: every frame in a window; headless only when asked (screenshots), which keeps
//              headless runs and tests fast
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/Image.h"
#include "platform/render/SceneRenderer.h"

namespace mw {
class SdlWindow;
}

namespace mw::runner {

struct PresentationOptions {
    bool window = false;      // open an SDL window (falls back to headless, logged, when none opens)
    bool audioDevice = false;  // SDL2_mixer output instead of the silent back end
    std::string contentDir;    // content/ folder: anim/, audio/clips.json, sprites/
    bool drawEveryFrame = false;
};

class Presentation : public EngineSystem {
public:
    explicit Presentation(const PresentationOptions& options);
    ~Presentation() override;

    void OnInput() override;
    void OnTweens() override;
    void OnAnimation() override;
    void OnDraw() override;

    // Draws the scene as it stands now into Frame().
    const render::Image& RenderNow();
    const render::Image& Frame() const { return frame_; }
    bool SaveScreenshot(const std::string& path);
    render::SceneRenderer& sceneRenderer() { return renderer_; }
    bool windowed() const { return window_ != nullptr; }

private:
    PresentationOptions options_;
    render::SceneRenderer renderer_;
    render::Image frame_;
    std::unique_ptr<SdlWindow> window_;
};

// Adds the input system and the presentation to the engine (input routing first in the input phase).
Presentation& InstallPresentation(Engine& engine, const PresentationOptions& options = {});
// Points the sprite, animation and clip libraries at a content folder, and at the pictures and clips the
// build made (BuiltContentFolder) where there are some.
void UseContentFolder(const std::string& contentDir);
// What the build rasterised and synthesised: $MW_BUILT_CONTENT_DIR, else "package/content" beside the
// program or above its folder. Empty when there is none.
std::string BuiltContentFolder();
// The repository's content/ folder: $MW_SOURCE_DIR/content, else ./content, else the source tree's.
std::string DefaultContentFolder();

}  // namespace mw::runner
