/*
 * Keeps the enabled cameras in one registry and converts between screen pixels and world units.
 * Enabling adds a camera and disabling removes it, so AllCameras and main see just those in
 * between. The conversions depend on the shared screen size, so a new resolution affects every
 * camera at once.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/render/Screen.h"

namespace mw::render {

namespace {
struct Registry {
    std::vector<Camera*> cameras;
    uint64_t next = 1;
};
Registry& Reg() {
    static Registry r;
    return r;
}
int g_width = Screen::kDesignWidth;
int g_height = Screen::kDesignHeight;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetResolution(int w, int h) {
    // A bad size leaves both values as they were, which keeps the height that UnitsPerPixel
    // divides by above zero.
    if (w < 1 || h < 1) return;
    g_width = w;
    g_height = h;
}

void Camera::OnEnable() {
    // A fresh number at each enabling: a camera switched off and on again goes behind its equals
    // in depth order.
    order_ = Reg().next++;
    Reg().cameras.push_back(this);
}

void Camera::OnDisable() {
    auto& c = Reg().cameras;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<Camera*> Camera::AllCameras() {
    // Sorted as a copy, so the registry itself stays in enabling order.
    std::vector<Camera*> out = Reg().cameras;
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
        return a->order_ < b->order_;
    });
    return out;
}

Camera* Camera::main() {
    auto all = AllCameras();
    for (Camera* c : all)
        if (c->isMain_) return c;
    return all.empty() ? nullptr : all.front();
}

// With size 640 and height 1280 this is 640 * 2 / 1280 = 1 unit per pixel; half the size halves
// it, which zooms in.
float Camera::UnitsPerPixel() const { return orthographicSize_ * 2.0f / static_cast<float>(Screen::height()); }

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    const Vector3 cam = transform()->position();
    float u = UnitsPerPixel();
    return {cam.x + (s.x - Screen::width() * 0.5f) * u, cam.y + (s.y - Screen::height() * 0.5f) * u, cam.z + s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& w) const {
    const Vector3 cam = transform()->position();
    float u = UnitsPerPixel();
    return {(w.x - cam.x) / u + Screen::width() * 0.5f, (w.y - cam.y) / u + Screen::height() * 0.5f, w.z - cam.z};
}

}  // namespace mw::render
