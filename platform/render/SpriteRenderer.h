#pragma once
// A sprite in the world: drawn at its native size around its pivot, by every camera whose culling mask holds
// the object's layer. Order: sorting layer, then sorting order, then a larger world z further behind.
#include <string>

#include "platform/engine/Component.h"
#include "platform/render/Color.h"
#include "platform/render/DrawContext.h"
#include "platform/render/Sprite.h"
#include "platform/render/WorldItem.h"

namespace mw::render {

class SpriteRenderer : public Component, public WorldItem {
public:
    const SpriteRef& sprite() const { return sprite_; }
    void SetSprite(SpriteRef s) { sprite_ = std::move(s); }
    void SetSprite(const std::string& name) { sprite_ = SpriteLibrary::Instance().Get(name); }
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void SetFlipX(bool v) { flipX_ = v; }
    void SetFlipY(bool v) { flipY_ = v; }
    const std::string& sortingLayerName() const { return sortingLayer_; }
    void SetSortingLayerName(std::string name) { sortingLayer_ = std::move(name); }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // The drawn area in local space (native size around the pivot); empty without a sprite.
    Rect LocalBounds() const;
    GameObject* itemObject() const override { return gameObject(); }
    int itemSortingLayer() const override;
    int itemSortingOrder() const override { return sortingOrder_; }
    void DrawItem(DrawContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    SpriteRef sprite_;
    Color color_ = Color::White();
    bool flipX_ = false, flipY_ = false;
    std::string sortingLayer_ = "Default";
    int sortingOrder_ = 0;
};

}  // namespace mw::render
