/*
 * Turns a locale string into one of the engine's language values, and names those values. The
 * locale is the override or else the first non-empty environment variable; its leading part, in
 * lower case, is compared with the two- and three-letter codes.
 */
#include "platform/device/Language.h"

#include <cctype>
#include <cstdlib>

namespace mw {

const char* SystemLanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::English: return "English";
        case SystemLanguage::Japanese: return "Japanese";
        case SystemLanguage::Korean: return "Korean";
        case SystemLanguage::Unknown: return "Unknown";
    }
    // Reached by an integer cast to the enum that matches no enumerator.
    return "Unknown";
}

}  // namespace mw

namespace mw::device {

SystemLanguage LanguageFromLocale(std::string_view locale) {
    // The language is the part before "_", "." or "@" ("ko_KR.UTF-8" -> "ko").
    std::string code;
    for (char c : locale) {
        // '-' ends the code as well, so "ja-JP" gives "ja".
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code == "ko" || code == "kor") return SystemLanguage::Korean;
    if (code == "ja" || code == "jpn") return SystemLanguage::Japanese;
    return SystemLanguage::English;
}

std::string LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return "";
}

SystemLanguage CurrentSystemLanguage(std::string_view overrideLocale) {
    // The temporary string lives until the whole return expression is done, so the view stays
    // valid during the call.
    return LanguageFromLocale(overrideLocale.empty() ? std::string_view(LocaleFromEnvironment()) : overrideLocale);
}

}  // namespace mw::device
