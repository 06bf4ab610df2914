/*
 * Builds the world each level test runs in and gives tests the means to drive it. SetUp installs
 * fake services and the content source, builds the scene tree and steps one frame with the level
 * hidden. Tests then start a level, wait until the board takes input, tap cells and step time
 * frame by frame.
 */
#include "LevelFixture.h"

#include <filesystem>

#include "data/asset/IAssetSource.h"
#include "data/asset/PackageFolderAssetSource.h"
#include "level/LevelScene.h"
#include "platform/runner/Presentation.h"
#include "platform/ui/Canvas.h"
#include "shell/util/UiParts.h"
#include "support/TestPaths.h"

namespace mw::test {

void LevelTest::SetUp() {
    runner::InstallPresentation(harness.engine());
    services::StartupServices s = MakeFakeServices();
    // These borrowed pointers must be taken here, because Install below moves s away.
    player = dynamic_cast<FakePlayer*>(s.player.get());
    lives = dynamic_cast<FakeLives*>(s.lives.get());
    lobby = dynamic_cast<placeholders::Lobby*>(s.lobby.get());
    popups = dynamic_cast<FakePopups*>(s.popups.get());
    s.levelScene = std::make_shared<LevelSceneService>();
    installed = services::StartupServices::Install(std::move(s));
    assets = InstallDataAssetSource(
        PackageFolderAssetSource::ForContentFolder(std::filesystem::path(TestSourceDir()) / "content"));

    GameObject* root = GameObject::Create("Container");
    GameObject* canvas = GameObject::Create("Canvas", root);
    canvas->AddComponent<ui::Canvas>();
    GameObject* scenes = uiparts::FullRect(canvas, "Scenes");
    GameObject* popupLayer = uiparts::FullRect(canvas, "Popups");
    services::SceneParts parts{root, canvas, scenes, popupLayer};
    game = BuildLevelScene(parts);
    board = game->board;
    lobby->PlaceInScene(parts);
    popups->PlaceInScene(parts);
    // As the start-up chain leaves things: the level scene hidden, the lobby showing.
    game->Hide();
    harness.Step(1);
}

void LevelTest::TearDown() {}

bool LevelTest::WaitForInput(int maxFrames) {
    return harness.StepUntil([this] { return board->touchEnabled() && board->IsAvailableNextMove(); }, maxFrames);
}

void LevelTest::Tap(int32_t x, int32_t y) {
    // A cell without a block ignores the tap silently, so a wrong coordinate shows up only in
    // later expectations.
    if (Block* b = board->GetBlock(x, y)) b->OnTouchRelease();
}

void LevelTest::Wait(double seconds) {
    // Adding 0.5 rounds to the nearest frame: with a 1/60 s step, 0.45 s makes 27 frames even if
    // the division lands just under.
    const int frames = static_cast<int>(seconds / harness.defaultDelta() + 0.5);
    harness.Step(frames);
}

}  // namespace mw::test
