#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldItem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace mw::render {

namespace {

struct Entry {
    int layer, order;
    float z;
    size_t seq;
    WorldItem* item;
    ui::Canvas* canvas;
};

bool Before(const Entry& a, const Entry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // larger z is further behind: drawn first
    return a.seq < b.seq;
}

IRect FrameBox(const Affine& m, const Rect& r) {
    Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.Right(), r.y}), m.Apply({r.x, r.Bottom()}), m.Apply({r.Right(), r.Bottom()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    int ix0 = static_cast<int>(std::ceil(x0 - 0.5f)), iy0 = static_cast<int>(std::ceil(y0 - 0.5f));
    int ix1 = static_cast<int>(std::ceil(x1 - 0.5f)), iy1 = static_cast<int>(std::ceil(y1 - 0.5f));
    return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

struct CanvasWalk {
    DrawContext& ctx;
    uint32_t mask;
    std::vector<IRect> clips;
    Image* frame;  // null: hits only

    void Walk(GameObject* go, ui::Canvas* root, float alpha, bool blocks) {
        if (!go->activeInHierarchy()) return;
        if (go != root->gameObject()) {
            ui::Canvas* nested = go->GetComponent<ui::Canvas>();
            if (nested && nested->enabled() && nested->overrideSorting()) return;  // drawn on its own
        }
        for (ui::CanvasGroup* g : go->GetComponents<ui::CanvasGroup>()) {
            if (!g->enabled()) continue;
            alpha *= g->alpha();
            blocks = blocks && g->blocksRaycasts();
        }
        ui::RectTransform* rt = go->GetComponent<ui::RectTransform>();
        if (rt) rt->Sync();
        const bool visible = LayerMask::Contains(mask, go->layer());
        ui::Mask* maskComp = go->GetComponent<ui::Mask>();
        const bool masking = maskComp && maskComp->enabled() && rt;
        Affine m;
        bool haveM = false;
        auto localToFrame = [&]() -> const Affine& {
            if (!haveM) m = LocalToFrame(ctx, go->transform()), haveM = true;
            return m;
        };
        if (visible) {
            for (ui::Graphic* gr : go->GetComponents<ui::Graphic>()) {
                if (!gr->enabled()) continue;
                if (frame && !(masking && !maskComp->showMaskGraphic())) {
                    DrawContext local = ctx;
                    local.alpha = alpha;
                    ctx.renderer->PushClip(clips.back());
                    gr->Draw(local, localToFrame());
                    ctx.renderer->PopClip();
                }
                if (gr->raycastTarget() && blocks && ctx.hits)
                    ctx.hits->push_back({Ref<GameObject>(go), localToFrame(), gr->rectTransform()->rect(), clips.back(), true});
            }
        }
        if (masking) clips.push_back(clips.back().Intersect(FrameBox(localToFrame(), rt->rect())));
        for (size_t i = 0; i < go->childCount(); ++i) Walk(go->GetChild(i), root, alpha, blocks);
        if (masking) clips.pop_back();
    }
};

}  // namespace

Affine SceneRenderer::WorldToFrame(const Camera* cam) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float u = 1, cx = 0, cy = 0;
    if (cam) {
        u = cam->UnitsPerPixel();
        Vector3 p = cam->transform()->position();
        cx = p.x, cy = p.y;
    }
    return {1 / u, 0, 0, -1 / u, w * 0.5f - cx / u, h * 0.5f + cy / u};
}

void SceneRenderer::DrawCanvas(ui::Canvas* canvas, DrawContext& ctx, uint32_t cullingMask) {
    CanvasWalk walk{ctx, cullingMask, {IRect{0, 0, Screen::width(), Screen::height()}}, nullptr};
    walk.frame = ctx.renderer ? &ctx.renderer->Target() : nullptr;
    // Groups above a nested canvas still fade and lock it.
    float alpha = 1;
    bool blocks = true;
    for (GameObject* p = canvas->gameObject()->parent(); p; p = p->parent())
        for (ui::CanvasGroup* g : p->GetComponents<ui::CanvasGroup>())
            if (g->enabled()) alpha *= g->alpha(), blocks = blocks && g->blocksRaycasts();
    walk.Walk(canvas->gameObject(), canvas, alpha, blocks);
}

void SceneRenderer::Render(Image& frame) {
    if (frame.Width() != Screen::width() || frame.Height() != Screen::height()) frame = Image(Screen::width(), Screen::height());
    Pass(&frame);
}

void SceneRenderer::CollectHits() { Pass(nullptr); }

void SceneRenderer::Pass(Image* frame) {
    hits_.clear();
    std::unique_ptr<SoftwareRenderer> r;
    if (frame) r = std::make_unique<SoftwareRenderer>(*frame);
    auto cameras = Camera::AllCameras();
    // The first camera usually clears the frame itself; otherwise start from black.
    if (r && (cameras.empty() || cameras.front()->clearFlags() != Camera::Clear::SolidColor)) r->Clear(Color::Black());

    std::vector<ui::Canvas*> roots;
    for (ui::Canvas* c : ui::Canvas::All())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) {
            c->FitToScreen();
            roots.push_back(c);
        }

    size_t seq = 0;
    for (Camera* cam : cameras) {
        DrawContext ctx{r.get(), WorldToFrame(cam), 1, &hits_};
        if (r && cam->clearFlags() == Camera::Clear::SolidColor) r->Clear(cam->backgroundColor());
        std::vector<Entry> entries;
        for (WorldItem* it : WorldItem::All()) {
            GameObject* go = it->itemObject();
            if (!go || !go->activeInHierarchy() || !LayerMask::Contains(cam->cullingMask(), go->layer())) continue;
            entries.push_back({it->itemSortingLayer(), it->itemSortingOrder(), go->transform()->position().z, seq++, it, nullptr});
        }
        for (ui::Canvas* c : roots) {
            if (c->drawingCamera() != cam) continue;
            entries.push_back({SortingLayers::IndexOf(c->sortingLayerName()), c->sortingOrder(),
                               c->transform()->position().z, seq++, nullptr, c});
        }
        std::stable_sort(entries.begin(), entries.end(), Before);
        for (const Entry& e : entries) {
            if (e.canvas) {
                DrawCanvas(e.canvas, ctx, cam->cullingMask());
                continue;
            }
            if (r) e.item->DrawItem(ctx);
            Rect area;
            if (e.item->HitArea(area))
                hits_.push_back({Ref<GameObject>(e.item->itemObject()), LocalToFrame(ctx, e.item->itemObject()->transform()),
                                 area, IRect{0, 0, Screen::width(), Screen::height()}, false});
        }
    }

    std::vector<ui::Canvas*> overlays;
    for (ui::Canvas* c : roots)
        if (c->drawsAsOverlay()) overlays.push_back(c);
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const ui::Canvas* a, const ui::Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    DrawContext overlay{r.get(), WorldToFrame(nullptr), 1, &hits_};
    for (ui::Canvas* c : overlays) DrawCanvas(c, overlay, LayerMask::kEverything);
}

const HitTarget* SceneRenderer::HitAt(float sx, float sy) const {
    float fx = sx, fy = static_cast<float>(Screen::height()) - sy;
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->object && it->object->activeInHierarchy() && it->Contains(fx, fy)) return &*it;
    return nullptr;
}

}  // namespace mw::render
