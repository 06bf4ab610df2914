/*
 * Draws the scene camera by camera and records what the pointer can hit, in the same order. Render
 * and CollectHits share one pass; the latter runs it without a renderer, so targets are gathered
 * but no pixels change. Within a camera, world items and canvases are merged into one sorted list,
 * and overlay canvases follow after all cameras. HitAt then searches the recorded targets from the
 * top down, so it answers for the latest pass.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CanvasItem.h"
#include "platform/render/Layers.h"
#include "platform/render/Screen.h"
#include "platform/render/WorldItem.h"

namespace mw::render {

namespace {

// One thing to draw for a camera: exactly one of item and canvas is set. seq is the order of
// collection.
struct Entry {
    int layer, order;
    float z;
    size_t seq;
    WorldItem* item;
    CanvasItem* canvas;
};

bool Before(const Entry& a, const Entry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // larger z is further behind: drawn first
    return a.seq < b.seq;
}

}  // namespace

// Scales by pixels per unit, flips y and puts the camera in the middle of the frame. With height
// 1280, u 1 and the camera at y 100, ty is 640 + 100 = 740, so world y 100 maps to 640, the
// centre. Without a camera the world origin is the centre and a unit is a pixel.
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

void SceneRenderer::Render(Image& frame) {
    // A frame of another size is replaced, which drops its old pixels and any row pointers into
    // it.
    if (frame.Width() != Screen::width() || frame.Height() != Screen::height()) frame = Image(Screen::width(), Screen::height());
    Pass(&frame);
}

void SceneRenderer::CollectHits() { Pass(nullptr); }

void SceneRenderer::Pass(Image* frame) {
    // Ends the life of pointers that HitAt returned earlier.
    hits_.clear();
    std::unique_ptr<SoftwareRenderer> r;
    if (frame) r = std::make_unique<SoftwareRenderer>(*frame);
    auto cameras = Camera::AllCameras();
    // The first camera usually clears the frame itself; otherwise start from black.
    if (r && (cameras.empty() || cameras.front()->clearFlags() != Camera::Clear::SolidColor)) r->Clear(Color::Black());

    // Canvases are fitted once, before any camera sorts or draws, since fitting may move them and
    // the sort reads their z.
    std::vector<CanvasItem*> roots;
    for (CanvasItem* c : CanvasItem::All())
        if (c->drawsOnItsOwn()) {
            c->FitToScreen();
            roots.push_back(c);
        }

    // Runs on across cameras. World items are numbered before canvases, so on a full tie the
    // canvas draws on top.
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
        for (CanvasItem* c : roots) {
            // The mask is not tested here: DrawTree gets it and applies it to the objects inside.
            // Overlays have no camera, so they never match.
            if (c->drawingCamera() != cam) continue;
            entries.push_back({c->canvasSortingLayer(), c->canvasSortingOrder(),
                               c->canvasObject()->transform()->position().z, seq++, nullptr, c});
        }
        std::stable_sort(entries.begin(), entries.end(), Before);
        for (const Entry& e : entries) {
            // Called even without a renderer, because the tree adds its own touch targets while it
            // walks.
            if (e.canvas) {
                e.canvas->DrawTree(ctx, cam->cullingMask());
                continue;
            }
            if (r) e.item->DrawItem(ctx);
            Rect area;
            // Recorded right after the item draws, so the list stays in drawing order. World items
            // have no masks, so their clip is the whole screen.
            if (e.item->HitArea(area))
                hits_.push_back({Ref<GameObject>(e.item->itemObject()), LocalToFrame(ctx, e.item->itemObject()->transform()),
                                 area, IRect{0, 0, Screen::width(), Screen::height()}, false});
        }
    }

    std::vector<CanvasItem*> overlays;
    for (CanvasItem* c : roots)
        if (c->drawsAsOverlay()) overlays.push_back(c);
    // Only the sorting order counts among overlays, not the sorting layer; the stable sort keeps
    // registration order for equals.
    std::stable_sort(overlays.begin(), overlays.end(), [](const CanvasItem* a, const CanvasItem* b) {
        return a->canvasSortingOrder() < b->canvasSortingOrder();
    });
    DrawContext overlay{r.get(), WorldToFrame(nullptr), 1, &hits_};
    for (CanvasItem* c : overlays) c->DrawTree(overlay, LayerMask::kEverything);
}

// Takes screen coordinates with y up and flips them to the frame's y down: at height 1280, sy 1000
// becomes fy 280. The result points into hits_ and is valid until the next pass.
const HitTarget* SceneRenderer::HitAt(float sx, float sy) const {
    float fx = sx, fy = static_cast<float>(Screen::height()) - sy;
    // Backwards, so the target drawn last wins. The active check is made now, as an object may
    // have been switched off since the pass.
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it)
        if (it->object && it->object->activeInHierarchy() && it->Contains(fx, fy)) return &*it;
    return nullptr;
}

}  // namespace mw::render
