#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

namespace mw::ui {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> r;
    return r;
}
}  // namespace

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

void Canvas::Awake() { RectOf(gameObject()); }
void Canvas::OnEnable() {
    Registry().push_back(this);
    FitToScreen();
}
void Canvas::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

bool Canvas::isRootCanvas() const {
    if (override_) return true;
    for (GameObject* p = gameObject()->parent(); p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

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
        Vector3 cam = camera_->transform()->position();
        pos = {cam.x, cam.y, 0};
        scale = camera_->UnitsPerPixel();
    }
    if (!(t->position() == pos)) t->SetPosition(pos);
    Vector3 ps{1, 1, 1};
    if (Transform* p = t->parent()) ps = p->lossyScale();
    Vector3 ls{ps.x != 0 ? scale / ps.x : scale, ps.y != 0 ? scale / ps.y : scale, 1};
    if (!(t->localScale() == ls)) t->SetLocalScale(ls);
    if (t->localRotationZ() != 0) t->SetLocalRotationZ(0);
    RectTransform* rt = RectOf(gameObject());
    Vector2 size{static_cast<float>(render::Screen::width()), static_cast<float>(render::Screen::height())};
    if (!(rt->anchorMin() == Vector2{0.5f, 0.5f}) || !(rt->anchorMax() == Vector2{0.5f, 0.5f}))
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    if (!(rt->pivot() == Vector2{0.5f, 0.5f})) rt->SetPivot({0.5f, 0.5f});
    if (!(rt->sizeDelta() == size)) rt->SetSizeDelta(size);
}

void CanvasGroup::SetAlpha(float a) { alpha_ = std::clamp(a, 0.0f, 1.0f); }

bool GroupsAllowInteraction(const GameObject* go) {
    for (const GameObject* o = go; o; o = o->parent())
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable()) return false;
    return true;
}

}  // namespace mw::ui
