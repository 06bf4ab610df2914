/*
 * Draws an interface tree and gathers its pointer hits in one depth-first walk, and fits a top
 * canvas to the screen. DrawTree collects alpha and blocking from the groups above the canvas;
 * CanvasWalk then passes both down by value, so one branch cannot change its sibling, while masks
 * push and pop a shared clip stack. Hits are recorded in drawing order. Canvases stand in a shared
 * registry from OnEnable until OnDisable.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace mw::ui {

namespace {
// Built on first use, so it exists whatever order static objects are set up in. It does not own
// the canvases.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> r;
    return r;
}

// Takes all four corners, since under rotation any of them can be the extreme. A pixel belongs to
// the box when its centre does: edges 10.2 and 20.6 give 10 and 21, so a width of 11, and boxes
// sharing an edge neither overlap nor leave a gap.
render::IRect FrameBox(const render::Affine& m, const render::Rect& r) {
    Vector2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.Right(), r.y}), m.Apply({r.x, r.Bottom()}), m.Apply({r.Right(), r.Bottom()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    int ix0 = static_cast<int>(std::ceil(x0 - 0.5f)), iy0 = static_cast<int>(std::ceil(y0 - 0.5f));
    int ix1 = static_cast<int>(std::ceil(x1 - 0.5f)), iy1 = static_cast<int>(std::ceil(y1 - 0.5f));
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

struct CanvasWalk {
    render::DrawContext& ctx;
    uint32_t mask;
    // Holds at least the screen rectangle: DrawTree puts it there and Walk pops only what it
    // pushed.
    std::vector<render::IRect> clips;
    render::Image* frame;  // null: hits only

    void Walk(GameObject* go, Canvas* root, float alpha, bool blocks) {
        if (!go->activeInHierarchy()) return;
        // The root is exempt, or a canvas that overrides sorting would skip its own tree.
        if (go != root->gameObject()) {
            Canvas* nested = go->GetComponent<Canvas>();
            if (nested && nested->enabled() && nested->overrideSorting()) return;  // drawn on its own
        }
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // Nested groups multiply: 0.5 above 0.4 leaves 0.2.
            alpha *= g->alpha();
            blocks = blocks && g->blocksRaycasts();
        }
        RectTransform* rt = go->GetComponent<RectTransform>();
        // Must run before localToFrame keeps its matrix, as it may shift the object after a
        // parent's resize.
        if (rt) rt->Sync();
        // Hides this object's own graphics only; its mask still clips and its children are still
        // walked.
        const bool visible = render::LayerMask::Contains(mask, go->layer());
        Mask* maskComp = go->GetComponent<Mask>();
        const bool masking = maskComp && maskComp->enabled() && rt;
        render::Affine m;
        bool haveM = false;
        auto localToFrame = [&]() -> const render::Affine& {
            if (!haveM) m = render::LocalToFrame(ctx, go->transform()), haveM = true;
            return m;
        };
        if (visible) {
            for (Graphic* gr : go->GetComponents<Graphic>()) {
                if (!gr->enabled()) continue;
                // A hidden mask graphic skips the drawing alone and can still take hits below.
                if (frame && !(masking && !maskComp->showMaskGraphic())) {
                    // A copy, so this alpha does not leak into what is drawn later.
                    render::DrawContext local = ctx;
                    local.alpha = alpha;
                    ctx.renderer->PushClip(clips.back());
                    gr->Draw(local, localToFrame());
                    ctx.renderer->PopClip();
                }
                if (gr->raycastTarget() && blocks && ctx.hits)
                    ctx.hits->push_back({Ref<GameObject>(go), localToFrame(), gr->rectTransform()->rect(), clips.back(), true});
            }
        }
        // Pushed after the object's own graphics, so a mask clips its children and not itself. The
        // intersection keeps an inner mask within the outer ones.
        if (masking) clips.push_back(clips.back().Intersect(FrameBox(localToFrame(), rt->rect())));
        for (size_t i = 0; i < go->childCount(); ++i) Walk(go->GetChild(i), root, alpha, blocks);
        if (masking) clips.pop_back();
    }
};
}  // namespace

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

void Canvas::Awake() { RectOf(gameObject()); }
void Canvas::OnEnable() {
    Registry().push_back(this);
    render::CanvasItem::Register(this);
    FitToScreen();
}
void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    render::CanvasItem::Unregister(this);
}

int Canvas::canvasSortingLayer() const { return render::SortingLayers::IndexOf(sortingLayer_); }

void Canvas::DrawTree(render::DrawContext& ctx, uint32_t cullingMask) {
    CanvasWalk walk{ctx, cullingMask, {render::IRect{0, 0, render::Screen::width(), render::Screen::height()}}, nullptr};
    walk.frame = ctx.renderer ? &ctx.renderer->Target() : nullptr;
    // Groups above a nested canvas still fade and lock it.
    float alpha = 1;
    bool blocks = true;
    // Starts at the parent because Walk applies the canvas's own groups; counting them here too
    // would turn 0.5 into 0.25.
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        for (CanvasGroup* g : p->GetComponents<CanvasGroup>())
            if (g->enabled()) alpha *= g->alpha(), blocks = blocks && g->blocksRaycasts();
    walk.Walk(gameObject(), this, alpha, blocks);
}

bool Canvas::isRootCanvas() const {
    if (override_) return true;
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

// Climbs to the outermost enabled canvas. Overriding sorting does not stop the climb, so such a
// canvas still takes its mode and camera from the top.
const Canvas* Canvas::Top() const {
    const Canvas* top = this;
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) top = c;
    return top;
}

bool Canvas::drawsAsOverlay() const {
    const Canvas* t = Top();
    return t->mode_ == RenderMode::ScreenSpaceOverlay || !t->camera_;
}

render::Camera* Canvas::drawingCamera() const { return drawsAsOverlay() ? nullptr : Top()->camera_.get(); }

void Canvas::FitToScreen() {
    // Only a top canvas is placed; a nested one keeps its place in its parent's layout.
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return;
    Transform* t = transform();
    Vector3 pos{0, 0, 0};
    float scale = 1;
    if (!drawsAsOverlay()) {
        // No enabled canvas lies above at this point, so Top() is this canvas and camera_ is known
        // to be set.
        Vector3 cam = camera_->transform()->position();
        pos = {cam.x, cam.y, 0};
        scale = camera_->UnitsPerPixel();
    }
    if (!(t->position() == pos)) t->SetPosition(pos);
    Vector3 ps{1, 1, 1};
    if (Transform* p = t->parent()) ps = p->lossyScale();
    // Local scale is relative to the parent: a wanted 1 under a parent scaled by 2 becomes 0.5. A
    // zero parent scale is left out to avoid dividing by it.
    Vector3 ls{ps.x != 0 ? scale / ps.x : scale, ps.y != 0 ? scale / ps.y : scale, 1};
    if (!(t->localScale() == ls)) t->SetLocalScale(ls);
    if (t->localRotationZ() != 0) t->SetLocalRotationZ(0);
    RectTransform* rt = RectOf(gameObject());
    Vector2 size{static_cast<float>(render::Screen::width()), static_cast<float>(render::Screen::height())};
    // With both anchors on one point the parent's size drops out, and the size delta alone is the
    // size.
    if (!(rt->anchorMin() == Vector2{0.5f, 0.5f}) || !(rt->anchorMax() == Vector2{0.5f, 0.5f}))
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (!(rt->pivot() == Vector2{0.5f, 0.5f})) rt->SetPivot({0.5f, 0.5f});
    if (!(rt->sizeDelta() == size)) rt->SetSizeDelta(size);
}

void CanvasGroup::SetAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

// The object's own groups count as well. A null object meets no group and gives true.
bool GroupsAllowInteraction(const GameObject* go) {
    for (const GameObject* o = go; o; o = o->parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable()) return false;
    return true;
}

}  // namespace mw::ui
