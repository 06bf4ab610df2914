#pragma once
// The block template's art without pictures: the food halves in the game's block colours, the preview
// badges and special marks as named flat sprites, and the timing data of its animators and burst.
#include <cstdint>
#include <memory>

#include "platform/anim/AnimData.h"
#include "platform/render/Sprite.h"

namespace mw::blockart {

// The halves of a colour's food (nothing outside 0..41).
render::SpriteRef GetLeftBlockSprite(int32_t nBlockType);
render::SpriteRef GetRightBlockSprite(int32_t nBlockType);
// The preview badge of kinds 0..3.
render::SpriteRef GetSpecialShapeSprite(int32_t nKind);

// The block template's animators ("Root": the pop and the refusal shake; "Root/Bounce": the landing)
// and its burst ("Root/Explode").
std::shared_ptr<const anim::TemplateAnimData> TemplateData();

}  // namespace mw::blockart
