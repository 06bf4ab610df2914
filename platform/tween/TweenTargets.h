#pragma once
// Tweens of engine values: transforms (world and local moves, one axis, scale, rotation, Catmull-Rom paths),
// colours and alpha of interface graphics, sprites and canvas groups, rectangle sizes. Each reads its start
// value when it starts (after its delay), is keyed by its target for Kill, and is dropped silently once the
// target is destroyed. All run on TweenRunner::Instance() in scaled game time unless set otherwise.
#include <functional>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/engine/Vector.h"
#include "platform/render/Color.h"
#include "platform/tween/Tween.h"

namespace mw::ui {
class Graphic;
class CanvasGroup;
class RectTransform;
}  // namespace mw::ui
namespace mw::render {
class SpriteRenderer;
}

namespace mw::tween {

enum class RotateMode {
    Fast,           // the shortest way round
    FastBeyond360,  // the whole difference, more than a full turn allowed
};

TweenHandle Move(Transform* t, const Vector3& to, float duration);
TweenHandle MoveX(Transform* t, float x, float duration);
TweenHandle MoveY(Transform* t, float y, float duration);
TweenHandle LocalMove(Transform* t, const Vector3& to, float duration);
TweenHandle LocalMoveX(Transform* t, float x, float duration);
TweenHandle LocalMoveY(Transform* t, float y, float duration);
TweenHandle LocalMoveZ(Transform* t, float z, float duration);
TweenHandle Scale(Transform* t, const Vector3& to, float duration);
TweenHandle Scale(Transform* t, float uniform, float duration);
TweenHandle ScaleX(Transform* t, float x, float duration);
TweenHandle ScaleY(Transform* t, float y, float duration);
TweenHandle LocalRotate(Transform* t, float z, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle Rotate(Transform* t, float z, float duration, RotateMode mode = RotateMode::Fast);
// Through the points, starting from where the target is when the tween starts; constant speed along the
// curve (arc length sampled `resolution` times per segment). z moves along with x and y.
TweenHandle Path(Transform* t, std::vector<Vector3> points, float duration, int resolution = 10);
TweenHandle LocalPath(Transform* t, std::vector<Vector3> points, float duration, int resolution = 10);

TweenHandle Color(ui::Graphic* g, const render::Color& to, float duration);
TweenHandle Fade(ui::Graphic* g, float alpha, float duration);
TweenHandle Color(render::SpriteRenderer* s, const render::Color& to, float duration);
TweenHandle Fade(render::SpriteRenderer* s, float alpha, float duration);
TweenHandle Fade(ui::CanvasGroup* g, float alpha, float duration);
TweenHandle SizeDelta(ui::RectTransform* r, const Vector2& to, float duration);
TweenHandle AnchorPos(ui::RectTransform* r, const Vector2& to, float duration);

// A float read and written through functions, optionally tied to an object's life.
TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float duration,
               const Object* owner = nullptr);
TweenHandle Value(float from, float to, float duration, std::function<void(float)> onValue);
Sequence NewSequence();

// Kills every tween of a target (a transform, graphic, sprite, group or rectangle). Returns how many.
int Kill(const void* target, bool complete = false);

}  // namespace mw::tween
