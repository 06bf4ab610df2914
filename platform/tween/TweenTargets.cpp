/*
 * Builds TweenSpecs for engine objects out of closures and hands them to the current TweenRunner.
 * Creating a tween neither reads nor writes the target: begin stores the start value in shared
 * memory, and apply later mixes from there towards the end value. Hence a tween waiting out a
 * delay, or its turn in a sequence, starts from wherever the target is by then. Make covers plain
 * properties, while MakeRotate and MakePath also work out their end angle or curve at begin, and
 * To replaces the engine object with caller-supplied functions.
 */
#include "platform/tween/TweenTargets.h"

#include <cmath>
#include <memory>

#include "platform/render/SpriteRenderer.h"
#include "platform/tween/CatmullRom.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace mw::tween {

namespace {

// Copies the shared life record into the check, so asking whether the object still exists never
// touches the object itself, which may already be freed.
template <class T>
std::function<bool()> AliveOf(T* obj) {
    std::shared_ptr<detail::Life> life = obj->life();
    return [life] { return life->alive; };
}

// A tween of a value of type V between a start read at begin and `to`.
template <class T, class V, class Get, class Set, class Mix>
TweenHandle Make(T* target, V to, float duration, Get get, Set set, Mix mix) {
    // A null target yields a default handle, on which chained settings and Kill do nothing, so
    // callers may chain without checking.
    if (!target) return {};
    // begin and apply are separate closures, so the start value sits behind a shared pointer.
    // Captured by value, apply would keep its own copy and never see what begin read.
    auto from = std::make_shared<V>();
    TweenSpec s;
    s.duration = duration;
    s.target = target;
    s.alive = AliveOf(target);
    // The raw pointer is dereferenced here and in apply without a check. That relies on the runner
    // consulting alive first and dropping the tween once the target is gone.
    s.begin = [target, from, get] { *from = get(target); };
    s.apply = [target, from, to, set, mix](float p) { set(target, mix(*from, to, p)); };
    return TweenRunner::Instance().Add(std::move(s));
}

Vector3 Mix3(const Vector3& a, const Vector3& b, float p) { return {a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p, a.z + (b.z - a.z) * p}; }
float Mix1(float a, float b, float p) { return a + (b - a) * p; }
render::Color MixC(const render::Color& a, const render::Color& b, float p) { return render::Lerp(a, b, p); }
Vector2 Mix2(const Vector2& a, const Vector2& b, float p) { return {a.x + (b.x - a.x) * p, a.y + (b.y - a.y) * p}; }

// fmod keeps the sign of the difference and leaves it within one turn; the two corrections then
// bring it to between -180 and 180. From 350 to 10 the difference is -340, which becomes 20, so
// the result is 370 and not 10. The returned angle may therefore lie outside 0 to 360, which keeps
// the mix moving the short way. A half turn keeps the direction of its sign.
float Shortest(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return from + d;
}

TweenHandle MakeRotate(Transform* t, float z, float duration, RotateMode mode, bool local) {
    if (!t) return {};
    auto from = std::make_shared<float>();
    // The end angle is shared as well, because in Fast mode it depends on the start angle, known
    // only at begin.
    auto target = std::make_shared<float>(z);
    TweenSpec s;
    s.duration = duration;
    s.target = t;
    s.alive = AliveOf(t);
    // From 90 to 450, Fast finds a difference of 0 and stays still, while FastBeyond360 keeps 450
    // and makes a full turn.
    s.begin = [t, from, target, z, mode, local] {
        *from = local ? t->localEulerZ() : t->eulerZ();
        *target = mode == RotateMode::Fast ? Shortest(*from, z) : z;
    };
    s.apply = [t, from, target, local](float p) {
        float v = Mix1(*from, *target, p);
        if (local)
            t->SetLocalRotationZ(v);
        else
            t->SetRotationZ(v);
    };
    return TweenRunner::Instance().Add(std::move(s));
}

TweenHandle MakePath(Transform* t, std::vector<Vector3> points, float duration, int resolution, bool local) {
    if (!t || points.empty()) return {};
    // Holds an empty path until begin replaces it; apply reads the curve through the same pointer.
    auto path = std::make_shared<CatmullRomPath>();
    TweenSpec s;
    s.duration = duration;
    s.target = t;
    s.alive = AliveOf(t);
    // The target's position at begin becomes the first point, so three given points make a curve
    // through four. The given points are copied, not moved out, so the closure stays usable if it
    // is run again.
    s.begin = [t, path, pts = std::move(points), resolution, local] {
        Vector3 start = local ? t->localPosition() : t->position();
        std::vector<PathPoint> all;
        all.reserve(pts.size() + 1);
        all.push_back({start.x, start.y, start.z});
        for (const auto& p : pts) all.push_back({p.x, p.y, p.z});
        *path = CatmullRomPath(std::move(all), resolution);
    };
    s.apply = [t, path, local](float p) {
        // Eases that overshoot stay on the curve's ends.
        PathPoint q = path->At(p);
        if (local)
            t->SetLocalPosition(q.x, q.y, q.z);
        else
            t->SetPosition({q.x, q.y, q.z});
    };
    return TweenRunner::Instance().Add(std::move(s));
}

}  // namespace

