#pragma once
// An orthographic camera looking down -z at the xy plane. It draws the objects whose layer is in its
// culling mask; cameras draw in depth order (lower first), and every one after the first that draws
// keeps what is below unless it clears. One world unit is one design pixel when the orthographic size
// is half the screen height (640), the default.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/render/Color.h"

namespace mw::render {

class Camera : public Component {
public:
    enum class Clear { SolidColor, Nothing };

    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight > 0.001f ? halfHeight : 0.001f; }
    float depth() const { return depth_; }
    void SetDepth(float d) { depth_ = d; }
    uint32_t cullingMask() const { return cullingMask_; }
    void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
    Clear clearFlags() const { return clear_; }
    void SetClearFlags(Clear c) { clear_ = c; }
    const Color& backgroundColor() const { return background_; }
    void SetBackgroundColor(const Color& c) { background_ = c; }

    // Screen point (pixels, origin bottom left; z = distance in front of the camera) to world and back.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;

    // The enabled cameras on active objects, in drawing order (depth, then age).
    static std::vector<Camera*> AllCameras();
    // The camera marked main, else the first enabled camera in drawing order; null when none.
    static Camera* main();
    bool isMain() const { return isMain_; }
    void SetMain(bool value) { isMain_ = value; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float orthographicSize_ = 640;
    float depth_ = 0;
    uint32_t cullingMask_ = 0xffffffffu;
    Clear clear_ = Clear::SolidColor;
    Color background_{0.12f, 0.12f, 0.16f, 1};
    bool isMain_ = false;
    uint64_t order_ = 0;
};

}  // namespace mw::render
