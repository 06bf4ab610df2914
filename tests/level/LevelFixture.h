#pragma once
// The level scene as the game builds it, on a fresh engine with the fake start-up services: the board,
// the HUD, the loading cover and the lobby placeholder, the shipped maps readable by number.
#include <memory>

#include "board/Board.h"
#include "board/fixture/BoardFixture.h"
#include "data/asset/IAssetSource.h"
#include "level/Game.h"
#include "platform/core/Scoped.h"
#include "shell/services/Placeholders.h"
#include "support/EngineHarness.h"
#include "support/services/FakeServices.h"

namespace mw::test {

class LevelTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Steps frames until the board takes taps (or the budget runs out).
    bool WaitForInput(int maxFrames = 600);
    // A released tap on the block of a cell.
    void Tap(int32_t x, int32_t y);
    // Seconds of game time, in frames of the default step.
    void Wait(double seconds);

    EngineHarness harness;
    Scoped<services::StartupServices> installed;
    Scoped<std::shared_ptr<IAssetSource>> assets;
    Game* game = nullptr;
    Board* board = nullptr;
    FakePlayer* player = nullptr;
    FakeLives* lives = nullptr;
    placeholders::Lobby* lobby = nullptr;
    FakePopups* popups = nullptr;
};

}  // namespace mw::test
