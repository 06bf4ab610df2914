// Each result popup drawn headless over a level: its panel, buttons and amounts must be on the picture.
// The pictures are kept in the build folder (level-screens/) for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ResultFixture.h"
#include "data/player/UserInfo.h"
#include "platform/render/Image.h"
#include "platform/render/Sprite.h"
#include "support/TestPaths.h"

namespace mw::test {
namespace {

struct Spot {
    float x, y;
    render::Color drawn, flat;
};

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
    // Whether the build made the popups' pictures (else they draw flat).
    static bool Drawn() {
        render::SpriteRef frame = render::SpriteLibrary::Instance().Get("popup_level_clear_frame");
        return frame && frame->picture;
    }
    void ExpectSpots(const render::Image& f, const std::vector<Spot>& spots) {
        const bool drawn = Drawn();
        for (const Spot& s : spots) {
            SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y) + (drawn ? " (pictures)" : " (flat)"));
            EXPECT_TRUE(Near(At(f, s.x, s.y), drawn ? s.drawn : s.flat));
        }
    }
    std::string dir;
};

// The main fills of the pictures (content/art/popups) and, in a build without them, of the flat panels.
const render::Color kPanel{1.0f, 0.965f, 0.878f, 1};
const render::Color kGreen{0.478f, 0.816f, 0.29f, 1};
const render::Color kOrange{1.0f, 0.702f, 0.278f, 1};
const render::Color kRed{1.0f, 0.416f, 0.314f, 1};
const render::Color kAdvert{0.69f, 0.478f, 1.0f, 1};
const render::Color kFlatPanel{1.0f, 0.97f, 0.90f, 1};
const render::Color kFlatGreen{0.45f, 0.72f, 0.32f, 1};
const render::Color kFlatOrange{0.96f, 0.55f, 0.18f, 1};
const render::Color kFlatCooking{0.90f, 0.42f, 0.22f, 1};

TEST_F(ResultScreens, TheFinaleShowsTheBannerOfTheMode) {
    StartLevel(Game::E_GameMode::LEVEL);
    game->outcomePopups->ShowClearFinale(static_cast<int32_t>(Board::E_Mode::COOKING), [] {});
    Wait(0.5);
    const render::Image& f = Shoot("finale-cooking");
    // The cooking ribbon below its highlight; flat, the band's edge above its stripe.
    if (Drawn()) ExpectSpots(f, {{-280, 80 - 40, kRed, kRed}});
    else ExpectSpots(f, {{-340, 80 + 130, kFlatCooking, kFlatCooking}});
}

TEST_F(ResultScreens, TheClearPopupShowsTheCreditAndTheAdvertOffer) {
    StartLevel(Game::E_GameMode::LEVEL);
    game->outcomePopups->ShowLevelClear(25);
    Wait(1.5);
    const render::Image& f = Shoot("level-clear");
    ExpectSpots(f, {{-280, 300, kPanel, kFlatPanel}, {150, -385, kGreen, kFlatGreen}});  // the next button
    // The advert button, between its amounts; flat, right of them.
    if (Drawn()) ExpectSpots(f, {{68, -120, kAdvert, kAdvert}});
    else ExpectSpots(f, {{240, -120, kFlatOrange, kFlatOrange}});
}

TEST_F(ResultScreens, TheContinueOfferShowsThePriceAndTheAdvert) {
    StartLevel(Game::E_GameMode::LEVEL);
    game->outcomePopups->ShowFailContinue([](int32_t) {}, [] {});
    Wait(0.6);
    const render::Image& f = Shoot("fail-continue");
    ExpectSpots(f, {{-280, 300, kPanel, kFlatPanel},
                    {150, -60, kGreen, kFlatGreen},       // the coin continue
                    {150, -220, kAdvert, kFlatOrange}});  // the advert continue
}

TEST_F(ResultScreens, TheQuitDialogShowsItsThreeWays) {
    StartLevel(Game::E_GameMode::LEVEL);
    game->outcomePopups->ShowLeaveGame();
    Wait(0.6);
    const render::Image& f = Shoot("leave-game");
    ExpectSpots(f, {{130, 85, kRed, kFlatOrange}, {130, -60, kOrange, kFlatOrange}, {130, -205, kGreen, kFlatGreen}});
}

}  // namespace
}  // namespace mw::test
