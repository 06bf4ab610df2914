/*
 * Fills a picture bank with named sprites and checks which one each lookup returns, comparing
 * names rather than pixels. Lookups by food id, block index, clear condition, decoration, reward
 * and item read the arrays that the fixture fills before each test. Food, decoration and reward
 * lookups end in the shared placeholder when they find no picture, while block halves, clear
 * conditions and items end in a null sprite. Two service hooks, for downloaded dishes and
 * decoration categories, are replaced inside the tests that need them. Decoration templates and
 * letter box colours are checked separately at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "support/EngineHarness.h"
#include "ui/UiServices.h"
#include "ui/common/CommonResource.h"

namespace mw::test {
namespace {

using R = CommonResource;

// Sets the name and nothing else, because the name is what the expectations compare.
render::SpriteRef Sprite(const std::string& name) {
    auto s = std::make_shared<render::Sprite>();
    s->name = name;
    return s;
}
// Numbers start at 0, so a sprite's name carries its array index: Sprites("food", 40) gives food0
// to food39.
std::vector<render::SpriteRef> Sprites(const std::string& prefix, int n) {
    std::vector<render::SpriteRef> out;
    for (int i = 0; i < n; ++i) out.push_back(Sprite(prefix + std::to_string(i)));
    return out;
}
// Turns null into readable text, so an expectation can tell a missing sprite from the placeholder.
std::string NameOf(const render::SpriteRef& s) { return s ? s->name : "(nothing)"; }

// GoogleTest builds a new fixture for each test, so a test may shrink an array without affecting
// the next one.
class ArtBank : public EngineTest {
protected:
    void SetUp() override {
        bank = GameObject::Create("CommonResource")->AddComponent<CommonResource>();
        // The fallback picture has a name no array uses, so getting it back proves that the
        // fallback path ran.
        bank->spritePublicRect = Sprite("placeholder");
        bank->arrSpriteFoodIcon = Sprites("food", 40);
        bank->arrSpriteLeftBlock = Sprites("left", 3);
        bank->arrSpriteRightBlock = Sprites("right", 3);
        bank->arrSpriteBringDown = Sprites("bringdown", 2);
        // Each entry is first id, last id, picture, with both ends included. The first two overlap
        // from 5005 to 5010 on purpose, so 5007 shows that the earlier entry wins.
        bank->arrClearConditionSprite = {{5001, 5010, Sprite("goalA")}, {5005, 5020, Sprite("goalB")}, {2001, 2999, Sprite("buried")}};
        bank->arrSpriteFoodDeco = Sprites("foodDeco", 3);
        bank->arrSpriteCusionDeco = Sprites("cushion", 3);
        bank->arrSpriteTowerDeco = Sprites("tower", 5);
        bank->arrSpriteWindowViewDeco = Sprites("window", 2);
        bank->arrSpriteRugDeco = Sprites("rug", 2);
        bank->arrTemplateFoodDeco = {"FoodDeco1", "FoodDeco2"};
        bank->arrTemplateCusionDeco = {"Cushion101"};
        bank->arrTemplateCatTowerDeco = {"CatTower501"};
        // The order matters because rewards are turned into positions here: boosters 1 to 3 take
        // indexes 0 to 2, and items 101 to 104 take indexes 3 to 6.
        bank->arrSpriteItem = {Sprite("LINE"), Sprite("RANGE"), Sprite("COLOR"), Sprite("HAMMER"), Sprite("CUTTER"),
                               Sprite("STONE_MORTAR"), Sprite("CHANGE_PLACE")};
        bank->arrGoodsIcon = {Sprite("heart"), Sprite("coin"), Sprite("credit")};
    }
    CommonResource* bank = nullptr;
    // Starts each test with no hooks set. It is a member, so it is in place before SetUp runs.
    const Scoped<UiServices> services = UiServices::Install({});
};

TEST_F(ArtBank, FoodIconsAreBuiltInBelowFortyAndDownloadedFromThere) {
    std::vector<int32_t> asked;
    // Records each id it is asked for and has a picture for dish 40 alone, so 41 plays a dish that
    // was not downloaded.
    UiServices::Get().downloadedDishSprite = [&](int32_t dish) -> render::SpriteRef {
        asked.push_back(dish);
        return dish == 40 ? Sprite("Intro_041 level ball") : nullptr;
    };
    EXPECT_EQ(NameOf(bank->GetFoodIcon(-1)), "placeholder");
    EXPECT_EQ(NameOf(bank->GetFoodIcon(0)), "food0");
    EXPECT_EQ(NameOf(bank->GetFoodIcon(39)), "food39");
    EXPECT_EQ(NameOf(bank->GetFoodIcon(40)), "Intro_041 level ball");
    EXPECT_EQ(NameOf(bank->GetFoodIcon(41)), "placeholder");  // its bundle is not on the device
    // Also proves that -1, 0 and 39 were answered without asking the download hook.
    EXPECT_THAT(asked, ::testing::ElementsAre(40, 41));

    bank->arrSpriteFoodIcon.resize(30);  // fewer icons made than the range
    EXPECT_EQ(NameOf(bank->GetFoodIcon(35)), "placeholder");
    // With no hook set, a downloaded id has to fall back to the placeholder instead of calling an
    // empty function.
    UiServices::Get().downloadedDishSprite = nullptr;
    EXPECT_EQ(NameOf(bank->GetFoodIcon(45)), "placeholder");
}

TEST_F(ArtBank, LookupsByCodeIdAndKind) {
    struct Case {
        const char* what;
        render::SpriteRef got;
        const char* want;
    };
    // Has to be set before the table below, whose lookups run while it is being built. A
    // decoration reward carries just an id, so its category comes from here: 205 is a TOWER and
    // becomes tower4, while 9999 has no category and gets the placeholder.
    UiServices::Get().decoCategoryOf = [](int32_t id) { return id >= 201 && id <= 298 ? R::DecoCategory::TOWER : R::DecoCategory::NONE; };
    // Decoration ids count from the start of their category's range: cushion 103 is index 2 from
    // 101, and rug 10202 is index 1 from 10201.
    const std::vector<Case> cases = {
        {"left half", bank->GetLeftBlockSprite(2), "left2"},
        {"left half past the end", bank->GetLeftBlockSprite(3), "(nothing)"},
        {"right half below 0", bank->GetRightBlockSprite(-1), "(nothing)"},
        {"bring-down 6001", bank->GetClearConditionSprite(6001), "bringdown0"},
        {"bring-down 6002", bank->GetClearConditionSprite(6002), "bringdown1"},
        {"bring-down beyond the pictures", bank->GetClearConditionSprite(6500), "(nothing)"},
        {"two ranges: the first", bank->GetClearConditionSprite(5007), "goalA"},
        {"second range only", bank->GetClearConditionSprite(5015), "goalB"},
        {"range ends included", bank->GetClearConditionSprite(2999), "buried"},
        {"no range", bank->GetClearConditionSprite(4001), "(nothing)"},
        {"deco food 1", bank->GetDecoSprite(R::DecoCategory::FOOD, 1), "foodDeco0"},
        {"deco cushion 103", bank->GetDecoSprite(R::DecoCategory::CUSION, 103), "cushion2"},
        {"deco window 10001", bank->GetDecoSprite(R::DecoCategory::WINDOW_VIEW, 10001), "window0"},
        {"deco rug 10202", bank->GetDecoSprite(R::DecoCategory::RUG, 10202), "rug1"},
        {"deco past its pictures", bank->GetDecoSprite(R::DecoCategory::FOOD, 50), "placeholder"},
        {"deco of no category", bank->GetDecoSprite(R::DecoCategory::NONE, 1), "placeholder"},
        {"deco toy without pictures", bank->GetDecoSprite(R::DecoCategory::TOY, 301), "placeholder"},
        {"reward heart", bank->GetRewardSprite(R::RewardType::HEART, 0), "heart"},
        {"reward coin", bank->GetRewardSprite(R::RewardType::COIN, 0), "coin"},
        {"reward credit", bank->GetRewardSprite(R::RewardType::CREDIT, 0), "credit"},
        {"reward booster 1", bank->GetRewardSprite(R::RewardType::BOOSTER, 1), "LINE"},
        {"reward booster 3", bank->GetRewardSprite(R::RewardType::BOOSTER, 3), "COLOR"},
        {"reward item 101", bank->GetRewardSprite(R::RewardType::ITEM, 101), "HAMMER"},
        {"reward item 104", bank->GetRewardSprite(R::RewardType::ITEM, 104), "CHANGE_PLACE"},
        {"reward item from a bad reply", bank->GetRewardSprite(R::RewardType::ITEM, 5000), "placeholder"},
        {"reward booster 0", bank->GetRewardSprite(R::RewardType::BOOSTER, 0), "placeholder"},
        {"reward deco 205", bank->GetRewardSprite(R::RewardType::DECO, 205), "tower4"},
        {"reward deco unknown id", bank->GetRewardSprite(R::RewardType::DECO, 9999), "placeholder"},
        {"reward advert", bank->GetRewardSprite(R::RewardType::AD, 1), "placeholder"},
        {"reward none", bank->GetRewardSprite(R::RewardType::NONE, 1), "placeholder"},
        {"item LINE", bank->GetItemSprite(R::ItemKind::LINE), "LINE"},
        {"item STONE_MORTAR", bank->GetItemSprite(R::ItemKind::STONE_MORTAR), "STONE_MORTAR"},
        {"item 4", bank->GetItemSprite(4), "(nothing)"},
        {"item 100", bank->GetItemSprite(100), "(nothing)"},
    };
    for (const Case& c : cases) EXPECT_EQ(NameOf(c.got), c.want) << c.what;

    // HAMMER at index 3 is now the last icon, so CHANGE_PLACE at index 6 is out of range. The item
    // lookup answers null, and the reward lookup turns the same gap into the placeholder.
    bank->arrSpriteItem.resize(4);  // a bank with fewer icons than kinds
    EXPECT_EQ(NameOf(bank->GetItemSprite(R::ItemKind::CHANGE_PLACE)), "(nothing)");
    EXPECT_EQ(NameOf(bank->GetRewardSprite(R::RewardType::ITEM, 104)), "placeholder");
}

TEST_F(ArtBank, DecorationTemplatesByIdRange) {
    // The first id of a range takes the first template, so 2 gives FoodDeco2, while 3 runs past
    // the two food templates. Ids without a template, negative ones included, give an empty
    // string.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {1, "FoodDeco1"}, {2, "FoodDeco2"}, {3, ""},  {0, ""},    {100, ""}, {101, "Cushion101"},
        {501, "CatTower501"}, {301, ""}, {600, ""}, {10001, ""}, {-5, ""},
    };
    for (const auto& [id, want] : cases) EXPECT_EQ(bank->GetDecoTemplate(id), want) << id;
}

TEST_F(ArtBank, LetterBoxesTakeTheLevelsCreamInALevel) {
    GameObject* top = GameObject::Create("Top");
    GameObject* bottom = GameObject::Create("Bottom");
    // The fixture leaves both images unset, so they are attached here before the colour is
    // changed.
    bank->imageTopLetterBox = top->AddComponent<ui::Image>();
    bank->imageBottomLetterBox = bottom->AddComponent<ui::Image>();
    bank->SetLetterBoxColor(true);
    // Colour channels run from 0 to 1, so the 8-bit values 253, 249 and 219 are divided by 255.
    const render::Color cream{253.0f / 255.0f, 249.0f / 255.0f, 219.0f / 255.0f, 1};
    EXPECT_EQ(bank->imageTopLetterBox->color(), cream);
    EXPECT_EQ(bank->imageBottomLetterBox->color(), cream);
    // Both bars are cream at this point, so white afterwards shows that leaving a level really
    // resets them.
    bank->SetLetterBoxColor(false);
    EXPECT_EQ(bank->imageTopLetterBox->color(), render::Color::White());
    EXPECT_EQ(bank->imageBottomLetterBox->color(), render::Color::White());
}

}  // namespace
}  // namespace mw::test
