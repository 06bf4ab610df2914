/*
 * Measures, wraps and rasterises text with SDL_ttf. A request goes through OpenFace, which maps a
 * name and size to an open font, and Line then renders the text and keeps only its alpha as a
 * mask. Rendered lines sit in a list ordered by last use, with a map from key to list node for
 * lookup; the two must change together. Registering a font drops its open faces and the cached
 * lines, because neither records which file it came from.
 */
#include "platform/render/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/core/Log.h"

namespace mw::render {

// Owns one open font. A null font records a failed attempt, so the failure is cached like a
// success and the file is not tried again on every call.
struct FontLibrary::Face {
    TTF_Font* font = nullptr;
    ~Face() {
        if (font) TTF_CloseFont(font);
    }
};

namespace {

// Gives the first folder's copy that exists, or an empty path, in which case the constructor
// registers nothing for that weight.
std::string FindNotoFile(const char* file) {
    const char* dirs[] = {"/usr/share/fonts/opentype/noto", "/usr/share/fonts/noto-cjk", "/usr/share/fonts/google-noto-cjk",
                          "/usr/share/fonts/truetype/noto"};
    for (const char* d : dirs) {
        std::filesystem::path p = std::filesystem::path(d) / file;
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return p.string();
    }
    return {};
}

// Length in bytes of the UTF-8 sequence starting with c (1 for stray bytes, so broken text still advances).
size_t Utf8Len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xe) return 3;
    if ((c >> 3) == 0x1e) return 4;
    return 1;
}

// The lead byte keeps its low 7 - len bits and each following byte adds six. For E3 81 82 (len 3)
// that gives 3, then C1, then 3042. A sequence cut off by the end of the text stops early instead
// of reading past it.
uint32_t DecodeAt(std::string_view s, size_t i, size_t len) {
    unsigned char c = s[i];
    if (len == 1) return c;
    uint32_t cp = c & (0xff >> (len + 1));
    for (size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    return cp;
}

// Scripts written without spaces may break between any two characters.
bool BreaksAnywhere(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11ff) || (cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xac00 && cp <= 0xd7af) ||
           (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xff00 && cp <= 0xffef);
}

}  // namespace

FontLibrary& FontLibrary::Instance() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::FontLibrary() {
    std::string regular = FindNotoFile("NotoSansCJK-Regular.ttc");
    std::string bold = FindNotoFile("NotoSansCJK-Bold.ttc");
    if (!regular.empty()) {
        Register(kFontJapanese, regular, 0);
        Register(kFontKorean, regular, 1);
    }
    if (!bold.empty()) {
        Register(kFontJapaneseBold, bold, 0);
        Register(kFontKoreanBold, bold, 1);
    }
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running, so the faces go before TTF_Quit
    // rather than with the members afterwards.
    faces_.clear();
    if (ttfReady_) TTF_Quit();
}

void FontLibrary::Register(const std::string& name, const std::string& path, int faceIndex) {
    fonts_[name] = {path, faceIndex};
    // The "@" ends the name in the key, so replacing "NotoSansCJK-KR" leaves the faces of
    // "NotoSansCJK-KR-Bold" open.
    for (auto it = faces_.begin(); it != faces_.end();)
        it = it->first.rfind(name + "@", 0) == 0 ? faces_.erase(it) : std::next(it);
    // Lines of unknown names are cached under their own name though the default font drew them, so
    // dropping only this name's lines could leave stale ones.
    ClearCache();
}

bool FontLibrary::Has(const std::string& name) const { return fonts_.count(name) != 0; }

std::vector<std::string> FontLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, face] : fonts_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

// Gives null when no font can be opened, which callers must handle. The pointer belongs to faces_
// and stays valid until the font name is registered again; growth of the map does not move the
// face.
FontLibrary::Face* FontLibrary::OpenFace(const std::string& fontName, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    std::string font = fontName;
    if (!fonts_.count(font)) {
        if (!warned_[font]) {
            warned_[font] = true;
            log::Warning("text: unknown font '" + font + "', using " + kFontDefault);
        }
        font = kFontDefault;
    }
    std::string key = font + "@" + std::to_string(pixelSize);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second->font ? it->second.get() : nullptr;
    auto face = std::make_unique<Face>();
    auto fit = fonts_.find(font);
    if (fit != fonts_.end()) {
        // SDL_ttf starts with the first face needed. If that fails, the flag stays false and the
        // next uncached name and size tries again.
        if (!ttfReady_) {
            if (TTF_Init() != 0) {
                log::Error(std::string("text: TTF_Init failed: ") + TTF_GetError());
            } else {
                ttfReady_ = true;
            }
        }
        if (ttfReady_) face->font = TTF_OpenFontIndex(fit->second.first.c_str(), pixelSize, fit->second.second);
    }
    // The "open:" prefix keeps this warning apart from the unknown-name one, which uses the bare
    // name in the same map.
    if (!face->font && !warned_["open:" + font]) {
        warned_["open:" + font] = true;
        log::Error("text: cannot open font '" + font + "'" + (ttfReady_ ? std::string(": ") + TTF_GetError() : ""));
    }
    Face* raw = face.get();
    faces_[key] = std::move(face);
    return raw->font ? raw : nullptr;
}

int FontLibrary::LineHeight(const std::string& font, int pixelSize) {
    Face* f = OpenFace(font, pixelSize);
    return f ? TTF_FontLineSkip(f->font) : pixelSize;
}

