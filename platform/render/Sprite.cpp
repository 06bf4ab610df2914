#include "platform/render/Sprite.h"

#include <filesystem>

namespace mw::render {

SpriteLibrary& SpriteLibrary::Instance() {
    static SpriteLibrary lib;
    return lib;
}

void SpriteLibrary::SetFolder(const std::string& dir) {
    dir_ = dir;
    sprites_.clear();
}

SpriteRef SpriteLibrary::Get(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->flatColor = ColorFromName(name);
    if (!dir_.empty()) {
        std::filesystem::path p = std::filesystem::path(dir_) / (name + ".png");
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) {
            if (auto img = Image::Load(p.string())) {
                s->width = static_cast<float>(img->Width());
                s->height = static_cast<float>(img->Height());
                s->picture = std::make_shared<const Image>(std::move(*img));
            }
        }
    }
    sprites_[name] = s;
    return s;
}

void SpriteLibrary::Define(const std::string& name, const Color& color, float width, float height) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->flatColor = color;
    s->width = width;
    s->height = height;
    sprites_[name] = s;
}

void SpriteLibrary::Put(SpriteRef sprite) {
    if (sprite && !sprite->name.empty()) sprites_[sprite->name] = std::move(sprite);
}

void SpriteLibrary::Clear() { sprites_.clear(); }

}  // namespace mw::render
