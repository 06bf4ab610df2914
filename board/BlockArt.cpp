/*
 * Makes the block template's art on demand and keeps it for reuse. The public getters check their
 * index, look in a static cache and build or fetch the sprite when its slot is empty, so callers
 * share one sprite object per picture. Food halves are built from the configured colour plus a
 * library picture if there is one; badges come straight from the sprite library. The animation
 * timings are parsed once from an embedded JSON text.
 */
#include "board/BlockArt.h"

#include <array>
#include <string>

#include "data/GameConfig.h"

namespace mw::blockart {
namespace {

// The state names must match those Block lists for its two animators, and "blockmatch" lasts the
// 0.35 s for which a popped block's art plays on.
constexpr const char* kTemplateData = R"({
  "animators": {
    "Root": {"layers": [{"name": "Base Layer", "default": "idle", "states": [
      {"name": "idle", "length": 1.0, "loop": true},
      {"name": "blockmatch", "length": 0.35},
      {"name": "blocknonematch", "length": 0.4},
      {"name": "minigame_touch", "length": 0.3}]}]},
    "Root/Bounce": {"layers": [{"name": "Base Layer", "default": "idle", "states": [
      {"name": "idle", "length": 1.0, "loop": true},
      {"name": "blockbounce", "length": 0.2}]}]}
  },
  "particles": {
    "Root/Explode": {"duration": 0.1, "lifetime": 0.35, "rate": 60, "speed": 180, "size": 10}
  }
})";

render::SpriteRef MakeHalf(int32_t nBlockType, bool left) {
    const GameConfig::Color* c = GameConfig::GetBlockColor(nBlockType);
    if (!c) return nullptr;
    auto sprite = std::make_shared<render::Sprite>();
    sprite->name = "block_" + std::to_string(nBlockType) + (left ? "_left" : "_right");
    sprite->flatColor = render::Color(c->r, c->g, c->b, c->a);
    // The drawn food's half, where the art has it; the flat colour otherwise.
    if (render::SpriteRef art = render::SpriteLibrary::Instance().Get(sprite->name)) sprite->picture = art->picture;
    // Two halves side by side make a food of 100 by 100.
    sprite->width = 50.0f;
    sprite->height = 100.0f;
    // The halves meet at the block's centre.
    sprite->pivotX = left ? 1.0f : 0.0f;
    sprite->pivotY = 0.5f;
    return sprite;
}

render::SpriteRef Half(int32_t nBlockType, bool left) {
    static std::array<render::SpriteRef, GameConfig::BLOCK_COLOR_COUNT * 2> halves{};
    if (nBlockType < 0 || nBlockType >= GameConfig::BLOCK_COLOR_COUNT) return nullptr;
    // Each colour owns two neighbouring slots, left then right: colour 3 uses 6 and 7.
    render::SpriteRef& slot = halves[static_cast<size_t>(nBlockType * 2 + (left ? 0 : 1))];
    // A half made flat before the art's folders were set takes the picture once there is one.
    if (!slot || (!slot->picture && render::SpriteLibrary::Instance().Get(slot->name)->picture)) slot = MakeHalf(nBlockType, left);
    return slot;
}

}  // namespace

render::SpriteRef GetLeftBlockSprite(int32_t nBlockType) { return Half(nBlockType, true); }
render::SpriteRef GetRightBlockSprite(int32_t nBlockType) { return Half(nBlockType, false); }

render::SpriteRef GetSpecialShapeSprite(int32_t nKind) {
    static std::array<render::SpriteRef, 4> shapes{};
    if (nKind < 0 || nKind > 3) return nullptr;
    render::SpriteRef& slot = shapes[static_cast<size_t>(nKind)];
    // A badge that was not found leaves the slot empty, so the next call asks the library again.
    if (!slot) slot = render::SpriteLibrary::Instance().Get("block_special_shape_" + std::to_string(nKind));
    return slot;
}

std::shared_ptr<const anim::TemplateAnimData> TemplateData() {
    static const std::shared_ptr<const anim::TemplateAnimData> data = anim::ParseTemplateAnimData("Block", kTemplateData);
    return data;
}

}  // namespace mw::blockart