TweenHandle Move(Transform* t, const Vector3& to, float d) {
    return Make(t, to, d, [](Transform* x) { return x->position(); }, [](Transform* x, const Vector3& v) { x->SetPosition(v); }, Mix3);
}
// Reads the position afresh at each step and replaces x alone, so a MoveY on the same transform
// can run alongside. Move writes all three axes from its own start and would overwrite such a
// tween. The other one-axis moves and scales work the same way.
TweenHandle MoveX(Transform* t, float v, float d) {
    return Make(t, v, d, [](Transform* x) { return x->position().x; },
                [](Transform* x, float f) { Vector3 p = x->position(); x->SetPosition({f, p.y, p.z}); }, Mix1);
}
TweenHandle MoveY(Transform* t, float v, float d) {
    return Make(t, v, d, [](Transform* x) { return x->position().y; },
                [](Transform* x, float f) { Vector3 p = x->position(); x->SetPosition({p.x, f, p.z}); }, Mix1);
}
TweenHandle LocalMove(Transform* t, const Vector3& to, float d) {
    return Make(t, to, d, [](Transform* x) { return x->localPosition(); },
                [](Transform* x, const Vector3& v) { x->SetLocalPosition(v); }, Mix3);
}
TweenHandle LocalMoveX(Transform* t, float v, float d) {
    return Make(t, v, d, [](Transform* x) { return x->localPosition().x; },
                [](Transform* x, float f) { Vector3 p = x->localPosition(); x->SetLocalPosition(f, p.y, p.z); }, Mix1);
}
TweenHandle LocalMoveY(Transform* t, float v, float d) {
    return Make(t, v, d, [](Transform* x) { return x->localPosition().y; },
                [](Transform* x, float f) { Vector3 p = x->localPosition(); x->SetLocalPosition(p.x, f, p.z); }, Mix1);
}
TweenHandle LocalMoveZ(Transform* t, float v, float d) {
    return Make(t, v, d, [](Transform* x) { return x->localPosition().z; },
                [](Transform* x, float f) { Vector3 p = x->localPosition(); x->SetLocalPosition(p.x, p.y, f); }, Mix1);
}
TweenHandle Scale(Transform* t, const Vector3& to, float d) {
    return Make(t, to, d, [](Transform* x) { return x->localScale(); },
                [](Transform* x, const Vector3& v) { x->SetLocalScale(v); }, Mix3);
}
// The uniform size goes to z as well as to x and y.
TweenHandle Scale(Transform* t, float u, float d) { return Scale(t, Vector3{u, u, u}, d); }
TweenHandle ScaleX(Transform* t, float v, float d) {
    return Make(t, v, d, [](Transform* x) { return x->localScale().x; },
                [](Transform* x, float f) { Vector3 s = x->localScale(); x->SetLocalScale(f, s.y, s.z); }, Mix1);
}
TweenHandle ScaleY(Transform* t, float v, float d) {
    return Make(t, v, d, [](Transform* x) { return x->localScale().y; },
                [](Transform* x, float f) { Vector3 s = x->localScale(); x->SetLocalScale(s.x, f, s.z); }, Mix1);
}
TweenHandle LocalRotate(Transform* t, float z, float d, RotateMode m) { return MakeRotate(t, z, d, m, true); }
TweenHandle Rotate(Transform* t, float z, float d, RotateMode m) { return MakeRotate(t, z, d, m, false); }
TweenHandle Path(Transform* t, std::vector<Vector3> pts, float d, int res) { return MakePath(t, std::move(pts), d, res, false); }
TweenHandle LocalPath(Transform* t, std::vector<Vector3> pts, float d, int res) { return MakePath(t, std::move(pts), d, res, true); }

