/*
 * Turns names into shared sprites and remembers each result, so a name reaches the disk only on
 * its first lookup, even when no picture was found. Define and Put write into the same map, and a
 * later Get returns their sprite without searching the folders. Set the folders before calling
 * either: SetFolders empties the map, and what they stored goes with it.
 */
#include "platform/render/Sprite.h"

#include <filesystem>

#include "platform/core/Log.h"

namespace mw::render {

SpriteLibrary& SpriteLibrary::Instance() {
    static SpriteLibrary lib;
    return lib;
}

void SpriteLibrary::SetFolders(std::vector<std::string> dirs) {
    dirs_.clear();
    for (std::string& d : dirs)
        if (!d.empty()) dirs_.push_back(std::move(d));
    sprites_.clear();
}

const std::string& SpriteLibrary::Folder() const {
    static const std::string none;
    return dirs_.empty() ? none : dirs_.front();
}

SpriteRef SpriteLibrary::Get(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->flatColor = ColorFromName(name);
    bool found = false;
    // Names come from content data too: one that could leave the sprite folders never names a file.
    const bool plainName = name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
    for (const std::string& dir : dirs_) {
        if (!plainName) break;
        std::filesystem::path p = std::filesystem::path(dir) / (name + ".png");
        std::error_code ec;
        if (!std::filesystem::exists(p, ec)) continue;
        // Set before loading, so a file that exists but fails to load still ends the search: later
        // folders are not tried, and the sprite stays flat at its default size.
        found = true;
        if (auto img = Image::Load(p.string())) {  // a damaged file is logged by the loader
            s->width = static_cast<float>(img->Width());
            s->height = static_cast<float>(img->Height());
            s->picture = std::make_shared<const Image>(std::move(*img));
        }
        break;
    }
    // The set of reported names survives Clear and SetFolders, so a repeated lookup stays quiet
    // after them too.
    if (!found && !dirs_.empty() && reportedMissing_.insert(name).second)
        log::Info("sprite: no picture for \"" + name + "\"; drawn as a flat shape");
    sprites_[name] = s;
    return s;
}

void SpriteLibrary::Define(const std::string& name, const Color& color, float width, float height) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->flatColor = color;
    s->width = width;
    s->height = height;
    // Code that already holds the earlier SpriteRef keeps the old object; only later lookups get
    // this one.
    sprites_[name] = s;
}

void SpriteLibrary::Put(SpriteRef sprite) {
    if (sprite && !sprite->name.empty()) sprites_[sprite->name] = std::move(sprite);
}

void SpriteLibrary::Clear() { sprites_.clear(); }

}  // namespace mw::render