int FontLibrary::MeasureWidth(const std::string& font, int pixelSize, std::string_view text) {
    if (text.empty()) return 0;
    Face* f = OpenFace(font, pixelSize);
    if (!f) return 0;
    std::string s(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f->font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The reference points into the cache. It stays valid while the entry does, so finish with it
// before later calls that may evict it, clear the cache or register a font.
const TextLine& FontLibrary::Line(const std::string& font, int pixelSize, std::string_view text) {
    std::string key;
    key.reserve(font.size() + text.size() + 8);
    // The separators keep the parts from running together: without them size 1 with text "2a" and
    // size 12 with text "a" would share a key.
    key.append(font).push_back('\x1f');
    key.append(std::to_string(pixelSize)).push_back('\x1f');
    key.append(text);
    auto hit = index_.find(key);
    if (hit != index_.end()) {
        // Splicing relinks the node without copying the mask, and the iterator held in index_
        // stays valid.
        lru_.splice(lru_.begin(), lru_, hit->second);
        return hit->second->line;
    }
    TextLine line;
    Face* f = OpenFace(font, pixelSize);
    line.height = f ? TTF_FontLineSkip(f->font) : pixelSize;
    if (f && !text.empty()) {
        std::string s(text);
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surf = TTF_RenderUTF8_Blended(f->font, s.c_str(), white);
        if (surf) {
            SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(surf);
            if (conv) {
                line.mask.width = conv->w;
                line.mask.height = conv->h;
                line.mask.alpha.resize(static_cast<size_t>(conv->w) * conv->h);
                SDL_LockSurface(conv);
                for (int y = 0; y < conv->h; ++y) {
                    // Rows may be padded, so the source advances by pitch while the mask is packed
                    // at its width. RGBA32 fixes the byte order, which puts alpha at byte 3 on
                    // every platform.
                    const uint8_t* src = static_cast<const uint8_t*>(conv->pixels) + static_cast<size_t>(y) * conv->pitch;
                    for (int x = 0; x < conv->w; ++x) line.mask.alpha[static_cast<size_t>(y) * conv->w + x] = src[x * 4 + 3];
                }
                SDL_UnlockSurface(conv);
                SDL_FreeSurface(conv);
            }
        }
        line.width = MeasureWidth(font, pixelSize, text);
        if (line.width == 0) line.width = line.mask.width;
    }
    lru_.push_front(Entry{key, std::move(line)});
    index_[key] = lru_.begin();
    // The new entry is at the front and the capacity is at least 1, so eviction from the back
    // cannot remove the line about to be returned.
    while (lru_.size() > capacity_) {
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
    return lru_.front().line;
}

void FontLibrary::SetCacheCapacity(size_t lines) {
    capacity_ = lines < 1 ? 1 : lines;
    while (lru_.size() > capacity_) {
        index_.erase(lru_.back().key);
        lru_.pop_back();
    }
}

void FontLibrary::ClearCache() {
    lru_.clear();
    index_.clear();
}

std::vector<std::string> FontLibrary::Wrap(const std::string& font, int pixelSize, std::string_view text, int maxWidth) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        // A paragraph that fits is kept as it is, trailing spaces included, and an empty one still
        // yields a line. With no usable font every width measures 0, so only '\n' breaks the text.
        if (maxWidth <= 0 || MeasureWidth(font, pixelSize, para) <= maxWidth) {
            out.emplace_back(para);
        } else {
            // Greedy fill: break points after spaces and around characters that break anywhere.
            std::string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t len = Utf8Len(static_cast<unsigned char>(para[i]));
                uint32_t cp = DecodeAt(para, i, len);
                size_t end = i + len;
                // A space or a break-anywhere character is a piece by itself; anything else grows
                // into a word up to the next of those.
                if (!BreaksAnywhere(cp) && cp != ' ') {
                    while (end < para.size()) {
                        size_t l2 = Utf8Len(static_cast<unsigned char>(para[end]));
                        uint32_t c2 = DecodeAt(para, end, l2);
                        if (c2 == ' ' || BreaksAnywhere(c2)) break;
                        end += l2;
                    }
                }
                std::string_view piece = para.substr(i, end - i);
                std::string candidate = line + std::string(piece);
                // An empty line takes its piece whatever the width, which guarantees progress.
                // With 10 pixels per character and a width of 40, "aa bb" grows to "aa " (30),
                // "bb" would make 50, so "aa" is emitted without its space and "bb" is tried again
                // on an empty line.
                if (line.empty() || MeasureWidth(font, pixelSize, candidate) <= maxWidth) {
                    if (line.empty() && MeasureWidth(font, pixelSize, piece) > maxWidth && end - i > len) {
                        // One word wider than the box: take characters while they fit (at least one).
                        size_t j = i;
                        std::string part;
                        while (j < end) {
                            size_t l3 = Utf8Len(static_cast<unsigned char>(para[j]));
                            std::string next = part + std::string(para.substr(j, l3));
                            if (!part.empty() && MeasureWidth(font, pixelSize, next) > maxWidth) break;
                            part = std::move(next);
                            j += l3;
                        }
                        out.push_back(part);
                        // The rest of the word comes round as a new piece, so it is split again or
                        // shares its line with what follows.
                        i = j;
                        continue;
                    }
                    line = std::move(candidate);
                    i = end;
                } else {
                    while (!line.empty() && line.back() == ' ') line.pop_back();
                    out.push_back(line);
                    line.clear();
                    if (cp == ' ') i = end;  // a space at a break is dropped
                }
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out.push_back(line);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return out;
}

}  // namespace mw::render
