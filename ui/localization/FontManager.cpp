/*
 * Chooses the fonts that labels use and tells the labels when the choice changes. SetFont takes
 * the table's entry for the current language, falls back to an installed font, stores the result
 * and then refreshes the labels. The installed font comes from a scan of the font folders and is
 * registered with the renderer under its own name.
 */
#include "ui/localization/FontManager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/render/Text.h"
#include "ui/localization/LocalizationManager.h"
#include "ui/localization/LocalizationText.h"

namespace mw {

std::vector<std::string> FontManager::DefaultFonts() { return {render::kFontKorean, render::kFontJapanese}; }

std::vector<InstalledFont> FontManager::InstalledFonts() {
    // A list supplied by UiServices replaces the folder scan entirely.
    if (const auto& list = UiServices::Get().installedFonts) return list();
    namespace fs = std::filesystem;
    std::vector<std::string> dirs = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"); home && *home) {
        dirs.push_back(std::string(home) + "/.local/share/fonts");
        dirs.push_back(std::string(home) + "/.fonts");
    }
    std::vector<InstalledFont> out;
    for (const std::string& dir : dirs) {
        // The error code overloads keep a missing or unreadable folder from throwing; an error
        // ends the walk of that folder only.
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string ext = it->path().extension().string();
            // Lower case lets a name such as Foo.TTF pass the test below.
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") out.push_back({it->path().stem().string(), it->path().string(), 0});
        }
    }
    // Directory order is unspecified; sorting by name, then path, makes the first font the same on
    // each run.
    std::sort(out.begin(), out.end(), [](const InstalledFont& a, const InstalledFont& b) {
        return a.name != b.name ? a.name < b.name : a.path < b.path;
    });
    return out;
}

std::string FontManager::GetFont() const {
    if (arrFont.empty()) {
        log::Error("arrFont에 폰트를 바인딩해주세요");
        return {};
    }
    // A table of one font has no Japanese slot; the first slot serves then.
    if (LocalizationManager::Instance()->GetCurrentLanguage() == language::Japanese && arrFont.size() > 1)
        return arrFont[1];
    return arrFont[0];
}

std::string FontManager::GetSystemFont() {
    std::vector<InstalledFont> fonts = InstalledFonts();
    if (fonts.empty()) {
        // Labels that want it keep the font they were made with.
        if (!_warnedNoSystemFont) log::Error("FontManager: the system lists no installed font");
        _warnedNoSystemFont = true;
        return {};
    }
    auto arial = std::find_if(fonts.begin(), fonts.end(), [](const InstalledFont& f) { return f.name == "Arial"; });
    const InstalledFont& chosen = arial != fonts.end() ? *arial : fonts.front();
    // The prefix marks the registered name as a system font: Arial becomes os:Arial.
    std::string name = "os:" + chosen.name;
    render::FontLibrary::Instance().Register(name, chosen.path, chosen.faceIndex);
    return name;
}

const std::string& FontManager::systemFont() {
    // Empty also means not found, so a failed search is repeated on the next call.
    if (_systemFont.empty()) _systemFont = GetSystemFont();
    return _systemFont;
}

void FontManager::SetFont() {
    std::string font = GetFont();
    if (font.empty()) font = GetSystemFont();
    // Must be set before the loop, since each label reads it back through currentFont.
    _currentFont = font;
    for (const Ref<LocalizationText>& label : LocalizationText::EnabledLabels())
        if (LocalizationText* l = label.get(); l && l->eFontType == LocalizationText::E_FontType::LOCALIZATION)
            l->LocalizationLanguage();
}

}  // namespace mw
