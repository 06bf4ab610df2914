#pragma once
// An interface picture: a sprite (or a plain quad of its colour when it has none) stretched over the
// rectangle, optionally filled only in part along one axis (gauges).
#include <string>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace mw::ui {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    const render::SpriteRef& sprite() const { return sprite_; }
    void SetSprite(render::SpriteRef s) { sprite_ = std::move(s); }
    void SetSprite(const std::string& name) { sprite_ = render::SpriteLibrary::Instance().Get(name); }
    Type type() const { return type_; }
    void SetType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    // 0: from the left (bottom); 1: from the right (top).
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int o) { fillOrigin_ = o; }
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f);  // clamped to 0..1
    // The rectangle takes the sprite's size; nothing without a sprite.
    void SetNativeSize();

    void Draw(render::DrawContext& ctx, const render::Affine& localToFrame) override;

private:
    render::SpriteRef sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
};

}  // namespace mw::ui
