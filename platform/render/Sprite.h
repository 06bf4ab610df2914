#pragma once
// Sprites by name. There is no art in the repository: a sprite with a picture in the sprite folder draws the
// picture; any other draws as a flat shape in a colour derived from its name (or one the game sets, such as
// the block colours), so every screen stays readable.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/Color.h"
#include "platform/render/Image.h"

namespace mw::render {

struct Sprite {
    std::string name;
    std::shared_ptr<const Image> picture;  // empty: draw flat
    Color flatColor;                       // colour of the flat shape
    float width = 100, height = 100;       // native size in design pixels
    float pivotX = 0.5f, pivotY = 0.5f;    // 0..1 from the left and from the bottom
};
using SpriteRef = std::shared_ptr<const Sprite>;

class SpriteLibrary {
public:
    static SpriteLibrary& Instance();

    // Folder searched for "<name>.png". Clears what was looked up before.
    void SetFolder(const std::string& dir);
    const std::string& Folder() const { return dir_; }

    // Gives the sprite of a name; made on first use. An empty name gives nothing.
    SpriteRef Get(const std::string& name);
    // The game's own colours and sizes for flat sprites (block colours). Replaces an earlier lookup.
    void Define(const std::string& name, const Color& color, float width = 100, float height = 100);
    // Adds or replaces a sprite made elsewhere (a generated picture).
    void Put(SpriteRef sprite);
    void Clear();

private:
    std::string dir_;
    std::unordered_map<std::string, SpriteRef> sprites_;
};

}  // namespace mw::render
