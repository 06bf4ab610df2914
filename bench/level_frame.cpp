// Frames of a busy level, headless: the level scene as the game builds it (board, HUD, goals and limit)
// on a 9 x 9 board of one food, where every tap takes the whole board, which gathers, pops and falls in
// again, and the specials it leaves fire on the next tap. A tap is given whenever the board takes one,
// so nearly every frame has cells popping or falling (all 81 while the board falls in), and the effects
// layer flies the group's copies and plays the specials' animations. One frame is 1/60 s of game time.
//   BM_BusyLevelFrame          the engine's frame without drawing (the target is under 0.5 ms)
//   BM_BusyLevelFrameDrawn     the same frame drawn by the software renderer (720 x 1280)
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BoardBenchMap.h"
#include "board/Board.h"
#include "level/Game.h"
#include "level/LevelScene.h"
#include "level/effect/GameEffectManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/runner/Presentation.h"
#include "platform/ui/Canvas.h"
#include "shell/services/Placeholders.h"
#include "shell/util/UiParts.h"
#include "shell/util/Utility.h"
#include "support/services/FakeServices.h"

namespace {

using namespace mw;

struct BusyLevel {
    Game* game = nullptr;
    Board* board = nullptr;
    int64_t frames = 0;
    int64_t busyFrames = 0;  // frames with a block popping or falling, or an effect running
    int64_t movingBlocks = 0;  // falling or popping, summed over frames
    int64_t shownEffects = 0;  // block copies and special animations out of their pools, summed over frames
};

Game* BuildScene() {
    GameObject* root = GameObject::Create("Container");
    const int ui = render::LayerMask::kUI;
    auto* main = GameObject::Create("MainCamera", root)->AddComponent<render::Camera>();
    main->SetMain(true);
    main->SetCullingMask(render::LayerMask::kEverything & ~(1u << ui));
    auto* uiCamera = GameObject::Create("UICamera", root)->AddComponent<render::Camera>();
    uiCamera->SetDepth(1);
    uiCamera->SetCullingMask(1u << ui);
    uiCamera->SetClearFlags(render::Camera::Clear::Nothing);
    GameObject* canvasObject = GameObject::Create("Canvas", root);
    canvasObject->SetLayer(ui);
    auto* canvas = canvasObject->AddComponent<ui::Canvas>();
    canvas->SetRenderMode(ui::Canvas::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(uiCamera);
    GameObject* scenes = uiparts::FullRect(canvasObject, "Scenes");
    services::SceneParts parts{root, canvasObject, scenes, uiparts::FullRect(canvasObject, "Popups")};
    Game* game = BuildLevelScene(parts);
    Utility::SetLayerObjAndChild(canvasObject, ui);
    Utility::SetLayerObjAndChild(game->board->gameObject(), render::LayerMask::kDefault);
    return game;
}

void StartLevel(BusyLevel& level, FakeClock& clock, Engine& engine) {
    level.game->SetGameMode(Game::E_GameMode::LEVEL);
    level.game->SetData(benchmaps::FullBoardMap(1), 1);
    for (int i = 0; i < 120 && !level.board->touchEnabled(); ++i) {
        clock.Advance(1.0 / 60);
        engine.Frame(1.0 / 60);
    }
}

void Step(BusyLevel& level, FakeClock& clock, Engine& engine) {
    Board& board = *level.board;
    if (board.touchEnabled()) {
        // Refused while that block still falls (taps come back at the refill).
        if (Block* b = board.GetBlock(4, 4)) b->OnTouchRelease();
    }
    clock.Advance(1.0 / 60);
    engine.Frame(1.0 / 60);
    ++level.frames;
    if (!board.IsAvailableNextMove()) ++level.busyFrames;
    level.movingBlocks += static_cast<int64_t>(board.movingBlocks().size() + board.reservedBlocks().size());
    if (GameEffectManager* fx = GameEffectManager::TryGet()) {
        auto out = [](const auto& pool) { return static_cast<int64_t>(pool.made - pool.size()); };
        level.shownEffects += out(fx->_queueBlockPool) + out(fx->_queueSpecialLinePool) + out(fx->_queueSpecialRangePool) +
                              out(fx->_queueSpecialColorPool) + out(fx->_queueCreateSpecialPool) +
                              out(fx->_queueSpecialRangexLinePool) + out(fx->_queueSpecialRangexRangePool);
    }
}

void BusyLevelFrame(benchmark::State& state, bool draw) {
    log::SetConsoleLevel(log::Level::Error);
    auto clock = std::make_shared<FakeClock>();
    auto previous = Clock::SetCurrent(clock);
    random::Seed(2024);
    {
        Engine engine;
        auto& pres = runner::InstallPresentation(engine);
        services::StartupServices s;
        s.player = std::make_shared<test::FakePlayer>();
        s.lives = std::make_shared<test::FakeLives>();
        s.lobby = std::make_shared<placeholders::Lobby>();
        auto installed = services::StartupServices::Install(std::move(s));
        BusyLevel level;
        level.game = BuildScene();
        level.board = level.game->board;
        engine.Frame(1.0 / 60);
        StartLevel(level, *clock, engine);
        // Into the rhythm of taps before measuring.
        for (int i = 0; i < 120; ++i) Step(level, *clock, engine);
        level = BusyLevel{level.game, level.board};
        if (draw) pres.RenderNow();
        for (auto _ : state) {
            Step(level, *clock, engine);
            if (draw) benchmark::DoNotOptimize(pres.RenderNow().Data());
        }
        state.counters["busy frames %"] =
            level.frames ? 100.0 * static_cast<double>(level.busyFrames) / static_cast<double>(level.frames) : 0.0;
        state.counters["falling or popping blocks/frame"] =
            level.frames ? static_cast<double>(level.movingBlocks) / static_cast<double>(level.frames) : 0.0;
        state.counters["shown effects/frame"] =
            level.frames ? static_cast<double>(level.shownEffects) / static_cast<double>(level.frames) : 0.0;
        state.SetLabel("9 x 9, one food, a tap whenever the board takes one");
    }
    Clock::SetCurrent(previous);
}

void BM_BusyLevelFrame(benchmark::State& state) { BusyLevelFrame(state, false); }
void BM_BusyLevelFrameDrawn(benchmark::State& state) { BusyLevelFrame(state, true); }

}  // namespace

BENCHMARK(BM_BusyLevelFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyLevelFrameDrawn)->Unit(benchmark::kMillisecond);
