/*
 * Sizes the rectangle to the sprite on request, and when drawing a filled image narrows the
 * rectangle to its filled share.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace mw::ui {

void Image::SetFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform* rt = rectTransform();
    rt->SetSizeWithCurrentAnchors(0, sprite_->width);
    rt->SetSizeWithCurrentAnchors(1, sprite_->height);
}

void Image::Draw(render::DrawContext& ctx, const render::Affine& m) {
    render::Rect r = rectTransform()->rect();
    if (type_ == Type::Filled) {
        if (fillMethod_ == FillMethod::Horizontal) {
            float w = r.w * fillAmount_;
            // Origin 1 keeps the right edge in place: x 0, width 200 and amount 0.25 give x 150
            // and width 50.
            r = {fillOrigin_ == 1 ? r.Right() - w : r.x, r.y, w, r.h};
        } else {
            float h = r.h * fillAmount_;
            r = {r.x, fillOrigin_ == 1 ? r.Bottom() - h : r.y, r.w, h};
        }
    }
    render::DrawSpriteQuad(*ctx.renderer, m, r, sprite_.get(), DrawColor(ctx));
}

}  // namespace mw::ui