TweenHandle Color(ui::Graphic* g, const render::Color& to, float d) {
    return Make(g, to, d, [](ui::Graphic* x) { return x->color(); }, [](ui::Graphic* x, const render::Color& c) { x->SetColor(c); }, MixC);
}
TweenHandle Fade(ui::Graphic* g, float a, float d) {
    return Make(g, a, d, [](ui::Graphic* x) { return x->color().a; }, [](ui::Graphic* x, float f) { x->SetAlpha(f); }, Mix1);
}
TweenHandle Color(render::SpriteRenderer* s, const render::Color& to, float d) {
    return Make(s, to, d, [](render::SpriteRenderer* x) { return x->color(); },
                [](render::SpriteRenderer* x, const render::Color& c) { x->SetColor(c); }, MixC);
}
// Takes the sprite's current colour at each step and changes its alpha, so a tint set while the
// fade runs is kept.
TweenHandle Fade(render::SpriteRenderer* s, float a, float d) {
    return Make(s, a, d, [](render::SpriteRenderer* x) { return x->color().a; },
                [](render::SpriteRenderer* x, float f) { x->SetColor(x->color().WithAlpha(f)); }, Mix1);
}
// The key is the group's own address, so Kill needs the group pointer, not that of a graphic
// inside it.
TweenHandle Fade(ui::CanvasGroup* g, float a, float d) {
    return Make(g, a, d, [](ui::CanvasGroup* x) { return x->alpha(); }, [](ui::CanvasGroup* x, float f) { x->SetAlpha(f); }, Mix1);
}
TweenHandle SizeDelta(ui::RectTransform* r, const Vector2& to, float d) {
    return Make(r, to, d, [](ui::RectTransform* x) { return x->sizeDelta(); },
                [](ui::RectTransform* x, const Vector2& v) { x->SetSizeDelta(v); }, Mix2);
}
TweenHandle AnchorPos(ui::RectTransform* r, const Vector2& to, float d) {
    return Make(r, to, d, [](ui::RectTransform* x) { return x->anchoredPosition(); },
                [](ui::RectTransform* x, const Vector2& v) { x->SetAnchoredPosition(v); }, Mix2);
}

TweenHandle To(std::function<float()> get, std::function<void(float)> set, float to, float d, const Object* owner) {
    auto from = std::make_shared<float>();
    TweenSpec s;
    s.duration = d;
    s.target = owner;
    // Without an owner, alive stays empty and the target key null. Whatever the functions capture
    // must then outlive the tween, or the caller must end it through its handle.
    if (owner) {
        std::shared_ptr<detail::Life> life = owner->life();
        s.alive = [life] { return life->alive; };
    }
    // With no getter the tween starts from 0.
    s.begin = [from, get] { *from = get ? get() : 0; };
    s.apply = [from, to, set](float p) {
        if (set) set(Mix1(*from, to, p));
    };
    return TweenRunner::Instance().Add(std::move(s));
}

// The start is fixed by the caller here, not read when the tween begins, and no owner is passed
// along to end it early.
TweenHandle Value(float from, float to, float d, std::function<void(float)> fn) {
    return TweenRunner::Instance().Value(from, to, d, std::move(fn));
}

Sequence NewSequence() { return TweenRunner::Instance().NewSequence(); }

int Kill(const void* target, bool complete) { return TweenRunner::Instance().KillTarget(target, complete); }

}  // namespace mw::tween
