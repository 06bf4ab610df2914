// Animation data and the clip table: a template file (before the first "%%" line) is parsed, and every
// controller and particle system in it is played for a few frames with the game's steps; the rest of
// the input is read as a clip table.
#include <string>

#include "platform/anim/AnimData.h"
#include "platform/anim/AnimatorPlayback.h"
#include "platform/anim/ParticlePlayback.h"
#include "platform/audio/AudioClip.h"
#include "FuzzSupport.h"

namespace {

// A frame at 60 Hz, a long hitch, and the step after the app was away.
constexpr float kSteps[] = {1.0f / 60.0f, 0.5f, 30.0f};

void Play(const std::shared_ptr<const mw::anim::AnimatorController>& controller) {
    using namespace mw::anim;
    AnimatorPlayback playback;
    playback.SetController(controller);
    playback.Reset();
    size_t events = 0;
    auto count = [&events](const AnimEvent&) { ++events; };
    for (float dt : kSteps) playback.Update(dt, count);
    for (const AnimParameter& p : controller->parameters) {
        switch (p.type) {
            case ParamType::Trigger: playback.SetTrigger(p.name); break;
            case ParamType::Bool: playback.SetBool(p.name, p.defaultValue == 0); break;
            case ParamType::Int: playback.SetInteger(p.name, 7); break;
            case ParamType::Float: playback.SetFloat(p.name, p.defaultValue + 1); break;
        }
    }
    for (float dt : kSteps) playback.Update(dt, count);
    for (const AnimState* state : controller->Clips()) {
        playback.Play(state->name, -1, 0.5f);
        for (float dt : kSteps) playback.Update(dt, count);
        (void)playback.Current(0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    mw::fuzz::SilenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mw;
    const auto pieces = fuzz::SplitInput(fuzz::Text(data, size), 2);
    if (auto parsed = anim::ParseTemplateAnimData("Fuzz", std::string(pieces[0]))) {
        for (const auto& [path, controller] : parsed->animators) Play(controller);
        for (const auto& [path, particles] : parsed->particles) {
            anim::ParticlePlayback playback;
            playback.SetData(particles);
            playback.Play();
            for (float dt : kSteps) playback.Update(dt);
            (void)playback.IsAlive();
            playback.Stop();
            for (float dt : kSteps) playback.Update(dt);
        }
    }
    if (pieces.size() > 1) {
        audio::ClipTable& clips = audio::ClipTable::Instance();
        clips.Clear();
        if (clips.LoadJson(std::string(pieces[1]), "clips")) (void)clips.Find("tap");
    }
    return 0;
}
