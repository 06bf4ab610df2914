#pragma once
// The font table: one font per language, and the operating system's fallback font. Fonts are the
// names the text renderer knows (render::FontLibrary).
#include <string>
#include <vector>

#include "shell/SingletonForSceneObject.h"
#include "ui/UiServices.h"

namespace mw {

class FontManager : public SingletonForSceneObject<FontManager> {
public:
    // Slot 0 serves every language but Japanese, slot 1 serves Japanese. Set by the scene.
    std::vector<std::string> arrFont;

    // The table the scene gives: the Korean and the Japanese face of the installed Noto Sans CJK
    // (the Korean face also carries the Latin letters shown for English).
    static std::vector<std::string> DefaultFonts();

    // The font of the display language now in force; empty before the first SetFont.
    const std::string& currentFont() const { return _currentFont; }
    // The fallback font, made on first use and kept; empty when the system has no font at all.
    const std::string& systemFont();

    // Takes the display language's font (the fallback when the table has none) and applies font
    // and text to every enabled label that follows the language.
    void SetFont();
    // The display language's font from the table; empty (logged) when the table is empty.
    std::string GetFont() const;
    // A fallback font made from the installed fonts: "Arial" when there is one, else the first.
    std::string GetSystemFont();

    // The system's installed fonts, sorted by name.
    static std::vector<InstalledFont> InstalledFonts();

private:
    std::string _currentFont;
    std::string _systemFont;
    bool _warnedNoSystemFont = false;
};

}  // namespace mw
