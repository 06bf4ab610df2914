/*
 * Builds a goal's icon and switches it between two looks: a pair of halves for a colour code, one
 * picture for any other. Sprites come from the shared resource bank when it has them and otherwise
 * from the drawn art. The landing pop is two chained tweens, and a generation count shared with
 * the icon setter tells the tweens' callbacks whether their pop is still the current one. Create
 * has to run first, since the other methods use the image and transform pointers it fills in
 * without checking them.
 */
#include "level/goal/BlockUI.h"

#include <string>

#include "board/BlockArt.h"
#include "board/BoardServices.h"
#include "board/map/MapSettingInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/util/UiParts.h"
#include "ui/common/CommonResource.h"

namespace mw {

namespace {

constexpr float kIconSize = 80.0f;

// The lower bound is exclusive and the upper inclusive: a code equal to BASE_BLOCKS_ELEMENT_MIN is
// no colour goal, one equal to BASE_BLOCKS_ELEMENT_MAX is.
bool IsColourGoal(int32_t code) {
    return code > ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MIN) && code <= ToInt(E_MapData::BASE_BLOCKS_ELEMENT_MAX);
}

// The art bank's picture when it has one, else the drawn goal icon of the code's group.
render::SpriteRef GoalSprite(int32_t code) {
    if (CommonResource* bank = CommonResource::TryGet())
        if (render::SpriteRef s = bank->GetClearConditionSprite(code)) return s;
    // The bank is asked with the code as given, but the drawn icon is named by the normalised
    // code, so codes that normalise alike share one drawn picture.
    const int32_t normalised = ToInt(IBoardGoals::GetMapDataForClearCondition(static_cast<E_MapData>(code)));
    return render::SpriteLibrary::Instance().Get("goal_" + std::to_string(normalised));
}

void Fit(ui::Image* image, const render::SpriteRef& sprite, float width, float height) {
    image->SetSprite(sprite);
    image->SetColor(render::Color::White());
    // A missing sprite, or one without a size, has no native size to take, so the image gets the
    // caller's width and height instead.
    if (sprite && sprite->width > 0 && sprite->height > 0) {
        image->SetNativeSize();
    } else {
        image->rectTransform()->SetSizeDelta({width, height});
    }
}

}  // namespace

BlockUI* BlockUI::Create(GameObject* parent) {
    GameObject* root = uiparts::Rect(parent, "BlockUI", {kIconSize, kIconSize}, {0, 0});
    root->transform()->SetAsFirstSibling();
    BlockUI* icon = root->AddComponent<BlockUI>();
    GameObject* collect = uiparts::Rect(root, "Collect", {kIconSize, kIconSize}, {0, 0});
    icon->transCollect = collect->transform();
    icon->imageGimmick = uiparts::Panel(collect, "Gimmick", {kIconSize, kIconSize}, {0, 0}, render::Color::White());
    icon->imageLeft = uiparts::Panel(collect, "Left", {kIconSize / 2, kIconSize}, {0, 0}, render::Color::White());
    icon->imageRight = uiparts::Panel(collect, "Right", {kIconSize / 2, kIconSize}, {0, 0}, render::Color::White());
    return icon;
}

void BlockUI::SetCollectImage(E_MapData code) {
    const int32_t c = ToInt(code);
    const int32_t colour = IsColourGoal(c) ? MapSettingInfo::GetBlockType(code) : -1;
    render::SpriteRef left, right;
    if (colour >= 0) {
        if (CommonResource* bank = CommonResource::TryGet()) {
            left = bank->GetLeftBlockSprite(colour);
            right = bank->GetRightBlockSprite(colour);
        }
        // Each half falls back on its own, so a bank that has only one of them still ends up with
        // a pair.
        if (!left) left = blockart::GetLeftBlockSprite(colour);
        if (!right) right = blockart::GetRightBlockSprite(colour);
    }
    // Both halves are required: if either is still missing, a colour goal shows the single picture
    // rather than half a food.
    _bColour = left && right;
    imageGimmick->gameObject()->SetActive(!_bColour);
    imageLeft->gameObject()->SetActive(_bColour);
    imageRight->gameObject()->SetActive(_bColour);
    if (_bColour) {
        // Each half turns about its sprite's own pivot, so that the two meet at the icon's centre.
        imageLeft->rectTransform()->SetPivot({left->pivotX, left->pivotY});
        imageRight->rectTransform()->SetPivot({right->pivotX, right->pivotY});
        Fit(imageLeft, left, kIconSize / 2, kIconSize);
        Fit(imageRight, right, kIconSize / 2, kIconSize);
        imageLeft->rectTransform()->SetAnchoredPosition({0, 0});
        imageRight->rectTransform()->SetAnchoredPosition({0, 0});
    } else {
        Fit(imageGimmick, GoalSprite(c), kIconSize, kIconSize);
    }
    // A pop cut short by a new level leaves no icon half-grown.
    ++_nCollectGeneration;
    _bPlayingCollect = false;
    tween::Kill(transCollect);
    transCollect->SetLocalScale(1, 1, 1);
}

void BlockUI::PlayCollectAni() {
    // Each pop takes a new number. If a second pop starts during the first, say 2 after 1, a
    // callback holding 1 sees the mismatch and returns, so it can't shrink the icon or end the
    // newer pop early.
    const uint32_t generation = ++_nCollectGeneration;
    _bPlayingCollect = true;
    tween::Kill(transCollect);
    transCollect->SetLocalScale(1, 1, 1);
    // The icon may be destroyed while a tween runs, so the callbacks hold a Ref and test it
    // instead of using a bare this.
    Ref<BlockUI> self(this);
    tween::Scale(transCollect, COLLECT_SCALE, COLLECT_UP_SECONDS).OnComplete([self, generation] {
        BlockUI* icon = self.get();
        if (!icon || icon->_nCollectGeneration != generation) return;
        tween::Scale(icon->transCollect, 1.0f, COLLECT_DOWN_SECONDS).OnComplete([self, generation] {
            if (BlockUI* i = self.get(); i && i->_nCollectGeneration == generation) i->OnPlayCollectAni();
        });
    });
}

void BlockUI::OnPlayCollectAni() {
    _bPlayingCollect = false;
    transCollect->SetLocalScale(1, 1, 1);
}

}  // namespace mw
