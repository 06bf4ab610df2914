// The level's popups, the banner and the top goods bar draw the pictures the build makes: every sprite
// their templates ask for has a picture, the clear popup's cat shows the picture of the state it plays,
// and without the pictures the same screens build flat, each missing name logged once.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/topbar/TopGoodsUI.h"
#include "level/popup/LevelPopupTemplates.h"
#include "level/popup/PopupGameLevel.h"
#include "level/result/PopupLevelClear.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "support/EngineHarness.h"
#include "support/TestPaths.h"

namespace mw {
// The result popups' factories (level/result/ResultTemplates.cpp).
GameObject* BuildPopupClearFinale(GameObject* parent);
GameObject* BuildPopupLevelClear(GameObject* parent);
GameObject* BuildPopupFailContinue(GameObject* parent);
GameObject* BuildPopupLeaveGame(GameObject* parent);
}  // namespace mw

namespace mw::test {
namespace {

namespace fs = std::filesystem;

// Pairs a screen's name with the function that builds it under a given parent and returns its
// root. The name has to match Part::screen in the test of the parts.
struct Screen {
    const char* name;
    std::function<GameObject*(GameObject*)> build;
};

// The list is made at the first call and shared after that. The top goods bar needs a lambda
// because its builder returns a component, not the GameObject the others return.
const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens = {
        {"PopupGameLevel", BuildPopupGameLevel},
        {"PopupLevelStart", BuildPopupLevelStart},
        {"PopupClearFinale", BuildPopupClearFinale},
        {"PopupLevelClear", BuildPopupLevelClear},
        {"PopupFailContinue", BuildPopupFailContinue},
        {"PopupLeaveGame", BuildPopupLeaveGame},
        {"TopGoodsUI", [](GameObject* parent) { return BuildTopGoodsUI(parent)->gameObject(); }},
    };
    return screens;
}

// Visits the object first and then its children, inactive ones included, since nothing here looks
// at the active flag. The path passed on starts with the root's own name and serves the failure
// messages; the paths ImageAt takes begin below the root.
void ForEachImage(GameObject* go, const std::function<void(const std::string&, ui::Image*)>& f,
                  const std::string& path = "") {
    const std::string here = path.empty() ? go->name() : path + "/" + go->name();
    if (auto* image = go->GetComponent<ui::Image>()) f(here, image);
    for (size_t i = 0; i < go->transform()->childCount(); ++i) ForEachImage(go->transform()->GetChild(i)->gameObject(), f, here);
}

// Null both when the path leads nowhere and when the object there has no Image.
ui::Image* ImageAt(GameObject* root, const std::string& path) {
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<ui::Image>() : nullptr;
}

// Empty when the object, its Image or the sprite is absent, so an empty result alone does not tell
// which of the three it was.
std::string SpriteOf(GameObject* root, const std::string& path) {
    ui::Image* image = ImageAt(root, path);
    return image && image->sprite() ? image->sprite()->name : std::string();
}

class PopupArt : public EngineTest {
protected:
    void SetUp() override {
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }
    // The sprite library is one instance for the whole process, so folders set by one test would
    // still be in force in the next.
    void TearDown() override { render::SpriteLibrary::Instance().SetFolders({}); }
    // Points the sprite library at the build's pictures; false when the build made none.
    bool UseBuiltArt() {
        const fs::path sprites = fs::path(TestBinaryDir()) / "package" / "content" / "sprites";
        // One frame picture stands for the whole set: if it is there, the art step is taken to
        // have run, and a single picture missing beside it fails the tests instead of skipping
        // them.
        if (!fs::exists(sprites / "popup_game_level_frame.png")) return false;
        render::SpriteLibrary::Instance().SetFolders({sprites.string()});
        return true;
    }
    GameObject* canvas = nullptr;
};

TEST_F(PopupArt, EverySpriteTheScreensAskForHasItsPicture) {
    if (!UseBuiltArt()) GTEST_SKIP() << "built without the art step (MW_BUILD_ART=OFF)";
    for (const Screen& screen : Screens()) {
        SCOPED_TRACE(screen.name);
        GameObject* root = screen.build(canvas);
        int drawn = 0;
        ForEachImage(root, [&](const std::string& path, ui::Image* image) {
            // An Image without a sprite is a plain coloured area and asks for no picture, so it is
            // passed over.
            if (!image->sprite()) return;
            EXPECT_TRUE(image->sprite()->picture) << path << " asks for \"" << image->sprite()->name << "\", which has no picture";
            drawn += image->sprite()->picture != nullptr;
        });
        // Without this a screen that asked for no sprites at all would pass, because the loop
        // above would have had nothing to check.
        EXPECT_GT(drawn, 0);
    }
    // Looks at the log as well as the images, which also catches a name that was asked for while
    // building but is held by no image at the end.
    EXPECT_FALSE(harness.Logged(log::Level::Info, "no picture"));
}

TEST_F(PopupArt, ThePartsTakeThePicturesOfTheirOwnNames) {
    if (!UseBuiltArt()) GTEST_SKIP() << "built without the art step (MW_BUILD_ART=OFF)";
    // One expected sprite: the screen's name as in Screens(), the path below its root, and the
    // sprite's name.
    struct Part {
        const char* screen;
        const char* path;
        const char* sprite;
    };
    const Part parts[] = {
        {"PopupGameLevel", "Panel", "popup_game_level_frame"},
        {"PopupGameLevel", "Panel/ButtonX", "popup_game_level_button_x"},
        {"PopupGameLevel", "Panel/GameLevelStart/ButtonStart", "popup_game_level_button_start"},
        {"PopupGameLevel", "Panel/GameLevelStart/Mode1", "popup_game_level_mode_1"},
        {"PopupGameLevel", "Panel/GameLevelStart/GameLevelProgress/Tab0/On", "popup_game_level_progress_tab_on"},
        {"PopupGameLevel", "Panel/GameLevelStart/GameLevelProgress/Tab2/Off", "popup_game_level_progress_tab_off"},
        {"PopupGameLevel", "Panel/GameLevelStart/GameLevelProgress/Steps4/Step3", "popup_game_level_progress_step"},
        {"PopupGameLevel", "Panel/GameLevelStart/GameLevelProgress/Steps4/Step3/Check", "popup_game_level_progress_check"},
        {"PopupGameLevel", "Panel/GameLevelStart/GameLevelProgress/Steps5/Step0/Cat", "popup_game_level_progress_cat"},
        {"PopupGameLevel", "Panel/GameLevelFail/ButtonRestart", "popup_game_level_button_restart"},
        {"PopupGameLevel", "Panel/GameLevelFail/RestartAndSkip/ButtonLevelSkip", "popup_game_level_button_skip"},
        {"PopupGameLevel", "Panel/CatLeg", "popup_game_level_cat_leg"},
        {"PopupLevelStart", "Cat/Banner", "popup_level_start_banner"},
        {"PopupLevelStart", "Cat/Face", "popup_level_start_cat"},
        {"PopupClearFinale", "IngredientsPreparation", "popup_clear_finale_ingredients_preparation"},
        {"PopupClearFinale", "Cooking", "popup_clear_finale_cooking"},
        {"PopupClearFinale", "Plating", "popup_clear_finale_plating"},
        {"PopupLevelClear", "Body/Panel", "popup_level_clear_frame"},
        {"PopupLevelClear", "Body/Cat/Sleep", "popup_level_clear_cat_sleep"},
        {"PopupLevelClear", "Body/Cat/WakeUp", "popup_level_clear_cat_wakeup"},
        {"PopupLevelClear", "Body/AdOffer/ButtonAD", "popup_level_clear_button_ad"},
        {"PopupLevelClear", "Body/InterstitialAD", "popup_level_clear_ad_notice"},
        {"PopupLevelClear", "Body/ButtonNext", "popup_level_clear_button_next"},
        {"PopupFailContinue", "Body/Panel", "popup_fail_continue_frame"},
        {"PopupFailContinue", "Body/ButtonX", "popup_fail_continue_button_x"},
        {"PopupFailContinue", "Body/MoveMode/Icon", "popup_fail_continue_move"},
        {"PopupFailContinue", "Body/TimeMode/Icon", "popup_fail_continue_time"},
        {"PopupFailContinue", "Body/ButtonContinueCoin", "popup_fail_continue_button_coin"},
        {"PopupFailContinue", "Body/ButtonContinueAD", "popup_fail_continue_button_ad"},
        {"PopupLeaveGame", "Body/Panel", "popup_leave_game_frame"},
        {"PopupLeaveGame", "Body/ButtonX", "popup_leave_game_button_x"},
        {"PopupLeaveGame", "Body/ButtonLeave", "popup_leave_game_button_leave"},
        {"PopupLeaveGame", "Body/ButtonRestart", "popup_leave_game_button_restart"},
        {"PopupLeaveGame", "Body/ButtonContinue", "popup_leave_game_button_continue"},
        {"TopGoodsUI", "Bar/Heart/IconHeart", "icon_heart"},
        {"TopGoodsUI", "Bar/Coin/IconCoin", "icon_coin"},
        {"TopGoodsUI", "Bar/Credit/IconCredit", "icon_credit"},
        {"TopGoodsUI", "Bar/Coin/ButtonAddCoin", "icon_plus"},
        {"TopGoodsUI", "Bar/ButtonOption", "icon_settings"},
    };
    for (const Screen& screen : Screens()) {
        GameObject* root = screen.build(canvas);
        for (const Part& part : parts) {
            // Made a string so that the text is compared; two const char* would compare addresses.
            // A part whose screen name matches no entry in Screens() is skipped without a failure,
            // so keep the two lists in step.
            if (std::string(part.screen) != screen.name) continue;
            SCOPED_TRACE(std::string(part.screen) + "/" + part.path);
            EXPECT_EQ(SpriteOf(root, part.path), part.sprite);
            // A picture draws untinted.
            if (ui::Image* image = ImageAt(root, part.path)) EXPECT_EQ(image->color(), render::Color::White());
        }
    }
}

TEST_F(PopupArt, TheClearPopupsCatShowsThePictureOfTheStateItPlays) {
    if (!UseBuiltArt()) GTEST_SKIP() << "built without the art step (MW_BUILD_ART=OFF)";
    GameObject* root = BuildPopupLevelClear(canvas);
    root->SetActive(true);
    // Gives the Animator frames to apply its first state. No Play has been called yet, so the
    // checks below also pin sleeping as the state the cat starts in.
    harness.Step(2);
    GameObject* sleep = root->transform()->Find("Body/Cat/Sleep")->gameObject();
    GameObject* wake = root->transform()->Find("Body/Cat/WakeUp")->gameObject();
    auto* cat = root->transform()->Find("Body/Cat")->gameObject()->GetComponent<anim::Animator>();
    ASSERT_TRUE(cat);
    EXPECT_TRUE(sleep->activeSelf());
    EXPECT_FALSE(wake->activeSelf());
    cat->Play(PopupLevelClear::CAT_WAKE_UP);
    harness.Step(2);
    EXPECT_FALSE(sleep->activeSelf());
    EXPECT_TRUE(wake->activeSelf());
    // The waking state ends where it is (it does not loop) and the cat stays awake.
    harness.Step(60);
    EXPECT_TRUE(wake->activeSelf());
    // Goes back the other way, to show that each state sets both pictures and does not rely on
    // what the other one left behind.
    cat->Play(PopupLevelClear::CAT_SLEEP);
    harness.Step(2);
    EXPECT_TRUE(sleep->activeSelf());
    EXPECT_FALSE(wake->activeSelf());
}

TEST_F(PopupArt, WithoutThePicturesTheScreensDrawFlatAndEachMissingNameIsLoggedOnce) {
    // The process id keeps test processes running side by side from sharing this folder, which one
    // of them would delete while another still used it.
    const fs::path empty = fs::temp_directory_path() / ("mw-popup-art-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    render::SpriteLibrary::Instance().SetFolders({empty.string()});
    // The second round asks for every name again. With one round, a library that logged at each
    // request could still pass for any name that is asked for just once.
    for (int round = 0; round < 2; ++round)
        for (const Screen& screen : Screens()) {
            SCOPED_TRACE(screen.name);
            GameObject* root = screen.build(canvas);
            ForEachImage(root, [&](const std::string& path, ui::Image* image) {
                // A sprite without a picture still exists and carries its name, so the picture is
                // what has to be null, not the sprite.
                if (image->sprite()) EXPECT_FALSE(image->sprite()->picture) << path;
            });
        }
    fs::remove_all(empty);

    // The frames keep their flat panels with the edge around them.
    GameObject* clear = BuildPopupLevelClear(canvas);
    // With the art in place this same path holds popup_level_clear_frame. Here the panel has to
    // have no named sprite and a colour other than white, since white is the tint kept for
    // pictures.
    EXPECT_EQ(SpriteOf(clear, "Body/Panel"), "");
    EXPECT_NE(ImageAt(clear, "Body/Panel")->color(), render::Color::White());
    EXPECT_TRUE(clear->transform()->Find("Body/Edge")->gameObject()->activeSelf());
    // The advert buttons carry their "AD" mark where no picture draws one.
    EXPECT_TRUE(clear->transform()->Find("Body/AdOffer/ButtonAD/AdTag"));

    // Each name the screens asked for and found no picture of is logged once, however often it is asked.
    std::multiset<std::string> logged;
    // Cuts the name out from between the quotes: an entry containing no picture for "icon_heart"
    // gives icon_heart. Other entries are skipped. The multiset keeps repeats, so a name logged
    // twice counts 2, which a plain set would hide.
    for (const log::Entry& e : harness.logEntries()) {
        const std::string marker = "no picture for \"";
        const size_t at = e.text.find(marker);
        if (at == std::string::npos) continue;
        const size_t from = at + marker.size();
        logged.insert(e.text.substr(from, e.text.find('"', from) - from));
    }
    // (A build without the art may have reported these names in an earlier test of the same process.)
    if (fs::exists(fs::path(TestBinaryDir()) / "package" / "content" / "sprites" / "popup_game_level_frame.png"))
        for (const char* name : {"popup_game_level_frame", "popup_level_clear_frame", "popup_level_start_banner", "icon_heart"})
            EXPECT_EQ(logged.count(name), 1u) << name;
    // Checks for repeats only among the names that were logged, so it also holds when an earlier
    // test had already reported some and they are absent here. The named list above is what
    // demands that certain names do appear.
    for (const std::string& name : logged) EXPECT_EQ(logged.count(name), 1u) << name;
}

}  // namespace
}  // namespace mw::test
