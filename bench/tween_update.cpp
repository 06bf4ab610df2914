// The tween phase and the animation phase with 1,000 of each running: what the game pays per frame for
// moving pieces and animated objects, excluding drawing.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenTargets.h"

namespace {

// The idle state loops every second and has an event halfway through, so a long run keeps wrapping
// and passing an event instead of resting on a finished clip; pop is parsed but not played here.
const char* kData = R"({"animators": {"": {"layers": [{"states": [
    {"name": "idle", "length": 1.0, "loop": true, "events": [{"time": 0.5, "function": "Noop"}]},
    {"name": "pop", "length": 0.35}]}]}}})";

// Callers build the Engine first. The two flags are independent, so one object can carry a tween,
// an animator or both, and the combined benchmark puts both loads on the same 1,000 objects.
void Populate(int n, bool tweens, bool animators) {
    using namespace mw;
    anim::AnimLibrary::Instance().Put("BenchPiece", anim::ParseTemplateAnimData("BenchPiece", kData));
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("piece" + std::to_string(i));
        if (tweens)
            tween::LocalMove(go->transform(), {static_cast<float>(i), 100, 0}, 1.0f)
                .SetEase(tween::Ease::InOutQuart)
                .SetLoops(-1, tween::LoopType::Yoyo)
                .OnUpdate([] {});
        if (animators) {
            auto* a = go->AddComponent<anim::Animator>();
            a->Load("BenchPiece");
            a->Play("idle");
        }
    }
}

void BM_TweenUpdate1000(benchmark::State& state) {
    mw::log::SetConsoleLevel(mw::log::Level::Error);
    mw::Engine engine;
    Populate(1000, true, false);
    auto& runner = mw::tween::TweenRunner::Instance();
    // One update outside the timed loop keeps whatever the first step does for new tweens out of
    // the measurement.
    runner.Update(1.0f / 60);
    for (auto _ : state) runner.Update(1.0f / 60);
    state.counters["active"] = static_cast<double>(runner.ActiveCount());
    // The tweens loop without end and the runner is shared between benchmarks, so they are dropped
    // before the engine and the objects they move are destroyed.
    runner.Reset();
}

void BM_AnimatorUpdate1000(benchmark::State& state) {
    mw::log::SetConsoleLevel(mw::log::Level::Error);
    mw::Engine engine;
    Populate(1000, false, true);
    const auto& all = mw::anim::Animator::All();
    // Ticks the animators directly instead of running a whole engine frame, so other phases stay
    // out of the figure.
    for (auto _ : state)
        for (mw::anim::Animator* a : all) a->Tick(1.0f / 60);
}

void BM_TweensAndAnimators1000(benchmark::State& state) {
    mw::log::SetConsoleLevel(mw::log::Level::Error);
    mw::Engine engine;
    Populate(1000, true, true);
    auto& runner = mw::tween::TweenRunner::Instance();
    const auto& all = mw::anim::Animator::All();
    for (auto _ : state) {
        runner.Update(1.0f / 60);
        for (mw::anim::Animator* a : all) a->Tick(1.0f / 60);
    }
    runner.Reset();
}

}  // namespace

BENCHMARK(BM_TweenUpdate1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatorUpdate1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweensAndAnimators1000)->Unit(benchmark::kMicrosecond);
