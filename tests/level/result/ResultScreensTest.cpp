// Each result popup drawn headless over a level: its panel, buttons and amounts must be on the picture.
// The pictures are kept in the build folder (level-screens/) for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "ResultFixture.h"
#include "data/player/UserInfo.h"
#include "platform/render/Image.h"
#include "support/TestPaths.h"

namespace mw::test {
namespace {

class ResultScreens : public ResultTest {
protected:
    void SetUp() override {
        ResultTest::SetUp();
        runner::UseContentFolder(TestSourceDir() + "/content");
        dir = TestBinaryDir() + "/level-screens";
        std::filesystem::create_directories(dir);
    }
    // The frame's colour at a design point from the screen's centre (y up), saved under name first.
    const render::Image& Shoot(const std::string& name) {
        const render::Image& frame = presentation->RenderNow();
        EXPECT_TRUE(frame.SavePng(dir + "/" + name + ".png")) << name;
        return frame;
    }
    static render::Color At(const render::Image& f, float x, float y) {
        return f.PixelColor(static_cast<int>(f.Width() * 0.5f + x), static_cast<int>(f.Height() * 0.5f - y));
    }
    static bool Near(const render::Color& a, const render::Color& b, float tol = 0.05f) {
        return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    }
    std::string dir;
};

// The pictures' main fills (content/art/popups): the frames' cream, the green, orange, red and advert buttons.
const render::Color kPanel{1.0f, 0.965f, 0.878f, 1};
const render::Color kGreen{0.478f, 0.816f, 0.29f, 1};
const render::Color kOrange{1.0f, 0.702f, 0.278f, 1};
const render::Color kRed{1.0f, 0.416f, 0.314f, 1};
const render::Color kAdvert{0.69f, 0.478f, 1.0f, 1};

TEST_F(ResultScreens, TheFinaleShowsTheBannerOfTheMode) {
    StartLevel(Game::E_GameMode::LEVEL);
    game->outcomePopups->ShowClearFinale(static_cast<int32_t>(Board::E_Mode::COOKING), [] {});
    Wait(0.5);
    const render::Image& f = Shoot("finale-cooking");
    EXPECT_TRUE(Near(At(f, -280, 80 - 40), kRed));  // the cooking ribbon
}

TEST_F(ResultScreens, TheClearPopupShowsTheCreditAndTheAdvertOffer) {
    StartLevel(Game::E_GameMode::LEVEL);
    game->outcomePopups->ShowLevelClear(25);
    Wait(1.5);
    const render::Image& f = Shoot("level-clear");
    EXPECT_TRUE(Near(At(f, -280, 300), kPanel));
    EXPECT_TRUE(Near(At(f, 68, -120), kAdvert));   // the advert button, between its amounts
    EXPECT_TRUE(Near(At(f, 150, -385), kGreen));  // the next button
}

TEST_F(ResultScreens, TheContinueOfferShowsThePriceAndTheAdvert) {
    StartLevel(Game::E_GameMode::LEVEL);
    game->outcomePopups->ShowFailContinue([](int32_t) {}, [] {});
    Wait(0.6);
    const render::Image& f = Shoot("fail-continue");
    EXPECT_TRUE(Near(At(f, -280, 300), kPanel));
    EXPECT_TRUE(Near(At(f, 150, -60), kGreen));    // the coin continue
    EXPECT_TRUE(Near(At(f, 150, -220), kAdvert));  // the advert continue
}

TEST_F(ResultScreens, TheQuitDialogShowsItsThreeWays) {
    StartLevel(Game::E_GameMode::LEVEL);
    game->outcomePopups->ShowLeaveGame();
    Wait(0.6);
    const render::Image& f = Shoot("leave-game");
    EXPECT_TRUE(Near(At(f, 130, 85), kRed));
    EXPECT_TRUE(Near(At(f, 130, -60), kOrange));
    EXPECT_TRUE(Near(At(f, 130, -205), kGreen));
}

}  // namespace
}  // namespace mw::test
