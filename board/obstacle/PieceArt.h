#pragma once
// The pieces' own art: every piece object gets a sprite that shows the picture of its map code (one per
// layer step, "piece_<code>" and the floor's "tile_..." pictures) or, where the content has none, a flat
// sprite named after its kind; and an animator whose controller knows every state name the kinds play,
// each with its length (finishing states 0.3 s, the rolling pin's roll 0.6 s, idle poses looping).
// Sounds of the pieces go through PieceSFX, which a listener may watch.
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "shell/sound/E_SFX.h"

namespace mw {

namespace anim {
class Animator;
class ParticleSystem;
}  // namespace anim
namespace render {
class SpriteRenderer;
}

namespace pieceart {

// A sprite part named `name` under `parent`, drawing the flat sprite `sprite`.
render::SpriteRenderer* AddSprite(GameObject* parent, const std::string& name, const std::string& sprite);
// The shared piece controller on `go`, switched off until a state plays.
anim::Animator* AddAnimator(GameObject* go);
// A particle burst part under `parent`, switched off.
anim::ParticleSystem* AddBurst(GameObject* parent);

// The picture that shows a piece of this map code at cell (row, column) (the floor alternates its two
// pictures as a checker); empty for codes that have none.
std::string PictureOf(int32_t code, int32_t row = 0, int32_t column = 0);
// The platter's picture after `step` of its six hits (0: untouched).
std::string PlatterStepPicture(int32_t step);
// The buried object's picture of size index i (AbstractHiddenTile::kPictureSizes).
std::string TrayPicture(size_t sizeIndex);
// The sprite of `picture` when the content has it, else the flat sprite `flat` (the sprite library logs
// each missing picture once).
render::SpriteRef PictureOr(const std::string& picture, const std::string& flat);

// The length of a state of the piece controller (0 when it has none).
float StateLength(const std::string& state);

}  // namespace pieceart

// Plays a piece's sound effect.
void PieceSFX(E_SFX id);
// Every piece sound is also handed to the listener while one is set (nothing: none).
void SetPieceSoundListener(std::function<void(E_SFX)> listener);

}  // namespace mw
