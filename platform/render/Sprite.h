#pragma once
// Sprites by name. A sprite with a picture ("<name>.png") in one of the sprite folders draws the picture (the
// build rasterises the art into the package's sprite folder); any other draws as a flat shape in a colour
// derived from its name (or one the game sets, such as the block colours), so every screen stays readable.
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
    void SetFolder(const std::string& dir) { SetFolders({dir}); }
    // Folders searched in order; the first that holds the picture gives it. Clears what was looked up before.
    void SetFolders(std::vector<std::string> dirs);
    const std::string& Folder() const;
    const std::vector<std::string>& Folders() const { return dirs_; }

    // Gives the sprite of a name; made on first use. An empty name gives nothing.
    SpriteRef Get(const std::string& name);
    // The game's own colours and sizes for flat sprites (block colours). Replaces an earlier lookup.
    void Define(const std::string& name, const Color& color, float width = 100, float height = 100);
    // Adds or replaces a sprite made elsewhere (a generated picture).
    void Put(SpriteRef sprite);
    void Clear();

private:
    std::vector<std::string> dirs_;
    std::unordered_map<std::string, SpriteRef> sprites_;
    std::unordered_set<std::string> reportedMissing_;  // each missing picture is logged once
};

}  // namespace mw::render
