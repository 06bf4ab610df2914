#pragma once
// The bank of shared pictures and object templates: block colour halves, special and goal icons,
// food and decoration pictures, item and goods icons, the block, tile and goal-icon templates, the
// chef's animators, the mini-game and tutorial templates, and the letter-box bars. Filled by the
// scene, read-only afterwards. Templates are template ids (see Templates).
//
// Every lookup checks its index: an id or kind outside what the arrays hold answers the
// placeholder or nothing, as each lookup says, never a read past an array.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Sprite.h"
#include "shell/SingletonForSceneObject.h"

namespace mw {
namespace ui {
class Image;
}

class CommonResource : public SingletonForSceneObject<CommonResource> {
public:
    // An entry serves every map code from its minimum to its maximum, both included.
    struct ClearConditionSprite {
        int32_t eMapDataMin = 0;
        int32_t eMapDataMax = 0;
        render::SpriteRef sprite;
    };

    // Values of the callers' enumerations that the lookups take.
    struct RewardType {  // E_RewardType
        static constexpr int32_t NONE = 0, HEART = 1, COIN = 2, CREDIT = 3, BOOSTER = 4, ITEM = 5, DECO = 6, AD = 7;
    };
    struct DecoCategory {  // LobbyDecoInfo.E_Category
        static constexpr int32_t NONE = -1, FOOD = 0, CUSION = 1, TOWER = 2, TOY = 3, BOX = 4, CAT_TOWER = 5,
                                 WINDOW_VIEW = 100, CURTAIN = 101, RUG = 102;
    };
    struct ItemKind {  // ItemInfo.E_Type
        static constexpr int32_t LINE = 1, RANGE = 2, COLOR = 3, HAMMER = 101, CUTTER = 102, STONE_MORTAR = 103,
                                 CHANGE_PLACE = 104;
    };
    static constexpr int32_t BUILT_IN_FOOD_ICONS = 40;
    static constexpr int32_t BRING_DOWN_FIRST = 6001;
    static constexpr int32_t BRING_DOWN_LAST = 6999;

    render::SpriteRef spritePublicRect;
    std::vector<std::string> arrTemplateCharacterAnimation;
    std::vector<render::SpriteRef> arrSpriteLeftBlock, arrSpriteRightBlock;
    std::vector<render::SpriteRef> arrSpriteBringDown;
    std::vector<ClearConditionSprite> arrClearConditionSprite;
    std::vector<render::SpriteRef> arrSpriteFoodPackage;
    std::vector<render::SpriteRef> arrSpriteFoodIcon;
    std::string templateRoomDecoItem = "RoomDecoItem";
    std::vector<render::SpriteRef> arrSpriteFoodDeco, arrSpriteCusionDeco, arrSpriteTowerDeco, arrSpriteToyDeco,
        arrSpriteBoxDeco, arrSpriteCatTowerDeco, arrSpriteWindowViewDeco, arrSpriteCurtainDeco, arrSpriteRugDeco;
    std::vector<std::string> arrTemplateFoodDeco, arrTemplateCusionDeco, arrTemplateTowerDeco, arrTemplateToyDeco,
        arrTemplateBoxDeco, arrTemplateCatTowerDeco;
    std::vector<render::SpriteRef> arrSpriteSpecial;
    std::string block = "Block";
    std::string tile = "Tile";
    std::string blockUI = "BlockUI";
    std::string templateMiniGame = "MiniGame";
    std::string templateTutorial = "TutorialManager";
    render::SpriteRef spriteZibstagramVideoPrologueIcon;
    Ref<ui::Image> imageTopLetterBox, imageBottomLetterBox;
    // Slots LINE, RANGE, COLOR, HAMMER, CUTTER, STONE_MORTAR, CHANGE_PLACE.
    std::vector<render::SpriteRef> arrSpriteItem;
    // Slots heart, coin, credit.
    std::vector<render::SpriteRef> arrGoodsIcon;

    // Below 0 the placeholder; below 40 a built-in icon; from 40 the level-ball picture of the
    // dish's downloaded intro bundle (the placeholder when it is not on the device).
    render::SpriteRef GetFoodIcon(int32_t dishIndex) const;
    render::SpriteRef GetLeftBlockSprite(int32_t colour) const;
    render::SpriteRef GetRightBlockSprite(int32_t colour) const;
    // Bring-down codes 6001-6999 by code; any other code the first entry whose range holds it.
    render::SpriteRef GetClearConditionSprite(int32_t mapCode) const;
    // The object template of a placeable decoration id; empty for any other id.
    std::string GetDecoTemplate(int32_t decoId) const;
    render::SpriteRef GetDecoSprite(int32_t category, int32_t decoId) const;
    render::SpriteRef GetRewardSprite(int32_t rewardType, int32_t rewardIndex) const;
    render::SpriteRef GetItemSprite(int32_t itemKind) const;
    // The level's cream in a level, white outside.
    void SetLetterBoxColor(bool inLevel);
};

}  // namespace mw
