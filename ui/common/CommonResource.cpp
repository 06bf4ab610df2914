/*
 * Turns game codes such as dish indices, map codes, decoration ids and reward types into sprites
 * or template ids. Most lookups subtract the first id of a range and go through Slot, which
 * answers null for an index outside the array. Food, decoration and reward lookups replace a null
 * sprite with spritePublicRect, while block, clear-condition and item lookups pass the null on.
 * Downloaded dishes and decoration categories come from functions in UiServices, which may be
 * unset.
 */
#include "ui/common/CommonResource.h"

#include "platform/render/Color.h"
#include "platform/ui/Image.h"
#include "ui/UiServices.h"

namespace mw {

namespace {
// The pointer aims into the vector, so it holds only until the vector is resized.
template <class T>
const T* Slot(const std::vector<T>& array, int64_t index) {
    // The sign is tested before the cast to size_t, where -1 would become a huge index.
    if (index < 0 || index >= static_cast<int64_t>(array.size())) return nullptr;
    return &array[static_cast<std::size_t>(index)];
}
render::SpriteRef SpriteAt(const std::vector<render::SpriteRef>& array, int64_t index) {
    const render::SpriteRef* s = Slot(array, index);
    return s ? *s : nullptr;
}
}  // namespace

// An empty built-in slot gives the placeholder; the download is not tried for it.
render::SpriteRef CommonResource::GetFoodIcon(int32_t dishIndex) const {
    if (dishIndex < 0) return spritePublicRect;
    if (dishIndex < BUILT_IN_FOOD_ICONS) {
        render::SpriteRef s = SpriteAt(arrSpriteFoodIcon, dishIndex);
        return s ? s : spritePublicRect;
    }
    render::SpriteRef downloaded;
    // Calling an unset std::function throws, so it is tested first.
    if (const auto& load = UiServices::Get().downloadedDishSprite) downloaded = load(dishIndex);
    return downloaded ? downloaded : spritePublicRect;
}

render::SpriteRef CommonResource::GetLeftBlockSprite(int32_t colour) const { return SpriteAt(arrSpriteLeftBlock, colour); }
render::SpriteRef CommonResource::GetRightBlockSprite(int32_t colour) const { return SpriteAt(arrSpriteRightBlock, colour); }

// The bring-down range returns at once, so a missing slot there gives null without trying the
// table. Table bounds are inclusive and the first matching entry wins.
render::SpriteRef CommonResource::GetClearConditionSprite(int32_t mapCode) const {
    if (mapCode >= BRING_DOWN_FIRST && mapCode <= BRING_DOWN_LAST)
        return SpriteAt(arrSpriteBringDown, static_cast<int64_t>(mapCode) - BRING_DOWN_FIRST);
    for (const ClearConditionSprite& entry : arrClearConditionSprite)
        if (mapCode >= entry.eMapDataMin && mapCode <= entry.eMapDataMax) return entry.sprite;
    return nullptr;
}

// Slots count from the range's first id: 103 is slot 2 of its array. 100 picks the same array but
// gives index -1, hence an empty string, as does any id outside 1 to 599.
std::string CommonResource::GetDecoTemplate(int32_t decoId) const {
    const std::vector<std::string>* array = nullptr;
    int32_t first = 0;
    if (decoId >= 1 && decoId <= 99) {
        array = &arrTemplateFoodDeco;
        first = 1;
    } else if (decoId >= 100 && decoId <= 199) {
        array = &arrTemplateCusionDeco;
        first = 101;
    } else if (decoId >= 200 && decoId <= 299) {
        array = &arrTemplateTowerDeco;
        first = 201;
    } else if (decoId >= 300 && decoId <= 399) {
        array = &arrTemplateToyDeco;
        first = 301;
    } else if (decoId >= 400 && decoId <= 499) {
        array = &arrTemplateBoxDeco;
        first = 401;
    } else if (decoId >= 500 && decoId <= 599) {
        array = &arrTemplateCatTowerDeco;
        first = 501;
    }
    if (!array) return {};
    const std::string* id = Slot(*array, static_cast<int64_t>(decoId) - first);
    return id ? *id : std::string();
}

// The category alone picks the array and the id is not checked against it: rug 10203 is slot 2,
// and an id from a lower range goes negative and gives the placeholder.
render::SpriteRef CommonResource::GetDecoSprite(int32_t category, int32_t decoId) const {
    const std::vector<render::SpriteRef>* array = nullptr;
    int32_t first = 0;
    switch (category) {
        case DecoCategory::FOOD: array = &arrSpriteFoodDeco, first = 1; break;
        case DecoCategory::CUSION: array = &arrSpriteCusionDeco, first = 101; break;
        case DecoCategory::TOWER: array = &arrSpriteTowerDeco, first = 201; break;
        case DecoCategory::TOY: array = &arrSpriteToyDeco, first = 301; break;
        case DecoCategory::BOX: array = &arrSpriteBoxDeco, first = 401; break;
        case DecoCategory::CAT_TOWER: array = &arrSpriteCatTowerDeco, first = 501; break;
        case DecoCategory::WINDOW_VIEW: array = &arrSpriteWindowViewDeco, first = 10001; break;
        case DecoCategory::CURTAIN: array = &arrSpriteCurtainDeco, first = 10101; break;
        case DecoCategory::RUG: array = &arrSpriteRugDeco, first = 10201; break;
        default: return spritePublicRect;
    }
    render::SpriteRef s = SpriteAt(*array, static_cast<int64_t>(decoId) - first);
    return s ? s : spritePublicRect;
}

render::SpriteRef CommonResource::GetRewardSprite(int32_t rewardType, int32_t rewardIndex) const {
    render::SpriteRef s;
    switch (rewardType) {
        case RewardType::HEART: s = SpriteAt(arrGoodsIcon, 0); break;
        case RewardType::COIN: s = SpriteAt(arrGoodsIcon, 1); break;
        case RewardType::CREDIT: s = SpriteAt(arrGoodsIcon, 2); break;
        // Boosters and items share one array: booster 1 is slot 0, item 101 is slot 3, which
        // GetItemSprite uses for HAMMER. Widening first keeps the subtraction from overflowing.
        case RewardType::BOOSTER: s = SpriteAt(arrSpriteItem, static_cast<int64_t>(rewardIndex) - 1); break;
        case RewardType::ITEM: s = SpriteAt(arrSpriteItem, static_cast<int64_t>(rewardIndex) - 98); break;
        case RewardType::DECO: {
            const auto& categoryOf = UiServices::Get().decoCategoryOf;
            // Without a category function NONE is passed, which has no case in GetDecoSprite and
            // so gives the placeholder.
            return GetDecoSprite(categoryOf ? categoryOf(rewardIndex) : DecoCategory::NONE, rewardIndex);
        }
        default: break;
    }
    return s ? s : spritePublicRect;
}

render::SpriteRef CommonResource::GetItemSprite(int32_t itemKind) const {
    switch (itemKind) {
        case ItemKind::LINE: return SpriteAt(arrSpriteItem, 0);
        case ItemKind::RANGE: return SpriteAt(arrSpriteItem, 1);
        case ItemKind::COLOR: return SpriteAt(arrSpriteItem, 2);
        case ItemKind::HAMMER: return SpriteAt(arrSpriteItem, 3);
        case ItemKind::CUTTER: return SpriteAt(arrSpriteItem, 4);
        case ItemKind::STONE_MORTAR: return SpriteAt(arrSpriteItem, 5);
        case ItemKind::CHANGE_PLACE: return SpriteAt(arrSpriteItem, 6);
        default: return nullptr;
    }
}

void CommonResource::SetLetterBoxColor(bool inLevel) {
    const render::Color colour =
        inLevel ? render::Color{253.0f / 255.0f, 249.0f / 255.0f, 219.0f / 255.0f, 1.0f} : render::Color::White();
    // A bar whose image is null is skipped, and the other is still coloured.
    for (const Ref<ui::Image>& bar : {imageTopLetterBox, imageBottomLetterBox})
        if (ui::Image* image = bar.get()) image->SetColor(colour);
}

}  // namespace mw
