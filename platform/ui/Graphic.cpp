/*
 * Caches the object's rectangle, in Awake or on first request, and multiplies colour, state tint
 * and the context's alpha into the drawing colour.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace mw::ui {

void Graphic::Awake() { rect_ = RectOf(gameObject()); }

RectTransform* Graphic::rectTransform() {
    if (!rect_) rect_ = RectOf(gameObject());
    return rect_;
}

render::Color Graphic::DrawColor(const render::DrawContext& ctx) const {
    render::Color c = color_ * stateTint_;
    c.a *= ctx.alpha;
    return c;
}

}  // namespace mw::ui
