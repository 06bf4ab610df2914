#pragma once
// A text label: a string drawn with a registered font at a pixel size, aligned in the rectangle and wrapped
// to its width. Layout is kept until the text, font, size or width changes.
#include <string>
#include <vector>

#include "platform/render/Text.h"
#include "platform/ui/Graphic.h"

namespace mw::ui {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    // Virtual: a label kind may check or convert what it is given.
    virtual void SetText(const std::string& s) { text_ = s; }
    const std::string& font() const { return font_; }
    void SetFont(std::string name) { font_ = std::move(name); }
    int fontSize() const { return size_; }
    void SetFontSize(int px) { size_ = px < 1 ? 1 : px; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    bool wrap() const { return wrap_; }
    void SetWrap(bool w) { wrap_ = w; }
    // Width and height the current text takes.
    float preferredWidth();
    float preferredHeight();

    void Draw(render::DrawContext& ctx, const render::Affine& localToFrame) override;

private:
    const std::vector<std::string>& Lines(int maxWidth);

    std::string text_;
    std::string font_ = render::kFontDefault;
    int size_ = 28;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    // layout cache
    std::string cachedText_, cachedFont_;
    int cachedSize_ = -1, cachedWidth_ = -1;
    std::vector<std::string> lines_;
};

}  // namespace mw::ui
