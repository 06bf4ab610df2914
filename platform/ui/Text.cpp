/*
 * Lays out and draws a label. Draw and both preferred-size methods take their lines from Lines,
 * which keeps a single layout, so asking for another width replaces the previous one.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace mw::ui {

// The returned reference is to the one cached layout, so a later call with other inputs changes
// its contents. The first call always wraps, since size_ is at least 1 and cachedSize_ starts at
// -1.
const std::vector<std::string>& Text::Lines(int maxWidth) {
    if (text_ != cachedText_ || font_ != cachedFont_ || size_ != cachedSize_ || maxWidth != cachedWidth_) {
        lines_ = render::FontLibrary::Instance().Wrap(font_, size_, text_, maxWidth);
        cachedText_ = text_;
        cachedFont_ = font_;
        cachedSize_ = size_;
        cachedWidth_ = maxWidth;
    }
    return lines_;
}

float Text::preferredWidth() {
    int w = 0;
    for (const auto& l : Lines(0)) w = std::max(w, render::FontLibrary::Instance().MeasureWidth(font_, size_, l));
    return static_cast<float>(w);
}

float Text::preferredHeight() {
    int width = wrap_ ? static_cast<int>(std::floor(rectTransform()->rect().w)) : 0;
    return static_cast<float>(Lines(width).size() * render::FontLibrary::Instance().LineHeight(font_, size_));
}

void Text::Draw(render::DrawContext& ctx, const render::Affine& m) {
    if (text_.empty()) return;
    render::Color c = DrawColor(ctx);
    if (c.a <= 0) return;
    auto& fonts = render::FontLibrary::Instance();
    render::Rect r = rectTransform()->rect();
    // Width 0 means no wrapping, so a very narrow wrapped label still asks for at least 1.
    int width = wrap_ ? std::max(1, static_cast<int>(std::floor(r.w + 0.5f))) : 0;
    const auto& lines = Lines(width);
    const float lh = static_cast<float>(fonts.LineHeight(font_, size_));
    const float block = lh * static_cast<float>(lines.size());
    int a = static_cast<int>(alignment_);
    // MiddleCenter is 4, which gives row 1 and col 1.
    int row = a / 3, col = a % 3;  // row 0 upper, col 0 left
    // y points up here. With r.y 0, height 100 and a block of 60, the middle row puts the top at
    // 80, leaving 20 above and 20 below.
    float top = row == 0 ? r.Bottom() : row == 1 ? r.y + (r.h + block) * 0.5f : r.y + block;
    // Glyph masks run top down: draw them in a y-down frame placed at the block's top.
    render::Affine down = m * render::Affine::Translate(0, std::round(top)) * render::Affine::Scale(1, -1);
    float y = 0;
    for (const auto& line : lines) {
        const render::TextLine& tl = fonts.Line(font_, size_, line);
        if (tl.mask.width > 0) {
            float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - tl.width) * 0.5f : r.Right() - tl.width;
            x = std::round(x);
            ctx.renderer->DrawMask(down, {x, y, static_cast<float>(tl.mask.width), static_cast<float>(tl.mask.height)},
                                   tl.mask, c);
        }
        // A line with an empty mask draws nothing but still takes its height.
        y += lh;
    }
}

}  // namespace mw::ui
