#pragma once
// Text through SDL2_ttf. Fonts are registered by name (a file and a face index in it); each rendered line is
// kept as a coverage mask in a bounded cache, so labels that do not change cost a blit per frame, not a
// rasterisation. Main thread only.
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Image.h"

namespace mw::render {

// Every face of Noto Sans CJK covers Hangul, kana, kanji and Latin; the regional faces differ only in the
// shapes of shared ideographs, so the language picks the face.
inline constexpr const char* kFontKorean = "NotoSansCJK-KR";
inline constexpr const char* kFontJapanese = "NotoSansCJK-JP";
inline constexpr const char* kFontKoreanBold = "NotoSansCJK-KR-Bold";
inline constexpr const char* kFontJapaneseBold = "NotoSansCJK-JP-Bold";
inline constexpr const char* kFontDefault = kFontKorean;

struct TextLine {
    AlphaMask mask;   // empty for an empty line
    int width = 0;    // advance width in pixels
    int height = 0;   // line height in pixels
};

class FontLibrary {
public:
    static FontLibrary& Instance();
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Adds or replaces a font name. Faces open lazily, per pixel size.
    void Register(const std::string& name, const std::string& path, int faceIndex);
    bool Has(const std::string& name) const;
    // The registered font names, sorted.
    std::vector<std::string> Names() const;

    // The rendered line (cached). An unknown font falls back to the default font, logged once per name.
    // Gives a line with an empty mask when no font can be opened at all.
    const TextLine& Line(const std::string& font, int pixelSize, std::string_view text);
    int LineHeight(const std::string& font, int pixelSize);
    int MeasureWidth(const std::string& font, int pixelSize, std::string_view text);

    // Breaks text into lines: at '\n', and, when maxWidth > 0, before a word (or a CJK character) that would
    // overflow. A single word wider than maxWidth is broken between characters.
    std::vector<std::string> Wrap(const std::string& font, int pixelSize, std::string_view text, int maxWidth);

    size_t CachedLines() const { return lru_.size(); }
    void SetCacheCapacity(size_t lines);
    void ClearCache();

private:
    struct Face;
    Face* OpenFace(const std::string& font, int pixelSize);

    struct Entry {
        std::string key;
        TextLine line;
    };
    std::unordered_map<std::string, std::pair<std::string, int>> fonts_;  // name -> (path, face index)
    std::unordered_map<std::string, std::unique_ptr<Face>> faces_;         // "name@size"
    std::unordered_map<std::string, bool> warned_;
    std::list<Entry> lru_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    size_t capacity_ = 2048;
    TextLine empty_;
    bool ttfReady_ = false;
};

}  // namespace mw::render
