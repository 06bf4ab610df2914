#pragma once
// The base of visible interface parts (images, text labels): a colour, whether it takes pointer hits, and
// the drawing into its rectangle. Drawn by the canvas it sits under, in sibling order.
#include "platform/engine/Component.h"
#include "platform/render/Color.h"
#include "platform/render/DrawContext.h"

namespace mw::ui {

class RectTransform;

class Graphic : public Component {
public:
    const render::Color& color() const { return color_; }
    virtual void SetColor(const render::Color& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { SetColor(color_.WithAlpha(a)); }
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    // Set by a button to show pressed and disabled states without touching the colour.
    void SetStateTint(const render::Color& tint) { stateTint_ = tint; }
    const render::Color& stateTint() const { return stateTint_; }

    RectTransform* rectTransform();
    // Draws into the object's rectangle; localToFrame maps the object's local space to frame pixels.
    virtual void Draw(render::DrawContext& ctx, const render::Affine& localToFrame) = 0;

protected:
    void Awake() override;
    render::Color DrawColor(const render::DrawContext& ctx) const;

private:
    render::Color color_ = render::Color::White();
    render::Color stateTint_ = render::Color::White();
    bool raycastTarget_ = true;
    RectTransform* rect_ = nullptr;
};

}  // namespace mw::ui
