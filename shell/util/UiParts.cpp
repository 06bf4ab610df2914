/*
 * Builds interface objects in layers: Rect makes the placed child, Panel and Label add their
 * component to it, and Button combines a panel, a click handler and a label. Panel, Label and
 * Button return null when their component cannot be added.
 */
#include "shell/util/UiParts.h"

#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mw::uiparts {

GameObject* Rect(GameObject* parent, const std::string& name, Vector2 size, Vector2 at) {
    GameObject* go = GameObject::Create(name, parent);
    if (parent) go->SetLayer(parent->layer());
    ui::RectTransform* rt = ui::RectOf(go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return go;
}

GameObject* FullRect(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    if (parent) go->SetLayer(parent->layer());
    ui::RectTransform* rt = ui::RectOf(go);
    // Anchors at opposite corners of the parent with a size delta of zero make the rectangle
    // follow the parent's size.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return go;
}

ui::Image* Panel(GameObject* parent, const std::string& name, Vector2 size, Vector2 at, const render::Color& colour) {
    ui::Image* img = Rect(parent, name, size, at)->AddComponent<ui::Image>();
    if (img) img->SetColor(colour);
    return img;
}

ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size,
                Vector2 at) {
    ui::Text* t = Rect(parent, name, size, at)->AddComponent<ui::Text>();
    if (!t) return nullptr;
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetAlignment(ui::TextAnchor::MiddleCenter);
    t->SetColor(render::Color::Black());
    // The text takes no taps, so a press on a button's caption reaches the button beneath it.
    t->SetRaycastTarget(false);
    return t;
}

bool Art(ui::Image* image, const std::string& sprite) {
    if (!image) return false;
    render::SpriteRef art = render::SpriteLibrary::Instance().Get(sprite);
    // Leaving before any setter runs keeps the image's present look.
    if (!art || !art->picture) return false;
    image->SetSprite(std::move(art));
    // The image colour multiplies the picture, so a flat colour set by Panel would tint it.
    image->SetColor(render::Color::White());
    return true;
}

ui::Button* Button(GameObject* parent, const std::string& name, const std::string& caption, Vector2 size, Vector2 at,
                   std::function<void()> onClick) {
    ui::Image* img = Panel(parent, name, size, at, {0.93f, 0.86f, 0.62f, 1});
    if (!img) return nullptr;
    ui::Button* b = img->gameObject()->AddComponent<ui::Button>();
    if (!b) return nullptr;
    // EngineDialog finds the caption by this child name, so the two must change together.
    Label(img->gameObject(), "Label", caption, 30, size);
    if (onClick) b->onClick().SubscribeForLifetime(std::move(onClick));
    return b;
}

}  // namespace mw::uiparts
