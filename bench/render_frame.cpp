// One 720 x 1280 frame of the software renderer: 300 sprites under a camera and 30 text labels on an overlay
// canvas, glyph lines already cached (as in a running game, where labels rarely change).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runner/Presentation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

// Fills a scene with sprites and labels, runs a single engine frame so the new objects are set up,
// then times repeated renders of that unchanged scene. The flag picks between named colour sprites
// and one shared picture sprite; positions, rotations and tints are the same in both cases, so the
// two timings differ by how sprites are filled. The presentation is installed on the engine before
// the scene is built.
void BuildScene(bool pictures) {
    using namespace mw;
    GameObject::Create("Main Camera")->AddComponent<render::Camera>();
    auto& lib = render::SpriteLibrary::Instance();
    if (pictures) {
        // A picture sprite, as art would be: blits sample texels instead of filling a flat colour.
        auto s = std::make_shared<render::Sprite>();
        s->name = "bench_picture";
        render::Image img(96, 96);
        // Red rises with x and green with y. Alpha drops to 0.5 wherever x + y is a multiple of 7,
        // such as x = 3, y = 4, so the picture mixes opaque and half-transparent texels.
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) img.SetPixel(x, y, render::PackRgba8({x / 96.0f, y / 96.0f, 0.5f, (x + y) % 7 ? 1.0f : 0.5f}));
        s->picture = std::make_shared<const render::Image>(std::move(img));
        s->width = s->height = 96;
        lib.Put(s);
    }
    uint32_t seed = 7;
    // A fixed seed and wrapping 32-bit arithmetic give the same layout on every run. Adding or
    // removing a call shifts every later value.
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (int i = 0; i < 300; ++i) {
        GameObject* go = GameObject::Create("block" + std::to_string(i));
        // The remainder becomes a float before the subtraction, because unsigned arithmetic would
        // wrap below zero. x runs from -320 to 319 and y from -600 to 599, so the depth below runs
        // from 400 to 1599.
        float x = static_cast<float>(next() % 640) - 320, y = static_cast<float>(next() % 1200) - 600;
        go->transform()->SetLocalPosition(x, y, static_cast<float>(1000 + y));
        if (i % 10 == 0) go->transform()->SetLocalRotationZ(static_cast<float>(next() % 90));
        auto* sr = go->AddComponent<render::SpriteRenderer>();
        sr->SetSprite(pictures ? std::string("bench_picture") : "block_colour_" + std::to_string(i % 6));
        if (i % 5 == 0) sr->SetColor({1, 1, 1, 0.7f});
    }
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    const char* texts[] = {"레벨 12", "남은 이동 25", "コイン 1,250", "Score 98,765", "목표를 모으세요!"};
    for (int i = 0; i < 30; ++i) {
        GameObject* go = GameObject::Create("label" + std::to_string(i), canvas);
        auto* t = go->AddComponent<ui::Text>();
        // Five texts and three font sizes make 15 pairs, so each pair appears on two labels, i and
        // i + 15.
        t->SetText(texts[i % 5]);
        t->SetFontSize(28 + (i % 3) * 8);
        t->SetAlignment(ui::TextAnchor::MiddleCenter);
        auto* rt = ui::RectOf(go);
        rt->SetSizeDelta({300, 50});
        // Even labels centre on x = -170 and odd ones on 170. Neighbours in a column are 80 apart
        // and 50 high, so the label boxes do not overlap.
        rt->SetAnchoredPosition({static_cast<float>((i % 2) * 340 - 170), static_cast<float>(i * 40 - 600)});
    }
}

void RenderFrame(benchmark::State& state, bool pictures) {
    mw::log::SetConsoleLevel(mw::log::Level::Error);
    mw::Engine engine;
    auto& pres = mw::runner::InstallPresentation(engine);
    BuildScene(pictures);
    engine.Frame(1.0 / 60);
    pres.RenderNow();  // warms the glyph cache
    for (auto _ : state) {
        const auto& frame = pres.RenderNow();
        benchmark::DoNotOptimize(frame.Data());
    }
    state.SetLabel("720x1280, 300 sprites, 30 labels");
}

void BM_RenderFrameFlatSprites(benchmark::State& state) { RenderFrame(state, false); }
void BM_RenderFramePictureSprites(benchmark::State& state) { RenderFrame(state, true); }

}  // namespace

BENCHMARK(BM_RenderFrameFlatSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFramePictureSprites)->Unit(benchmark::kMillisecond);
