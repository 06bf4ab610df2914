#pragma once
// Small builders for the shell's own interface objects (start screen, stand-in screens and boxes): a
// rectangle, a label, a flat panel and a button, each on the parent's layer.
#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Vector.h"
#include "platform/render/Color.h"

namespace mw::ui {
class Button;
class Image;
class Text;
}  // namespace mw::ui

namespace mw::uiparts {

// A child with a rectangle of that size, centred at (x, y) from the parent's centre.
GameObject* Rect(GameObject* parent, const std::string& name, Vector2 size, Vector2 at = {});
// A child stretched over the whole parent.
GameObject* FullRect(GameObject* parent, const std::string& name);
ui::Image* Panel(GameObject* parent, const std::string& name, Vector2 size, Vector2 at, const render::Color& colour);
ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size,
                Vector2 at = {});
// Gives the image the picture of `sprite`, drawn untinted, when the content has one; without it the image
// keeps its flat colour (the sprite library logs the missing picture once). True when the picture is there.
bool Art(ui::Image* image, const std::string& sprite);
// A button with a centred caption (the child "Label"); the click runs onClick.
ui::Button* Button(GameObject* parent, const std::string& name, const std::string& caption, Vector2 size, Vector2 at,
                   std::function<void()> onClick);

}  // namespace mw::uiparts
